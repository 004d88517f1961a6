/*
 * Turns Direct3D 7 state, clears and indexed draws into fixed-function OpenGL calls, keeping a
 * shadow of what was last sent so that unchanged state is not sent again. DoBeginScene, DoClear
 * and DoDraw start with Prepare, which checks the thread and voids the shadow when another user
 * has touched the context. DoDraw then applies lights, transforms, render states, material and
 * stages in that order, since earlier steps can invalidate later ones. Clears of the whole target
 * are held back in GlContext until a draw shows whether they are needed. Shadow fields must change
 * together with the OpenGL state they record.
 */
#include "platform/ddraw/gl/GlDevice.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/ddraw/DDrawSurface.h"
#include "platform/ddraw/DirectDraw.h"
#include "platform/ddraw/gl/GlContext.h"

namespace Platform {

namespace {

// Relaxed access is enough: the flag guards no other data, and a change merely takes effect at a
// later Prepare.
std::atomic<bool> stateCaching{true};

} // namespace

// With caching off, Prepare voids the shadow on each call, so clears and draws send their state
// anew. The sampling values kept on the texture surfaces are not part of that shadow and stay.
void SetBackingStateCaching(bool enabled)
{
    stateCaching.store(enabled, std::memory_order_relaxed);
}

bool BackingStateCaching()
{
    return stateCaching.load(std::memory_order_relaxed);
}

namespace {

// Marks a shadowed value as not known to match OpenGL, so that the next comparison with the
// device's state sends it.
constexpr DWORD UNKNOWN = 0xDEADBEEFu;
// Source blend values that set both factors.
constexpr DWORD BOTH_SOURCE_ALPHA = 12, BOTH_INVERSE_SOURCE_ALPHA = 13;
// Eight is the number of lights that OpenGL guarantees.
constexpr int MAX_GL_LIGHTS = 8;

// For row vectors the product applies `a` first and `b` second, so Multiply(world, view) takes a
// point from model space to view space.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX c;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[i][k] * b.m[k][j];
            c.m[i][j] = sum;
        }
    return c;
}

// Compares as floats, not bytes: 0 equals -0, and a NaN equals nothing, so a matrix holding one is
// loaded again each time.
bool SameMatrix(const D3DMATRIX& a, const D3DMATRIX& b)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (a.m[i][j] != b.m[i][j])
                return false;
    return true;
}

GLenum CompareFunc(DWORD f)
{
    switch (f) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    // Takes D3DCMP_ALWAYS and any value not listed.
    default: return GL_ALWAYS;
    }
}

GLenum BlendFactor(DWORD f)
{
    switch (f) {
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    // Takes D3DBLEND_ZERO and unlisted values. The two BOTH values also land here, but
    // ApplyRenderStates replaces both factors for them.
    default: return GL_ZERO;
    }
}

GLenum StencilOp(DWORD op)
{
    switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    // The names cross over: OpenGL's GL_INCR stops at the maximum and so serves INCRSAT, while
    // Direct3D's INCR wraps round and needs GL_INCR_WRAP. With 8 bits, 255 stays 255 in the first
    // case and becomes 0 in the second.
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

void Colour(float out[4], const D3DCOLORVALUE& c)
{
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// The order changes from A, R, G, B to R, G, B, A: 0x80FF0000 gives 1, 0, 0 and 128/255, about
// 0.502.
void Unpack(float out[4], DWORD argb)
{
    out[0] = ((argb >> 16) & 255) / 255.0f;
    out[1] = ((argb >> 8) & 255) / 255.0f;
    out[2] = (argb & 255) / 255.0f;
    out[3] = ((argb >> 24) & 255) / 255.0f;
}

// An array pointer `offset` bytes into client memory, or into the bound
// buffer object when `base` is null.
const void* At(const std::uint8_t* base, std::ptrdiff_t offset)
{
    // The sum is made on integers because C++ leaves adding a nonzero offset to a null pointer
    // undefined. At(nullptr, 12) is simply the offset 12.
    return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(base) + static_cast<std::uintptr_t>(offset));
}

// A stage argument as a combiner source and operand.
void Argument(DWORD arg, bool alpha, GLenum& source, GLenum& operand)
{
    // The low four bits choose the source; 0x10 asks for the complement and 0x20 for alpha copied
    // into all channels. A colour argument of D3DTA_TEXTURE with 0x10 set becomes GL_TEXTURE with
    // GL_ONE_MINUS_SRC_COLOR.
    switch (arg & 0xF) {
    case D3DTA_DIFFUSE: source = GL_PRIMARY_COLOR; break;
    case D3DTA_TEXTURE: source = GL_TEXTURE; break;
    case D3DTA_TFACTOR: source = GL_CONSTANT; break;
    // On unit 0 GL_PREVIOUS means the primary colour, just as Direct3D's current colour is the
    // diffuse one at the first stage.
    default: source = GL_PREVIOUS; break;
    }
    bool complement = (arg & 0x10) != 0;
    // OpenGL's alpha combiner takes alpha operands only, so `alpha` forces them.
    bool replicate = alpha || (arg & 0x20) != 0;
    operand = replicate ? (complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA)
                        : (complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR);
}

} // namespace

GlDevice::GlDevice(DDrawDriver* driver, GlContext* context, const D3DDeviceInfo& info, DDrawSurface* target,
                   HWND window)
    : D3DDevice(driver, info, target, window), context(context)
{
    ForgetGlState();
}

// Voids the whole shadow without calling OpenGL, by giving each field a value that the next
// comparison will not match. It has to follow any change of OpenGL state made outside this class,
// or later draws would skip calls they need.
void GlDevice::ForgetGlState()
{
    std::fill(std::begin(applied), std::end(applied), UNKNOWN);
    appliedHasZ = appliedHasStencil = appliedColoured = appliedBlend = appliedAlphaTest = -1;
    appliedDepthTestLeftOut = -1;
    appliedAlphaFunc = appliedAlphaRef = UNKNOWN;
    activeUnit = clientUnit = -1;
    for (StageShadow& s : stages)
        s = StageShadow();
    // 0 is no OpenGL matrix mode, so the next MatrixMode call goes through.
    matrixMode = 0;
    arraysOn = false;
    vertexArray = colourArray = nullptr;
    arrayStride = colourStride = 0;
    // Here ~0u means unknown; 0 would claim that no buffer is bound.
    boundArrays = boundElements = arraysBuffer = ~0u;
    projectionValid = modelViewValid = viewportValid = materialValid = clearValuesValid = false;
    appliedLightCount = -1;
    // DoDraw looks at viewport, lights, transforms and material only when their bits are set, so
    // the cleared valid flags alone would not have them sent again.
    dirty = DIRTY_ALL;
}

