/*
 * Builds a DirectDraw texture surface, with a mip chain if wanted, from a diffuse image and an
 * optional opacity image. CreateSurface searches the device's formats, then for each level
 * converts the pixels into a system-memory staging surface and blits that into the texture.
 * ReleaseSurface and Restore drop and rebuild the surface, and GetSurface rebuilds a missing one
 * on demand, once per release. The DirectDraw and device pointers are read through stored
 * addresses at each build, so a replaced device is picked up without touching the texture.
 */
#include "engine/render/Texture2D_D3D7.h"

#include <memory>

#include "engine/core/EngineVariables.h"
#include "engine/core/MessageManager.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem_D3D7.h"
#include "engine/render/TextureManager.h"

namespace KestrelEngine {

using namespace Platform;

namespace {

constexpr const char* CREATE_NAME = "Texture2D_D3D7::CreateSurface";

// shift is the position of the mask's lowest bit and loss the number of low bits a byte gives up
// to fit. The default loss of 8 turns every byte into 0, which suits an absent channel.
struct ChannelShift {
    int shift = 0;
    int loss = 8;
};

// Measures from the lowest to the highest set bit, so the mask must be one unbroken run. For
// 0x07E0 these are bits 5 and 10, giving shift 5 and loss 2. A zero mask must leave early, as the
// scans would find no bit to stop at.
ChannelShift ShiftFor(DWORD mask)
{
    ChannelShift s;
    if (mask == 0)
        return s;
    int low = 0;
    while (!(mask & (1u << low)))
        ++low;
    int high = 31;
    while (!(mask & (1u << high)))
        --high;
    s.shift = low;
    s.loss = 8 - (high - low + 1);
    return s;
}

uint32_t Place(uint8_t value, const ChannelShift& s, DWORD mask)
{
    // A channel wider than eight bits has a negative loss and shifts left instead: ten bits give
    // -2.
    const uint32_t v =
        s.loss >= 0 ? (static_cast<uint32_t>(value) >> s.loss) : (static_cast<uint32_t>(value) << -s.loss);
    return (v << s.shift) & mask;
}

using PlacedChannels = uint32_t[4][256];

// Diffuse bytes per pixel D (1, 3 or 4), opacity bytes per pixel O (0 for
// none; 1 stands for the first byte of an 8- or 24-bit opacity pixel, 4 for
// byte 3 of a 32-bit one), destination pixel type Out.
template <uint32_t D, uint32_t O, typename Out>
void ConvertRows(const DDSURFACEDESC2& locked, const Image& diffuse, const Image* opacity, const PlacedChannels& table)
{
    // The opacity image is walked with the diffuse image's width and height, so both must have the
    // same size.
    const uint32_t w = diffuse.GetWidth();
    const uint32_t h = diffuse.GetHeight();
    const uint32_t ob = O != 0 ? opacity->GetBitsPerPixel() / 8 : 0;
    const uint8_t* in = diffuse.GetPixels();
    const uint8_t* alphaIn = O != 0 ? opacity->GetPixels() : nullptr;
    for (uint32_t y = 0; y < h; ++y) {
        // Memory row y becomes surface row y: the texture's v runs as the rows do.
        Out* row =
            reinterpret_cast<Out*>(static_cast<uint8_t*>(locked.lpSurface) + static_cast<ptrdiff_t>(y) * locked.lPitch);
        // Source rows are packed tightly, while surface rows are lPitch bytes apart and may carry
        // padding.
        const uint8_t* p = in + static_cast<size_t>(y) * w * D;
        const uint8_t* q = O != 0 ? alphaIn + static_cast<size_t>(y) * w * ob : nullptr;
        for (uint32_t x = 0; x < w; ++x, p += D) {
            const uint8_t red = p[0];
            const uint8_t green = D == 1 ? p[0] : p[1];
            const uint8_t blue = D == 1 ? p[0] : p[2];
            uint8_t alpha = 255;
            // A separate opacity image wins over the diffuse image's own fourth byte; with
            // neither, the pixel is opaque.
            if (O != 0) {
                alpha = O == 4 ? q[3] : q[0];
                q += ob;
            } else if (D == 4) {
                alpha = p[3];
            }
            row[x] = static_cast<Out>(table[0][red] | table[1][green] | table[2][blue] | table[3][alpha]);
        }
    }
}

using ConvertFunction = void (*)(const DDSURFACEDESC2&, const Image&, const Image*, const PlacedChannels&);

template <uint32_t D, uint32_t O>
ConvertFunction PickRows(bool wide)
{
    return wide ? ConvertRows<D, O, uint32_t> : ConvertRows<D, O, uint16_t>;
}

// Turns run-time sizes into template arguments. Opacity pixels of one and three bytes share the O
// = 1 loop, which steps by their real size.
template <uint32_t D>
ConvertFunction PickRows(uint32_t opacityBytes, bool wide)
{
    return opacityBytes == 0 ? PickRows<D, 0>(wide) : opacityBytes == 4 ? PickRows<D, 4>(wide) : PickRows<D, 1>(wide);
}

} // namespace

// The images are only read here and stay the caller's. The texture is registered even when no
// surface could be made, since a later Restore may still succeed.
Texture2D_D3D7::Texture2D_D3D7(MessageManager* log_, Config* config_, TextureManager* owner_,
                               RenderSystem_D3D7* renderSystem_, const std::string& key_, Image* diffuse,
                               Image* opacity, bool mipMapping_)
    : Texture2D(log_, config_, owner_, key_, mipMapping_), renderSystem(renderSystem_),
      directDrawAddress(renderSystem_->GetDirectDrawAddress()), deviceAddress(renderSystem_->GetDeviceAddress()),
      surface(nullptr), retried(false)
{
    CreateSurface(diffuse, opacity);
    renderSystem->AddTexture(this);
}

Texture2D_D3D7::~Texture2D_D3D7()
{
    ReleaseSurface();
    renderSystem->RemoveTexture(this);
}

// Follows the larger side down to 1: 64 x 16 gives 64, 32, 16, 8, 4, 2, 1, so 7 levels.
uint32_t Texture2D_D3D7::MipLevelCount(uint32_t w, uint32_t h)
{
    uint32_t side = w > h ? w : h;
    uint32_t count = 0;
    while (side != 0) {
        ++count;
        side >>= 1;
    }
    return count;
}

// Takes the first format that passes: DDENUMRET_OK moves on to the next one and DDENUMRET_CANCEL
// ends the search.
HRESULT Texture2D_D3D7::EnumTextureFormatCallback(DDPIXELFORMAT* format, void* context)
{
    FormatSearch* search = static_cast<FormatSearch*>(context);
    if (format->dwFlags & (DDPF_LUMINANCE | DDPF_BUMPLUMINANCE | DDPF_BUMPDUDV))
        return DDENUMRET_OK;
    // Skips 16-bit formats with four alpha bits, so the search goes on to another alpha layout,
    // such as one with a single bit.
    if (format->dwRGBAlphaBitMask == 0xF000)
        return DDENUMRET_OK;
    // The match is exact both ways: an opaque texture does not accept a format with alpha either.
    const bool hasAlpha = (format->dwFlags & DDPF_ALPHAPIXELS) != 0;
    if (search->alpha != hasAlpha)
        return DDENUMRET_OK;
    if (format->dwRGBBitCount != search->bitCount || (format->dwFlags & DDPF_FOURCC))
        return DDENUMRET_OK;
    search->format = *format;
    search->found = true;
    return DDENUMRET_CANCEL;
}

// The masks do not overlap, so adding equals combining. With 5-6-5 masks, red 255, green 128 and
// blue 0 give 0xF800 + 0x0400 = 0xFC00, and a zero alpha mask adds nothing.
uint32_t Texture2D_D3D7::PackPixel(const DDPIXELFORMAT& format, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    return Place(red, ShiftFor(format.dwRBitMask), format.dwRBitMask) +
           Place(green, ShiftFor(format.dwGBitMask), format.dwGBitMask) +
           Place(blue, ShiftFor(format.dwBBitMask), format.dwBBitMask) +
           Place(alpha, ShiftFor(format.dwRGBAlphaBitMask), format.dwRGBAlphaBitMask);
}

void Texture2D_D3D7::ConvertLevel(const DDSURFACEDESC2& locked, const Image& diffuse, const Image* opacity)
{
    const DDPIXELFORMAT& f = locked.ddpfPixelFormat;
    // One table per channel: every byte value already placed in its mask.
    PlacedChannels table;
    const DWORD masks[4] = {f.dwRBitMask, f.dwGBitMask, f.dwBBitMask, f.dwRGBAlphaBitMask};
    for (int c = 0; c < 4; ++c) {
        const ChannelShift s = ShiftFor(masks[c]);
        for (uint32_t v = 0; v < 256; ++v)
            table[c][v] = Place(static_cast<uint8_t>(v), s, masks[c]);
    }
    const uint32_t db = diffuse.GetBitsPerPixel() / 8;
    const uint32_t ob = opacity != nullptr ? opacity->GetBitsPerPixel() / 8 : 0;
    // The format search accepts only 32 and 16 bits, so anything not 32 is written as 16-bit
    // pixels.
    const bool wide = f.dwRGBBitCount == 32;
    // The loop for each source shape, so the pixel loop holds no choices.
    const ConvertFunction convert = db == 1   ? PickRows<1>(ob, wide)
                                    : db == 3 ? PickRows<3>(ob, wide)
                                              : PickRows<4>(ob, wide);
    convert(locked, diffuse, opacity, table);
}

// For failures after the surface exists: a partly filled chain is dropped whole, so a non-null
// surface never stands for an abandoned build.
void Texture2D_D3D7::FailCreation()
{
    if (surface != nullptr) {
        surface->Release();
        surface = nullptr;
    }
    videoMemorySize = 0;
}

// Does nothing while a surface exists, so a rebuild must call ReleaseSurface first. An early
// return leaves the surface null, which GetSurface takes as missing.
void Texture2D_D3D7::CreateSurface(Image* diffuse, Image* opacity)
{
    if (surface != nullptr || diffuse == nullptr || diffuse->IsEmpty())
        return;
    videoMemorySize = 0;
    width = diffuse->GetWidth();
    height = diffuse->GetHeight();
    // Opacity forces 32 and 8-bit grey counts as 24. This depth decides whether an alpha format is
    // sought and feeds the memory tally, which therefore follows the source and not the format
    // found.
    const uint32_t depth =
        opacity != nullptr ? 32 : (diffuse->GetBitsPerPixel() == 8 ? 24 : diffuse->GetBitsPerPixel());
    const uint32_t bytes = depth / 8;

    IDirectDraw7* directDraw = *directDrawAddress;
    IDirect3DDevice7* device = *deviceAddress;
    // Without a device (released for a reset) there is nothing to build on.
    if (directDraw == nullptr || device == nullptr)
        return;

    DDSURFACEDESC2 desc;
    desc.dwSize = sizeof(DDSURFACEDESC2);
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT | DDSD_TEXTURESTAGE;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.dwTextureStage = 0;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    if (mipMapping) {
        desc.dwFlags |= DDSD_MIPMAPCOUNT;
        desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
        desc.dwMipMapCount = MipLevelCount(width, height);
    }
    const DeviceInfo_D3D7* deviceInfo = renderSystem->GetSelectedDeviceInfo();
    // Hardware devices get textures that Direct3D manages itself. Others, and an unknown device,
    // get system memory.
    const bool hardware = deviceInfo != nullptr &&
                          (deviceInfo->guid == IID_IDirect3DHALDevice || deviceInfo->guid == IID_IDirect3DTnLHalDevice);
    if (hardware)
        desc.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
    else
        desc.ddsCaps.dwCaps |= DDSCAPS_SYSTEMMEMORY;

    FormatSearch search;
    search.alpha = depth == 32;
    search.bitCount = 32;
    device->EnumTextureFormats(EnumTextureFormatCallback, &search);
    // 16-bit formats are tried only when no 32-bit one fits, with the same alpha requirement.
    if (!search.found) {
        search.bitCount = 16;
        device->EnumTextureFormats(EnumTextureFormatCallback, &search);
    }
    if (!search.found) {
        if (log != nullptr)
            log->LogFatal("Direct3D Subsystem (Texture2D_D3D7::CreateSurface): Failed to find texture format");
        return;
    }
    desc.ddpfPixelFormat = search.format;

    HRESULT hr = directDraw->CreateSurface(&desc, &surface, nullptr);
    renderSystem->CheckResult(CREATE_NAME, hr);
    if (hr < 0 || surface == nullptr) {
        surface = nullptr;
        return;
    }

    const bool showMipMaps = videoSettings != nullptr && videoSettings->r_show_mip_maps;
    const Image* levelDiffuse = diffuse;
    const Image* levelOpacity = opacity;
    std::unique_ptr<Image> ownDiffuse;
    std::unique_ptr<Image> ownOpacity;
    IDirectDrawSurface7* level = surface;
    uint32_t w = width;
    uint32_t h = height;
    // level walks down the chain while surface keeps the top, the one reference this object holds.
    for (uint32_t k = 0;; ++k) {
        if (k >= 1) {
            // Each level from the one before, not from the full picture.
            auto nextDiffuse = std::make_unique<Image>();
            DownsampleImage(*levelDiffuse, *nextDiffuse, w, h, false);
            // The previous level is freed only here, after serving as the source, because
            // levelDiffuse may point at it.
            ownDiffuse = std::move(nextDiffuse);
            levelDiffuse = ownDiffuse.get();
            if (levelOpacity != nullptr) {
                auto nextOpacity = std::make_unique<Image>();
                DownsampleImage(*levelOpacity, *nextOpacity, w, h, k == 1 && opacity->GetBitsPerPixel() == 8);
                ownOpacity = std::move(nextOpacity);
                levelOpacity = ownOpacity.get();
            }
            // Only level 1 is painted, but the deeper levels are reduced from it and so turn red
            // as well.
            if (k == 1 && showMipMaps) {
                ownDiffuse->Fill(Color(1.0f, 0.0f, 0.0f, 1.0f));
                if (ownOpacity != nullptr)
                    ownOpacity->Fill(Color(1.0f, 1.0f, 1.0f, 1.0f));
            }
        }

        DDSURFACEDESC2 current;
        current.dwSize = sizeof(DDSURFACEDESC2);
        renderSystem->CheckResult(CREATE_NAME, surface->GetSurfaceDesc(&current));
        DDSURFACEDESC2 stagingDesc;
        stagingDesc.dwSize = sizeof(DDSURFACEDESC2);
        stagingDesc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT | DDSD_TEXTURESTAGE;
        stagingDesc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
        stagingDesc.ddsCaps.dwCaps2 = 0;
        stagingDesc.dwWidth = w;
        stagingDesc.dwHeight = h;
        // The staging surface copies the format the texture really got, so the blit needs no
        // conversion.
        stagingDesc.ddpfPixelFormat = current.ddpfPixelFormat;
        IDirectDrawSurface7* staging = nullptr;
        hr = directDraw->CreateSurface(&stagingDesc, &staging, nullptr);
        renderSystem->CheckResult(CREATE_NAME, hr);
        if (hr < 0 || staging == nullptr) {
            FailCreation();
            return;
        }

        DDSURFACEDESC2 locked;
        locked.dwSize = sizeof(DDSURFACEDESC2);
        do {
            // Every pixel is written below, so the surface need not be cleared first.
            hr = staging->Lock(nullptr, &locked, DDLOCK_WRITEONLY, nullptr);
        } while (hr == DDERR_WASSTILLDRAWING);
        renderSystem->CheckResult(CREATE_NAME, hr);
        if (hr < 0 || locked.lpSurface == nullptr) {
            // The staging surface is not part of the chain, so it has to be released separately.
            staging->Release();
            FailCreation();
            return;
        }
        ConvertLevel(locked, *levelDiffuse, levelOpacity);
        renderSystem->CheckResult(CREATE_NAME, staging->Unlock(nullptr));
        renderSystem->CheckResult(CREATE_NAME, level->Blt(nullptr, staging, nullptr, DDBLT_WAIT, nullptr));
        staging->Release();

        // Adds up over the levels: a 4 x 4 texture of depth 32 with mip maps counts 64 + 16 + 4 =
        // 84 bytes.
        videoMemorySize += static_cast<int32_t>(w * h * bytes);

        if (!mipMapping || (w == 1 && h == 1))
            break;
        DDSCAPS2 caps;
        caps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP;
        IDirectDrawSurface7* next = nullptr;
        // A chain that ends early is no error: the levels filled so far are kept.
        if (level->GetAttachedSurface(&caps, &next) < 0 || next == nullptr)
            break;
        // The chain owns its levels.
        next->Release();
        level = next;
        // Each side stops at 1 by itself: 8 x 2 goes to 4 x 1, 2 x 1 and 1 x 1, the four levels
        // MipLevelCount gives.
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
}

// Clearing retried lets GetSurface try one more rebuild. The recorded sizes stay as they were.
void Texture2D_D3D7::ReleaseSurface()
{
    if (surface != nullptr) {
        surface->Release();
        surface = nullptr;
    }
    retried = false;
}

// Without an owner both images stay null and CreateSurface returns at once. The owned flag says
// whether the images must be deleted here or remain the manager's.
void Texture2D_D3D7::Restore()
{
    Image* diffuse = nullptr;
    Image* opacity = nullptr;
    bool owned = false;
    if (owner != nullptr)
        owner->GetImages(this, diffuse, opacity, owned);
    CreateSurface(diffuse, opacity);
    if (owned) {
        delete diffuse;
        delete opacity;
    }
}

IDirectDrawSurface7* Texture2D_D3D7::GetSurface()
{
    if (surface == nullptr && !retried) {
        // Set before the attempt, so a failed rebuild is not repeated on every call; the answer
        // stays null until ReleaseSurface or a successful Restore.
        retried = true;
        Restore();
    }
    return surface;
}

} // namespace KestrelEngine
