#include "platform/ddraw/gl/GlContext.h"

#include <algorithm>
#include <cstring>

#include "platform/ddraw/DDrawSurface.h"
#include "platform/ddraw/DrawMemory.h"
#include "platform/ddraw/PixelCodec.h"
#include "platform/ddraw/gl/GlStatistics.h"
#include "platform/win32/LastError.h"

namespace Platform {

namespace {

struct UploadFormat {
    GLenum format = GL_RGBA;
    GLenum type = GL_UNSIGNED_BYTE;
    GLint internal = GL_RGBA8;
    bool direct = false; // the surface bytes go to OpenGL unchanged
};

UploadFormat ChooseUpload(const DDPIXELFORMAT& f)
{
    UploadFormat u;
    bool alpha = (f.dwFlags & DDPF_ALPHAPIXELS) && f.dwRGBAlphaBitMask;
    auto masks = [&](DWORD r, DWORD g, DWORD b) { return f.dwRBitMask == r && f.dwGBitMask == g && f.dwBBitMask == b; };
    if (f.dwRGBBitCount == 32 && masks(0xFF0000, 0xFF00, 0xFF) && (!alpha || f.dwRGBAlphaBitMask == 0xFF000000u)) {
        u = {GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, alpha ? GL_RGBA8 : GL_RGB8, true};
    } else if (f.dwRGBBitCount == 16 && masks(0xF800, 0x07E0, 0x001F) && !alpha) {
        u = {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, GL_RGB8, true};
    } else if (f.dwRGBBitCount == 16 && masks(0x7C00, 0x03E0, 0x001F) && (!alpha || f.dwRGBAlphaBitMask == 0x8000)) {
        u = {GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, alpha ? GL_RGB5_A1 : GL_RGB5, true};
    } else if (f.dwRGBBitCount == 16 && masks(0x0F00, 0x00F0, 0x000F) && (!alpha || f.dwRGBAlphaBitMask == 0xF000)) {
        u = {GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, alpha ? GL_RGBA4 : GL_RGB4, true};
    } else {
        u = {GL_RGBA, GL_UNSIGNED_BYTE, alpha ? GL_RGBA8 : GL_RGB8, false};
    }
    return u;
}

// Whether every pixel of the chain has its alpha bits all set: such a
// texture samples as alpha 1 whatever the filter.
bool ChainOpaque(DDrawSurface* root)
{
    const DDPIXELFORMAT& f = root->Desc().ddpfPixelFormat;
    const DWORD mask = (f.dwFlags & DDPF_ALPHAPIXELS) ? f.dwRGBAlphaBitMask : 0;
    if (mask == 0)
        return true;
    for (DDrawSurface* s = root; s; s = s->NextMip()) {
        const DDSURFACEDESC2& d = s->Desc();
        PixelCodec codec(d.ddpfPixelFormat);
        const DWORD bytes = codec.BytesPerPixel();
        for (DWORD y = 0; y < d.dwHeight; ++y) {
            const std::uint8_t* row = s->Pixels() + y * d.lPitch;
            for (DWORD x = 0; x < d.dwWidth; ++x)
                if ((codec.Read(row + x * bytes) & mask) != mask)
                    return false;
        }
    }
    return true;
}

std::atomic<std::uint64_t> clearsLeftOut{0};
std::atomic<std::uint64_t> presentCopies{0};

} // namespace

std::uint64_t GlColourClearsLeftOut()
{
    return clearsLeftOut.load(std::memory_order_relaxed);
}

std::uint64_t GlPresentCopies()
{
    return presentCopies.load(std::memory_order_relaxed);
}

GlContext::~GlContext()
{
    // Process exit: the windowing layer may already be gone, so only a
    // context on this thread is deleted.
    if (OnContextThread())
        Destroy();
}

bool GlContext::Attach(SDL_Window* newWindow)
{
    if (!newWindow)
        return false;
    if (context) {
        if (!OnContextThread())
            return false;
        if (newWindow != window) {
            if (SDL_GL_MakeCurrent(newWindow, context) != 0)
                return false;
            window = newWindow;
            direct = false;
            drawBound = readBound = ~0u;
            directPossible = WindowBuffersFit();
        }
        return true;
    }
    // Keep the driver loaded for the whole process: windows come and go (in
    // tests), and a driver unloaded and loaded again costs time and leaves
    // its allocations unaccounted.
    static const bool pinned = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)pinned;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    context = SDL_GL_CreateContext(newWindow);
    if (!context) {
        SetLastErrorFromSdl();
        return false;
    }
    if (SDL_GL_MakeCurrent(newWindow, context) != 0 || !gl.Load()) {
        SetLastErrorFromSdl();
        SDL_GL_DeleteContext(context);
        context = nullptr;
        return false;
    }
    window = newWindow;
    thread = std::this_thread::get_id();
    // Nobody sees a window of SDL's offscreen driver: presenting there keeps
    // the picture in the framebuffer object (which every read-back reads)
    // and skips the blit, most of an idle frame's cost on a software renderer.
    const char* driver = SDL_GetCurrentVideoDriver();
    windowShown = !driver || std::strcmp(driver, "offscreen") != 0;
    ++generation;
    swapInterval = -1;
    claimant = nullptr;
    drawBound = readBound = ~0u;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    maxAnisotropy = 1;
    if (extensions && std::strstr(extensions, "GL_EXT_texture_filter_anisotropic"))
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &textureUnits);
    direct = readBack = false;
    directPossible = WindowBuffersFit();
    return true;
}

