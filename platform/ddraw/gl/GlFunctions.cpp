/*
 * Resolves the OpenGL entry points of GlFunctions by name through SDL and holds the one
 * process-wide tally of OpenGL calls. Load needs an OpenGL context and must succeed before the
 * entries are used, since they call their stored address unchecked. The entries and the counting
 * macros add to the tally through CountGlCalls, and GlCallCount reads it.
 */
#include "platform/ddraw/gl/GlFunctions.h"

#include <atomic>

#include <SDL.h>

namespace Platform {

namespace {

std::atomic<std::uint64_t> glCalls{0};

template <typename F>
bool LoadOne(GlEntry<F>& entry, const char* name)
{
    entry.address = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
    return entry.address != nullptr;
}

} // namespace

bool GlFunctions::Load()
{
    bool ok = true;
    // The &= does not short-circuit, so after a missing name the later entries are still looked up
    // and stored.
    ok &= LoadOne(ActiveTexture, "glActiveTexture");
    ok &= LoadOne(ClientActiveTexture, "glClientActiveTexture");
    ok &= LoadOne(DrawRangeElements, "glDrawRangeElements");
    ok &= LoadOne(WindowPos2i, "glWindowPos2i");
    ok &= LoadOne(GenFramebuffers, "glGenFramebuffers");
    ok &= LoadOne(DeleteFramebuffers, "glDeleteFramebuffers");
    ok &= LoadOne(BindFramebuffer, "glBindFramebuffer");
    ok &= LoadOne(FramebufferRenderbuffer, "glFramebufferRenderbuffer");
    ok &= LoadOne(CheckFramebufferStatus, "glCheckFramebufferStatus");
    ok &= LoadOne(GenRenderbuffers, "glGenRenderbuffers");
    ok &= LoadOne(DeleteRenderbuffers, "glDeleteRenderbuffers");
    ok &= LoadOne(BindRenderbuffer, "glBindRenderbuffer");
    ok &= LoadOne(RenderbufferStorage, "glRenderbufferStorage");
    ok &= LoadOne(BlitFramebuffer, "glBlitFramebuffer");
    ok &= LoadOne(GenBuffers, "glGenBuffers");
    ok &= LoadOne(DeleteBuffers, "glDeleteBuffers");
    ok &= LoadOne(BindBuffer, "glBindBuffer");
    ok &= LoadOne(BufferData, "glBufferData");
    ok &= LoadOne(BufferSubData, "glBufferSubData");
    return ok;
}

std::uint64_t GlCallCount()
{
    return glCalls.load(std::memory_order_relaxed);
}

void CountGlCalls(std::uint64_t n)
{
    // Relaxed order is enough because the count guards no other data; the add is still atomic, so
    // concurrent adds are not lost.
    glCalls.fetch_add(n, std::memory_order_relaxed);
}

} // namespace Platform
