// The silent placeholder reader: eight bytes of 8-bit mono silence at
// 22050 Hz, used whenever no real reader can be had.
#pragma once

#include "engine/sound/SoundFileReader.h"

namespace KestrelEngine {

class SoundFileReaderEMP : public SoundFileReader {
public:
    static constexpr uint32_t SIZE = 8;

    // The name is not used; no file is opened.
    SoundFileReaderEMP(MessageManager* log, FileManager* files, const std::string& name);

    void Rewind() override;
    void Read(void* destination, uint32_t count, uint32_t* delivered, bool* end) override;

private:
    uint32_t position = 0;
};

} // namespace KestrelEngine
