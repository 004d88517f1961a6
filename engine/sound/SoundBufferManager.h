// The pool voices take their buffers from: static data is loaded once per
// name and shared by duplication, streams are never shared.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KestrelEngine {

class FileManager;
class MessageManager;
class SoundBuffer;
class SoundSystem;

class SoundBufferManager {
public:
    SoundBufferManager(MessageManager* log, FileManager* files, SoundSystem* system);
    virtual ~SoundBufferManager();

    SoundBufferManager(const SoundBufferManager&) = delete;
    SoundBufferManager& operator=(const SoundBufferManager&) = delete;

    SoundBuffer* GetBuffer(const std::string& name);
    // Null, or a buffer not in the pool, is ignored.
    void ReleaseBuffer(SoundBuffer* buffer);
    void Update();

    size_t GetBufferCount() const { return liveIds.size(); }

private:
    SoundSystem* system;
    std::vector<int32_t> freeIds; // top = back
    std::vector<int32_t> liveIds; // creation order
    std::vector<SoundBuffer*> buffers;
};

} // namespace KestrelEngine
