// Packs and unpacks pixels of DirectDraw RGB formats given by their channel
// masks, so that blits, fills and read-backs work between any two formats.
#pragma once

#include <cstdint>

#include "platform/ddraw/DDrawTypes.h"

namespace Platform {

struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

class PixelCodec {
public:
    explicit PixelCodec(const DDPIXELFORMAT& format);

    DWORD BytesPerPixel() const { return bytes; }
    bool HasAlpha() const { return alphaMask != 0; }
    // Formats without alpha unpack as opaque.
    Rgba8 Unpack(DWORD value) const;
    DWORD Pack(Rgba8 colour) const;
    DWORD Read(const std::uint8_t* p) const;
    void Write(std::uint8_t* p, DWORD value) const;

private:
    struct Channel {
        DWORD mask = 0;
        int shift = 0;
        int bits = 0;
    };
    static Channel Describe(DWORD mask);
    static std::uint8_t Expand(DWORD value, const Channel& c);
    static DWORD Reduce(std::uint8_t value, const Channel& c);

    DWORD bytes = 4;
    DWORD alphaMask = 0;
    Channel red, green, blue, alpha;
};

// The 32-bit X8R8G8B8 and 16-bit R5G6B5 formats of the display.
DDPIXELFORMAT DisplayFormat(DWORD bitsPerPixel);

} // namespace Platform
