// Shared by the image-file tests: a temporary data folder behind a file
// manager, a log to read errors back from, and small patterned images.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "support/TempFolder.h"
#include "engine/render/Image.h"

// Members are destroyed in reverse order, so the file manager goes before the log and the folder
// it was built on. gtest makes a new fixture for each test, so records do not carry over.
struct ImageFileFixture : ::testing::Test {
    TempFolder dir;
    KestrelEngine::MessageManager log{"T", false, false, "", ""};
    std::unique_ptr<KestrelEngine::FileManager> files;

    void SetUp() override
    {
        files = std::make_unique<KestrelEngine::FileManager>(&log, dir.Win(), "Data");
        // Drops whatever building the file manager logged, so a test sees only its own messages.
        log.ClearRecords();
    }

    // True when some error record contains the fragment.
    bool LoggedError(const std::string& fragment) const
    {
        for (unsigned i = 0; i < log.GetRecordCount(); ++i) {
            const KestrelEngine::MessageRecord record = log.GetRecord(i);
            // Type and text must match in the same record; a warning with the same words does not
            // count.
            if (record.type == KestrelEngine::MessageType::Error && record.text.find(fragment) != std::string::npos)
                return true;
        }
        return false;
    }
    // An empty fragment is found in every text, so one error record is enough.
    bool AnyError() const { return LoggedError(""); }

    // Distinct bytes per position and channel, so swapped channels or rows show.
    void MakePattern(KestrelEngine::Image& image, uint32_t width, uint32_t height, uint32_t bits)
    {
        // Pixels are packed without row fill, and values wrap at 256: x 4, y 2, channel 3 gives
        // 160 + 180 + 39 + 5 = 384, stored as 128.
        image.Create(&log, width, height, bits);
        const uint32_t b = bits / 8;
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                for (uint32_t c = 0; c < b; ++c)
                    image.GetData()[(y * width + x) * b + c] = static_cast<uint8_t>(x * 40 + y * 90 + c * 13 + 5);
    }

    static std::vector<uint8_t> Bytes(const KestrelEngine::Image& image)
    {
        const uint8_t* p = image.GetPixels();
        return std::vector<uint8_t>(p, p + image.GetDataSize());
    }

    // Reads from the folder directly, not through the file manager, so tests pass forward slashes
    // here.
    std::vector<uint8_t> FileBytes(const std::string& relative) const
    {
        const std::string text = dir.ReadFile(relative);
        return std::vector<uint8_t>(text.begin(), text.end());
    }
};

// Low byte first. Both bytes must already exist, and bits above the low 16 are dropped.
inline void Put16(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    bytes[at] = static_cast<uint8_t>(v);
    bytes[at + 1] = static_cast<uint8_t>(v >> 8);
}

inline void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The top byte is widened before its shift, because as an int a value of 0x80 or more would reach
// the sign bit.
inline uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at)
{
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}