bool GlContext::WindowBuffersFit()
{
    // Only on the software renderer, whose swap keeps the back buffer (see
    // ReadTarget) and where the copy at present costs the CPU a whole frame's
    // fill; a hardware swap may leave the back buffer undefined.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const bool software = renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));
    if (!windowShown || !software)
        return false;
    // Only where the window's buffers give exactly the pictures of the
    // framebuffer object: 8-bit colour without alpha (reads as 1), 24-bit
    // depth, 8-bit stencil, double-buffered.
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    drawBound = readBound = 0;
    GLint red = 0, green = 0, blue = 0, alpha = 0, depth = 0, stencil = 0;
    GLboolean doubled = GL_FALSE;
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    glGetBooleanv(GL_DOUBLEBUFFER, &doubled);
    return red == 8 && green == 8 && blue == 8 && alpha == 0 && depth == 24 && stencil == 8 && doubled;
}

void GlContext::Destroy()
{
    if (!context)
        return;
    if (fbo) {
        gl.DeleteFramebuffers(1, &fbo);
        gl.DeleteRenderbuffers(1, &colourBuffer);
        gl.DeleteRenderbuffers(1, &depthBuffer);
        fbo = colourBuffer = depthBuffer = 0;
        targetWidth = targetHeight = 0;
    }
    for (auto& [memory, copy] : keptCopies)
        gl.DeleteBuffers(1, &copy.name);
    keptCopies.clear();
    {
        std::lock_guard<std::mutex> lock(deletionMutex);
        deletions.clear();
    }
    colourClearPending = false;
    depthClearBits = 0;
    direct = directPossible = readBack = false;
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
    context = nullptr;
    window = nullptr;
    claimant = nullptr;
    drawBound = readBound = ~0u;
    ++generation; // names of the old context are void from here on
}

bool GlContext::EnsureTarget(DWORD width, DWORD height)
{
    if (!OnContextThread())
        return false;
    if (fbo && width == targetWidth && height == targetHeight) {
        BindTarget();
        return true;
    }
    if (!fbo) {
        gl.GenFramebuffers(1, &fbo);
        gl.GenRenderbuffers(1, &colourBuffer);
        gl.GenRenderbuffers(1, &depthBuffer);
    }
    gl.BindRenderbuffer(GL_RENDERBUFFER, colourBuffer);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    gl.BindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(width),
                           static_cast<GLsizei>(height));
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    drawBound = readBound = fbo;
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return false;
    targetWidth = width;
    targetHeight = height;
    colourClearPending = false; // the new buffer is cleared below
    depthClearBits = 0;
    direct = false; // and the window takes it over at the next scene
    // A fresh back buffer starts black, as a new surface does. The masks
    // and clear values set for it are no device's any more.
    claimant = nullptr;
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

