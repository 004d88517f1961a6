// The OpenGL entry points above 1.1 that the backing uses, loaded through
// SDL once a context exists, and a counter of the calls the backing makes
// (for the benchmarks' calls-per-frame figure).
#pragma once

#include <cstdint>

#define GL_GLEXT_LEGACY
#include <GL/gl.h>
#undef GL_GLEXT_LEGACY
#include <GL/glext.h>

#include "platform/ddraw/gl/GlStatistics.h"

namespace Platform {

struct GlFunctions {
    // Older entry points that gl.h claims but a dispatch library may not export.
    void(APIENTRY* ActiveTexture)(GLenum) = nullptr;
    void(APIENTRY* ClientActiveTexture)(GLenum) = nullptr;
    void(APIENTRY* DrawRangeElements)(GLenum, GLuint, GLuint, GLsizei, GLenum, const void*) = nullptr;
    void(APIENTRY* WindowPos2i)(GLint, GLint) = nullptr;
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;

    // False when any entry point is missing.
    bool Load();
};

void CountGlCalls(std::uint64_t n);

} // namespace Platform
