// The engine's in-memory picture: 8-, 24- or 32-bit pixels, rows bottom-up,
// channels red first, and the pixel operations textures and captures use.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Color.h"

namespace KestrelEngine {

class FileManager;
class MessageManager;

class Image {
public:
    // Resampling filters.
    static constexpr uint32_t RESAMPLE_NEAREST = 0;
    static constexpr uint32_t RESAMPLE_BILINEAR = 1;
    static constexpr uint32_t RESAMPLE_BICUBIC = 2;

    Image();
    virtual ~Image();

    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Contents are undefined after Create.
    void Create(MessageManager* log, uint32_t width, uint32_t height, uint32_t bitsPerPixel);
    void Copy(const Image& source);
    void Destroy();
    // true forgets the block without freeing it: its new owner frees it.
    void SetEmpty(bool empty);

    bool IsEmpty() const { return empty; }
    uint32_t GetWidth() const { return width; }
    uint32_t GetHeight() const { return height; }
    uint32_t GetBitsPerPixel() const { return bitsPerPixel; }
    uint8_t* GetData() { return data; }
    const uint8_t* GetPixels() const { return data; }
    MessageManager* GetLog() const { return log; }
    // Bytes of the whole block.
    uint64_t GetDataSize() const;

    // With out null these change this image; otherwise out receives the
    // result and this image stays as it is.
    void FlipVertical(Image* out = nullptr);
    void SwapRedBlue(Image* out = nullptr);
    void ConvertBitsPerPixel(uint32_t bitsPerPixel, Image* out = nullptr);
    void Paste(uint32_t x, uint32_t y, const Image& source, Image* out = nullptr);
    void Fill(const Color& color, Image* out = nullptr);

    void Resample(uint32_t newWidth, uint32_t newHeight, uint32_t mode, Image& out) const;
    void Resize(uint32_t newWidth, uint32_t newHeight, uint32_t mode);

    // The 64 x 64 black and yellow placeholder of missing textures.
    void CreateCheckerboard(MessageManager* log);

    // Files, by extension ("bmp", "tga", "jpg", "jpeg"); the formats live in
    // ImageFile*. Loaders log through log, writers through the image's own log.
    bool Load(MessageManager* log, FileManager* files, const std::string& name);
    bool Save(FileManager* files, const std::string& name) const;
    bool LoadBMP(MessageManager* log, FileManager* files, const std::string& name);
    bool LoadTGA(MessageManager* log, FileManager* files, const std::string& name);
    bool LoadJPEG(MessageManager* log, FileManager* files, const std::string& name);
    bool SaveBMP(FileManager* files, const std::string& name) const;
    bool SaveTGA(FileManager* files, const std::string& name) const;
    bool SaveJPEG(FileManager* files, const std::string& name, int quality) const;

    // p1 + a1 x + a2 x^2 + a3 x^3 at x = t / 128 with 21 fractional bits;
    // may leave the byte range.
    static int32_t CubicInterpolate(int32_t p0, int32_t p1, int32_t p2, int32_t p3, int32_t t);

private:
    // Takes over other's block, size and depth; other becomes empty.
    void TakeOver(Image& other);
    uint32_t BytesPerPixel() const { return bitsPerPixel / 8; }

    bool empty;
    MessageManager* log;
    uint32_t width;
    uint32_t height;
    uint32_t bitsPerPixel;
    uint8_t* data;
};

} // namespace KestrelEngine