// Each caller lists all the states that one group of OpenGL calls depends on. The same list goes
// to Remember after the calls; a state missing there would have the group sent again at the next
// draw.
bool GlDevice::StatesDiffer(std::initializer_list<int> states) const
{
    for (int s : states)
        if (applied[s] != state.renderStates[s])
            return true;
    return false;
}

void GlDevice::Remember(std::initializer_list<int> states)
{
    for (int s : states)
        applied[s] = state.renderStates[s];
}

// Texture bindings, parameters, environment and texture matrix go to this unit. Coordinate arrays
// follow the separate client unit, hence ClientActive with a shadow of its own.
void GlDevice::Active(DWORD unit)
{
    if (activeUnit != static_cast<int>(unit)) {
        context->Gl().ActiveTexture(GL_TEXTURE0 + unit);
        activeUnit = static_cast<int>(unit);
    }
}

void GlDevice::ClientActive(DWORD unit)
{
    if (clientUnit != static_cast<int>(unit)) {
        context->Gl().ClientActiveTexture(GL_TEXTURE0 + unit);
        clientUnit = static_cast<int>(unit);
    }
}

void GlDevice::MatrixMode(GLenum mode)
{
    if (matrixMode != mode) {
        glMatrixMode(mode);
        matrixMode = mode;
    }
}

// Has to succeed before other OpenGL work. When the target cannot be made, DIRTY_TARGET stays set
// and the next call tries again.
bool GlDevice::Prepare()
{
    if (!context->OnContextThread())
        return false;
    // Another device, a new context or a pixel write changed OpenGL behind
    // this device's back.
    const bool stale = context->Claim(this);
    if (stale || !BackingStateCaching())
        ForgetGlState();
    if (dirty & DIRTY_TARGET) {
        if (!context->EnsureTarget(target->Width(), target->Height()))
            return false;
        // A new back buffer is cleared with settings of its own.
        if (context->Claim(this))
            ForgetGlState();
        // Cleared after the possible ForgetGlState, which marks everything dirty again.
        dirty &= ~DIRTY_TARGET;
    }
    return true;
}

HRESULT GlDevice::DoBeginScene()
{
    if (!Prepare())
        return DDERR_GENERIC;
    // Prepare has confirmed the context's thread, so textures queued for deletion elsewhere can go
    // now.
    context->DrainDeletions();
    if (context->Claim(this))
        ForgetGlState(); // deleted textures took their bindings along
    // The choice comes before the binding, so that BindTarget binds the framebuffer this scene
    // will use.
    context->ChooseTarget();
    context->BindTarget();
    return DD_OK;
}

void GlDevice::ApplyViewport()
{
    const D3DVIEWPORT7& vp = state.viewport;
    const D3DVIEWPORT7& old = appliedViewport;
    // The height belongs to the comparison because the flipped y below depends on it: the same
    // viewport on a target of another height needs a new call.
    DWORD height = target->Height();
    if (viewportValid && height == appliedTargetHeight && vp.dwX == old.dwX && vp.dwY == old.dwY &&
        vp.dwWidth == old.dwWidth && vp.dwHeight == old.dwHeight && vp.dvMinZ == old.dvMinZ && vp.dvMaxZ == old.dvMaxZ)
        return;
    // OpenGL counts rows from the bottom. On a target 480 high, a viewport at dwY 100 with height
    // 200 starts at 480 - 300 = 180.
    GLint y = static_cast<GLint>(height) - static_cast<GLint>(vp.dwY + vp.dwHeight);
    glViewport(static_cast<GLint>(vp.dwX), y, static_cast<GLsizei>(vp.dwWidth), static_cast<GLsizei>(vp.dwHeight));
    glDepthRange(vp.dvMinZ, vp.dvMaxZ);
    appliedViewport = vp;
    appliedTargetHeight = height;
    viewportValid = true;
}

