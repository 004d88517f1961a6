/*
 * Implements surfaces as blocks of CPU memory taken from the driver's pool, with reference
 * counting, attachments, locking and copying. Memory is zeroed only when first needed, and a
 * whole-surface copy may share one block between two surfaces until one of them writes. Writers
 * therefore go through Pixels or Own, readers through ReadPixels. For a render target the driver's
 * hooks bring the CPU copy up to date before it is read or partly overwritten, and pass it on
 * after a write. Calls such as Blt and Lock first ask the log for an injected failure, then check
 * the state, act and record the result.
 */
#include "platform/ddraw/DDrawSurface.h"

#include <algorithm>
#include <cstring>

#include "platform/ddraw/DDrawDriver.h"
#include "platform/ddraw/PixelCodec.h"

namespace Platform {

namespace {

// Ids start at 1 because the recorded calls use 0 for no surface.
std::atomic<std::int64_t> nextSurfaceId{1};

RECT WholeRect(const DDrawSurface& s)
{
    RECT r;
    r.right = static_cast<LONG>(s.Width());
    r.bottom = static_cast<LONG>(s.Height());
    return r;
}

bool Inside(const RECT& r, const DDrawSurface& s)
{
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
           r.right <= static_cast<LONG>(s.Width()) && r.bottom <= static_cast<LONG>(s.Height());
}

// A write to part of a render target sends the whole buffer back to OpenGL,
// so the rest must first come from OpenGL's picture.
bool Partial(const RECT* r, const DDrawSurface& s)
{
    // A null rectangle stands for the whole surface and so is not partial.
    return r && (r->left != 0 || r->top != 0 || r->right != static_cast<LONG>(s.Width()) ||
                 r->bottom != static_cast<LONG>(s.Height()));
}

} // namespace

// Ties a pool block to the surfaces that share it: the last one to let go gives it back. Copying
// is deleted because two owners would return the block twice. The pool is kept by reference, so it
// must outlive the surfaces.
struct DDrawSurface::PixelBlock {
    PixelBlock(SurfaceMemoryPool& pool, std::size_t size) : pool(pool), block(pool.Take(size)) { }
    ~PixelBlock() { pool.Give(block); }
    PixelBlock(const PixelBlock&) = delete;
    PixelBlock& operator=(const PixelBlock&) = delete;
    SurfaceMemoryPool& pool;
    SurfaceMemoryPool::Block block;
};

DDrawSurface::DDrawSurface(DDrawDriver* driver, const DDSURFACEDESC2& desc)
    : driver(driver), desc(desc), id(nextSurfaceId.fetch_add(1))
{
    this->desc.lpSurface = nullptr;
    // The primary and Z-buffers get no memory, which Fill, CopyFrom and Lock detect by the null
    // pointer.
    bool hasPixels = !IsPrimary() && !IsZBuffer();
    if (hasPixels) {
        PixelCodec codec(desc.ddpfPixelFormat);
        // Rows are rounded up to a multiple of 4 bytes: 5 pixels of 3 bytes are 15, so the pitch
        // is 16.
        DWORD pitch = (desc.dwWidth * codec.BytesPerPixel() + 3) & ~3u;
        this->desc.lPitch = static_cast<LONG>(pitch);
        this->desc.dwFlags |= DDSD_PITCH;
        memorySize = static_cast<std::size_t>(pitch) * desc.dwHeight;
        block = std::make_shared<PixelBlock>(driver->SurfaceMemory(), memorySize);
        memory = block->block.bytes;
    }
    driver->AddSurface(this);
}

DDrawSurface::~DDrawSurface() = default;

// Gives this surface a block of its own before a write, copying the pixels if the current one is
// shared. Pointers into the old block no longer refer to this surface afterwards.
void DDrawSurface::Own()
{
    if (!block || block.use_count() == 1)
        return;
    auto own = std::make_shared<PixelBlock>(driver->SurfaceMemory(), memorySize);
    std::memcpy(own->block.bytes, memory, memorySize);
    block = std::move(own);
    memory = block->block.bytes;
}

const std::uint8_t* DDrawSurface::ReadPixels()
{
    Define();
    return memory;
}

// Zeroes memory that nothing has written yet, once. It needs no Own first, since a block becomes
// shared only after its source has been defined.
void DDrawSurface::Define()
{
    if (memory && !memoryDefined)
        std::memset(memory, 0, memorySize);
    memoryDefined = true;
}

// Replaces the full clearing when the caller is sure to write every pixel. With 3 pixels of 2
// bytes and a pitch of 8, only the last 2 bytes of each row are zeroed.
void DDrawSurface::DefineRowEnds()
{
    const std::size_t pitch = static_cast<std::size_t>(desc.lPitch);
    const std::size_t rowBytes = static_cast<std::size_t>(Width()) * PixelCodec(desc.ddpfPixelFormat).BytesPerPixel();
    if (pitch > rowBytes)
        for (DWORD y = 0; y < Height(); ++y)
            std::memset(memory + y * pitch + rowBytes, 0, pitch - rowBytes);
    memoryDefined = true;
}

std::uint8_t* DDrawSurface::Pixels()
{
    Define();
    Own(); // the caller may write
    return memory;
}

bool DDrawSurface::IsWhole(const RECT& r) const
{
    return r.left == 0 && r.top == 0 && r.right == static_cast<LONG>(Width()) &&
           r.bottom == static_cast<LONG>(Height());
}

void DDrawSurface::Record(const char* name, std::initializer_list<std::int64_t> args, HRESULT result,
                          std::vector<std::uint32_t> data)
{
    // Leaves early so that the call's strings and vectors are not built when nothing is recorded.
    if (!driver->Recording())
        return;
    DDrawCall call;
    call.name = name;
    // The surface's own id leads, so the caller's arguments start at index 1.
    call.args.push_back(id);
    call.args.insert(call.args.end(), args.begin(), args.end());
    call.data = std::move(data);
    call.result = result;
    driver->Record(std::move(call));
}

HRESULT DDrawSurface::QueryInterface(REFIID, void** out)
{
    if (out)
        *out = nullptr;
    return DDERR_INVALIDOBJECT;
}

ULONG DDrawSurface::AddRef()
{
    return ++refs;
}

ULONG DDrawSurface::Release()
{
    ULONG left = --refs;
    // Recorded before anything is torn down, because Record reads the id and the driver.
    Record("IDirectDrawSurface7::Release", {static_cast<std::int64_t>(left)}, DD_OK);
    if (left != 0)
        return left;
    if (backBuffer)
        backBuffer->Release();
    if (attachedZ)
        attachedZ->Release();
    if (nextMip)
        nextMip->Release();
    if (clipper)
        clipper->Release();
    // Both calls need the pointer while the object still exists; its attached surfaces may already
    // be gone.
    driver->OnSurfaceDestroyed(this);
    driver->RemoveSurface(this);
    delete this;
    return 0;
}

DWORD DDrawSurface::MipLevelCount() const
{
    DWORD n = 1;
    for (const DDrawSurface* s = nextMip; s; s = s->nextMip)
        ++n;
    return n;
}

void DDrawSurface::SetNextMip(DDrawSurface* surface)
{
    // Takes over the caller's reference without an AddRef; Release gives it up. The new level
    // shares the root of this one, so chains are built from the top down.
    nextMip = surface;
    surface->mipRoot = MipRoot();
}

HRESULT DDrawSurface::GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** out)
{
    HRESULT hr = driver->Log().TakeFailure("IDirectDrawSurface7::GetAttachedSurface");
    DDrawSurface* found = nullptr;
    if (hr == DD_OK) {
        // The order decides when several bits are set: back buffer, then mip level, then Z-buffer.
        if (!caps || !out) {
            hr = DDERR_INVALIDPARAMS;
        } else if ((caps->dwCaps & DDSCAPS_BACKBUFFER) && backBuffer) {
            found = backBuffer;
        } else if ((caps->dwCaps & DDSCAPS_MIPMAP) && nextMip) {
            found = nextMip;
        } else if ((caps->dwCaps & DDSCAPS_ZBUFFER) && attachedZ) {
            found = attachedZ;
        } else {
            hr = DDERR_NOTFOUND;
        }
    }
    if (out)
        *out = found;
    // The caller receives a reference of its own and must release it.
    if (found)
        found->AddRef();
    Record("IDirectDrawSurface7::GetAttachedSurface", {caps ? caps->dwCaps : 0, found ? found->id : 0}, hr);
    return hr;
}

