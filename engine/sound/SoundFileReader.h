// A source of PCM for a sound buffer: the sample format, the decoded size and
// the bytes themselves, all at once or piece by piece with rewinds.
#pragma once

#include <cstdint>
#include <string>

namespace KestrelEngine {

class FileBinary;
class FileManager;
class MessageManager;

class SoundFileReader {
public:
    // Opens "data\" + name (unless the name holds ':'); a missing file throws
    // the file layer's FileError.
    SoundFileReader(MessageManager* log, FileManager* files, const std::string& name);
    // Opens nothing.
    SoundFileReader(MessageManager* log, FileManager* files);
    virtual ~SoundFileReader();

    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    virtual void Rewind() = 0;
    // Copies up to count bytes; a request of 0 delivers 0 and reports the end.
    virtual void Read(void* destination, uint32_t count, uint32_t* delivered, bool* end) = 0;

    uint32_t GetDataSize() const { return dataSize; }
    int32_t GetChannels() const { return channels; }
    int32_t GetBits() const { return bits; }
    int32_t GetSampleRate() const { return sampleRate; }
    const std::string& GetFileName() const { return fileName; }

protected:
    // For constructors that fail: the file is closed here, once.
    void CloseFile();

    MessageManager* log;
    FileManager* files;
    std::string name;
    std::string fileName;
    FileBinary* file = nullptr;
    uint32_t dataSize = 0;
    int32_t channels = 0;
    int32_t bits = 0;
    int32_t sampleRate = 0;
};

} // namespace KestrelEngine
