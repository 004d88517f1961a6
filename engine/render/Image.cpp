/*
 * Image owns one block of pixels and the operations on it. Create allocates the block and Destroy
 * frees it, with the empty flag telling whether there is one to free. Flipping, channel swapping,
 * depth conversion and resizing build their result in a temporary image and then take over its
 * block, so a failed allocation leaves the old picture intact; Paste and Fill write straight into
 * their target. Reading and writing files is handed on to the ImageFile classes.
 */
#include "engine/render/Image.h"

#include "engine/render/ImageFile.h"
#include "engine/render/ImageFileBMP.h"
#include "engine/render/ImageFileJPEG.h"
#include "engine/render/ImageFileTGA.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace KestrelEngine {

namespace {

// Channels are expected in 0..1; anything else is pinned so the conversion to
// a byte stays defined.
uint8_t TruncateToByte(float v)
{
    // The negated test also catches NaN, which compares false with everything, and gives 0 for it.
    if (!(v > 0.0f)) {
        return 0;
    }
    if (v >= 255.0f) {
        return 255;
    }
    // The fraction is dropped, not rounded: a channel of 0.5 arrives as 127.5 and becomes 127.
    return static_cast<uint8_t>(v);
}

uint8_t ClampToByte(int64_t v)
{
    return static_cast<uint8_t>(std::min<int64_t>(255, std::max<int64_t>(0, v)));
}

// Fills dst with src converted to the given depth; dst must not be src.
void ConvertInto(const Image& src, uint32_t bitsPerPixel, Image& dst)
{
    const uint32_t from = src.GetBitsPerPixel();
    // Create frees whatever dst held, which is why dst must not be src: the source pixels would be
    // gone before the loop reads them.
    dst.Create(src.GetLog(), src.GetWidth(), src.GetHeight(), bitsPerPixel);
    const uint64_t count = static_cast<uint64_t>(src.GetWidth()) * src.GetHeight();
    const uint8_t* in = src.GetPixels();
    uint8_t* out = dst.GetData();
    if (from == bitsPerPixel) {
        if (dst.GetDataSize() > 0) {
            std::memcpy(out, in, dst.GetDataSize());
        }
        return;
    }
    const uint32_t bin = from / 8;
    const uint32_t bout = bitsPerPixel / 8;
    // The weights add up to 1, so a grey value cannot leave the byte range. Pure red gives 0.222 *
    // 255 = 56.61, stored as 56.
    const double wr = 0.222f;
    const double wg = 0.707f;
    const double wb = 0.071f;
    for (uint64_t i = 0; i < count; ++i, in += bin, out += bout) {
        if (from == 8) {
            out[0] = in[0];
            if (bout >= 3) {
                out[1] = in[0];
                out[2] = in[0];
            }
            if (bout == 4) {
                out[3] = 255;
            }
        } else if (bitsPerPixel == 8) {
            // Going from 32 to 8 bits keeps the fourth byte, the alpha, and ignores the colour.
            // Only a 24-bit source is turned into a weighted grey.
            if (from == 32) {
                out[0] = in[3];
            } else {
                out[0] = static_cast<uint8_t>(wr * in[0] + wg * in[1] + wb * in[2]);
            }
        } else {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            if (bout == 4) {
                out[3] = 255;
            }
        }
    }
}

} // namespace

Image::Image() : empty(true), log(nullptr), width(0), height(0), bitsPerPixel(0), data(nullptr)
{ }

Image::~Image()
{
    Destroy();
}

uint64_t Image::GetDataSize() const
{
    if (data == nullptr) {
        return 0;
    }
    // Widened to 64 bits before multiplying: 65536 by 65536 would already wrap to 0 in 32 bits.
    return static_cast<uint64_t>(width) * height * (bitsPerPixel / 8);
}