HRESULT DDrawSurface::AddAttachedSurface(IDirectDrawSurface7* surface)
{
    HRESULT hr = driver->Log().TakeFailure("IDirectDrawSurface7::AddAttachedSurface");
    // The cast is unchecked, so the interface must come from this implementation.
    auto* z = static_cast<DDrawSurface*>(surface);
    if (hr == DD_OK) {
        if (!z || !z->IsZBuffer() || z == this)
            hr = DDERR_CANNOTATTACHSURFACE;
        else if (attachedZ)
            hr = DDERR_SURFACEALREADYATTACHED;
        else if (z->Width() < Width() || z->Height() < Height())
            hr = DDERR_INVALIDPARAMS;
    }
    if (hr == DD_OK) {
        z->AddRef();
        attachedZ = z;
    }
    Record("IDirectDrawSurface7::AddAttachedSurface", {z ? z->id : 0}, hr);
    return hr;
}

HRESULT DDrawSurface::SetClipper(IDirectDrawClipper* newClipper)
{
    HRESULT hr = driver->Log().TakeFailure("IDirectDrawSurface7::SetClipper");
    if (hr == DD_OK) {
        // AddRef comes before Release so that setting the same clipper again cannot destroy it in
        // between.
        if (newClipper)
            newClipper->AddRef();
        if (clipper)
            clipper->Release();
        clipper = newClipper;
    }
    Record("IDirectDrawSurface7::SetClipper", {}, hr);
    return hr;
}

