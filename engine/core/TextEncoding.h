// The encodings a text file may have, told apart by its byte-order mark.
#pragma once

#include <cstdint>

namespace KestrelEngine {

enum class TextEncoding : int32_t {
    Ansi = 0,
    Utf16BigEndian = 1,
    Utf16LittleEndian = 2,
    Utf8 = 3,
};

} // namespace KestrelEngine
