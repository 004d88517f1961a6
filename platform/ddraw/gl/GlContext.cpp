#include "platform/ddraw/gl/GlContext.h"

#include <algorithm>
#include <cstring>

#include "platform/ddraw/DDrawSurface.h"
#include "platform/ddraw/PixelCodec.h"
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

} // namespace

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
    ++generation;
    swapInterval = -1;
    claimant = nullptr;
    drawBound = readBound = ~0u;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    maxAnisotropy = 1;
    if (extensions && std::strstr(extensions, "GL_EXT_texture_filter_anisotropic"))
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &textureUnits);
    CountGlCalls(4);
    return true;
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
    {
        std::lock_guard<std::mutex> lock(deletionMutex);
        deletions.clear();
    }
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
    CountGlCalls(9);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return false;
    targetWidth = width;
    targetHeight = height;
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
    CountGlCalls(9);
    return true;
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
    if (drawBound == fbo && readBound == fbo)
        return;
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    drawBound = readBound = fbo;
    CountGlCalls(1);
}

bool GlContext::Present(bool vsync)
{
    if (!OnContextThread() || !fbo)
        return false;
    DrainDeletions();
    int interval = vsync ? 1 : 0;
    if (interval != swapInterval) {
        SDL_GL_SetSwapInterval(interval);
        swapInterval = interval;
    }
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w <= 0 || h <= 0)
        return true; // minimised: nothing to show
    // The blit obeys scissor and colour mask; outside its clear the device
    // keeps the scissor test off and every colour channel on.
    if (readBound != fbo) {
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        readBound = fbo;
        CountGlCalls(1);
    }
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    bool scaled = DWORD(w) != targetWidth || DWORD(h) != targetHeight;
    gl.BlitFramebuffer(0, 0, static_cast<GLint>(targetWidth), static_cast<GLint>(targetHeight), 0, 0, w, h,
                       GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
    // The offscreen driver's swap does not flush: without this, queued work
    // piles up frame after frame.
    glFlush();
    SDL_GL_SwapWindow(window);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    drawBound = fbo;
    CountGlCalls(4);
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
    std::size_t rowBytes = std::size_t(targetWidth) * 4;
    std::vector<std::uint8_t> raw(rowBytes * targetHeight);
    if (readBound != fbo) {
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        readBound = fbo;
        CountGlCalls(1);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, static_cast<GLsizei>(targetWidth), static_cast<GLsizei>(targetHeight), GL_BGRA, GL_UNSIGNED_BYTE,
                 raw.data());
    CountGlCalls(3);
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
    CountGlCalls(20);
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
        CountGlCalls(1);
    }
    if (bound != root->glTexture) {
        glBindTexture(GL_TEXTURE_2D, root->glTexture);
        bound = root->glTexture;
        CountGlCalls(1);
    }
    std::uint64_t version = root->Version();
    if (root->glUploadedVersion == version)
        return levels;
    UploadFormat u = ChooseUpload(root->Desc().ddpfPixelFormat);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
    CountGlCalls(3);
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
        CountGlCalls(2);
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    CountGlCalls(1);
    root->glUploadedVersion = version;
    return levels;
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
        CountGlCalls(1);
        // Units that held them fall back to texture 0, and the names may
        // come back for new textures: the device's bindings are stale.
        claimant = nullptr;
    }
}

} // namespace Platform
