// The OpenGL entry points above 1.1 that the backing uses, loaded through
// SDL once a context exists, and the counter of the calls the backing makes
// (for the benchmarks' calls-per-frame figure). Every call is counted where
// it is made, through the loaded entries and the wrappers of the 1.1
// functions below, so the figure is what the driver really receives.
#pragma once

#include <cstdint>

#define GL_GLEXT_LEGACY
#include <GL/gl.h>
#undef GL_GLEXT_LEGACY
#include <GL/glext.h>

#include "platform/ddraw/gl/GlStatistics.h"

namespace Platform {

// Declared ahead of GlEntry because the call there does not depend on a template parameter, so the
// name must already be visible where the template is defined.
void CountGlCalls(std::uint64_t n);

// One entry point loaded through SDL; each call through it counts once.
template <typename F>
struct GlEntry;

// Matches a function pointer type and splits it into its result R and parameters A, so an entry
// takes exactly the signature of its GL function. Any other type falls to the primary template,
// which has no definition, and fails to compile.
template <typename R, typename... A>
struct GlEntry<R(APIENTRY*)(A...)> {
    // Null until Load stores what SDL found, and still null afterwards if the name was missing.
    R(APIENTRY* address)(A...) = nullptr;
    // Const because a call only reads the address. Arguments convert to the parameter types here,
    // as they would in a direct call.
    R operator()(A... args) const
    {
        // Counts the call and not its size: a BufferData of one megabyte adds 1, as does one of
        // four bytes.
        CountGlCalls(1);
        // The address is not checked for null, so Load must have filled this entry first.
        // Returning the call expression is also valid when R is void.
        return address(args...);
    }
};

// A new entry needs both a field here and a LoadOne line in Load. Without that line its address
// stays null while Load can still return true.
struct GlFunctions {
    // Older entry points that gl.h claims but a dispatch library may not export.
    GlEntry<void(APIENTRY*)(GLenum)> ActiveTexture;
    // Picks the texture unit that glTexCoordPointer applies to, which is separate from the unit
    // ActiveTexture picks for glBindTexture.
    GlEntry<void(APIENTRY*)(GLenum)> ClientActiveTexture;
    // The two GLuint values bound the vertex indices of the draw, both ends included: for indices
    // 4, 5 and 7 they are 4 and 7.
    GlEntry<void(APIENTRY*)(GLenum, GLuint, GLuint, GLsizei, GLenum, const void*)> DrawRangeElements;
    // Sets the raster position in window pixels directly, so the current matrices do not move
    // where glDrawPixels starts.
    GlEntry<void(APIENTRY*)(GLint, GLint)> WindowPos2i;
    GlEntry<PFNGLGENFRAMEBUFFERSPROC> GenFramebuffers;
    GlEntry<PFNGLDELETEFRAMEBUFFERSPROC> DeleteFramebuffers;
    GlEntry<PFNGLBINDFRAMEBUFFERPROC> BindFramebuffer;
    GlEntry<PFNGLFRAMEBUFFERRENDERBUFFERPROC> FramebufferRenderbuffer;
    // Returns a status rather than void; the entry hands it through, so callers can compare it
    // with GL_FRAMEBUFFER_COMPLETE.
    GlEntry<PFNGLCHECKFRAMEBUFFERSTATUSPROC> CheckFramebufferStatus;
    GlEntry<PFNGLGENRENDERBUFFERSPROC> GenRenderbuffers;
    GlEntry<PFNGLDELETERENDERBUFFERSPROC> DeleteRenderbuffers;
    GlEntry<PFNGLBINDRENDERBUFFERPROC> BindRenderbuffer;
    // Acts on the renderbuffer last bound through BindRenderbuffer, so the bind has to come first.
    GlEntry<PFNGLRENDERBUFFERSTORAGEPROC> RenderbufferStorage;
    GlEntry<PFNGLBLITFRAMEBUFFERPROC> BlitFramebuffer;
    GlEntry<PFNGLGENBUFFERSPROC> GenBuffers;
    GlEntry<PFNGLDELETEBUFFERSPROC> DeleteBuffers;
    GlEntry<PFNGLBINDBUFFERPROC> BindBuffer;
    GlEntry<PFNGLBUFFERDATAPROC> BufferData;
    // Writes inside storage that BufferData has already allocated for the bound buffer; it cannot
    // make the buffer larger.
    GlEntry<PFNGLBUFFERSUBDATAPROC> BufferSubData;

