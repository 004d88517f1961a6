// Text files: any bytes through the byte-order-mark detection and every reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/FileBinary.h"
#include "engine/core/FileTextual.h"

// Uses the first byte to steer the run and the rest as file content, rotating through the line,
// word, number and whole-text readers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace KestrelEngine;
    // Without a first byte, size - 1 below would wrap around.
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    auto* file = new FileBinary(nullptr, "fuzz.txt", false, false, true, static_cast<uint32_t>(size - 1), data + 1);
    FileTextual text(nullptr, file, false, TextEncoding::Ansi);
    std::string narrow;
    std::u16string wide;
    // The cap ends the loop even if a reader stops advancing.
    for (int i = 0; i < 100000 && !text.IsEndOfFile(); ++i) {
        // Mode 0x14 is 20, and 20 % 6 is 2, so reading starts with ReadWord.
        switch ((mode + i) % 6) {
        case 0: text.ReadLine(narrow, mode & 0x10, mode & 0x20); break;
        case 1: text.ReadLine(wide, mode & 0x10, mode & 0x20); break;
        case 2: text.ReadWord(narrow, mode & 0x40); break;
        case 3: text.ReadInt(); break;
        case 4: text.ReadFloat(); break;
        default: text.ReadAll(wide, mode & 0x80); break;
        }
    }
    return 0;
}