void Image::Create(MessageManager* log_, uint32_t width_, uint32_t height_, uint32_t bitsPerPixel_)
{
    Destroy();
    // Allocated before anything is claimed: a failed allocation leaves an
    // empty image, not a size without pixels.
    width = 0;
    height = 0;
    bitsPerPixel = 0;
    const uint64_t pixels = static_cast<uint64_t>(width_) * height_;
    const uint64_t bytes = bitsPerPixel_ / 8;
    // A size that does not fit in memory's numbers cannot be allocated either.
    if (bytes != 0 && pixels > std::numeric_limits<size_t>::max() / bytes)
        throw std::bad_alloc();
    // A zero byte count still yields a non-null pointer, so a 0 by 0 image counts as not empty and
    // its block is freed like any other.
    data = new uint8_t[static_cast<size_t>(pixels * bytes)];
    empty = false;
    log = log_;
    width = width_;
    height = height_;
    bitsPerPixel = bitsPerPixel_;
}

void Image::Copy(const Image& source)
{
    // Create would free the pixels about to be copied.
    if (&source == this) {
        return;
    }
    Create(source.log, source.width, source.height, source.bitsPerPixel);
    const uint64_t size = GetDataSize();
    if (size > 0 && source.data != nullptr) {
        std::memcpy(data, source.data, static_cast<size_t>(size));
    }
}

// Width, height and depth keep their old values afterwards, so test IsEmpty or GetDataSize, not
// the size, to learn whether there are pixels.
void Image::Destroy()
{
    if (!empty) {
        delete[] data;
    }
    data = nullptr;
    empty = true;
}

// Passing false only lowers the flag; it neither allocates nor changes data.
void Image::SetEmpty(bool empty_)
{
    empty = empty_;
    if (empty_) {
        data = nullptr;
    }
}

void Image::TakeOver(Image& other)
{
    // The old block has to go first, as its only pointer is overwritten below. other must be a
    // different image, or its own block would be freed here.
    Destroy();
    empty = other.empty;
    log = other.log;
    width = other.width;
    height = other.height;
    bitsPerPixel = other.bitsPerPixel;
    data = other.data;
    // Without this both images would delete the same block, the second time when the temporary
    // goes out of scope.
    other.SetEmpty(true);
}

void Image::FlipVertical(Image* out)
{
    Image temp;
    // Passing this image as out means the same as passing null: work in temp, then take it over.
    // The other in-place operations follow the same pattern.
    Image& target = (out != nullptr && out != this) ? *out : temp;
    target.Create(log, width, height, bitsPerPixel);
    const size_t row = static_cast<size_t>(width) * BytesPerPixel();
    for (uint32_t y = 0; y < height && row > 0; ++y) {
        // Row y goes to row height - 1 - y: in a picture of 4 rows, row 0 lands in row 3.
        std::memcpy(target.data + static_cast<size_t>(height - 1 - y) * row, data + static_cast<size_t>(y) * row, row);
    }
    if (&target == &temp) {
        TakeOver(temp);
    }
}

void Image::SwapRedBlue(Image* out)
{
    Image temp;
    Image& target = (out != nullptr && out != this) ? *out : temp;
    target.Copy(*this);
    // Other depths have no red and blue to exchange, so the result is a plain copy.
    if (bitsPerPixel == 24 || bitsPerPixel == 32) {
        const uint32_t b = BytesPerPixel();
        const uint64_t count = static_cast<uint64_t>(width) * height;
        uint8_t* p = target.data;
        for (uint64_t i = 0; i < count; ++i, p += b) {
            std::swap(p[0], p[2]);
        }
    }
    if (&target == &temp) {
        TakeOver(temp);
    }
}

void Image::ConvertBitsPerPixel(uint32_t newBitsPerPixel, Image* out)
{
    if (out != nullptr && out != this) {
        ConvertInto(*this, newBitsPerPixel, *out);
        return;
    }
    if (newBitsPerPixel == bitsPerPixel) {
        return;
    }
    Image temp;
    ConvertInto(*this, newBitsPerPixel, temp);
    TakeOver(temp);
}

