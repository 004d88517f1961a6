/*
 * Keeps voices in a table indexed by id, with one list of live ids and one of ids to reuse. A call
 * that is not immediate becomes a heap-allocated request, which Update replays through the same
 * method as an immediate one and then deletes. Update then runs each live voice and, last, the
 * buffer pool, which this class creates, registers with the sound system and deletes.
 */
#include "engine/sound/SoundManager.h"

#include <algorithm>

#include "engine/sound/Sound.h"
#include "engine/sound/SoundBufferManager.h"
#include "engine/sound/SoundSystem.h"

namespace KestrelEngine {

SoundManager::SoundManager(MessageManager* log, FileManager* files, SoundSystem* system)
    : system(system), bufferManager(new SoundBufferManager(log, files, system))
{
    system->SetSoundBufferManager(bufferManager);
}

SoundManager::~SoundManager()
{
    DestroyAll();
}

void SoundManager::DestroyAll()
{
    for (SoundRequest* request : requests)
        delete request;
    requests.clear();
    freeIds.clear();
    // Voices are deleted before the pool, because they take their buffers from it.
    for (int32_t id : liveIds) {
        delete voices[size_t(id)];
        voices[size_t(id)] = nullptr;
    }
    liveIds.clear();
    voices.clear();
    // The system must not hand a dead pool to later voices.
    if (system->GetSoundBufferManager() == bufferManager)
        system->SetSoundBufferManager(nullptr);
    delete bufferManager;
    bufferManager = nullptr;
}

Sound* SoundManager::CreateSound(const std::string& fileName)
{
    // The voice is made before an id is taken, so an exception here leaves the id lists unchanged.
    Sound* voice = system->CreateSound(fileName);
    int32_t id;
    // The id freed last is reused first. With 0, 1 and 2 live, destroying 1 and creating a voice
    // gives it id 1 again, but at the end of liveIds: 0, 2, 1.
    if (!freeIds.empty()) {
        id = freeIds.back();
        freeIds.pop_back();
    } else {
        id = nextId++;
    }
    liveIds.push_back(id);
    if (size_t(id) >= voices.size())
        voices.resize(size_t(id) + 1, nullptr);
    voices[size_t(id)] = voice;
    return voice;
}

int32_t SoundManager::GetSoundId(Sound* voice) const
{
    // Null needs its own test, since it would match the empty slot of a destroyed voice.
    if (!voice)
        return -1;
    auto it = std::find(voices.begin(), voices.end(), voice);
    return it == voices.end() ? -1 : int32_t(it - voices.begin());
}

void SoundManager::DestroySound(Sound* voice)
{
    const int32_t id = GetSoundId(voice);
    if (id < 0)
        return;
    // A request left behind would reach a deleted voice at the flush.
    requests.erase(std::remove_if(requests.begin(), requests.end(),
                                  [voice](SoundRequest* r) {
                                      if (r->voice != voice)
                                          return false;
                                      delete r;
                                      return true;
                                  }),
                   requests.end());
    delete voice;
    voices[size_t(id)] = nullptr;
    freeIds.push_back(id);
    liveIds.erase(std::remove(liveIds.begin(), liveIds.end(), id), liveIds.end());
}

Sound* SoundManager::GetSound(int32_t index) const
{
    // The index is a place in creation order, not an id, and shifts when an earlier voice is
    // destroyed.
    if (index < 0 || size_t(index) >= liveIds.size())
        return nullptr;
    return voices[size_t(liveIds[size_t(index)])];
}

void SoundManager::Play(Sound* voice, bool immediate)
{
    if (!voice)
        return;
    if (!immediate) {
        requests.push_back(new SoundRequest{0, voice});
        return;
    }
    if (voice->Play())
        return;
    // No voice free on the device: give up a one-shot that is sounding.
    for (int32_t id : liveIds) {
        Sound* other = voices[size_t(id)];
        // Looping voices are spared. The first match in creation order is stopped and the play is
        // retried once; with no match, the request is dropped.
        if (other != voice && other->GetState() != SoundState::Stopped && !other->GetLoop()) {
            other->Stop();
            voice->Play();
            return;
        }
    }
}

void SoundManager::Pause(Sound* voice, bool immediate)
{
    if (!voice)
        return;
    if (immediate)
        voice->Pause();
    else
        requests.push_back(new SoundRequest{1, voice});
}

void SoundManager::Stop(Sound* voice, bool immediate)
{
    if (!voice)
        return;
    if (immediate)
        voice->Stop();
    else
        requests.push_back(new SoundRequest{2, voice});
}

void SoundManager::Update(bool flush)
{
    if (flush) {
        std::vector<SoundRequest*> queued;
        // Swapped out first, so a request queued while these run waits for the next flush and does
        // not disturb the loop.
        queued.swap(requests);
        for (SoundRequest* request : queued) {
            switch (request->kind) {
            case 0: Play(request->voice, true); break;
            case 1: Pause(request->voice, true); break;
            case 2: Stop(request->voice, true); break;
            default: break;
            }
            delete request;
        }
    }
    for (int32_t id : liveIds)
        voices[size_t(id)]->Update();
    bufferManager->Update();
}

} // namespace KestrelEngine