    // False when any entry point is missing.
    bool Load();
};

} // namespace Platform

// The 1.1 functions the backing calls by name, each counted as it is made.
// A function called in the backing without a line here goes uncounted.
#define glAlphaFunc(...) (::Platform::CountGlCalls(1), ::glAlphaFunc(__VA_ARGS__))
// A macro is not expanded again inside its own expansion, so the inner name reaches the real
// function. These macros stand after the GL headers so that the prototypes there are not
// rewritten. Callers must write the name unqualified: with a leading :: the expansion would put ::
// before a parenthesis and not compile.
#define glBindTexture(...) (::Platform::CountGlCalls(1), ::glBindTexture(__VA_ARGS__))
#define glBlendFunc(...) (::Platform::CountGlCalls(1), ::glBlendFunc(__VA_ARGS__))
#define glClear(...) (::Platform::CountGlCalls(1), ::glClear(__VA_ARGS__))
#define glClearColor(...) (::Platform::CountGlCalls(1), ::glClearColor(__VA_ARGS__))
#define glClearDepth(...) (::Platform::CountGlCalls(1), ::glClearDepth(__VA_ARGS__))
#define glClearStencil(...) (::Platform::CountGlCalls(1), ::glClearStencil(__VA_ARGS__))
#define glColor4f(...) (::Platform::CountGlCalls(1), ::glColor4f(__VA_ARGS__))
#define glColorMask(...) (::Platform::CountGlCalls(1), ::glColorMask(__VA_ARGS__))
#define glColorMaterial(...) (::Platform::CountGlCalls(1), ::glColorMaterial(__VA_ARGS__))
#define glColorPointer(...) (::Platform::CountGlCalls(1), ::glColorPointer(__VA_ARGS__))
#define glCullFace(...) (::Platform::CountGlCalls(1), ::glCullFace(__VA_ARGS__))
// Counts calls, not objects: deleting 8 textures in one call adds 1.
#define glDeleteTextures(...) (::Platform::CountGlCalls(1), ::glDeleteTextures(__VA_ARGS__))
#define glDepthFunc(...) (::Platform::CountGlCalls(1), ::glDepthFunc(__VA_ARGS__))
#define glDepthMask(...) (::Platform::CountGlCalls(1), ::glDepthMask(__VA_ARGS__))
#define glDepthRange(...) (::Platform::CountGlCalls(1), ::glDepthRange(__VA_ARGS__))
#define glDisable(...) (::Platform::CountGlCalls(1), ::glDisable(__VA_ARGS__))
#define glDisableClientState(...) (::Platform::CountGlCalls(1), ::glDisableClientState(__VA_ARGS__))
#define glDrawPixels(...) (::Platform::CountGlCalls(1), ::glDrawPixels(__VA_ARGS__))
#define glEnable(...) (::Platform::CountGlCalls(1), ::glEnable(__VA_ARGS__))
#define glEnableClientState(...) (::Platform::CountGlCalls(1), ::glEnableClientState(__VA_ARGS__))
// With no arguments __VA_ARGS__ is empty and the call becomes ::glFlush().
#define glFlush(...) (::Platform::CountGlCalls(1), ::glFlush(__VA_ARGS__))
#define glFrontFace(...) (::Platform::CountGlCalls(1), ::glFrontFace(__VA_ARGS__))
#define glGenTextures(...) (::Platform::CountGlCalls(1), ::glGenTextures(__VA_ARGS__))
#define glGetBooleanv(...) (::Platform::CountGlCalls(1), ::glGetBooleanv(__VA_ARGS__))
#define glGetFloatv(...) (::Platform::CountGlCalls(1), ::glGetFloatv(__VA_ARGS__))
#define glGetIntegerv(...) (::Platform::CountGlCalls(1), ::glGetIntegerv(__VA_ARGS__))
// The comma operator yields its right operand, so the string pointer still comes back to the
// caller.
#define glGetString(...) (::Platform::CountGlCalls(1), ::glGetString(__VA_ARGS__))
#define glLightModelfv(...) (::Platform::CountGlCalls(1), ::glLightModelfv(__VA_ARGS__))
#define glLightModeli(...) (::Platform::CountGlCalls(1), ::glLightModeli(__VA_ARGS__))
#define glLightf(...) (::Platform::CountGlCalls(1), ::glLightf(__VA_ARGS__))
#define glLightfv(...) (::Platform::CountGlCalls(1), ::glLightfv(__VA_ARGS__))
#define glLoadMatrixf(...) (::Platform::CountGlCalls(1), ::glLoadMatrixf(__VA_ARGS__))
#define glMaterialf(...) (::Platform::CountGlCalls(1), ::glMaterialf(__VA_ARGS__))
#define glMaterialfv(...) (::Platform::CountGlCalls(1), ::glMaterialfv(__VA_ARGS__))
#define glMatrixMode(...) (::Platform::CountGlCalls(1), ::glMatrixMode(__VA_ARGS__))
#define glNormalPointer(...) (::Platform::CountGlCalls(1), ::glNormalPointer(__VA_ARGS__))
#define glPixelStorei(...) (::Platform::CountGlCalls(1), ::glPixelStorei(__VA_ARGS__))
#define glPixelZoom(...) (::Platform::CountGlCalls(1), ::glPixelZoom(__VA_ARGS__))
#define glPopAttrib(...) (::Platform::CountGlCalls(1), ::glPopAttrib(__VA_ARGS__))
#define glPushAttrib(...) (::Platform::CountGlCalls(1), ::glPushAttrib(__VA_ARGS__))
#define glReadPixels(...) (::Platform::CountGlCalls(1), ::glReadPixels(__VA_ARGS__))
#define glScissor(...) (::Platform::CountGlCalls(1), ::glScissor(__VA_ARGS__))
#define glStencilFunc(...) (::Platform::CountGlCalls(1), ::glStencilFunc(__VA_ARGS__))
#define glStencilMask(...) (::Platform::CountGlCalls(1), ::glStencilMask(__VA_ARGS__))
#define glStencilOp(...) (::Platform::CountGlCalls(1), ::glStencilOp(__VA_ARGS__))
#define glTexCoordPointer(...) (::Platform::CountGlCalls(1), ::glTexCoordPointer(__VA_ARGS__))
#define glTexEnvf(...) (::Platform::CountGlCalls(1), ::glTexEnvf(__VA_ARGS__))
#define glTexEnvfv(...) (::Platform::CountGlCalls(1), ::glTexEnvfv(__VA_ARGS__))
#define glTexEnvi(...) (::Platform::CountGlCalls(1), ::glTexEnvi(__VA_ARGS__))
#define glTexImage2D(...) (::Platform::CountGlCalls(1), ::glTexImage2D(__VA_ARGS__))
#define glTexParameterf(...) (::Platform::CountGlCalls(1), ::glTexParameterf(__VA_ARGS__))
#define glTexParameteri(...) (::Platform::CountGlCalls(1), ::glTexParameteri(__VA_ARGS__))
#define glVertexPointer(...) (::Platform::CountGlCalls(1), ::glVertexPointer(__VA_ARGS__))
// Only a name followed by a parenthesis is replaced, so a call through a pointer taken from the
// plain name is not counted.
#define glViewport(...) (::Platform::CountGlCalls(1), ::glViewport(__VA_ARGS__))