// Hands clears of the whole target to GlContext to be held back and does the rest at once, limited
// to the viewport; no rectangles means all of the viewport. The clear values are set even when
// nothing is cleared now, because a held-back colour clear later uses the clear colour OpenGL
// holds then.
HRESULT GlDevice::DoClear(const std::vector<D3DRECT>& rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    if (!Prepare())
        return DDERR_GENERIC;
    context->BindTarget();
    if (dirty & DIRTY_VIEWPORT) {
        ApplyViewport();
        dirty &= ~DIRTY_VIEWPORT;
    }
    GLbitfield bits = 0;
    if (flags & D3DCLEAR_TARGET)
        bits |= GL_COLOR_BUFFER_BIT;
    if (flags & D3DCLEAR_ZBUFFER)
        bits |= GL_DEPTH_BUFFER_BIT;
    if (flags & D3DCLEAR_STENCIL)
        bits |= GL_STENCIL_BUFFER_BIT;
    // A colour clear of the whole target waits for the first draw, which may
    // cover every pixel by itself. Anything else settles it first, while the
    // clear colour is still the one it was given.
    const bool whole = rects.empty() && state.viewport.dwX == 0 && state.viewport.dwY == 0 &&
                       state.viewport.dwWidth == target->Width() && state.viewport.dwHeight == target->Height();
    // A new whole colour clear makes an older pending one pointless, so the older one is not
    // carried out first.
    const bool deferColour = (bits & GL_COLOR_BUFFER_BIT) && whole;
    if (context->ColourClearPending() && !deferColour)
        context->ResolveColourClear();
    // Depth and stencil wait likewise, for a draw that uses them.
    const GLbitfield depthBits = bits & static_cast<GLbitfield>(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    const GLbitfield pendingDepth = context->PendingDepthClearBits();
    // A pending clear may be replaced only by a whole clear that has all its bits. With depth and
    // stencil pending, a clear of depth alone would lose the stencil part, so the pending one is
    // done first.
    if (pendingDepth && (!whole || (depthBits & pendingDepth) != pendingDepth))
        context->ResolveDepthClear();
    if (whole && depthBits) {
        context->DeferDepthClear(depthBits, z, stencil);
        bits &= ~depthBits;
    }
    if (deferColour) {
        bits &= ~static_cast<GLbitfield>(GL_COLOR_BUFFER_BIT);
        context->DeferColourClear();
        clearedDepth = (depthBits & GL_DEPTH_BUFFER_BIT) != 0;
        clearedStencil = (depthBits & GL_STENCIL_BUFFER_BIT) != 0;
        clearedDepthValue = z;
        clearedStencilValue = stencil;
    }
    // The valid flag covers all three clear values: after ForgetGlState each is sent once,
    // whatever the shadow still holds.
    if (!clearValuesValid || color != appliedClearColour) {
        float c[4];
        Unpack(c, color);
        glClearColor(c[0], c[1], c[2], c[3]);
    }
    if (!clearValuesValid || z != appliedClearZ) {
        glClearDepth(z);
    }
    if (!clearValuesValid || stencil != appliedClearStencil) {
        glClearStencil(static_cast<GLint>(stencil));
    }
    appliedClearColour = color;
    appliedClearZ = z;
    appliedClearStencil = stencil;
    clearValuesValid = true;
    // Direct3D clears whatever the write masks say; OpenGL obeys them. The
    // colour mask is never narrowed here; the others go back to the
    // device's values at the next draw.
    DWORD zWrite = applied[D3DRENDERSTATE_ZWRITEENABLE];
    // An UNKNOWN state counts as off, since OpenGL's mask might be. Storing UNKNOWN afterwards
    // makes StatesDiffer send the whole depth group at the next draw.
    if ((bits & GL_DEPTH_BUFFER_BIT) && (zWrite == UNKNOWN || zWrite == 0)) {
        glDepthMask(GL_TRUE);
        applied[D3DRENDERSTATE_ZWRITEENABLE] = UNKNOWN;
    }
    // The stencil buffer has 8 bits.
    if ((bits & GL_STENCIL_BUFFER_BIT) && (applied[D3DRENDERSTATE_STENCILWRITEMASK] & 0xFF) != 0xFF) {
        // An UNKNOWN mask also gets here, because its low byte is 0xEF and not 0xFF.
        glStencilMask(0xFFFFFFFFu);
        applied[D3DRENDERSTATE_STENCILWRITEMASK] = UNKNOWN;
    }
    // Whatever was asked for has been held back, so no clear is issued now.
    if (bits == 0)
        return DD_OK;
    const D3DVIEWPORT7& vp = state.viewport;
    LONG W = static_cast<LONG>(target->Width());
    LONG H = static_cast<LONG>(target->Height());
    // Tells whether the scissor test is on between rectangles. It is taken to be off on entry and
    // is off again on return.
    bool scissor = false;
    auto clearArea = [&](LONG x1, LONG y1, LONG x2, LONG y2) {
        x1 = std::max<LONG>(x1, static_cast<LONG>(vp.dwX));
        y1 = std::max<LONG>(y1, static_cast<LONG>(vp.dwY));
        x2 = std::min<LONG>(x2, static_cast<LONG>(vp.dwX + vp.dwWidth));
        y2 = std::min<LONG>(y2, static_cast<LONG>(vp.dwY + vp.dwHeight));
        // A rectangle wholly outside the viewport ends up empty or inverted after the clipping and
        // is skipped.
        if (x1 >= x2 || y1 >= y2)
            return;
        // The whole target needs no scissor.
        if (x1 == 0 && y1 == 0 && x2 == W && y2 == H) {
            if (scissor) {
                glDisable(GL_SCISSOR_TEST);
                scissor = false;
            }
        } else {
            if (!scissor) {
                glEnable(GL_SCISSOR_TEST);
                scissor = true;
            }
            // The scissor's origin is at the bottom left. On a target 480 high, the area from (10,
            // 20) to (110, 70) gives x 10, y 480 - 70 = 410, width 100 and height 50.
            glScissor(x1, H - y2, x2 - x1, y2 - y1);
        }
        glClear(bits);
    };
    if (rects.empty())
        clearArea(0, 0, W, H);
    for (const D3DRECT& r : rects)
        clearArea(r.x1, r.y1, r.x2, r.y2);
    if (scissor) {
        glDisable(GL_SCISSOR_TEST);
    }
    return DD_OK;
}

void GlDevice::ApplyTransforms()
{
    // Direct3D's row-vector matrices read column-major are the same
    // transforms. Its clip z runs 0..w, OpenGL's -w..w: z' = 2z - w.
    if (!projectionValid || !SameMatrix(state.projection, appliedProjection)) {
        D3DMATRIX p = state.projection;
        // Column 2 makes clip z and column 3 makes w, so each row is changed by itself. For w = 5,
        // z = 0 becomes -5 and z = 5 stays 5.
        for (int i = 0; i < 4; ++i)
            p.m[i][2] = 2 * p.m[i][2] - p.m[i][3];
        MatrixMode(GL_PROJECTION);
        glLoadMatrixf(&p.m[0][0]);
        // The shadow keeps the matrix as Direct3D gave it, because that is what the next
        // comparison sees; storing the converted one would never match.
        appliedProjection = state.projection;
        projectionValid = true;
    }
    if (!modelViewValid || !SameMatrix(state.world, appliedWorld) || !SameMatrix(state.view, appliedView)) {
        MatrixMode(GL_MODELVIEW);
        D3DMATRIX modelView = Multiply(state.world, state.view);
        glLoadMatrixf(&modelView.m[0][0]);
        appliedWorld = state.world;
        appliedView = state.view;
        modelViewValid = true;
    }
}

// Gathers up to eight enabled lights, skipping enabled indices that have no light set, and sends
// them as one block. The view belongs to the comparison because OpenGL transforms a light's
// position when it is given: after a camera move, unchanged lights must be sent again too.
void GlDevice::ApplyLights()
{
    D3DLIGHT7 wanted[MAX_GL_LIGHTS];
    int used = 0;
    for (const auto& [index, enabled] : state.lightEnabled) {
        if (!enabled || used >= MAX_GL_LIGHTS)
            continue;
        auto it = state.lights.find(index);
        if (it != state.lights.end())
            wanted[used++] = it->second;
    }
    // The lights are plain floats: equal bytes, equal lights.
    if (used == appliedLightCount && SameMatrix(state.view, appliedLightView) &&
        std::memcmp(wanted, appliedLights, sizeof(D3DLIGHT7) * static_cast<std::size_t>(used)) == 0)
        return;
    std::copy(wanted, wanted + used, appliedLights);
    appliedLightCount = used;
    appliedLightView = state.view;

    // Light positions are in world space: give them with only the view
    // applied; the model-view is loaded again after.
    MatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&state.view.m[0][0]);
    // DoDraw runs ApplyTransforms after this for DIRTY_LIGHTS as well, and this flag makes it
    // reload world times view. Without it, geometry would be drawn with the view matrix alone.
    modelViewValid = false;
    for (int n = 0; n < used; ++n) {
        const D3DLIGHT7& l = wanted[n];
        // Lights are packed into the first slots whatever their Direct3D index: if only 2 and 5
        // are enabled, they become GL_LIGHT0 and GL_LIGHT1.
        GLenum gl = GL_LIGHT0 + n;
        float v[4];
        Colour(v, l.dcvAmbient);
        glLightfv(gl, GL_AMBIENT, v);
        Colour(v, l.dcvDiffuse);
        glLightfv(gl, GL_DIFFUSE, v);
        Colour(v, l.dcvSpecular);
        glLightfv(gl, GL_SPECULAR, v);
        if (l.dltType == D3DLIGHT_DIRECTIONAL) {
            // Direct3D gives the direction the light travels, while OpenGL wants the direction
            // towards it, with w = 0 for a light at infinity. Light falling along (0, -1, 0) is
            // placed at (0, 1, 0).
            float position[4] = {-l.dvDirection.x, -l.dvDirection.y, -l.dvDirection.z, 0};
            glLightfv(gl, GL_POSITION, position);
            // The slot may have held a spot or a point light before, so cone and attenuation are
            // reset too; 180 means no cone.
            glLightf(gl, GL_SPOT_CUTOFF, 180);
            glLightf(gl, GL_CONSTANT_ATTENUATION, 1);
            glLightf(gl, GL_LINEAR_ATTENUATION, 0);
            glLightf(gl, GL_QUADRATIC_ATTENUATION, 0);
        } else {
            float position[4] = {l.dvPosition.x, l.dvPosition.y, l.dvPosition.z, 1};
            glLightfv(gl, GL_POSITION, position);
            float a0 = l.dvAttenuation0, a1 = l.dvAttenuation1, a2 = l.dvAttenuation2;
            // Three zero factors would make OpenGL divide by zero; a constant factor of 1 leaves
            // the light undimmed by distance.
            if (a0 == 0 && a1 == 0 && a2 == 0)
                a0 = 1;
            glLightf(gl, GL_CONSTANT_ATTENUATION, a0);
            glLightf(gl, GL_LINEAR_ATTENUATION, a1);
            glLightf(gl, GL_QUADRATIC_ATTENUATION, a2);
            if (l.dltType == D3DLIGHT_SPOT) {
                float direction[3] = {l.dvDirection.x, l.dvDirection.y, l.dvDirection.z};
                glLightfv(gl, GL_SPOT_DIRECTION, direction);
                // dvPhi is the full cone angle in radians, OpenGL's cut-off the half angle in
                // degrees. A phi of 1.0472, a cone of 60 degrees, gives 30. The clamp keeps within
                // 0 to 90, beyond which OpenGL takes only 180.
                float cutoff = std::min(90.0f, std::max(0.0f, l.dvPhi * 0.5f * 57.29578f));
                glLightf(gl, GL_SPOT_CUTOFF, cutoff);
                glLightf(gl, GL_SPOT_EXPONENT, 0);
            } else {
                glLightf(gl, GL_SPOT_CUTOFF, 180);
            }
        }
        glEnable(gl);
    }
    // Switches off slots that an earlier, larger set of lights may have left on.
    for (int i = used; i < MAX_GL_LIGHTS; ++i)
        glDisable(GL_LIGHT0 + i);
}