void Image::Paste(uint32_t x, uint32_t y, const Image& source, Image* out)
{
    Image* target = this;
    if (out != nullptr && out != this) {
        out->Copy(*this);
        target = out;
    }
    // A differently deep source, or this image pasted into itself, goes
    // through a copy first.
    Image converted;
    const Image* src = &source;
    if (source.bitsPerPixel != target->bitsPerPixel || &source == target) {
        ConvertInto(source, target->bitsPerPixel, converted);
        src = &converted;
    }
    // The part beyond the target's edge is cut off: 8 columns pasted at x = 60 into a width of 64
    // leave 4. Testing x first keeps the unsigned subtraction from wrapping.
    const uint32_t columns = x >= target->width ? 0 : std::min(src->width, target->width - x);
    const uint32_t rows = y >= target->height ? 0 : std::min(src->height, target->height - y);
    const size_t b = target->BytesPerPixel();
    // Rows advance by the full source width even when fewer columns are copied, otherwise a
    // clipped paste would come out skewed.
    const size_t srcRow = static_cast<size_t>(src->width) * b;
    const size_t dstRow = static_cast<size_t>(target->width) * b;
    for (uint32_t r = 0; r < rows && columns > 0; ++r) {
        std::memcpy(target->data + (static_cast<size_t>(y) + r) * dstRow + static_cast<size_t>(x) * b,
                    src->data + static_cast<size_t>(r) * srcRow, columns * b);
    }
}

void Image::Fill(const Color& color, Image* out)
{
    Image* target = this;
    if (out != nullptr && out != this) {
        // Create is enough here, without copying the pixels, because the loop below overwrites
        // each of them.
        out->Create(log, width, height, bitsPerPixel);
        target = out;
    }
    uint8_t pixel[4];
    pixel[0] = TruncateToByte(255.0f * color.r);
    pixel[1] = TruncateToByte(255.0f * color.g);
    pixel[2] = TruncateToByte(255.0f * color.b);
    pixel[3] = TruncateToByte(255.0f * color.a);
    // An 8-bit target stores only pixel[0], so the red value is replaced by a grey with the same
    // weights as ConvertInto.
    if (target->bitsPerPixel == 8) {
        pixel[0] = TruncateToByte(255.0f * color.Dot(Color(0.222f, 0.707f, 0.071f, 0.0f)));
    }
    const uint32_t b = target->BytesPerPixel();
    const uint64_t count = static_cast<uint64_t>(target->width) * target->height;
    uint8_t* p = target->data;
    for (uint64_t i = 0; i < count; ++i, p += b) {
        std::memcpy(p, pixel, b);
    }
}

int32_t Image::CubicInterpolate(int32_t p0, int32_t p1, int32_t p2, int32_t p3, int32_t t)
{
    // Written with products instead of shifts so negative terms stay defined;
    // 64 bits keep extreme inputs from overflowing.
    const int64_t a3 = (static_cast<int64_t>(p3) - p2) - (static_cast<int64_t>(p0) - p1);
    const int64_t a2 = (static_cast<int64_t>(p0) - p1) - a3;
    const int64_t a1 = static_cast<int64_t>(p2) - p0;
    const int64_t tt = t;
    // Each term is scaled to 21 fractional bits: t cubed has them already, t squared lacks 7
    // (128), t lacks 14 (16384) and the constant all 21. At t = 0 the result is p1, at t = 128 it
    // is p2.
    const int64_t sum = (((tt * a3 + a2 * 128) * tt + a1 * 16384) * tt) + static_cast<int64_t>(p1) * 2097152;
    const int64_t result = sum >> 21;
    return static_cast<int32_t>(std::min<int64_t>(std::numeric_limits<int32_t>::max(),
                                                  std::max<int64_t>(std::numeric_limits<int32_t>::min(), result)));
}

