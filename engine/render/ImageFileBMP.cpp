/*
 * Turns BMP bytes into an Image and back. Load and Save hand Read and Write to the ImageFile
 * helpers as callbacks. Read works out where masks, palette and pixels lie, checks the claimed
 * size against the file length and the size cap, and then creates the image and fills it. Palette
 * colours are looked up while reading, so an 8-bit image that is saved and loaded again comes back
 * with 24 bits. Image rows lie bottom-up in memory with red before blue, which decides where rows
 * are reversed and colours swapped.
 */
#include "engine/render/ImageFileBMP.h"

#include <cstring>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFile.h"

namespace KestrelEngine {

namespace {

// Joining single bytes gives the same result on any host byte order and needs no alignment of p:
// the bytes 0x42, 0x4D give 0x4D42.
uint16_t Get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void Put16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace

// Adding 3 and clearing the two low bits rounds up to a multiple of 4: five 24-bit pixels take 15
// bytes, and (15 + 3) & ~3 gives 16. The 64-bit arithmetic lets Read test large header widths
// without wrapping.
uint64_t ImageFileBMP::RowSize(uint64_t width, uint32_t bitsPerPixel)
{
    return (width * (bitsPerPixel / 8) + 3) & ~static_cast<uint64_t>(3);
}

void ImageFileBMP::Read(Image& image, MessageManager* log, FileBinary& file, const std::string& name)
{
    uint8_t header[HEADER_SIZE];
    file.Read(header, HEADER_SIZE);
    // Read from the low byte up, this value is 'B' then 'M', the two letters Write puts first.
    if (Get16(header) != 0x4D42)
        throw FileError(ImageFile::IncorrectFormatText(name));

    const uint32_t pixelOffset = Get32(header + 10);
    const uint32_t infoSize = Get32(header + 14);
    const int32_t width = static_cast<int32_t>(Get32(header + 18));
    const int32_t height = static_cast<int32_t>(Get32(header + 22));
    const uint32_t bitCount = Get16(header + 28);
    const uint32_t compression = Get32(header + 30);
    // Top-down (negative height), empty and odd-depth files are not ours.
    if (width <= 0 || height <= 0 || (bitCount != 8 && bitCount != 24 && bitCount != 32))
        throw FileError(ImageFile::UnsupportedFormatText(name));
    if (bitCount == 8 && compression != 0)
        throw FileError(ImageFile::UnsupportedFormatText(name));

    const uint64_t fileSize = file.GetSize();
    // The palette or the masks follow the information header; with the
    // 40-byte header the engine writes, the pixels follow them directly.
    uint64_t tableAt = HEADER_SIZE;
    // The pixel offset of a file with the 40-byte header and no masks is ignored, so this flag
    // also decides whether that field is used further down.
    const bool largerHeader = infoSize > INFO_HEADER_SIZE;
    if (largerHeader) {
        tableAt = FILE_HEADER_SIZE + static_cast<uint64_t>(infoSize);
        if (tableAt > fileSize)
            throw FileError(ImageFile::UnsupportedFormatText(name));
    }
    const bool bitFields = bitCount == 32 && (compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS);
    if (bitFields) {
        // The masks sit inside headers of 52 bytes and more, else right after
        // the header.
        const bool inHeader = infoSize >= 52;
        // The fourth mask, alpha, is there with BI_ALPHABITFIELDS or when the header is long
        // enough to hold it (40 + 4 * 4 = 56 bytes). Otherwise alpha counts as 0, which the test
        // below accepts.
        const uint32_t maskCount = compression == BI_ALPHABITFIELDS || infoSize >= 56 ? 4 : 3;
        uint8_t masks[16] = {};
        // Masks inside the header start at byte 54, where the first 40 bytes of it end. Masks
        // behind the header push tableAt on by 12 or 16 bytes; those inside are already counted in
        // infoSize.
        file.Seek(0, static_cast<uint32_t>(inHeader ? HEADER_SIZE : tableAt));
        file.Read(masks, 4 * maskCount);
        if (!inHeader)
            tableAt += 4 * maskCount;
        const uint32_t alpha = maskCount == 4 ? Get32(masks + 12) : 0;
        // Only the usual blue, green, red, alpha byte order reads as plain 32 bits.
        if (Get32(masks) != 0x00FF0000u || Get32(masks + 4) != 0x0000FF00u || Get32(masks + 8) != 0x000000FFu ||
            (alpha != 0 && alpha != 0xFF000000u))
            throw FileError(ImageFile::UnsupportedFormatText(name));
    }
    // This is the position when nothing lies between the tables and the pixels: with a 40-byte
    // header, 54 for 24-bit files and 54 + 1024 = 1078 for 8-bit ones.
    uint64_t pixelsAt = tableAt + (bitCount == 8 ? PALETTE_SIZE : 0);
    // Files of other writers say where their pixels are; ours, read as they
    // always were, do not need to.
    if ((largerHeader || bitFields) && pixelOffset >= tableAt && pixelOffset < fileSize)
        pixelsAt = pixelOffset;

    const uint64_t w = static_cast<uint64_t>(width);
    const uint64_t h = static_cast<uint64_t>(height);
    // The comparison comes first because the unsigned subtraction would wrap to a huge number if
    // the pixels started past the end of the file.
    const uint64_t available = fileSize > pixelsAt ? fileSize - pixelsAt : 0;
    if (bitCount == 8) {
        if (tableAt + PALETTE_SIZE > fileSize || w * h > available)
            throw FileError(ImageFile::UnsupportedFormatText(name));
    } else {
        // The last row may come without its fill bytes.
        const uint64_t rowBytes = w * (bitCount / 8);
        // Two rows of five 24-bit pixels need 16 + 15 = 31 bytes, not 32. The height is at least 1
        // here, so h - 1 cannot wrap.
        if ((h - 1) * RowSize(w, bitCount) + rowBytes > available)
            throw FileError(ImageFile::UnsupportedFormatText(name));
    }
    if (!ImageFile::WithinSizeCap(w, h, bitCount == 32 ? 32 : 24))
        throw FileError(ImageFile::TooLargeText(name, w, h));

    image.Create(log, static_cast<uint32_t>(width), static_cast<uint32_t>(height), bitCount == 32 ? 32 : 24);
    uint8_t* pixels = image.GetData();

    if (bitCount == 8) {
        uint8_t palette[PALETTE_SIZE];
        file.Seek(0, static_cast<uint32_t>(tableAt));
        file.Read(palette, PALETTE_SIZE);
        file.Seek(0, static_cast<uint32_t>(pixelsAt));
        std::vector<uint8_t> row(static_cast<size_t>(w));
        for (uint64_t r = 0; r < h; ++r) {
            file.Read(row.data(), static_cast<uint32_t>(w));
            // Paletted rows are stored top first while memory is bottom-up, so the first row read
            // goes to the last row of the image.
            uint8_t* out = pixels + (h - 1 - r) * w * 3;
            for (uint64_t x = 0; x < w; ++x) {
                // A palette entry is four bytes, blue first; the fourth is ignored. Taking the
                // bytes in reverse gives red first, which is why this branch can return before
                // SwapRedBlue.
                const uint8_t* entry = palette + 4 * row[x];
                out[3 * x + 0] = entry[2];
                out[3 * x + 1] = entry[1];
                out[3 * x + 2] = entry[0];
            }
        }
        return;
    }

    file.Seek(0, static_cast<uint32_t>(pixelsAt));
    const uint32_t rowBytes = static_cast<uint32_t>(w * (bitCount / 8));
    // Rounding up to 4 adds 0 to 3 bytes, so skipped can hold any fill. A row of 15 bytes has a
    // fill of 1.
    const uint32_t fill = static_cast<uint32_t>(RowSize(w, bitCount)) - rowBytes;
    for (uint64_t r = 0; r < h; ++r) {
        file.Read(pixels + r * rowBytes, rowBytes);
        uint8_t skipped[3];
        // The size check admits a last row without its fill, so this read may find fewer bytes
        // than it asks for; the count is taken but not examined.
        uint32_t got = 0;
        file.Read(skipped, fill, &got);
    }
    // The rows were read straight into the image in file order, blue first, so the swap must wait
    // until the last one is in.
    image.SwapRedBlue();
}

void ImageFileBMP::Write(const Image& image, FileBinary& file)
{
    const uint32_t bits = image.GetBitsPerPixel();
    const uint32_t width = image.GetWidth();
    const uint32_t height = image.GetHeight();
    const bool paletted = bits == 8;
    // Paletted rows are written without fill bytes, matching how Read steps through them; a width
    // of 5 takes 5 bytes there, not 8.
    const uint32_t rowSize = paletted ? width : static_cast<uint32_t>(RowSize(width, bits));
    const uint32_t dataSize = rowSize * height;
    const uint32_t offset = HEADER_SIZE + (paletted ? PALETTE_SIZE : 0);

    uint8_t header[HEADER_SIZE] = {};
    header[0] = 'B';
    header[1] = 'M';
    Put32(header + 2, offset + dataSize);
    Put32(header + 10, offset);
    Put32(header + 14, 40);
    Put32(header + 18, width);
    Put32(header + 22, height);
    Put16(header + 26, 1);
    Put16(header + 28, bits);
    Put32(header + 34, dataSize);
    Put32(header + 38, 2835);
    Put32(header + 42, 2835);
    file.Write(header, HEADER_SIZE);

    const uint8_t* pixels = image.GetPixels();
    if (paletted) {
        uint8_t palette[PALETTE_SIZE];
        // Entry i gets the value i in all four bytes, so each pixel value shows as the grey of the
        // same strength.
        for (uint32_t i = 0; i < 256; ++i)
            std::memset(palette + 4 * i, static_cast<int>(i), 4);
        file.Write(palette, PALETTE_SIZE);
        for (uint32_t r = 0; r < height; ++r)
            file.Write(pixels + static_cast<size_t>(height - 1 - r) * width, width);
        return;
    }

    const uint32_t b = bits / 8;
    // The buffer starts zeroed and is longer than the pixels when the row needs fill, so the fill
    // bytes go out as zeros.
    std::vector<uint8_t> row(rowSize, 0);
    for (uint32_t r = 0; r < height; ++r) {
        ImageFile::CopyRowSwappingRedBlue(pixels + static_cast<size_t>(r) * width * b, row.data(), width, b);
        file.Write(row.data(), rowSize);
    }
}

bool ImageFileBMP::Load(Image& image, MessageManager* log, FileManager* files, const std::string& name)
{
    return ImageFile::LoadBinary(Read, image, log, files, name);
}

bool ImageFileBMP::Save(const Image& image, FileManager* files, const std::string& name)
{
    return ImageFile::SaveBinary(Write, image, files, name);
}

} // namespace KestrelEngine