HRESULT DDrawSurface::GetSurfaceDesc(DDSURFACEDESC2* out)
{
    HRESULT hr = driver->Log().TakeFailure("IDirectDrawSurface7::GetSurfaceDesc");
    if (hr == DD_OK && !out)
        hr = DDERR_INVALIDPARAMS;
    if (hr == DD_OK) {
        *out = desc;
        out->dwSize = sizeof(DDSURFACEDESC2);
        out->lpSurface = nullptr;
    }
    Record("IDirectDrawSurface7::GetSurfaceDesc", {}, hr);
    return hr;
}

HRESULT DDrawSurface::Fill(const RECT* destRect, DWORD value)
{
    if (!memory)
        return DDERR_UNSUPPORTED;
    RECT d = destRect ? *destRect : WholeRect(*this);
    if (!Inside(d, *this))
        return DDERR_INVALIDRECT;
    // Called for its effect: it clears undefined memory and ends sharing, and may change the
    // memory pointer the loop uses.
    Pixels();
    PixelCodec codec(desc.ddpfPixelFormat);
    for (LONG y = d.top; y < d.bottom; ++y)
        for (LONG x = d.left; x < d.right; ++x)
            codec.Write(memory + y * desc.lPitch + x * codec.BytesPerPixel(), value);
    return DD_OK;
}

