/*
 * Pins the exact bytes that the image operations produce on tiny pictures worked out by hand. A
 * test builds its source, runs one operation either in place or into a separate output, and
 * compares the whole pixel buffer; an output has to leave the source as it was. The resampling
 * cases fix the rounding of the integer arithmetic, so a change of formula that looks harmless by
 * eye still shows here. The last case covers a size too large to allocate.
 */
#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

using KestrelEngine::Color;
using KestrelEngine::Image;

namespace {

// Copies the pixels out so that two pictures compare as vectors. Rows carry no padding: 2 x 3
// pixels at 24 bits are 18 bytes, as the expected lists assume.
std::vector<uint8_t> Bytes(const Image& image)
{
    return std::vector<uint8_t>(image.GetPixels(), image.GetPixels() + image.GetDataSize());
}

// Images cannot be copied, so fixtures are built in place.
struct Picture {
    // The vector's size, not the image's, decides how much is copied, so bytes must not hold more
    // than width * height * bits / 8 values.
    Image image;
    Picture(uint32_t width, uint32_t height, uint32_t bits, const std::vector<uint8_t>& bytes)
    {
        image.Create(nullptr, width, height, bits);
        std::memcpy(image.GetData(), bytes.data(), bytes.size());
    }
};

} // namespace

TEST(ImageTest, FlipAndSwapInPlaceAndIntoAnOutput)
{
    // 2 x 3, 24-bit: each row's pixels carry the row number in red.
    Picture p(2, 3, 24, {0, 1, 2, 0, 3, 4, 10, 11, 12, 10, 13, 14, 20, 21, 22, 20, 23, 24});

    Image flipped;
    p.image.FlipVertical(&flipped);
    EXPECT_EQ(Bytes(flipped), (std::vector<uint8_t>{20, 21, 22, 20, 23, 24, 10, 11, 12, 10, 13, 14, 0, 1, 2, 0, 3, 4}));
    EXPECT_EQ(p.image.GetPixels()[0], 0) << "an output leaves the source alone";

    p.image.SwapRedBlue();
    EXPECT_EQ(Bytes(p.image), (std::vector<uint8_t>{2, 1, 0, 4, 3, 0, 12, 11, 10, 14, 13, 10, 22, 21, 20, 24, 23, 20}));

    Picture rgba(1, 1, 32, {1, 2, 3, 4});
    rgba.image.SwapRedBlue();
    EXPECT_EQ(Bytes(rgba.image), (std::vector<uint8_t>{3, 2, 1, 4})) << "alpha stays";

    Picture grey(2, 1, 8, {7, 9});
    Image greyOut;
    // One channel has nothing to swap, but the output must still be created and filled.
    grey.image.SwapRedBlue(&greyOut);
    EXPECT_EQ(Bytes(greyOut), (std::vector<uint8_t>{7, 9}));
}

TEST(ImageTest, ConvertBitsPerPixelTable)
{
    struct Case {
        uint32_t from, to;
        std::vector<uint8_t> in, out;
    };
    const Case cases[] = {
        {24, 8, {255, 0, 0}, {56}},         // 0.222 * 255 = 56.61, truncated
        {24, 8, {10, 200, 30}, {145}},      // 2.22 + 141.40 + 2.13
        {32, 8, {255, 255, 255, 77}, {77}}, // the alpha channel, not a grey level
        {8, 24, {99}, {99, 99, 99}},        {24, 32, {1, 2, 3}, {1, 2, 3, 255}},
        {32, 24, {1, 2, 3, 4}, {1, 2, 3}},  {24, 24, {5, 6, 7}, {5, 6, 7}},
    };
    for (const Case& c : cases) {
        Picture p(1, 1, c.from, c.in);
        Image out;
        p.image.ConvertBitsPerPixel(c.to, &out);
        EXPECT_EQ(out.GetBitsPerPixel(), c.to);
        EXPECT_EQ(Bytes(out), c.out) << c.from << " -> " << c.to;
        // The in-place call comes second because it overwrites the source that the call with an
        // output reads.
        p.image.ConvertBitsPerPixel(c.to);
        EXPECT_EQ(Bytes(p.image), c.out) << "in place, " << c.from << " -> " << c.to;
    }
}

