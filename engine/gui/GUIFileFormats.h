// The fixed facts of the font file, shared by the engine's font reader and the
// content writers so that both sides speak the same layout.
#pragma once

#include <cstdint>

namespace KestrelEngine {

constexpr const char* FONT_FILE_MAGIC = "KEFNT";
constexpr uint32_t FONT_FILE_VERSION = 201;
// The common 13-byte header and the glyph count.
constexpr uint32_t FONT_FILE_HEADER_SIZE = 17;
// uint16 character, then u, v, width, height and aspect as float32.
constexpr uint32_t FONT_GLYPH_RECORD_SIZE = 22;

} // namespace KestrelEngine