HRESULT DDrawSurface::CopyFrom(DDrawSurface* source, const RECT* destRect, const RECT* sourceRect)
{
    if (!memory || !source->memory)
        return DDERR_UNSUPPORTED;
    RECT d = destRect ? *destRect : WholeRect(*this);
    RECT s = sourceRect ? *sourceRect : WholeRect(*source);
    if (!Inside(d, *this) || !Inside(s, *source))
        return DDERR_INVALIDRECT;
    PixelCodec to(desc.ddpfPixelFormat);
    PixelCodec from(source->desc.ddpfPixelFormat);
    const DDPIXELFORMAT& a = desc.ddpfPixelFormat;
    const DDPIXELFORMAT& b = source->desc.ddpfPixelFormat;
    // Alpha masks count only if both formats have alpha; otherwise a leftover mask value would
    // force a needless conversion.
    bool sameFormat = a.dwRGBBitCount == b.dwRGBBitCount && a.dwRBitMask == b.dwRBitMask &&
                      a.dwGBitMask == b.dwGBitMask && a.dwBBitMask == b.dwBBitMask &&
                      to.HasAlpha() == from.HasAlpha() &&
                      (!to.HasAlpha() || a.dwRGBAlphaBitMask == b.dwRGBAlphaBitMask);
    LONG dw = d.right - d.left, dh = d.bottom - d.top;
    LONG sw = s.right - s.left, sh = s.bottom - s.top;
    const std::uint8_t* src = source->ReadPixels();
    if (sameFormat && dw == sw && dh == sh) {
        // Sharing needs equal layout and no lock, since a pointer handed out by Lock must keep
        // addressing the surface's current memory. The next write through Own separates the two
        // again.
        if (source != this && IsWhole(d) && source->IsWhole(s) && desc.lPitch == source->desc.lPitch &&
            memorySize == source->memorySize && !locked && !source->locked) {
            // The staging-to-level copy of every texture load costs nothing:
            // the staging surface goes next, leaving the level the memory.
            block = source->block;
            memory = source->memory;
            memoryDefined = true;
            return DD_OK;
        }
        // The block may be shared from an earlier copy, so it is separated before any row is
        // written.
        Own();
        const std::size_t rowBytes = static_cast<std::size_t>(dw) * to.BytesPerPixel();
        if (!memoryDefined && IsWhole(d)) {
            // Every pixel is about to be written: only the row ends need zeros.
            DefineRowEnds();
            const std::size_t pitch = static_cast<std::size_t>(desc.lPitch);
            for (LONG y = 0; y < dh; ++y)
                std::memcpy(memory + y * pitch, src + (s.top + y) * source->desc.lPitch + s.left * from.BytesPerPixel(),
                            rowBytes);
            return DD_OK;
        }
        Pixels();
        for (LONG y = 0; y < dh; ++y)
            std::memmove(memory + (d.top + y) * desc.lPitch + d.left * to.BytesPerPixel(),
                         src + (s.top + y) * source->desc.lPitch + s.left * from.BytesPerPixel(), rowBytes);
        return DD_OK;
    }
    Pixels();
    // Stretching or converting: nearest source pixel per destination pixel.
    std::vector<std::uint8_t> copy;
    // Writes would overwrite source pixels that are still to be read, so the loop reads from a
    // snapshot.
    if (source == this) {
        copy.assign(memory, memory + memorySize);
        src = copy.data();
    }
    for (LONG y = 0; y < dh; ++y) {
        // The quotient rounds down: with 2 source rows and 4 destination rows, y of 0 to 3 reads
        // rows 0, 0, 1, 1. The 64-bit product avoids overflow.
        LONG sy = s.top + static_cast<LONG>((static_cast<std::int64_t>(y) * sh) / dh);
        for (LONG x = 0; x < dw; ++x) {
            LONG sx = s.left + static_cast<LONG>((static_cast<std::int64_t>(x) * sw) / dw);
            DWORD v = from.Read(src + sy * source->desc.lPitch + sx * from.BytesPerPixel());
            DWORD out = sameFormat ? v : to.Pack(from.Unpack(v));
            to.Write(memory + (d.top + y) * desc.lPitch + (d.left + x) * to.BytesPerPixel(), out);
        }
    }
    return DD_OK;
}

HRESULT DDrawSurface::Blt(RECT* destRect, IDirectDrawSurface7* sourceInterface, RECT* sourceRect, DWORD flags,
                          DDBLTFX* fx)
{
    auto* source = static_cast<DDrawSurface*>(sourceInterface);
    HRESULT hr = driver->Log().TakeFailure("IDirectDrawSurface7::Blt");
    if (hr == DD_OK && (lost || (source && source->lost)))
        hr = DDERR_SURFACELOST;
    if (hr == DD_OK) {
        if (flags & DDBLT_COLORFILL) {
            if (!fx)
                hr = DDERR_INVALIDPARAMS;
            else if (IsRenderTarget() && Partial(destRect, *this))
                hr = driver->ReadRenderTarget(this);
            if (hr == DD_OK)
                hr = Fill(destRect, fx->dwFillColor);
            if (hr == DD_OK && IsRenderTarget())
                hr = driver->WriteRenderTarget(this);
        } else if (!source) {
            hr = DDERR_INVALIDPARAMS;
        } else if (IsPrimary()) {
            // The exchange uses up a pending blank request, so only one presentation waits for it.
            // The rectangles are not passed on.
            hr = driver->Present(source, driver->blankRequested.exchange(false));
        } else {
            if (source->IsRenderTarget())
                hr = driver->ReadRenderTarget(source);
            // A source equal to this surface was already read back just above.
            if (hr == DD_OK && source != this && IsRenderTarget() && Partial(destRect, *this))
                hr = driver->ReadRenderTarget(this);
            if (hr == DD_OK)
                hr = CopyFrom(source, destRect, sourceRect);
            if (hr == DD_OK && IsRenderTarget())
                hr = driver->WriteRenderTarget(this);
        }
        if (hr == DD_OK)
            Touch();
    }
    std::vector<std::uint32_t> rect;
    if (destRect && driver->Recording())
        rect = {static_cast<std::uint32_t>(destRect->left), static_cast<std::uint32_t>(destRect->top),
                static_cast<std::uint32_t>(destRect->right), static_cast<std::uint32_t>(destRect->bottom)};
    Record("IDirectDrawSurface7::Blt", {source ? source->id : 0, flags}, hr, std::move(rect));
    return hr;
}

