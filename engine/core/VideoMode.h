// Video modes as text: width, height and bits per pixel joined by 'x'
// ("800x600x32"), the form of "v_mode".
#pragma once

#include <cstdint>
#include <string>

namespace KestrelEngine {

// Anything without two separators (including "desktop") reads as 640x480x16.
// Each out pointer may be null.
void ParseVideoMode(const std::string& text, std::uint32_t* width, std::uint32_t* height, std::uint32_t* bitsPerPixel);

} // namespace KestrelEngine
