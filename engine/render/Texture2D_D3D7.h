// The Direct3D 7 texture: a texture surface (with its mip chain) in a format
// the device offers, filled level by level from the diffuse and opacity
// images, released around a device reset and rebuilt from the images the
// texture manager hands back.
#pragma once

#include <cstdint>
#include <string>

#include "engine/render/Texture2D.h"
#include "platform/ddraw/DirectDraw.h"

namespace KestrelEngine {

class RenderSystem_D3D7;

class Texture2D_D3D7 : public Texture2D {
public:
    // The images stay the caller's.
    Texture2D_D3D7(MessageManager* log, Config* config, TextureManager* owner, RenderSystem_D3D7* renderSystem,
                   const std::string& key, Image* diffuse, Image* opacity, bool mipMapping);
    ~Texture2D_D3D7() override;

    // Does nothing while a surface exists. A failure leaves no surface and
    // no video memory counted.
    void CreateSurface(Image* diffuse, Image* opacity);
    void ReleaseSurface();
    // Rebuilds the surface from the manager's images.
    void Restore();
    // Rebuilds a missing surface first, but after a failure only once until
    // the next release (device reset): a broken texture must not cost a full
    // rebuild at every bind.
    Platform::IDirectDrawSurface7* GetSurface();
    Platform::IDirectDrawSurface7* PeekSurface() const { return surface; }

    struct FormatSearch {
        Platform::DWORD bitCount = 0;
        bool alpha = false;
        bool found = false;
        Platform::DDPIXELFORMAT format;
    };
    // Takes the first RGB format of the wanted bit count with alpha exactly
    // when wanted; never luminance, bump or FourCC formats, never 4-4-4-4.
    static Platform::HRESULT EnumTextureFormatCallback(Platform::DDPIXELFORMAT* format, void* search);
    // One pixel in the format: each byte loses its low bits to fit its mask.
    static uint32_t PackPixel(const Platform::DDPIXELFORMAT& format, uint8_t red, uint8_t green, uint8_t blue,
                              uint8_t alpha);
    // Levels of a full chain: the significant bits of the larger side.
    static uint32_t MipLevelCount(uint32_t width, uint32_t height);

private:
    // Fills one locked level from the level images.
    static void ConvertLevel(const Platform::DDSURFACEDESC2& locked, const Image& diffuse, const Image* opacity);
    void FailCreation();

    RenderSystem_D3D7* renderSystem;
    Platform::IDirectDraw7** directDrawAddress;
    Platform::IDirect3DDevice7** deviceAddress;
    Platform::IDirectDrawSurface7* surface;
    // GetSurface has already retried since the last release.
    bool retried;
};

} // namespace KestrelEngine