void GlDevice::ApplyMaterial()
{
    const D3DMATERIAL7& m = state.material;
    // Reduced to 0 or 1, so that two different nonzero values count as the same setting. It is
    // compared along with the material because it decides which specular colour is sent.
    DWORD specular = state.renderStates[D3DRENDERSTATE_SPECULARENABLE] ? 1 : 0;
    if (materialValid && specular == appliedMaterialSpecular &&
        std::memcmp(&m, &appliedMaterial, sizeof(D3DMATERIAL7)) == 0)
        return;
    appliedMaterial = m;
    appliedMaterialSpecular = specular;
    materialValid = true;
    float v[4];
    Colour(v, m.dcvAmbient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, v);
    Colour(v, m.dcvDiffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, v);
    // Direct3D adds specular light only when asked to.
    if (specular) {
        Colour(v, m.dcvSpecular);
    } else {
        v[0] = v[1] = v[2] = 0;
        v[3] = 1;
    }
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, v);
    Colour(v, m.dcvEmissive);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, v);
    // OpenGL rejects a shininess outside 0 to 128, so a power of 200 is sent as 128.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::min(128.0f, std::max(0.0f, m.dvPower)));
}

// Sends the render states in groups, each only when one of its inputs differs from the shadow.
// `depthTestLeftOut` switches the depth test off for this draw without touching the device's own
// state. This can set DIRTY_MATERIAL, so it has to run before DoDraw looks at that bit.
void GlDevice::ApplyRenderStates(bool coloured, bool depthTestLeftOut)
{
    const DWORD* rs = state.renderStates;
    DDrawSurface* z = target->AttachedZ();
    int hasZ = z ? 1 : 0;
    int hasStencil = z && z->Desc().ddpfPixelFormat.dwStencilBitDepth ? 1 : 0;

    const int leftOut = depthTestLeftOut ? 1 : 0;
    if (hasZ != appliedHasZ || leftOut != appliedDepthTestLeftOut ||
        StatesDiffer({D3DRENDERSTATE_ZENABLE, D3DRENDERSTATE_ZFUNC, D3DRENDERSTATE_ZWRITEENABLE})) {
        // Without a Z buffer Direct3D neither tests nor writes depth.
        if (hasZ && rs[D3DRENDERSTATE_ZENABLE] != D3DZB_FALSE && !depthTestLeftOut)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        glDepthFunc(CompareFunc(rs[D3DRENDERSTATE_ZFUNC]));
        // While the depth test is off OpenGL writes no depth at all, so the mask then matters to
        // clears only.
        glDepthMask(rs[D3DRENDERSTATE_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
        Remember({D3DRENDERSTATE_ZENABLE, D3DRENDERSTATE_ZFUNC, D3DRENDERSTATE_ZWRITEENABLE});
        appliedHasZ = hasZ;
        appliedDepthTestLeftOut = leftOut;
    }
    // Whether blending is on at all is decided per draw (ApplyBlend).
    if (StatesDiffer({D3DRENDERSTATE_SRCBLEND, D3DRENDERSTATE_DESTBLEND})) {
        DWORD src = rs[D3DRENDERSTATE_SRCBLEND], dst = rs[D3DRENDERSTATE_DESTBLEND];
        GLenum s = BlendFactor(src), d = BlendFactor(dst);
        // For these two source values the destination state is ignored and the pair of factors is
        // set here.
        if (src == BOTH_SOURCE_ALPHA) {
            s = GL_SRC_ALPHA;
            d = GL_ONE_MINUS_SRC_ALPHA;
        } else if (src == BOTH_INVERSE_SOURCE_ALPHA) {
            s = GL_ONE_MINUS_SRC_ALPHA;
            d = GL_SRC_ALPHA;
        }
        glBlendFunc(s, d);
        Remember({D3DRENDERSTATE_SRCBLEND, D3DRENDERSTATE_DESTBLEND});
    }
    // The alpha test is decided per draw as well (ApplyAlphaTest).
    if (StatesDiffer({D3DRENDERSTATE_CULLMODE})) {
        // Both judge the winding as seen on the screen; the back buffer is
        // shown unflipped, so clockwise stays clockwise.
        DWORD cull = rs[D3DRENDERSTATE_CULLMODE];
        if (cull == D3DCULL_CW || cull == D3DCULL_CCW) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            // Direct3D names the winding to throw away, OpenGL the one that counts as front. To
            // cull clockwise triangles, counter-clockwise becomes the front and the back is
            // culled.
            glFrontFace(cull == D3DCULL_CW ? GL_CCW : GL_CW);
        } else {
            glDisable(GL_CULL_FACE);
        }
        Remember({D3DRENDERSTATE_CULLMODE});
    }
    if (StatesDiffer({D3DRENDERSTATE_LIGHTING})) {
        if (rs[D3DRENDERSTATE_LIGHTING])
            glEnable(GL_LIGHTING);
        else
            glDisable(GL_LIGHTING);
        Remember({D3DRENDERSTATE_LIGHTING});
    }
    if (StatesDiffer({D3DRENDERSTATE_AMBIENT})) {
        float a[4];
        Unpack(a, rs[D3DRENDERSTATE_AMBIENT]);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, a);
        Remember({D3DRENDERSTATE_AMBIENT});
    }
    if (StatesDiffer({D3DRENDERSTATE_LOCALVIEWER, D3DRENDERSTATE_SPECULARENABLE})) {
        glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, rs[D3DRENDERSTATE_LOCALVIEWER] ? 1 : 0);
        // Separate specular is added after texturing, as Direct3D does; with a single colour the
        // texture would darken the highlights.
        glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL,
                      rs[D3DRENDERSTATE_SPECULARENABLE] ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
        // ApplyMaterial sends black specular while the switch is off, so flipping it changes the
        // material too. The test must come before Remember, which overwrites the old value.
        if (applied[D3DRENDERSTATE_SPECULARENABLE] != rs[D3DRENDERSTATE_SPECULARENABLE])
            dirty |= DIRTY_MATERIAL;
        Remember({D3DRENDERSTATE_LOCALVIEWER, D3DRENDERSTATE_SPECULARENABLE});
    }
    if (StatesDiffer({D3DRENDERSTATE_NORMALIZENORMALS})) {
        if (rs[D3DRENDERSTATE_NORMALIZENORMALS])
            glEnable(GL_NORMALIZE);
        else
            glDisable(GL_NORMALIZE);
        Remember({D3DRENDERSTATE_NORMALIZENORMALS});
    }
    int colouredNow = coloured ? 1 : 0;
    if (colouredNow != appliedColoured ||
        StatesDiffer({D3DRENDERSTATE_COLORVERTEX, D3DRENDERSTATE_DIFFUSEMATERIALSOURCE,
                      D3DRENDERSTATE_AMBIENTMATERIALSOURCE, D3DRENDERSTATE_SPECULARMATERIALSOURCE,
                      D3DRENDERSTATE_EMISSIVEMATERIALSOURCE})) {
        // Vertex colours feed the material only for the coloured layout;
        // vertices without one use the material as it is.
        bool diffuse = rs[D3DRENDERSTATE_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
        bool ambient = rs[D3DRENDERSTATE_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
        bool emissive = rs[D3DRENDERSTATE_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR1;
        bool specular = rs[D3DRENDERSTATE_SPECULARMATERIALSOURCE] == D3DMCS_COLOR1;
        bool track = coloured && rs[D3DRENDERSTATE_COLORVERTEX] && (diffuse || ambient || emissive || specular);
        if (track) {
            // OpenGL tracks one mode at a time, and ambient with diffuse is the one pair with a
            // mode of its own. Otherwise the first that applies is taken, in the order diffuse,
            // ambient, emissive, specular.
            GLenum mode = diffuse && ambient ? GL_AMBIENT_AND_DIFFUSE
                          : diffuse          ? GL_DIFFUSE
                          : ambient          ? GL_AMBIENT
                          : emissive         ? GL_EMISSION
                                             : GL_SPECULAR;
            // The mode is set before tracking is enabled, because enabling copies the current
            // colour into the tracked part at once; under an old mode that would be the wrong
            // part.
            glColorMaterial(GL_FRONT_AND_BACK, mode);
            glEnable(GL_COLOR_MATERIAL);
        } else {
            glDisable(GL_COLOR_MATERIAL);
        }
        if (coloured) {
            glEnableClientState(GL_COLOR_ARRAY);
        } else {
            glDisableClientState(GL_COLOR_ARRAY);
            // Direct3D gives vertices without a colour white.
            glColor4f(1, 1, 1, 1);
        }
        // Tracking leaves the vertex colour in the material: send it again.
        dirty |= DIRTY_MATERIAL;
        // The dirty bit only gets ApplyMaterial called; with the flag still valid it would find
        // the same material and return early.
        materialValid = false;
        appliedColoured = colouredNow;
        Remember({D3DRENDERSTATE_COLORVERTEX, D3DRENDERSTATE_DIFFUSEMATERIALSOURCE,
                  D3DRENDERSTATE_AMBIENTMATERIALSOURCE, D3DRENDERSTATE_SPECULARMATERIALSOURCE,
                  D3DRENDERSTATE_EMISSIVEMATERIALSOURCE});
    } else if (coloured) {
        // Colour arrays leave the current colour undefined; nothing to do
        // until the layout changes.
    }
    if (hasStencil != appliedHasStencil ||
        StatesDiffer({D3DRENDERSTATE_STENCILENABLE, D3DRENDERSTATE_STENCILFUNC, D3DRENDERSTATE_STENCILREF,
                      D3DRENDERSTATE_STENCILMASK, D3DRENDERSTATE_STENCILWRITEMASK, D3DRENDERSTATE_STENCILFAIL,
                      D3DRENDERSTATE_STENCILZFAIL, D3DRENDERSTATE_STENCILPASS})) {
        if (hasStencil && rs[D3DRENDERSTATE_STENCILENABLE])
            glEnable(GL_STENCIL_TEST);
        else
            glDisable(GL_STENCIL_TEST);
        glStencilFunc(CompareFunc(rs[D3DRENDERSTATE_STENCILFUNC]), static_cast<GLint>(rs[D3DRENDERSTATE_STENCILREF]),
                      rs[D3DRENDERSTATE_STENCILMASK]);
        glStencilOp(StencilOp(rs[D3DRENDERSTATE_STENCILFAIL]), StencilOp(rs[D3DRENDERSTATE_STENCILZFAIL]),
                    StencilOp(rs[D3DRENDERSTATE_STENCILPASS]));
        // This also puts back the write mask that DoClear may have opened.
        glStencilMask(rs[D3DRENDERSTATE_STENCILWRITEMASK]);
        appliedHasStencil = hasStencil;
        Remember({D3DRENDERSTATE_STENCILENABLE, D3DRENDERSTATE_STENCILFUNC, D3DRENDERSTATE_STENCILREF,
                  D3DRENDERSTATE_STENCILMASK, D3DRENDERSTATE_STENCILWRITEMASK, D3DRENDERSTATE_STENCILFAIL,
                  D3DRENDERSTATE_STENCILZFAIL, D3DRENDERSTATE_STENCILPASS});
    }
    if (StatesDiffer({D3DRENDERSTATE_FOGENABLE})) {
        glDisable(GL_FOG); // fog parameters are not part of this device
        Remember({D3DRENDERSTATE_FOGENABLE});
    }
}

// An appliedBlend of -1 matches neither choice, so the first call after ForgetGlState goes
// through.
void GlDevice::ApplyBlend(bool on)
{
    if (appliedBlend == (on ? 1 : 0))
        return;
    if (on)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    appliedBlend = on ? 1 : 0;
}

// With `dropClear`, fragments whose alpha is 0 are thrown away, but only where the device's own
// test is off or passes everything. A real test set by the program is kept as it is.
void GlDevice::ApplyAlphaTest(bool dropClear)
{
    const DWORD* rs = state.renderStates;
    bool on = rs[D3DRENDERSTATE_ALPHATESTENABLE] != 0;
    DWORD func = rs[D3DRENDERSTATE_ALPHAFUNC], ref = rs[D3DRENDERSTATE_ALPHAREF] & 255;
    if (dropClear && (!on || func == D3DCMP_ALWAYS)) {
        on = true;
        func = D3DCMP_GREATER;
        ref = 0;
    }
    // The check for -1 is needed for switching off from an unknown state, which the first
    // comparison would take for no change.
    if (on != (appliedAlphaTest == 1) || appliedAlphaTest < 0) {
        if (on)
            glEnable(GL_ALPHA_TEST);
        else
            glDisable(GL_ALPHA_TEST);
        appliedAlphaTest = on ? 1 : 0;
    }
    // The function matters only while the test is on.
    if (on && (func != appliedAlphaFunc || ref != appliedAlphaRef)) {
        // The reference goes from 0..255 to 0..1: 128 becomes about 0.502.
        glAlphaFunc(CompareFunc(func), ref / 255.0f);
        appliedAlphaFunc = func;
        appliedAlphaRef = ref;
    }
}

// Sets up one texture unit: binding, sampling, combiner and texture matrix. Without a texture the
// unit is only switched off; its combiner and matrix shadows stay valid, as OpenGL keeps those
// settings for a disabled unit.
void GlDevice::ApplyStage(DWORD unit, DDrawSurface* texture)
{
    StageShadow& sh = stages[unit];
    const DWORD* ss = state.stageStates[unit];
    if (!texture) {
        // An idle unit already off costs no unit switch.
        if (sh.enabled != 0) {
            Active(unit);
            glDisable(GL_TEXTURE_2D);
            ClientActive(unit);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            sh.enabled = 0;
        }
        return;
    }
    // Has to come first, since the binding, parameter, environment and matrix calls below all go
    // to the active unit.
    Active(unit);
    // A whole mip chain is one OpenGL texture, kept on the root surface together with its sampling
    // values.
    DDrawSurface* root = texture->MipRoot();
    DWORD levels = context->BindTexture(root, sh.texture);
    if (sh.enabled != 1) {
        glEnable(GL_TEXTURE_2D);
        ClientActive(unit);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        sh.enabled = 1;
    }

    // Sampling belongs to the texture object in OpenGL: make it match this
    // stage whenever the texture is used here. Without mip levels a mip
    // filter would sample nothing.
    DWORD mag = ss[D3DTSS_MAGFILTER], min = ss[D3DTSS_MINFILTER], mip = ss[D3DTSS_MIPFILTER];
    bool linearMin = min == D3DTFN_LINEAR || min == D3DTFN_ANISOTROPIC;
    // Anisotropic counts as linear here, the extra samples being asked for further down. Linear
    // with a point mip filter gives GL_LINEAR_MIPMAP_NEAREST for a chain of four levels, but plain
    // GL_LINEAR for a single level.
    int minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
    if (levels > 1 && mip == D3DTFP_POINT)
        minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (levels > 1 && mip == D3DTFP_LINEAR)
        minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    int magFilter = mag == D3DTFG_POINT ? GL_NEAREST : GL_LINEAR;
    auto wrap = [](DWORD a) {
        return static_cast<int>(a == D3DTADDRESS_CLAMP    ? GL_CLAMP_TO_EDGE
                                : a == D3DTADDRESS_MIRROR ? GL_MIRRORED_REPEAT
                                                          : GL_REPEAT);
    };
    int wrapS = wrap(ss[D3DTSS_ADDRESSU]), wrapT = wrap(ss[D3DTSS_ADDRESSV]);
    // The comparison is with the root surface, not the stage's shadow, because the value stays
    // with the texture when it moves to another unit.
    if (root->glMinFilter != minFilter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        root->glMinFilter = minFilter;
    }
    if (root->glMagFilter != magFilter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
        root->glMagFilter = magFilter;
    }
    if (root->glWrapS != wrapS) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
        root->glWrapS = wrapS;
    }
    if (root->glWrapT != wrapT) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT);
        root->glWrapT = wrapT;
    }
    if (context->MaxAnisotropy() > 1) {
        bool anisotropic = min == D3DTFN_ANISOTROPIC || mag == D3DTFG_ANISOTROPIC;
        // Kept between 1, which means no anisotropic filtering, and the driver's maximum: with a
        // maximum of 8, a request for 16 gives 8 and one for 0 gives 1.
        float a =
            anisotropic ? std::min(context->MaxAnisotropy(), std::max(1.0f, float(ss[D3DTSS_MAXANISOTROPY]))) : 1.0f;
        if (root->glAnisotropy != a) {
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, a);
            root->glAnisotropy = a;
        }
    }

    // The texture factor is listed because it is sent as this unit's environment colour; left out,
    // a new factor alone would not reach OpenGL.
    DWORD combine[7] = {ss[D3DTSS_COLOROP],
                        ss[D3DTSS_COLORARG1],
                        ss[D3DTSS_COLORARG2],
                        ss[D3DTSS_ALPHAOP],
                        ss[D3DTSS_ALPHAARG1],
                        ss[D3DTSS_ALPHAARG2],
                        state.renderStates[D3DRENDERSTATE_TEXTUREFACTOR]};
    if (!sh.combineValid || !std::equal(std::begin(combine), std::end(combine), std::begin(sh.combine))) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        // Sets either the colour or the alpha half of the combiner. GL_REPLACE reads source 0
        // only, which is why selecting the second argument moves it into `first`.
        auto setup = [&](bool alpha, DWORD op, DWORD arg1, DWORD arg2) {
            // D3DTOP_MODULATE and operations not listed below keep this mode at scale 1.
            GLenum mode = GL_MODULATE;
            float scale = 1;
            DWORD first = arg1, second = arg2;
            switch (op) {
            case D3DTOP_SELECTARG1: mode = GL_REPLACE; break;
            case D3DTOP_SELECTARG2:
                mode = GL_REPLACE;
                first = arg2;
                break;
            case D3DTOP_MODULATE2X: scale = 2; break;
            case D3DTOP_MODULATE4X: scale = 4; break;
            case D3DTOP_ADD: mode = GL_ADD; break;
            case D3DTOP_DISABLE: // alpha only: pass the incoming alpha on
                mode = GL_REPLACE;
                first = D3DTA_CURRENT;
                break;
            default: break;
            }
            GLenum s0, o0, s1, o1;
            Argument(first, alpha, s0, o0);
            Argument(second, alpha, s1, o1);
            glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB, static_cast<GLint>(mode));
            glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_SOURCE0_ALPHA : GL_SOURCE0_RGB, static_cast<GLint>(s0));
            glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB, static_cast<GLint>(o0));
            glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_SOURCE1_ALPHA : GL_SOURCE1_RGB, static_cast<GLint>(s1));
            glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB, static_cast<GLint>(o1));
            glTexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, scale);
        };
        setup(false, combine[0], combine[1], combine[2]);
        setup(true, combine[3], combine[4], combine[5]);
        float factor[4];
        Unpack(factor, combine[6]);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
        std::copy(std::begin(combine), std::end(combine), std::begin(sh.combine));
        sh.combineValid = true;
    }

    DWORD flags = ss[D3DTSS_TEXTURETRANSFORMFLAGS];
    const D3DMATRIX& t = state.textureTransforms[unit];
    // A matrix changed while the transform is disabled is not sent; enabling it later changes the
    // flags, and that loads the matrix.
    if (flags != sh.transformFlags || (flags != D3DTTFF_DISABLE && !SameMatrix(t, sh.matrix))) {
        // Direct3D feeds (u, v, 1) for two coordinates, so its offsets sit
        // in the third row; OpenGL feeds (s, t, 0, 1) and wants them in
        // the fourth column of its matrix.
        float g[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        if (flags != D3DTTFF_DISABLE) {
            g[0] = t.m[0][0];
            g[4] = t.m[1][0];
            // In column-major order g[12] is the top of the fourth column. An offset of 0.25 here
            // makes s' = s + 0.25, because the fourth coordinate is 1.
            g[12] = t.m[2][0];
            g[1] = t.m[0][1];
            g[5] = t.m[1][1];
            g[13] = t.m[2][1];
        }
        MatrixMode(GL_TEXTURE);
        glLoadMatrixf(g);
        sh.transformFlags = flags;
        sh.matrix = t;
    }
}