HRESULT DDrawSurface::Flip(IDirectDrawSurface7*, DWORD flags)
{
    HRESULT hr = driver->Log().TakeFailure("IDirectDrawSurface7::Flip");
    if (hr == DD_OK && (!IsPrimary() || !backBuffer))
        hr = DDERR_NOTFLIPPABLE;
    if (hr == DD_OK && (lost || backBuffer->lost))
        hr = DDERR_SURFACELOST;
    if (hr == DD_OK)
        hr = driver->Present(backBuffer, !(flags & DDFLIP_NOVSYNC));
    Record("IDirectDrawSurface7::Flip", {flags}, hr);
    return hr;
}

HRESULT DDrawSurface::Lock(RECT* rect, DDSURFACEDESC2* out, DWORD flags, void*)
{
    HRESULT hr = driver->Log().TakeFailure("IDirectDrawSurface7::Lock");
    if (hr == DD_OK && !out)
        hr = DDERR_INVALIDPARAMS;
    if (hr == DD_OK && lost)
        hr = DDERR_SURFACELOST;
    if (hr == DD_OK && !memory)
        hr = DDERR_CANTLOCKSURFACE;
    if (hr == DD_OK && locked)
        hr = DDERR_SURFACEBUSY;
    RECT r = rect ? *rect : WholeRect(*this);
    if (hr == DD_OK && !Inside(r, *this))
        hr = DDERR_INVALIDRECT;
    // Only a write-only lock of the whole surface can skip the read-back; otherwise the caller
    // could see old pixels, or Unlock would send them back.
    if (hr == DD_OK && IsRenderTarget() && (!(flags & DDLOCK_WRITEONLY) || Partial(rect, *this)))
        hr = driver->ReadRenderTarget(this);
    if (hr == DD_OK) {
        PixelCodec codec(desc.ddpfPixelFormat);
        *out = desc;
        out->dwSize = sizeof(DDSURFACEDESC2);
        // A write-only lock of the whole of new memory promises every pixel:
        // only the row ends are cleared.
        if (!memoryDefined && (flags & DDLOCK_WRITEONLY) && IsWhole(r))
            DefineRowEnds();
        // A read-only lock leaves a shared block shared, so writing through its pointer would
        // alter the other surface too.
        std::uint8_t* pixels = (flags & DDLOCK_READONLY) ? const_cast<std::uint8_t*>(ReadPixels()) : Pixels();
        // Points at the rectangle's first pixel: with a pitch of 256 and 4 bytes per pixel, left 2
        // and top 3 give offset 776.
        out->lpSurface = pixels + r.top * desc.lPitch + r.left * codec.BytesPerPixel();
        locked = true;
        lockedReadOnly = (flags & DDLOCK_READONLY) != 0;
    }
    Record("IDirectDrawSurface7::Lock", {flags}, hr);
    return hr;
}

HRESULT DDrawSurface::Unlock(RECT*)
{
    HRESULT hr = driver->Log().TakeFailure("IDirectDrawSurface7::Unlock");
    if (hr == DD_OK && !locked)
        hr = DDERR_NOTLOCKED;
    if (hr == DD_OK) {
        // The lock ends even if the write to the render target fails below.
        locked = false;
        if (!lockedReadOnly) {
            Touch();
            if (IsRenderTarget())
                hr = driver->WriteRenderTarget(this);
        }
    }
    Record("IDirectDrawSurface7::Unlock", {}, hr);
    return hr;
}

HRESULT DDrawSurface::IsLost()
{
    return lost ? DDERR_SURFACELOST : DD_OK;
}

HRESULT DDrawSurface::Restore()
{
    HRESULT hr = driver->Log().TakeFailure("IDirectDrawSurface7::Restore");
    // While the device is lost its test result is the answer here, and no flag is cleared.
    if (hr == DD_OK)
        hr = driver->CooperativeLevelResult();
    if (hr == DD_OK) {
        // Covers this level and the ones after it, not those above. Only the flags change; pixel
        // memory keeps its contents.
        for (DDrawSurface* s = this; s; s = s->nextMip)
            s->lost = false;
        if (backBuffer)
            backBuffer->lost = false;
        if (attachedZ)
            attachedZ->lost = false;
    }
    Record("IDirectDrawSurface7::Restore", {}, hr);
    return hr;
}

} // namespace Platform