void Image::Resample(uint32_t newWidth, uint32_t newHeight, uint32_t mode, Image& out) const
{
    // Creating out would free the pixels being sampled, so the result is built aside.
    if (&out == this) {
        Image temp;
        Resample(newWidth, newHeight, mode, temp);
        out.TakeOver(temp);
        return;
    }
    if (newWidth == width && newHeight == height) {
        out.Copy(*this);
        return;
    }
    out.Create(log, newWidth, newHeight, bitsPerPixel);
    const uint32_t b = BytesPerPixel();
    const uint64_t outSize = out.GetDataSize();
    if (outSize == 0) {
        return;
    }
    if (width == 0 || height == 0 || data == nullptr) {
        // Nothing to sample from: a defined black picture rather than garbage.
        std::memset(out.data, 0, static_cast<size_t>(outSize));
        return;
    }

    const uint64_t w = width;
    const uint64_t h = height;
    auto pixel = [&](uint64_t col, uint64_t row) { return data + (row * w + col) * b; };
    // Source position of an output column or row in the given fixed point.
    auto spread = [](uint64_t sourceSize, uint64_t index, uint64_t targetSize, uint64_t one) -> uint64_t {
        // A single output column or row takes the first source one; this also avoids dividing by
        // zero.
        if (targetSize <= 1) {
            return 0;
        }
        // First maps to first and last to last. From 4 columns to 7 with one = 256, index 1 gives
        // 3 * 256 / 6 = 128, halfway between columns 0 and 1, and index 6 gives 768, exactly
        // column 3.
        return (sourceSize - 1) * index * one / (targetSize - 1);
    };

    uint8_t* dst = out.data;
    for (uint32_t y = 0; y < newHeight; ++y) {
        for (uint32_t x = 0; x < newWidth; ++x, dst += b) {
            if (mode == RESAMPLE_BILINEAR) {
                uint64_t fy = spread(h, y, newHeight, 256);
                // The last row is moved back by 1/256: with 4 source rows, 768 becomes 767, which
                // is row 2 with weight 255 towards row 3. The test for 0 keeps the unsigned value
                // from wrapping.
                if (y == newHeight - 1 && fy > 0) {
                    fy -= 1;
                }
                const uint64_t fx = spread(w, x, newWidth, 256);
                const uint64_t iy = fy >> 8, wy = fy & 255;
                const uint64_t ix = fx >> 8, wx = fx & 255;
                const uint64_t iy1 = std::min(iy + 1, h - 1);
                // At the last column there is no right neighbour, so the column is paired with
                // itself.
                const uint64_t ix1 = std::min(ix + 1, w - 1);
                const uint8_t* p00 = pixel(ix, iy);
                const uint8_t* p01 = pixel(ix, iy1);
                const uint8_t* p10 = pixel(ix1, iy);
                const uint8_t* p11 = pixel(ix1, iy1);
                for (uint32_t c = 0; c < b; ++c) {
                    // The four weights add up to 65536, hence the shift by 16. Halfway between 100
                    // and 200 on an exact row gives 32768 * 300 >> 16 = 150.
                    const uint64_t v = (256 - wx) * (256 - wy) * p00[c] + (256 - wx) * wy * p01[c] +
                                       wx * (256 - wy) * p10[c] + wx * wy * p11[c];
                    dst[c] = static_cast<uint8_t>(v >> 16);
                }
            } else if (mode == RESAMPLE_BICUBIC) {
                // 128 steps per pixel, the fraction CubicInterpolate expects in t.
                const uint64_t fy = spread(h, y, newHeight, 128);
                const uint64_t fx = spread(w, x, newWidth, 128);
                const int64_t iy = static_cast<int64_t>(fy >> 7);
                const int64_t ix = static_cast<int64_t>(fx >> 7);
                const int32_t ty = static_cast<int32_t>(fy & 127);
                const int32_t tx = static_cast<int32_t>(fx & 127);
                uint64_t rows[4], cols[4];
                // Takes one neighbour before and two after the position, repeating the edge:
                // column 0 of a wide enough source reads columns 0, 0, 1 and 2.
                for (int k = 0; k < 4; ++k) {
                    rows[k] = static_cast<uint64_t>(
                        std::min<int64_t>(static_cast<int64_t>(h) - 1, std::max<int64_t>(0, iy - 1 + k)));
                    cols[k] = static_cast<uint64_t>(
                        std::min<int64_t>(static_cast<int64_t>(w) - 1, std::max<int64_t>(0, ix - 1 + k)));
                }
                for (uint32_t c = 0; c < b; ++c) {
                    int32_t across[4];
                    for (int k = 0; k < 4; ++k) {
                        across[k] = CubicInterpolate(pixel(cols[0], rows[k])[c], pixel(cols[1], rows[k])[c],
                                                     pixel(cols[2], rows[k])[c], pixel(cols[3], rows[k])[c], tx);
                    }
                    // The cubic can overshoot: 0, 255, 255, 0 at t = 64 gives 318, pinned to 255.
                    // The row results stay unpinned until this last step.
                    dst[c] = ClampToByte(CubicInterpolate(across[0], across[1], across[2], across[3], ty));
                }
            } else {
                // Any other mode value lands here too. The position is rounded down, so from 4
                // columns to 7, index 5 gives 15 / 6 = 2.
                const uint64_t sy = spread(h, y, newHeight, 1);
                const uint64_t sx = spread(w, x, newWidth, 1);
                std::memcpy(dst, pixel(sx, sy), b);
            }
        }
    }
}

