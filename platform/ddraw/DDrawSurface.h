// One DirectDraw surface with its pixels in CPU memory: primary, back
// buffer, Z buffer, texture level or staging surface. Textures carry a
// change counter so the backing uploads a level chain only after a change;
// the OpenGL name stays here and is deleted on the rendering thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/ddraw/DirectDraw.h"

namespace Platform {

class DDrawDriver;
class DirectDrawObject;

class DDrawSurface : public IDirectDrawSurface7 {
public:
    // desc must be complete (size, caps and pixel format resolved).
    DDrawSurface(DDrawDriver* driver, const DDSURFACEDESC2& desc);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** out) override;
    HRESULT AddAttachedSurface(IDirectDrawSurface7* surface) override;
    HRESULT SetClipper(IDirectDrawClipper* clipper) override;
    HRESULT GetSurfaceDesc(DDSURFACEDESC2* out) override;
    HRESULT Blt(RECT* destRect, IDirectDrawSurface7* source, RECT* sourceRect, DWORD flags, DDBLTFX* fx) override;
    HRESULT Flip(IDirectDrawSurface7* target, DWORD flags) override;
    HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, void* event) override;
    HRESULT Unlock(RECT* rect) override;
    HRESULT IsLost() override;
    HRESULT Restore() override;

    std::int64_t Id() const { return id; }
    const DDSURFACEDESC2& Desc() const { return desc; }
    DWORD Width() const { return desc.dwWidth; }
    DWORD Height() const { return desc.dwHeight; }
    LONG Pitch() const { return desc.lPitch; }
    DWORD Caps() const { return desc.ddsCaps.dwCaps; }
    bool IsRenderTarget() const { return (Caps() & DDSCAPS_3DDEVICE) && !(Caps() & DDSCAPS_PRIMARYSURFACE); }
    bool IsPrimary() const { return (Caps() & DDSCAPS_PRIMARYSURFACE) != 0; }
    bool IsZBuffer() const { return (Caps() & DDSCAPS_ZBUFFER) != 0; }
    // The pixel memory, zero until written (null for the primary and Z).
    std::uint8_t* Pixels();
    bool HasPixels() const { return memory != nullptr; }

    DDrawSurface* AttachedZ() const { return attachedZ; }
    DDrawSurface* BackBuffer() const { return backBuffer; }
    // Mip chain: the top level and the next level (null at the last).
    DDrawSurface* MipRoot() { return mipRoot ? mipRoot : this; }
    DDrawSurface* NextMip() const { return nextMip; }
    DWORD MipLevelCount() const;

    void SetLost(bool lost) { this->lost = lost; }
    bool Lost() const { return lost; }
    // Counts changes of the whole chain (kept on the top level).
    std::uint64_t Version() { return MipRoot()->version.load(); }
    void Touch() { MipRoot()->version.fetch_add(1); }
    // The backing's texture object for the chain (on the top level).
    unsigned glTexture = 0;
    std::uint64_t glUploadedVersion = 0;
    std::uint64_t glGeneration = 0;
    // Sampler values last given to that texture object (-1: unknown).
    int glMinFilter = -1, glMagFilter = -1, glWrapS = -1, glWrapT = -1;
    float glAnisotropy = -1;
    // Every texel of the uploaded chain has full alpha (or it has none).
    bool glOpaque = false;

    // Builds the mip chain and flip chain that CreateSurface asks for.
    void SetBackBuffer(DDrawSurface* surface) { backBuffer = surface; }
    void SetNextMip(DDrawSurface* surface);

private:
    ~DDrawSurface() override;
    void Record(const char* name, std::initializer_list<std::int64_t> args, HRESULT result,
                std::vector<std::uint32_t> data = {});
    HRESULT CopyFrom(DDrawSurface* source, const RECT* destRect, const RECT* sourceRect);
    HRESULT Fill(const RECT* destRect, DWORD value);
    // New memory is zeroed when first looked at, unless a write of every
    // pixel comes first: a texture level filled from its staging surface.
    void Define();
    void DefineRowEnds();
    // A whole copy of a surface of the same shape shares its memory until
    // either side writes; a writer then takes a copy of its own.
    void Own();
    const std::uint8_t* ReadPixels();
    bool IsWhole(const RECT& r) const;

    DDrawDriver* driver;
    DDSURFACEDESC2 desc;
    std::int64_t id;
    std::atomic<ULONG> refs{1};
    struct PixelBlock;
    std::shared_ptr<PixelBlock> block;
    std::uint8_t* memory = nullptr; // the block's bytes
    std::size_t memorySize = 0;
    bool memoryDefined = false;
    std::atomic<std::uint64_t> version{1};
    std::atomic<bool> lost{false};
    bool locked = false;
    bool lockedReadOnly = false;
    DDrawSurface* backBuffer = nullptr; // flip chain, holds a reference
    DDrawSurface* attachedZ = nullptr;  // holds a reference
    DDrawSurface* nextMip = nullptr;    // holds a reference
    DDrawSurface* mipRoot = nullptr;    // not held
    IDirectDrawClipper* clipper = nullptr;
};

} // namespace Platform