TEST(ImageTest, PasteClipsToTheTargetAndConvertsDepth)
{
    // 10 x 10 source whose pixel (x, y) is 10 * y + x.
    std::vector<uint8_t> sourceBytes(100);
    for (int i = 0; i < 100; ++i) {
        sourceBytes[i] = static_cast<uint8_t>(i);
    }
    Picture source(10, 10, 8, sourceBytes);
    Picture target(8, 8, 8, std::vector<uint8_t>(64, 200));

    target.image.Paste(5, 5, source.image);
    const uint8_t* t = target.image.GetPixels();
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Source (0, 0) lands on (5, 5), so a 3 x 3 corner of the source fits. Target (7, 6),
            // for example, takes source (2, 1), which is 12; the rest keeps 200.
            const int expected = (x >= 5 && y >= 5) ? 10 * (y - 5) + (x - 5) : 200;
            EXPECT_EQ(t[y * 8 + x], expected) << x << "," << y;
        }
    }

    // Outside the target nothing is copied.
    Picture untouched(2, 2, 8, {1, 2, 3, 4});
    // Offset 2 is the first column, and below the first row, past a 2 x 2 target, so the clipped
    // area is empty.
    untouched.image.Paste(2, 0, source.image);
    untouched.image.Paste(0, 2, source.image);
    EXPECT_EQ(Bytes(untouched.image), (std::vector<uint8_t>{1, 2, 3, 4}));

    // A 32-bit source pasted into a 24-bit image loses its alpha first; an
    // output leaves the target as it was.
    Picture rgb(2, 1, 24, {0, 0, 0, 0, 0, 0});
    Picture rgba(1, 1, 32, {9, 8, 7, 6});
    Image out;
    rgb.image.Paste(1, 0, rgba.image, &out);
    EXPECT_EQ(Bytes(out), (std::vector<uint8_t>{0, 0, 0, 9, 8, 7}));
    EXPECT_EQ(Bytes(rgb.image), (std::vector<uint8_t>(6, 0)));
}

TEST(ImageTest, FillTruncatesEachChannel)
{
    Picture rgba(2, 1, 32, std::vector<uint8_t>(8, 0));
    rgba.image.Fill(Color(0.5f, 0.5f, 0.5f, 1.0f));
    // 0.5 * 255 = 127.5 is cut to 127, not rounded up to 128.
    EXPECT_EQ(Bytes(rgba.image), (std::vector<uint8_t>{127, 127, 127, 255, 127, 127, 127, 255}));

    Picture grey(1, 1, 8, {0});
    grey.image.Fill(Color(1.0f, 0.0f, 0.0f, 1.0f));
    // An 8-bit image gets the weighted grey of the colour: 0.222 * 255 = 56.61, cut to 56, as in
    // the conversion table.
    EXPECT_EQ(grey.image.GetPixels()[0], 56);

    Picture rgb(1, 1, 24, {0, 0, 0});
    Image out;
    rgb.image.Fill(Color(1.0f, 0.25f, 0.0f, 1.0f), &out);
    EXPECT_EQ(Bytes(out), (std::vector<uint8_t>{255, 63, 0}));
    EXPECT_EQ(Bytes(rgb.image), (std::vector<uint8_t>{0, 0, 0}));
}

TEST(ImageTest, CheckerboardPlaceholder)
{
    Image board;
    board.CreateCheckerboard(nullptr);
    ASSERT_EQ(board.GetWidth(), 64u);
    ASSERT_EQ(board.GetHeight(), 64u);
    ASSERT_EQ(board.GetBitsPerPixel(), 24u);
    const uint8_t* p = board.GetPixels();
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Squares are 8 pixels wide and start yellow at (0, 0). Pixel (8, 0) gives 1 + 0, odd
            // and so black; (8, 8) gives 2, yellow again.
            const bool yellow = ((x / 8) + (y / 8)) % 2 == 0;
            const uint8_t* px = p + (y * 64 + x) * 3;
            EXPECT_EQ(px[0], yellow ? 255 : 0);
            EXPECT_EQ(px[1], yellow ? 255 : 0);
            EXPECT_EQ(px[2], 0);
        }
    }
}

TEST(ImageTest, CubicInterpolateTable)
{
    // t = 64 is half way from p1 to p2. The expected values there fit weights of 5/8 for the inner
    // pair and -1/8 for the outer: 0, 255, 255, 0 gives 318.75, kept as 318.
    struct Case {
        int32_t p0, p1, p2, p3, t, expected;
    };
    const Case cases[] = {
        {10, 20, 30, 40, 0, 20},   {0, 255, 255, 0, 64, 318}, // leaves the byte range: the caller clamps
        {255, 0, 0, 255, 64, -64},                            // arithmetic shift rounds down
        {0, 0, 255, 255, 64, 127}, {0, 100, 200, 300, 127, 198},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Image::CubicInterpolate(c.p0, c.p1, c.p2, c.p3, c.t), c.expected)
            << c.p0 << "," << c.p1 << "," << c.p2 << "," << c.p3 << " at " << c.t;
    }
}