// Walks the cascade and switches off units past its end, which may still be on from an earlier
// draw. `on` never turns true again, so a stage behind a disabled one gets no texture even if it
// has one set.
void GlDevice::ApplyStages()
{
    DWORD units = std::min<DWORD>(MAX_TEXTURE_STAGES, static_cast<DWORD>(context->TextureUnits()));
    // A reported count of 0 is taken as 1. With 8 units in OpenGL and 4 reported, stages from the
    // fifth on are given no texture.
    units = std::min<DWORD>(units, info.desc.wMaxSimultaneousTextures ? info.desc.wMaxSimultaneousTextures : 1);
    bool on = true;
    for (DWORD unit = 0; unit < MAX_TEXTURE_STAGES; ++unit) {
        // The first disabled stage ends the cascade; a stage without a
        // texture passes the colour on unchanged.
        if (unit >= units || state.stageStates[unit][D3DTSS_COLOROP] == D3DTOP_DISABLE)
            on = false;
        // Selecting a unit that OpenGL does not have would be an error.
        if (unit >= static_cast<DWORD>(context->TextureUnits()))
            break;
        ApplyStage(unit, on ? state.textures[unit] : nullptr);
    }
}

// Draws indexed primitives from one interleaved vertex array. The order counts: lights before
// transforms, the decision on a pending depth clear before the render states, those before
// material and stages, and stages before the array pointers, which go only to enabled units.
HRESULT GlDevice::DoDraw(D3DPRIMITIVETYPE type, DWORD vertexFormat, const void* vertices, DWORD vertexCount,
                         const void* indices, bool wide, DWORD indexCount)
{
    if (!Prepare())
        return DDERR_GENERIC;
    bool coloured = (vertexFormat & D3DFVF_DIFFUSE) != 0;
    if (dirty & DIRTY_VIEWPORT)
        ApplyViewport();
    if (dirty & DIRTY_LIGHTS)
        ApplyLights();
    if (dirty & (DIRTY_TRANSFORMS | DIRTY_LIGHTS))
        ApplyTransforms();
    const auto* base = static_cast<const std::uint8_t*>(vertices);
    // Position and normal take 12 bytes each, the colour 4 when present and the texture
    // coordinates 8: 36 with colour, 32 without.
    GLsizei stride = coloured ? 36 : 32;
    // With the depth clear still held back, a test every fragment passes
    // against the cleared depth is left out; any other use has it done.
    bool depthTestLeftOut = false;
    if (context->DepthClearPending()) {
        const DWORD* rs = state.renderStates;
        DDrawSurface* z = target->AttachedZ();
        const bool depthTest = z && rs[D3DRENDERSTATE_ZENABLE] != D3DZB_FALSE;
        const bool stencilTest = z && z->Desc().ddpfPixelFormat.dwStencilBitDepth && rs[D3DRENDERSTATE_STENCILENABLE];
        // There are three outcomes. A stencil test, or a depth test that may fail, has the clear
        // done now; a depth test sure to pass is left out; a draw that uses neither leaves the
        // clear pending.
        if (stencilTest || (depthTest && !DepthTestPassesClear(base, vertexCount, stride)))
            context->ResolveDepthClear();
        else
            depthTestLeftOut = depthTest;
    }
    ApplyRenderStates(coloured, depthTestLeftOut);
    if (dirty & DIRTY_MATERIAL)
        ApplyMaterial();
    ApplyStages();
    // Cleared only here, because ApplyRenderStates may have added DIRTY_MATERIAL on the way.
    dirty = 0;

    const bool blend = BlendNeeded(coloured, base, vertexCount);
    ApplyBlend(blend);
    ApplyAlphaTest(blend && ClearFragmentsKeepTarget());
    // A blended draw reads the colour beneath it, so the pending clear must be done first even if
    // the draw covers the whole target.
    if (context->ColourClearPending()) {
        if (!blend && CoversTarget(type, base, stride, indices, wide, indexCount))
            context->DropColourClear();
        else
            context->ResolveColourClear();
    }
    // Kept memory draws from its copy in a buffer object, where the pointers
    // are offsets; what the pointers were given for is still told by `base`.
    const GLuint arrays =
        context->KeptBuffer(GL_ARRAY_BUFFER, base, std::size_t(vertexCount) * std::size_t(stride), boundArrays);
    // OpenGL ties an array pointer to the buffer bound when the pointer was given. After a change
    // of buffer, or between buffer and client memory, an equal address no longer means an equal
    // pointer, so all of them are given again.
    if (arrays != arraysBuffer) {
        vertexArray = colourArray = nullptr;
        for (StageShadow& sh : stages)
            sh.coords = nullptr;
        arraysBuffer = arrays;
    }
    const std::uint8_t* at = arrays ? nullptr : base; // offsets from 0 in the buffer
    const std::uint8_t* uv = base + (coloured ? 28 : 24);
    // Every layout has positions and normals; the arrays are read at the
    // draw, so the same pointers need not be given again.
    if (!arraysOn) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        arraysOn = true;
    }
    if (base != vertexArray || stride != arrayStride) {
        glVertexPointer(3, GL_FLOAT, stride, At(at, 0));
        glNormalPointer(GL_FLOAT, stride, At(at, 12));
        vertexArray = base;
        arrayStride = stride;
    }
    // For the uncoloured layout the pointer may stay outdated, as ApplyRenderStates has switched
    // the colour array off.
    if (coloured && (base + 24 != colourArray || stride != colourStride)) {
        // 0xAARRGGBB in memory is B, G, R, A.
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, At(at, 24));
        colourArray = base + 24;
        colourStride = stride;
    }
    // Every enabled unit reads the same coordinate pair of the vertex.
    for (DWORD unit = 0; unit < MAX_TEXTURE_STAGES; ++unit) {
        StageShadow& sh = stages[unit];
        if (sh.enabled == 1 && (sh.coords != uv || sh.coordStride != stride)) {
            ClientActive(unit);
            glTexCoordPointer(2, GL_FLOAT, stride, At(at, uv - base));
            sh.coords = uv;
            sh.coordStride = stride;
        }
    }
    // D3DPT_TRIANGLELIST and unlisted types are drawn as separate triangles.
    GLenum mode = GL_TRIANGLES;
    switch (type) {
    case D3DPT_POINTLIST: mode = GL_POINTS; break;
    case D3DPT_LINELIST: mode = GL_LINES; break;
    case D3DPT_LINESTRIP: mode = GL_LINE_STRIP; break;
    case D3DPT_TRIANGLESTRIP: mode = GL_TRIANGLE_STRIP; break;
    case D3DPT_TRIANGLEFAN: mode = GL_TRIANGLE_FAN; break;
    default: break;
    }
    // For indices that are not kept this binds no buffer, which the draw below relies on: with one
    // still bound, OpenGL would take the client pointer for an offset.
    const GLuint elements =
        context->KeptBuffer(GL_ELEMENT_ARRAY_BUFFER, indices, std::size_t(indexCount) * (wide ? 4 : 2), boundElements);
    // The range is a promise to the driver that each index lies within 0 and vertexCount - 1; it
    // may fetch just those vertices, so vertexCount must be at least 1.
    context->Gl().DrawRangeElements(mode, 0, vertexCount - 1, static_cast<GLsizei>(indexCount),
                                    wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, elements ? nullptr : indices);
    return DD_OK;
}

} // namespace Platform
