/*
 * Splits a mode text at its first two separators and turns the three parts into numbers, falling
 * back to a fixed mode when a separator is missing.
 */
#include "engine/core/VideoMode.h"

#include "engine/core/StringUtils.h"

namespace KestrelEngine {

namespace {

std::uint32_t ParsePart(const std::string& part)
{
    // Leading digits count; a part without them gives 0.
    return StringToUnsigned(part, 10);
}

} // namespace

void ParseVideoMode(const std::string& text, std::uint32_t* width, std::uint32_t* height, std::uint32_t* bitsPerPixel)
{
    std::uint32_t w = 640;
    std::uint32_t h = 480;
    std::uint32_t bits = 16;
    const std::size_t first = text.find_first_of("xX");
    const std::size_t second = first == std::string::npos ? std::string::npos : text.find_first_of("xX", first + 1);
    // For "800x600x32" the separators are at 3 and 7, so the height is the 3 characters from index
    // 4. "800x600" has only one, and even its size is ignored.
    if (second != std::string::npos) {
        w = ParsePart(text.substr(0, first));
        h = ParsePart(text.substr(first + 1, second - first - 1));
        bits = ParsePart(text.substr(second + 1));
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
    if (bitsPerPixel)
        *bitsPerPixel = bits;
}

} // namespace KestrelEngine
