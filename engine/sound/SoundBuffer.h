// The decoded PCM of one sound file on the device: small files loaded whole
// into a static buffer shared by name, large ones streamed through a ring of
// 32 segments refilled from their own reader as playing moves on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KestrelEngine {

class FileManager;
class MessageManager;
class SoundFileReader;

enum class StreamState : int32_t {
    Stopped = 0,
    Paused = 1,
    Playing = 2
};

class SoundBuffer {
public:
    static constexpr uint32_t STREAM_THRESHOLD = 0x100000; // larger is streamed
    static constexpr uint32_t RING_SIZE = 0x100000;
    static constexpr uint32_t SEGMENT_SIZE = 0x8000;
    static constexpr uint32_t SEGMENT_COUNT = RING_SIZE / SEGMENT_SIZE;
    static constexpr uint32_t REFILL_LAG = 0x10000;
    static constexpr uint32_t END_MARGIN = 0x8000;

    SoundBuffer(MessageManager* log, FileManager* files, const std::string& name);
    virtual ~SoundBuffer();

    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // Streaming refill, once per frame.
    virtual void Update();
    virtual void Release();
    virtual void Load(SoundBuffer* source);
    virtual void CreateDeviceBuffer(SoundBuffer* source) = 0;
    virtual void ReleaseDeviceBuffer() = 0;
    virtual bool WriteBuffer(uint32_t index, const uint8_t* bytes, uint32_t count) = 0;
    virtual void QueueBuffer(uint32_t index) = 0;
    virtual void UnqueueProcessedBuffers(std::vector<uint32_t>* list) = 0;

    void SetStreamState(StreamState state);
    void SetLooping(bool loop) { looping = loop; }
    bool FillBuffer(uint32_t index, std::vector<uint8_t>& staging, uint32_t count);

    const std::string& GetName() const { return name; }
    uint32_t GetDataSize() const { return dataSize; }
    int32_t GetSampleRate() const { return sampleRate; }
    int32_t GetBits() const { return bits; }
    int32_t GetChannels() const { return channels; }
    bool IsStreaming() const { return streaming; }
    bool IsLooping() const { return looping; }
    StreamState GetStreamState() const { return streamState; }
    bool HasReader() const { return reader != nullptr; }

protected:
    // Picks the reader by the name's extension; silence on any failure.
    void OpenReader();
    void DeleteReader();

    MessageManager* log;
    FileManager* files;
    std::string name;
    uint32_t dataSize = 0;
    int32_t sampleRate = 0;
    int32_t bits = 0;
    int32_t channels = 0;
    bool streaming = false;
    bool looping = false;
    SoundFileReader* reader = nullptr;
    std::vector<uint8_t> scratch;
    // The segments played since the last update, kept so updates allocate nothing.
    std::vector<uint32_t> playedSegments;
    StreamState streamState = StreamState::Stopped;
};

} // namespace KestrelEngine
