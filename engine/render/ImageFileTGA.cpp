/*
 * Reads plain and run-length coded TGA files into an Image and writes images as uncompressed
 * files. Read checks the header's sizes against the file length and the size cap before it loads
 * the rest of the file into memory. Coded data is first expanded to the file's own pixel layout,
 * so a single loop then handles row order and colour conversion for both kinds. Load and Save pass
 * Read and Write to the ImageFile helpers. A colour map is skipped on reading, and 8-bit pixel
 * values go into the image unchanged.
 */
#include "engine/render/ImageFileTGA.h"

#include <cstring>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFile.h"

namespace KestrelEngine {

namespace {

uint16_t Get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// A packet of n pixels costs at least 1 + bytes per pixel bytes and gives at
// most 128 pixels: a header claiming more than this cannot be backed.
constexpr uint64_t MAX_PIXELS_PER_BYTE = 128;

} // namespace

// Each packet starts with a byte whose low seven bits hold the pixel count minus one and whose
// high bit marks a run. 0x83 repeats the next pixel four times, while 0x02 is followed by three
// separate pixels. b must not be 0, and out must have room for pixelCount * b bytes.
uint64_t ImageFileTGA::DecodeRunLength(const uint8_t* data, uint64_t size, uint32_t b, uint64_t pixelCount,
                                       uint8_t* out)
{
    uint64_t produced = 0;
    uint64_t at = 0;
    while (produced < pixelCount && at < size) {
        const uint8_t h = data[at++];
        uint64_t n = (h & 127u) + 1;
        // The last packet may claim more pixels than are left; cutting it here keeps the copies
        // inside out.
        if (n > pixelCount - produced)
            n = pixelCount - produced;
        if (h & 128u) {
            if (size - at < b)
                break;
            for (uint64_t i = 0; i < n; ++i)
                std::memcpy(out + (produced + i) * b, data + at, b);
            at += b;
            produced += n;
        } else {
            // A packet cut off by the end of the data still gives its complete pixels: 7 bytes
            // left at 3 bytes per pixel give 2.
            const uint64_t whole = (size - at) / b;
            if (n > whole)
                n = whole;
            std::memcpy(out + produced * b, data + at, static_cast<size_t>(n * b));
            at += n * b;
            produced += n;
            // Without this stop, leftover bytes too few for a pixel would be taken for the next
            // packet's header.
            if (n == 0)
                break;
        }
    }
    return produced;
}

void ImageFileTGA::Read(Image& image, MessageManager* log, FileBinary& file, const std::string& name)
{
    uint8_t header[HEADER_SIZE];
    file.Read(header, HEADER_SIZE);
    const uint8_t idLength = header[0];
    const uint8_t imageType = header[2];
    const uint64_t mapLength = Get16(header + 5);
    const uint64_t mapEntryBits = header[7];
    const uint64_t width = Get16(header + 12);
    const uint64_t height = Get16(header + 14);
    const uint32_t bits = header[16];
    const uint8_t descriptor = header[17];

    // The pixels start after the identification text and the colour map. A map of 256 entries of
    // 24 bits takes 256 * 24 / 8 = 768 bytes.
    const uint64_t skip = idLength + mapLength * mapEntryBits / 8;
    const uint64_t size = file.GetSize();
    if (HEADER_SIZE + skip > size || width == 0 || height == 0 || (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        throw FileError(ImageFile::UnsupportedFormatText(name));

    const uint32_t b = bits / 8;
    const uint64_t pixelCount = width * height;
    const uint64_t rest = size - HEADER_SIZE - skip;
    const bool runLength = (imageType & 8) != 0;
    // Plain data must hold every pixel in full. For coded data this is a rough upper bound that
    // refuses impossible sizes before a buffer of that size is made: 10 bytes can never give more
    // than 1280 pixels.
    if (runLength ? pixelCount > rest * MAX_PIXELS_PER_BYTE : pixelCount * b > rest)
        throw FileError(ImageFile::UnsupportedFormatText(name));
    // 16-bit pixels are widened to 32 bits, since their top bit becomes an alpha byte.
    const uint32_t outBits = bits == 8 ? 8 : (bits == 24 ? 24 : 32);
    // Before the run-length buffer is filled: it is as large as the picture.
    if (!ImageFile::WithinSizeCap(width, height, outBits) || !ImageFile::WithinSizeCap(width, height, bits))
        throw FileError(ImageFile::TooLargeText(name, width, height));

    file.Seek(0, static_cast<uint32_t>(HEADER_SIZE + skip));
    std::vector<uint8_t> data(static_cast<size_t>(rest));
    file.Read(data.data(), static_cast<uint32_t>(rest));

    const uint8_t* source = data.data();
    std::vector<uint8_t> decoded;
    if (runLength) {
        // Pixels the data does not reach stay zero.
        decoded.assign(static_cast<size_t>(pixelCount * b), 0);
        // The count of pixels produced is not needed, because the buffer is already zeroed.
        DecodeRunLength(data.data(), rest, b, pixelCount, decoded.data());
        source = decoded.data();
    }

    image.Create(log, static_cast<uint32_t>(width), static_cast<uint32_t>(height), outBits);
    uint8_t* pixels = image.GetData();
    const uint32_t outBytes = outBits / 8;
    // Memory is bottom-up: a bottom-up file keeps its row order.
    const bool topDown = (descriptor & 0x20) != 0;
    for (uint64_t r = 0; r < height; ++r) {
        const uint8_t* in = source + r * width * b;
        uint8_t* out = pixels + (topDown ? height - 1 - r : r) * width * outBytes;
        for (uint64_t x = 0; x < width; ++x, in += b, out += outBytes) {
            switch (bits) {
            case 8: out[0] = in[0]; break;
            case 16: {
                // The three 5-bit colours move to the top of their bytes, so the largest value is
                // 31 << 3 = 248. For example 0xFC00 gives red 248, green 0, blue 0 and alpha 255.
                const uint32_t v = Get16(in);
                out[0] = static_cast<uint8_t>(((v >> 10) & 31) << 3);
                out[1] = static_cast<uint8_t>(((v >> 5) & 31) << 3);
                out[2] = static_cast<uint8_t>((v & 31) << 3);
                out[3] = (v & 0x8000) ? 255 : 0;
                break;
            }
            case 24:
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                break;
            default:
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out[3] = in[3];
                break;
            }
        }
    }
}

void ImageFileTGA::Write(const Image& image, FileBinary& file)
{
    const uint32_t bits = image.GetBitsPerPixel();
    const uint32_t width = image.GetWidth();
    const uint32_t height = image.GetHeight();
    const bool mapped = bits == 8;

    uint8_t header[HEADER_SIZE] = {};
    // An 8-bit image is written as a colour-mapped picture with 24-bit map entries, other depths
    // as true colour.
    header[1] = mapped ? 1 : 0;
    header[2] = mapped ? 1 : 2;
    header[6] = mapped ? 1 : 0; // map length 256 (0x0100, little-endian)
    header[7] = mapped ? 24 : 0;
    header[12] = static_cast<uint8_t>(width);
    header[13] = static_cast<uint8_t>(width >> 8);
    header[14] = static_cast<uint8_t>(height);
    header[15] = static_cast<uint8_t>(height >> 8);
    header[16] = static_cast<uint8_t>(bits);
    // This is the bit Read tests for top-down order, and it must agree with the reversed row copy
    // below.
    header[17] = 0x20;
    file.Write(header, HEADER_SIZE);

    const uint8_t* pixels = image.GetPixels();
    const uint32_t b = bits / 8;
    if (mapped) {
        uint8_t map[768];
        // Each map entry repeats its own index three times, making a grey ramp, so the pixel bytes
        // can be copied as they are.
        for (uint32_t i = 0; i < 256; ++i)
            std::memset(map + 3 * i, static_cast<int>(i), 3);
        file.Write(map, sizeof(map));
    }
    // The rows are gathered in one block and written by a single call; they have no fill bytes
    // between them.
    std::vector<uint8_t> block(static_cast<size_t>(width) * height * b);
    for (uint32_t r = 0; r < height; ++r) {
        const uint8_t* in = pixels + static_cast<size_t>(height - 1 - r) * width * b;
        uint8_t* out = block.data() + static_cast<size_t>(r) * width * b;
        if (mapped) {
            std::memcpy(out, in, width);
            continue;
        }
        ImageFile::CopyRowSwappingRedBlue(in, out, width, b);
    }
    file.Write(block.data(), static_cast<uint32_t>(block.size()));
}

bool ImageFileTGA::Load(Image& image, MessageManager* log, FileManager* files, const std::string& name)
{
    return ImageFile::LoadBinary(Read, image, log, files, name);
}

bool ImageFileTGA::Save(const Image& image, FileManager* files, const std::string& name)
{
    return ImageFile::SaveBinary(Write, image, files, name);
}

} // namespace KestrelEngine