void GlContext::DropColourClear()
{
    if (colourClearPending)
        clearsLeftOut.fetch_add(1, std::memory_order_relaxed);
    colourClearPending = false;
}

void GlContext::ResolveColourClear()
{
    if (!colourClearPending || !OnContextThread())
        return;
    colourClearPending = false;
    // Outside a device's clear the scissor test is off and every colour
    // channel written; the clear colour is still the deferred clear's.
    BindTarget();
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlContext::DeferDepthClear(GLbitfield bits, float z, DWORD stencil)
{
    depthClearBits = bits;
    depthClearValue = z;
    depthClearStencil = stencil;
}

void GlContext::ResolveDepthClear()
{
    if (!depthClearBits || !OnContextThread())
        return;
    const GLbitfield bits = depthClearBits;
    depthClearBits = 0;
    BindTarget();
    // The masks and values this clear needs go back to the device's after it.
    glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_SCISSOR_BIT);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFFFFFFFu);
    glClearDepth(depthClearValue);
    glClearStencil(static_cast<GLint>(depthClearStencil));
    glClear(bits);
    glPopAttrib();
}

bool GlContext::Claim(const void* user)
{
    if (claimant == user)
        return false;
    claimant = user;
    return true;
}

void GlContext::BindTarget()
{
    touched = true;
    const GLuint wanted = direct ? 0 : fbo;
    if (drawBound == wanted && readBound == wanted)
        return;
    gl.BindFramebuffer(GL_FRAMEBUFFER, wanted);
    drawBound = readBound = wanted;
}

void GlContext::ChooseTarget()
{
    if (!OnContextThread() || !fbo)
        return;
    bool toWindow = false;
    if (directPossible && !readBack) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        toWindow = DWORD(w) == targetWidth && DWORD(h) == targetHeight;
    }
    if (toWindow != direct)
        SwitchTarget(toWindow);
}

void GlContext::SwitchTarget(bool toWindow)
{
    ResolveColourClear();
    ResolveDepthClear();
    const GLuint from = toWindow ? fbo : 0, to = toWindow ? 0 : fbo;
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, from);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    const auto w = static_cast<GLint>(targetWidth), h = static_cast<GLint>(targetHeight);
    gl.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    readBound = from;
    drawBound = to;
    direct = toWindow;
}

bool GlContext::Present(bool vsync)
{
    if (!OnContextThread() || !fbo)
        return false;
    ResolveColourClear();
    DrainDeletions();
    if (++presentsSinceSweep >= 120) {
        presentsSinceSweep = 0;
        SweepKeptCopies();
    }
    int interval = vsync ? 1 : 0;
    if (interval != swapInterval) {
        SDL_GL_SetSwapInterval(interval);
        swapInterval = interval;
    }
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w <= 0 || h <= 0)
        return true; // minimised: nothing to show
    const bool drawn = touched;
    touched = false;
    if (direct) {
        // A swap leaves the window's back buffer undefined: with nothing
        // new in it, the window keeps the picture it shows.
        if (drawn)
            SDL_GL_SwapWindow(window);
    } else {
        if (windowShown) {
            // The blit obeys scissor and colour mask; outside its clear the
            // device keeps the scissor test off and every colour channel on.
            if (readBound != fbo) {
                gl.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
                readBound = fbo;
            }
            gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            bool scaled = DWORD(w) != targetWidth || DWORD(h) != targetHeight;
            gl.BlitFramebuffer(0, 0, static_cast<GLint>(targetWidth), static_cast<GLint>(targetHeight), 0, 0, w, h,
                               GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
            presentCopies.fetch_add(1, std::memory_order_relaxed);
        }
        // The offscreen driver's swap does not flush: without this, queued
        // work piles up frame after frame.
        glFlush();
        SDL_GL_SwapWindow(window);
        if (windowShown) {
            gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
            drawBound = fbo;
        }
    }
    if (vsync) {
        SDL_DisplayMode mode;
        const int display = SDL_GetWindowDisplayIndex(window);
        const int rate = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
        const auto wait = pacer.Hold(GlPresentPacer::Clock::now(), rate);
        if (wait > GlPresentPacer::Clock::duration::zero())
            std::this_thread::sleep_for(wait);
    } else {
        pacer.Reset();
    }
    return true;
}

