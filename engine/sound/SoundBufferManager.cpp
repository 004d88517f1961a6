/*
 * Hands out a separate SoundBuffer for every request, duplicating a loaded one of the same name
 * where it can. A buffer's id is its index in buffers; liveIds lists the ids in use and freeIds
 * those to reuse, whose slots hold null. Lookup and Update go through liveIds and so never meet an
 * empty slot.
 */
#include "engine/sound/SoundBufferManager.h"

#include <algorithm>

#include "engine/core/StringUtils.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/sound/SoundSystem.h"

namespace KestrelEngine {

SoundBufferManager::SoundBufferManager(MessageManager* /*log*/, FileManager* /*files*/, SoundSystem* system)
    : system(system)
{ }

SoundBufferManager::~SoundBufferManager()
{
    freeIds.clear();
    for (int32_t id : liveIds) {
        delete buffers[size_t(id)];
        buffers[size_t(id)] = nullptr;
    }
    liveIds.clear();
    buffers.clear();
}

SoundBuffer* SoundBufferManager::GetBuffer(const std::string& name)
{
    const std::string key = ToLowerAscii(name);
    SoundBuffer* source = nullptr;
    for (int32_t id : liveIds) {
        SoundBuffer* buffer = buffers[size_t(id)];
        if (buffer->GetName() == key) {
            // A stream has its own reader and position, so a second request for it gets a new
            // buffer instead of a duplicate.
            if (!buffer->IsStreaming())
                source = buffer;
            break;
        }
    }
    int32_t id;
    if (!freeIds.empty()) {
        id = freeIds.back();
        freeIds.pop_back();
    } else {
        // Equals the index push_back will fill below: with 3 slots and none free, the new id is 3.
        id = int32_t(buffers.size());
    }
    liveIds.push_back(id);
    SoundBuffer* buffer = source ? system->DuplicateSoundBuffer(source) : system->CreateSoundBuffer(name);
    if (size_t(id) < buffers.size())
        buffers[size_t(id)] = buffer;
    else
        buffers.push_back(buffer);
    return buffer;
}

void SoundBufferManager::ReleaseBuffer(SoundBuffer* buffer)
{
    // Null would match a freed slot in the search below and put its id on freeIds twice.
    if (!buffer)
        return;
    auto slot = std::find(buffers.begin(), buffers.end(), buffer);
    if (slot == buffers.end())
        return;
    const int32_t id = int32_t(slot - buffers.begin());
    delete buffer;
    *slot = nullptr;
    freeIds.push_back(id);
    liveIds.erase(std::remove(liveIds.begin(), liveIds.end(), id), liveIds.end());
}

void SoundBufferManager::Update()
{
    for (int32_t id : liveIds)
        buffers[size_t(id)]->Update();
}

} // namespace KestrelEngine