TEST(ImageTest, ResampleSameSizeCopies)
{
    Picture p(2, 2, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // Equal sizes must bypass the filters. Bilinear sampling stops 1/256 short of the last row, so
    // it would turn the 7 that starts row 1 into 6.
    for (uint32_t mode : {0u, 1u, 2u}) {
        Image out;
        p.image.Resample(2, 2, mode, out);
        EXPECT_EQ(Bytes(out), Bytes(p.image));
    }
}

TEST(ImageTest, ResampleNearestSpreadsFirstToLast)
{
    Picture p(3, 1, 8, {10, 20, 30});
    Image out;
    p.image.Resample(5, 1, Image::RESAMPLE_NEAREST, out);
    // Five columns spread over source positions 0, 0.5, 1, 1.5 and 2; cutting the fractions gives
    // columns 0, 0, 1, 1, 2.
    EXPECT_EQ(Bytes(out), (std::vector<uint8_t>{10, 10, 20, 20, 30}));
    p.image.Resample(1, 1, Image::RESAMPLE_NEAREST, out);
    EXPECT_EQ(Bytes(out), (std::vector<uint8_t>{10})) << "one column takes column 0";
}

TEST(ImageTest, ResampleBilinearFixedPoint)
{
    Picture row(2, 1, 8, {0, 255});
    Image out;
    row.image.Resample(3, 1, Image::RESAMPLE_BILINEAR, out);
    // The middle column lies half way: 255 * 128 / 256 = 127.5, cut to 127. The last column
    // reaches the full 255.
    EXPECT_EQ(Bytes(out), (std::vector<uint8_t>{0, 127, 255}));

    // The last output row samples 255/256 of the way to the last source row.
    Picture column(1, 2, 8, {0, 255});
    column.image.Resample(1, 3, Image::RESAMPLE_BILINEAR, out);
    // 255 * 255 / 256 is just over 254, so the vertical pass ends one below the source value.
    EXPECT_EQ(Bytes(out), (std::vector<uint8_t>{0, 127, 254}));

    // One source row repeats at any height; one target column is column 0.
    Picture single(2, 1, 24, {1, 2, 3, 4, 5, 6});
    single.image.Resample(1, 4, Image::RESAMPLE_BILINEAR, out);
    EXPECT_EQ(Bytes(out), (std::vector<uint8_t>{1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}));

    // 256 -> 128 on a ramp reads source column (255 x 256 / 127) >> 8.
    std::vector<uint8_t> ramp(256 * 256);
    for (int i = 0; i < 256 * 256; ++i) {
        ramp[i] = static_cast<uint8_t>(i % 256);
    }
    Picture big(256, 256, 8, ramp);
    big.image.Resample(128, 128, Image::RESAMPLE_BILINEAR, out);
    for (uint32_t x = 0; x < 128; ++x) {
        // On the ramp a pixel's value is its column. For x = 1, 65280 / 127 = 514 and 514 >> 8 =
        // 2; the leftover fraction adds less than one grey level and is cut away.
        EXPECT_EQ(out.GetPixels()[x], (255u * x * 256u / 127u) >> 8) << x;
        EXPECT_EQ(out.GetPixels()[127 * 128 + x], (255u * x * 256u / 127u) >> 8) << x;
    }
}

TEST(ImageTest, ResampleBicubicClampsAndRepeatsEdges)
{
    Picture row(4, 1, 8, {0, 255, 255, 0});
    Image out;
    row.image.Resample(7, 1, Image::RESAMPLE_BICUBIC, out);
    // Seven columns step through the source by halves. At 0.5 the missing left neighbour repeats
    // column 0, giving 0, 0, 255, 255 and so 127; at 1.5 the cubic yields 318, which is clamped to
    // 255.
    EXPECT_EQ(Bytes(out), (std::vector<uint8_t>{0, 127, 255, 255, 255, 127, 0}));

    Picture dip(4, 1, 8, {255, 0, 0, 255});
    dip.image.Resample(7, 1, Image::RESAMPLE_BICUBIC, out);
    EXPECT_EQ(out.GetPixels()[3], 0) << "-64 clamps to 0";
}

TEST(ImageTest, ResizeInPlaceAndLargeSizesDoNotOverflow)
{
    Picture p(2, 1, 8, {0, 255});
    p.image.Resize(3, 1, Image::RESAMPLE_BILINEAR);
    EXPECT_EQ(p.image.GetWidth(), 3u);
    EXPECT_EQ(Bytes(p.image), (std::vector<uint8_t>{0, 127, 255}));

    // (w - 1) x x x 256 passes 32 bits here; the last column must still be
    // the last source column.
    std::vector<uint8_t> wide(20000, 0);
    // The other 19999 columns are 0, so a wrapped column number would show up as 0 instead of 200.
    wide.back() = 200;
    Picture big(20000, 1, 8, wide);
    Image out;
    big.image.Resample(19999, 1, Image::RESAMPLE_BILINEAR, out);
    EXPECT_EQ(out.GetPixels()[19998], 200);
}

TEST(ImageTest, AFailedAllocationLeavesTheImageEmpty)
{
    // 2^31 x 2^31 x 4 bytes wraps to 0 in 64 bits: the size must not be claimed.
    Image image;
    // A valid picture first, so the failing call has old pixels and sizes to drop.
    image.Create(nullptr, 2, 2, 24);
    EXPECT_THROW(image.Create(nullptr, 1u << 31, 1u << 31, 32), std::bad_alloc);
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(image.GetPixels(), nullptr);
    EXPECT_EQ(image.GetWidth(), 0u);
    EXPECT_EQ(image.GetHeight(), 0u);
    EXPECT_EQ(image.GetDataSize(), 0u);
}