bool GlContext::ReadTarget(std::vector<std::uint8_t>& bgrx)
{
    if (!OnContextThread() || !fbo)
        return false;
    if (direct) {
        // From here on the picture stays where it can be read at any time.
        // The software renderer's swap copies the window's back buffer out
        // and keeps it: just after a present it still holds that picture.
        readBack = true;
        SwitchTarget(false);
    }
    ResolveColourClear();
    std::size_t rowBytes = std::size_t(targetWidth) * 4;
    std::vector<std::uint8_t> raw(rowBytes * targetHeight);
    if (readBound != fbo) {
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        readBound = fbo;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, static_cast<GLsizei>(targetWidth), static_cast<GLsizei>(targetHeight), GL_BGRA, GL_UNSIGNED_BYTE,
                 raw.data());
    // OpenGL's first row is the bottom one.
    bgrx.resize(raw.size());
    for (DWORD y = 0; y < targetHeight; ++y) {
        std::uint8_t* out = bgrx.data() + rowBytes * y;
        std::memcpy(out, raw.data() + rowBytes * (targetHeight - 1 - y), rowBytes);
        for (DWORD x = 0; x < targetWidth; ++x)
            out[x * 4 + 3] = 0;
    }
    return true;
}

bool GlContext::WriteTarget(const DDrawSurface& source)
{
    if (!OnContextThread() || !fbo)
        return false;
    const DDSURFACEDESC2& d = source.Desc();
    if (d.dwWidth != targetWidth || d.dwHeight != targetHeight)
        return false;
    PixelCodec codec(d.ddpfPixelFormat);
    std::vector<std::uint8_t> rgba(std::size_t(targetWidth) * targetHeight * 4);
    const auto* pixels = const_cast<DDrawSurface&>(source).Pixels();
    for (DWORD y = 0; y < targetHeight; ++y)
        for (DWORD x = 0; x < targetWidth; ++x) {
            Rgba8 c = codec.Unpack(codec.Read(pixels + y * d.lPitch + x * codec.BytesPerPixel()));
            // Bottom row first for OpenGL.
            std::uint8_t* out = rgba.data() + (std::size_t(targetHeight - 1 - y) * targetWidth + x) * 4;
            out[0] = c.r;
            out[1] = c.g;
            out[2] = c.b;
            out[3] = 255;
        }
    colourClearPending = false; // every pixel is written below
    if (direct) {
        readBack = true;
        SwitchTarget(false);
    }
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    for (GLint unit = 0; unit < textureUnits; ++unit) {
        gl.ActiveTexture(GL_TEXTURE0 + unit);
        glDisable(GL_TEXTURE_2D);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    drawBound = fbo;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelZoom(1, 1);
    gl.WindowPos2i(0, 0);
    glDrawPixels(static_cast<GLsizei>(targetWidth), static_cast<GLsizei>(targetHeight), GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    glPopAttrib();
    // The active unit was part of the saved state; the device restores its own.
    claimant = nullptr;
    return true;
}

DWORD GlContext::BindTexture(DDrawSurface* root, GLuint& bound)
{
    if (!OnContextThread())
        return 0;
    if (root->glGeneration != generation) {
        root->glTexture = 0;
        root->glUploadedVersion = 0;
        root->glGeneration = generation;
        root->glMinFilter = root->glMagFilter = root->glWrapS = root->glWrapT = -1;
        root->glAnisotropy = -1;
    }
    DWORD levels = root->MipLevelCount();
    if (root->glTexture == 0) {
        root->glMinFilter = root->glMagFilter = root->glWrapS = root->glWrapT = -1;
        root->glAnisotropy = -1;
        glGenTextures(1, &root->glTexture);
    }
    if (bound != root->glTexture) {
        glBindTexture(GL_TEXTURE_2D, root->glTexture);
        bound = root->glTexture;
    }
    std::uint64_t version = root->Version();
    if (root->glUploadedVersion == version)
        return levels;
    UploadFormat u = ChooseUpload(root->Desc().ddpfPixelFormat);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
    GLint level = 0;
    std::vector<std::uint8_t> converted;
    for (DDrawSurface* s = root; s; s = s->NextMip(), ++level) {
        const DDSURFACEDESC2& d = s->Desc();
        PixelCodec codec(d.ddpfPixelFormat);
        const std::uint8_t* data = s->Pixels();
        if (u.direct) {
            glPixelStorei(GL_UNPACK_ROW_LENGTH,
                          static_cast<GLint>(d.lPitch / static_cast<LONG>(codec.BytesPerPixel())));
        } else {
            converted.resize(std::size_t(d.dwWidth) * d.dwHeight * 4);
            for (DWORD y = 0; y < d.dwHeight; ++y)
                for (DWORD x = 0; x < d.dwWidth; ++x) {
                    Rgba8 c = codec.Unpack(codec.Read(data + y * d.lPitch + x * codec.BytesPerPixel()));
                    std::uint8_t* out = converted.data() + (std::size_t(y) * d.dwWidth + x) * 4;
                    out[0] = c.r;
                    out[1] = c.g;
                    out[2] = c.b;
                    out[3] = c.a;
                }
            data = converted.data();
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        }
        glTexImage2D(GL_TEXTURE_2D, level, u.internal, static_cast<GLsizei>(d.dwWidth),
                     static_cast<GLsizei>(d.dwHeight), 0, u.format, u.type, data);
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    root->glUploadedVersion = version;
    root->glOpaque = ChainOpaque(root);
    return levels;
}

GLuint GlContext::KeptBuffer(GLenum target, const void* memory, std::size_t bytes, GLuint& bound)
{
    std::size_t keptBytes = 0;
    const std::uint64_t version = KeptDrawMemoryVersion(memory, bytes, keptBytes);
    GLuint name = 0;
    KeptCopy* copy = nullptr;
    if (version) {
        copy = &keptCopies[memory];
        if (!copy->name)
            gl.GenBuffers(1, &copy->name);
        name = copy->name;
    }
    if (bound != name) {
        gl.BindBuffer(target, name);
        bound = name;
    }
    if (copy && copy->version != version) {
        // The same size is written in place: no new storage each change.
        if (copy->bytes == keptBytes)
            gl.BufferSubData(target, 0, static_cast<GLsizeiptr>(keptBytes), memory);
        else
            gl.BufferData(target, static_cast<GLsizeiptr>(keptBytes), memory, GL_STATIC_DRAW);
        copy->bytes = keptBytes;
        copy->version = version;
    }
    return name;
}

void GlContext::SweepKeptCopies()
{
    bool deleted = false;
    for (auto it = keptCopies.begin(); it != keptCopies.end();) {
        std::size_t keptBytes = 0;
        if (KeptDrawMemoryVersion(it->first, 0, keptBytes) != 0) {
            ++it;
            continue;
        }
        gl.DeleteBuffers(1, &it->second.name);
        it = keptCopies.erase(it);
        deleted = true;
    }
    // A device may still take a deleted buffer for the bound one.
    if (deleted)
        claimant = nullptr;
}

void GlContext::QueueDeletion(unsigned name, std::uint64_t ofGeneration)
{
    if (name == 0 || ofGeneration != generation)
        return;
    std::lock_guard<std::mutex> lock(deletionMutex);
    deletions.push_back(name);
}

void GlContext::DrainDeletions()
{
    if (!OnContextThread())
        return;
    std::vector<unsigned> names;
    {
        std::lock_guard<std::mutex> lock(deletionMutex);
        names.swap(deletions);
    }
    if (!names.empty()) {
        glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
        // Units that held them fall back to texture 0, and the names may
        // come back for new textures: the device's bindings are stale.
        claimant = nullptr;
    }
}

} // namespace Platform
