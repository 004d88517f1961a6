// A BMP picture (a screenshot) read by hand from its bytes, not through the
// engine's readers, with the colour and region questions the picture tests ask.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace TestSupport {

struct Pixel {
    int r = 0, g = 0, b = 0;
};

class Picture {
public:
    explicit Picture(const std::string& hostPath)
    {
        std::ifstream in(hostPath, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        // 54 bytes are BMP's 14-byte file header and 40-byte info header, so the fields read below
        // lie inside the buffer. A file that is missing or too short leaves ok false and the sizes
        // 0.
        if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
            return;
        offset = U32(10);
        width = static_cast<int>(U32(18));
        height = static_cast<int>(U32(22));
        bits = bytes[28] | (bytes[29] << 8);
        // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits need 15 bytes, and (120 +
        // 31) / 32 * 4 gives 16.
        stride = ((width * bits + 31) / 32) * 4;
        // A negative height, BMP's mark for rows stored top first, is refused, since At counts
        // rows from the bottom.
        ok = (bits == 24 || bits == 32) && width > 0 && height > 0 &&
             offset + static_cast<std::size_t>(stride) * static_cast<std::size_t>(height) <= bytes.size();
    }

    // x from the left, y from the top.
    Pixel At(int x, int y) const
    {
        // The bottom row is stored first, so y = 0 reads the last one; the bytes run blue, green,
        // red. The coordinates are not checked: the caller needs ok to be true and (x, y) inside
        // the picture.
        const std::size_t row = static_cast<std::size_t>(height - 1 - y);
        const std::uint8_t* p = bytes.data() + offset + row * static_cast<std::size_t>(stride) +
                                static_cast<std::size_t>(x) * static_cast<std::size_t>(bits / 8);
        return {p[2], p[1], p[0]};
    }
    // The mean of a square of side 2r+1 around (x, y), clipped to the picture.
    Pixel Mean(int x, int y, int r) const
    {
        // At (0, 0) with r = 1 only 4 of the 9 pixels exist, and n counts just those. The division
        // drops fractions, and a square wholly outside gives black.
        int n = 0, sr = 0, sg = 0, sb = 0;
        for (int j = std::max(0, y - r); j <= std::min(height - 1, y + r); ++j)
            for (int i = std::max(0, x - r); i <= std::min(width - 1, x + r); ++i, ++n) {
                const Pixel p = At(i, j);
                sr += p.r;
                sg += p.g;
                sb += p.b;
            }
        return n ? Pixel{sr / n, sg / n, sb / n} : Pixel{};
    }
    // Pixels of the rectangle (top-left corner, size) that pass the test.
    template <typename F>
    int Count(int x0, int y0, int w, int h, F&& test) const
    {
        // The rectangle is clipped too: x0 = -2 with w = 5 tests columns 0 to 2.
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(height, y0 + h); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x0 + w); ++x)
                n += test(At(x, y)) ? 1 : 0;
        return n;
    }

    bool ok = false;
    int width = 0, height = 0, bits = 0, stride = 0;

private:
    std::uint32_t U32(std::size_t at) const
    {
        // Little-endian. The top byte is cast first because a byte promotes to int, where 128 <<
        // 24 does not fit.
        return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (std::uint32_t(bytes[at + 3]) << 24);
    }
    std::vector<std::uint8_t> bytes;
    std::size_t offset = 0;
};

// The tolerance holds for each channel separately and includes its limit: with 5, 205 matches 200
// and 206 does not.
inline bool Near(const Pixel& p, int r, int g, int b, int tolerance)
{
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

inline ::testing::AssertionResult IsColor(const Pixel& p, int r, int g, int b, int tolerance)
{
    if (Near(p, r, g, b, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << p.r << ", " << p.g << ", " << p.b << ") vs (" << r << ", " << g
                                         << ", " << b << ") +- " << tolerance;
}

// The text in what ends the failure message after "is not", so it should read as a description of
// the colour.
template <typename F>
::testing::AssertionResult Holds(const Pixel& p, F&& test, const char* what)
{
    if (test(p))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << p.r << ", " << p.g << ", " << p.b << ") is not " << what;
}

} // namespace TestSupport
