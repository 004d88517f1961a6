/*
 * Turns channel masks into shifts and widths once, so that pixels can then be converted between
 * raw values and 8-bit channels. A conversion runs Read and Unpack on the source format's codec,
 * then Pack and Write on the target's.
 */
#include "platform/ddraw/PixelCodec.h"

#include "platform/ddraw/DDrawDriverInfo.h"

namespace Platform {

PixelCodec::PixelCodec(const DDPIXELFORMAT& format)
{
    DWORD bits = format.dwRGBBitCount;
    bytes = bits <= 8 ? 1 : bits <= 16 ? 2 : bits <= 24 ? 3 : 4;
    red = Describe(format.dwRBitMask);
    green = Describe(format.dwGBitMask);
    blue = Describe(format.dwBBitMask);
    alphaMask = (format.dwFlags & DDPF_ALPHAPIXELS) ? format.dwRGBAlphaBitMask : 0;
    alpha = Describe(alphaMask);
}

PixelCodec::Channel PixelCodec::Describe(DWORD mask)
{
    Channel c;
    c.mask = mask;
    if (mask == 0)
        return c;
    while (((mask >> c.shift) & 1u) == 0)
        ++c.shift;
    // The bound of 32 ends the count for a mask such as 0xFF000000, where a shift by 32 would be
    // undefined.
    while (c.shift + c.bits < 32 && ((mask >> (c.shift + c.bits)) & 1u))
        ++c.bits;
    return c;
}

std::uint8_t PixelCodec::Expand(DWORD value, const Channel& c)
{
    if (c.bits == 0)
        return 0;
    DWORD v = (value & c.mask) >> c.shift;
    if (c.bits >= 8)
        return static_cast<std::uint8_t>(v >> (c.bits - 8));
    // Scales to the full range with rounding: 16 of 31 gives (16 * 255 + 15) / 31 = 132, and
    // Reduce shifts that back to 16.
    DWORD max = (1u << c.bits) - 1;
    return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
}

DWORD PixelCodec::Reduce(std::uint8_t value, const Channel& c)
{
    if (c.bits == 0)
        return 0;
    DWORD v = c.bits >= 8 ? DWORD(value) << (c.bits - 8) : DWORD(value) >> (8 - c.bits);
    return (v << c.shift) & c.mask;
}

Rgba8 PixelCodec::Unpack(DWORD value) const
{
    Rgba8 out;
    out.r = Expand(value, red);
    out.g = Expand(value, green);
    out.b = Expand(value, blue);
    out.a = alphaMask ? Expand(value, alpha) : 255;
    return out;
}

DWORD PixelCodec::Pack(Rgba8 c) const
{
    return Reduce(c.r, red) | Reduce(c.g, green) | Reduce(c.b, blue) | (alphaMask ? Reduce(c.a, alpha) : 0);
}

DWORD PixelCodec::Read(const std::uint8_t* p) const
{
    DWORD v = 0;
    // Goes byte by byte, lowest first, so p needs no alignment.
    for (DWORD i = 0; i < bytes; ++i)
        v |= DWORD(p[i]) << (8 * i);
    return v;
}

void PixelCodec::Write(std::uint8_t* p, DWORD value) const
{
    for (DWORD i = 0; i < bytes; ++i)
        p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

DDPIXELFORMAT DisplayFormat(DWORD bitsPerPixel)
{
    if (bitsPerPixel == 16)
        return MakeRgbFormat(16, 0xF800, 0x07E0, 0x001F, 0);
    return MakeRgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0);
}

} // namespace Platform
