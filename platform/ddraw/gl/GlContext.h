// The one OpenGL compatibility context of the backing, current on the thread
// that created it (the main thread) and nowhere else; the framebuffer object
// that stands for the back buffer; presentation, read-back, texture upload
// and the queue of texture deletions made on other threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "platform/types/WinTypes.h"

#include "platform/ddraw/gl/GlFunctions.h"
#include "platform/ddraw/gl/GlPresentPacer.h"

namespace Platform {

class DDrawSurface;

class GlContext {
public:
    ~GlContext();

    // Creates the context on the window (or moves it there); true when ready.
    bool Attach(SDL_Window* window);
    void Destroy();
    bool Ready() const { return context != nullptr; }
    bool OnContextThread() const { return context && std::this_thread::get_id() == thread; }
    // Bumped whenever the context is re-created: older texture names are void.
    std::uint64_t Generation() const { return generation; }
    const GlFunctions& Gl() const { return gl; }
    float MaxAnisotropy() const { return maxAnisotropy; }
    GLint TextureUnits() const { return textureUnits; }
    // True when someone other than `user` set state here last, or the
    // context is new since: what `user` remembers of OpenGL is stale.
    bool Claim(const void* user);

    // The back buffer: colour (no alpha, reads as 1) and depth-stencil.
    bool EnsureTarget(DWORD width, DWORD height);
    void BindTarget();
    // At the start of a scene: draw straight into the window's own back
    // buffer when it has the back buffer's size and formats and nothing has
    // read the picture back yet, else into the framebuffer object. The
    // picture moves along when the choice changes.
    void ChooseTarget();
    bool DrawsToWindow() const { return direct; }
    DWORD TargetWidth() const { return targetWidth; }
    DWORD TargetHeight() const { return targetHeight; }

    // A colour clear of the whole back buffer held back, with the clear
    // colour already given: the first draw either covers every pixel
    // (Drop) or has it done first (Resolve); presenting and reading do it.
    void DeferColourClear() { colourClearPending = true; }
    bool ColourClearPending() const { return colourClearPending; }
    void DropColourClear();
    void ResolveColourClear();
    // A depth and stencil clear of the whole back buffer held back until a
    // draw reads or writes them (Resolve), so that a frame drawn without
    // them clears neither. Switching the target does it first.
    void DeferDepthClear(GLbitfield bits, float z, DWORD stencil);
    bool DepthClearPending() const { return depthClearBits != 0; }
    GLbitfield PendingDepthClearBits() const { return depthClearBits; }
    float PendingClearDepth() const { return depthClearValue; }
    void ResolveDepthClear();

    // Blits the back buffer to the window, scaled to it, flushes and swaps;
    // with vsync, no sooner than one display refresh after the last present.
    // Drawn straight into the window, it only swaps (not at all when nothing
    // was drawn since: the window shows that picture already). Under the
    // offscreen driver the blit is left out: the picture stays in the
    // framebuffer object, where read-backs find it as before.
    bool Present(bool vsync);
    // Rows top first, 4 bytes per pixel: B, G, R, 0.
    bool ReadTarget(std::vector<std::uint8_t>& bgrx);
    // Draws CPU pixels (top row first) over the whole back buffer.
    bool WriteTarget(const DDrawSurface& source);

    // Binds the surface's texture on the active unit unless `bound` names
    // it already, uploading the mip chain first when it changed. Returns the
    // level count, 0 off the context's thread.
    DWORD BindTexture(DDrawSurface* root, GLuint& bound);
    void QueueDeletion(unsigned name, std::uint64_t ofGeneration);
    // Binds (on `target`, unless `bound` names it already) the buffer object
    // that copies kept draw memory, copying it again when it changed; binds
    // none and returns 0 for memory that is not kept.
    GLuint KeptBuffer(GLenum target, const void* memory, std::size_t bytes, GLuint& bound);
    void DrainDeletions();

private:
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::thread::id thread;
    std::atomic<std::uint64_t> generation{0};
    GlFunctions gl;
    float maxAnisotropy = 1;
    GLint textureUnits = 1;
    int swapInterval = -1;
    bool windowShown = true; // false under the offscreen driver
    GlPresentPacer pacer;
    const void* claimant = nullptr;
    GLuint drawBound = ~0u, readBound = ~0u; // framebuffers; ~0u: unknown

    // The picture moves from the window's back buffer into the framebuffer
    // object (or back) and drawing goes on there.
    void SwitchTarget(bool toWindow);
    bool WindowBuffersFit();

    GLuint fbo = 0, colourBuffer = 0, depthBuffer = 0;
    bool directPossible = false; // the window's buffers are like the back buffer
    bool direct = false;         // drawing into the window's back buffer
    bool readBack = false;       // something read the picture: keep the object
    bool touched = false;        // the target was bound for drawing since the last present
    DWORD targetWidth = 0, targetHeight = 0;
    bool colourClearPending = false;
    GLbitfield depthClearBits = 0;
    float depthClearValue = 1;
    DWORD depthClearStencil = 0;

    struct KeptCopy {
        GLuint name = 0;
        std::size_t bytes = 0;
        std::uint64_t version = 0;
    };
    // Copies of memory no longer kept (or kept anew) are let go now and then.
    void SweepKeptCopies();
    std::unordered_map<const void*, KeptCopy> keptCopies;
    unsigned presentsSinceSweep = 0;

    std::mutex deletionMutex;
    std::vector<unsigned> deletions;
};

} // namespace Platform
