/*
 * Builds colour and depth pixel formats, setting the alpha or stencil flag only when that part is
 * non-zero.
 */
#include "platform/ddraw/DDrawDriverInfo.h"

namespace Platform {

DDPIXELFORMAT MakeRgbFormat(DWORD bits, DWORD red, DWORD green, DWORD blue, DWORD alpha)
{
    DDPIXELFORMAT f;
    f.dwSize = sizeof(DDPIXELFORMAT);
    f.dwFlags = DDPF_RGB | (alpha ? DDPF_ALPHAPIXELS : 0);
    f.dwRGBBitCount = bits;
    f.dwRBitMask = red;
    f.dwGBitMask = green;
    f.dwBBitMask = blue;
    f.dwRGBAlphaBitMask = alpha;
    return f;
}

DDPIXELFORMAT MakeZFormat(DWORD zBits, DWORD stencilBits)
{
    DDPIXELFORMAT f;
    f.dwSize = sizeof(DDPIXELFORMAT);
    f.dwFlags = DDPF_ZBUFFER | (stencilBits ? DDPF_STENCILBUFFER : 0);
    f.dwZBufferBitDepth = zBits;
    f.dwStencilBitDepth = stencilBits;
    // A total of 32 bits always gives 24 of depth: with 8 of stencil the masks are 0xFFFFFF00 and
    // 0xFF. For 16 and 0, depth is 0xFFFF.
    DWORD depthBits = zBits == 32 ? 24 : zBits - stencilBits;
    f.dwZBitMask = depthBits >= 32 ? 0xFFFFFFFFu : ((1u << depthBits) - 1) << (zBits - depthBits);
    f.dwStencilBitMask = stencilBits ? (1u << stencilBits) - 1 : 0;
    return f;
}

} // namespace Platform