void Image::Resize(uint32_t newWidth, uint32_t newHeight, uint32_t mode)
{
    Image temp;
    Resample(newWidth, newHeight, mode, temp);
    TakeOver(temp);
}

void Image::CreateCheckerboard(MessageManager* log_)
{
    Create(log_, 64, 64, 24);
    // Needed because Create leaves the pixels undefined, and the loop covers only half of the
    // squares.
    Fill(Color(0.0f, 0.0f, 0.0f, 1.0f));
    Image tile;
    tile.Create(log_, 8, 8, 32);
    tile.Fill(Color(1.0f, 1.0f, 0.0f, 1.0f));
    for (uint32_t i = 0; i < 8; ++i) {
        for (uint32_t j = 0; j < 8; ++j) {
            if ((i + j) % 2 == 0) {
                // The tile has 32 bits and the board 24, so Paste converts it on each call and
                // drops the alpha.
                Paste(8 * i, 8 * j, tile);
            }
        }
    }
}

bool Image::Load(MessageManager* log_, FileManager* files, const std::string& name)
{
    return ImageFile::Load(*this, log_, files, name);
}

bool Image::Save(FileManager* files, const std::string& name) const
{
    return ImageFile::Save(*this, files, name);
}

// This and the other calls that name a format bypass the choice by extension made in
// ImageFile::Load and ImageFile::Save.
bool Image::LoadBMP(MessageManager* log_, FileManager* files, const std::string& name)
{
    return ImageFileBMP::Load(*this, log_, files, name);
}

bool Image::LoadTGA(MessageManager* log_, FileManager* files, const std::string& name)
{
    return ImageFileTGA::Load(*this, log_, files, name);
}

bool Image::LoadJPEG(MessageManager* log_, FileManager* files, const std::string& name)
{
    return ImageFileJPEG::Load(*this, log_, files, name);
}

bool Image::SaveBMP(FileManager* files, const std::string& name) const
{
    return ImageFileBMP::Save(*this, files, name);
}

bool Image::SaveTGA(FileManager* files, const std::string& name) const
{
    return ImageFileTGA::Save(*this, files, name);
}

// The caller picks the quality here, whereas Save uses the fixed JPEG_QUALITY.
bool Image::SaveJPEG(FileManager* files, const std::string& name, int quality) const
{
    return ImageFileJPEG::Save(*this, files, name, quality);
}

} // namespace KestrelEngine
