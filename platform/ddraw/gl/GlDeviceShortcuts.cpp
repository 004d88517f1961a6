// Work a draw can leave out without changing a pixel: blending of fragments
// that all come out opaque, blending of the ones that come out clear, and the
// colour clear of a frame whose first draw writes every pixel anyway. On a
// software renderer each costs a read of the target; an alpha test lets it
// skip whole blocks of clear fragments, as the empty parts of a picture.
#include <algorithm>

#include "platform/ddraw/DDrawSurface.h"
#include "platform/ddraw/gl/GlContext.h"
#include "platform/ddraw/gl/GlDevice.h"

namespace Platform {

namespace {

constexpr DWORD BOTH_SOURCE_ALPHA = 12;
constexpr DWORD COMPLEMENT = 0x10;
constexpr GLsizei COLOUR_OFFSET = 24;

struct Point {
    float x, y;
};

float Cross(Point o, Point a, Point b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Whether the polygon, given in order, is convex and holds every point.
bool HoldsAll(const Point* polygon, int count, const Point* points, int pointCount)
{
    float turn = 0;
    for (int i = 0; i < count; ++i) {
        const float c = Cross(polygon[i], polygon[(i + 1) % count], polygon[(i + 2) % count]);
        if (c == 0 || (turn != 0 && (c > 0) != (turn > 0)))
            return false;
        turn = c;
    }
    for (int p = 0; p < pointCount; ++p)
        for (int i = 0; i < count; ++i) {
            const float c = Cross(polygon[i], polygon[(i + 1) % count], points[p]);
            if (c != 0 && (c > 0) != (turn > 0))
                return false;
        }
    return true;
}

bool Passes(DWORD func, float value, float reference)
{
    switch (func) {
    case D3DCMP_ALWAYS: return true;
    case D3DCMP_LESS: return value < reference;
    case D3DCMP_LESSEQUAL: return value <= reference;
    default: return false;
    }
}

} // namespace

bool GlDevice::FragmentsOpaque(bool coloured, const std::uint8_t* vertices, DWORD vertexCount) const
{
    const DWORD* rs = state.renderStates;
    auto verticesOpaque = [&] {
        for (DWORD i = 0; i < vertexCount; ++i)
            if (vertices[i * 36 + COLOUR_OFFSET + 3] != 255)
                return false;
        return true;
    };
    // The colour entering the first stage, as ApplyRenderStates sets it up.
    bool diffuse = true;
    if (rs[D3DRENDERSTATE_LIGHTING]) {
        const bool tracked =
            coloured && rs[D3DRENDERSTATE_COLORVERTEX] && rs[D3DRENDERSTATE_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
        diffuse = tracked ? verticesOpaque() : state.material.dcvDiffuse.a >= 1.0f;
    } else if (coloured) {
        diffuse = verticesOpaque();
    }
    const bool factor = (rs[D3DRENDERSTATE_TEXTUREFACTOR] >> 24) == 255;

    // The alpha combiners as ApplyStages and ApplyStage set them.
    bool current = diffuse;
    DWORD units = std::min<DWORD>(MAX_TEXTURE_STAGES, static_cast<DWORD>(context->TextureUnits()));
    units = std::min<DWORD>(units, info.desc.wMaxSimultaneousTextures ? info.desc.wMaxSimultaneousTextures : 1);
    for (DWORD unit = 0; unit < units; ++unit) {
        const DWORD* ss = state.stageStates[unit];
        if (ss[D3DTSS_COLOROP] == D3DTOP_DISABLE)
            break;
        DDrawSurface* texture = state.textures[unit];
        if (!texture)
            continue; // the unit is off and passes the colour on
        DDrawSurface* root = texture->MipRoot();
        const bool textureOpaque = root->glOpaque && root->glUploadedVersion == root->Version();
        auto argument = [&](DWORD arg) {
            if (arg & COMPLEMENT)
                return false;
            switch (arg & 0xF) {
            case D3DTA_DIFFUSE: return diffuse;
            case D3DTA_TEXTURE: return textureOpaque;
            case D3DTA_TFACTOR: return factor;
            default: return current;
            }
        };
        const bool first = argument(ss[D3DTSS_ALPHAARG1]), second = argument(ss[D3DTSS_ALPHAARG2]);
        switch (ss[D3DTSS_ALPHAOP]) {
        case D3DTOP_DISABLE: break;
        case D3DTOP_SELECTARG1: current = first; break;
        case D3DTOP_SELECTARG2: current = second; break;
        case D3DTOP_ADD: current = first || second; break;
        default: current = first && second; break; // modulating, as the combiner is set
        }
    }
    return current;
}

bool GlDevice::BlendNeeded(bool coloured, const std::uint8_t* vertices, DWORD vertexCount) const
{
    const DWORD* rs = state.renderStates;
    if (!rs[D3DRENDERSTATE_ALPHABLENDENABLE])
        return false;
    DWORD src = rs[D3DRENDERSTATE_SRCBLEND], dst = rs[D3DRENDERSTATE_DESTBLEND];
    if (src == BOTH_SOURCE_ALPHA) {
        src = D3DBLEND_SRCALPHA;
        dst = D3DBLEND_INVSRCALPHA;
    }
    // With source alpha 1 these factors keep the source and drop the target.
    const bool keepsSource = src == D3DBLEND_ONE || src == D3DBLEND_SRCALPHA;
    const bool dropsTarget = dst == D3DBLEND_ZERO || dst == D3DBLEND_INVSRCALPHA;
    if (!keepsSource || !dropsTarget)
        return true;
    if (src == D3DBLEND_ONE && dst == D3DBLEND_ZERO)
        return false;
    return !FragmentsOpaque(coloured, vertices, vertexCount);
}

bool GlDevice::ClearFragmentsKeepTarget() const
{
    const DWORD* rs = state.renderStates;
    DWORD src = rs[D3DRENDERSTATE_SRCBLEND], dst = rs[D3DRENDERSTATE_DESTBLEND];
    if (src == BOTH_SOURCE_ALPHA) {
        src = D3DBLEND_SRCALPHA;
        dst = D3DBLEND_INVSRCALPHA;
    }
    // Alpha 0 scales the source to nothing and the target by one.
    if (src != D3DBLEND_SRCALPHA || (dst != D3DBLEND_INVSRCALPHA && dst != D3DBLEND_ONE))
        return false;
    // A dropped fragment would not write depth or stencil as a blended one does.
    DDrawSurface* z = target->AttachedZ();
    if (!z)
        return true;
    const bool depthWrite = rs[D3DRENDERSTATE_ZENABLE] != D3DZB_FALSE && rs[D3DRENDERSTATE_ZWRITEENABLE];
    const bool stencil = z->Desc().ddpfPixelFormat.dwStencilBitDepth && rs[D3DRENDERSTATE_STENCILENABLE];
    return !depthWrite && !stencil;
}

D3DMATRIX GlDevice::ClipMatrix() const
{
    D3DMATRIX m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float a = 0;
            for (int k = 0; k < 4; ++k)
                a += state.world.m[i][k] * state.view.m[k][j];
            m.m[i][j] = a;
        }
    D3DMATRIX clip;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float a = 0;
            for (int k = 0; k < 4; ++k)
                a += m.m[i][k] * state.projection.m[k][j];
            clip.m[i][j] = a;
        }
    return clip;
}

bool GlDevice::DepthTestPassesClear(const std::uint8_t* vertices, DWORD vertexCount, GLsizei stride) const
{
    const DWORD* rs = state.renderStates;
    if (rs[D3DRENDERSTATE_ZWRITEENABLE])
        return false;
    const DWORD func = rs[D3DRENDERSTATE_ZFUNC];
    if (func == D3DCMP_ALWAYS)
        return true;
    if (func != D3DCMP_LESS && func != D3DCMP_LESSEQUAL)
        return false;
    // Window depth is affine across a triangle and along its clipped
    // edges, so it stays within its corners' when every corner lies inside
    // the depth range.
    const D3DMATRIX clip = ClipMatrix();
    const D3DVIEWPORT7& vp = state.viewport;
    const float cleared = context->PendingClearDepth();
    for (DWORD v = 0; v < vertexCount; ++v) {
        const float* p = reinterpret_cast<const float*>(vertices + std::size_t(v) * std::size_t(stride));
        const float z = p[0] * clip.m[0][2] + p[1] * clip.m[1][2] + p[2] * clip.m[2][2] + clip.m[3][2];
        const float w = p[0] * clip.m[0][3] + p[1] * clip.m[1][3] + p[2] * clip.m[2][3] + clip.m[3][3];
        if (!(w > 0) || z < 0 || z > w)
            return false;
        const float depth = vp.dvMinZ + z / w * (vp.dvMaxZ - vp.dvMinZ);
        if (!Passes(func, depth + 1e-4f, cleared))
            return false;
    }
    return true;
}

bool GlDevice::CoversTarget(D3DPRIMITIVETYPE type, const std::uint8_t* vertices, GLsizei stride, const void* indices,
                            bool wide, DWORD indexCount) const
{
    const DWORD* rs = state.renderStates;
    const D3DVIEWPORT7& vp = state.viewport;
    const DWORD W = target->Width(), H = target->Height();
    if (rs[D3DRENDERSTATE_ALPHATESTENABLE] && rs[D3DRENDERSTATE_ALPHAFUNC] != D3DCMP_ALWAYS)
        return false;
    if (vp.dwX != 0 || vp.dwY != 0 || vp.dwWidth != W || vp.dwHeight != H || W == 0 || H == 0)
        return false;
    DDrawSurface* z = target->AttachedZ();
    const bool depthTest = z && rs[D3DRENDERSTATE_ZENABLE] != D3DZB_FALSE;
    const bool stencilTest = z && z->Desc().ddpfPixelFormat.dwStencilBitDepth && rs[D3DRENDERSTATE_STENCILENABLE];
    if (depthTest && !clearedDepth && rs[D3DRENDERSTATE_ZFUNC] != D3DCMP_ALWAYS)
        return false;
    if (stencilTest) {
        // Only a test that every pixel of the cleared stencil passes.
        const DWORD func = rs[D3DRENDERSTATE_STENCILFUNC], mask = rs[D3DRENDERSTATE_STENCILMASK];
        const bool equal = func == D3DCMP_EQUAL && clearedStencil &&
                           (rs[D3DRENDERSTATE_STENCILREF] & mask & 0xFF) == (clearedStencilValue & mask & 0xFF);
        if (func != D3DCMP_ALWAYS && !equal)
            return false;
    }

    // At most two triangles: a quad over the screen, as a picture is drawn.
    int triangles = 0;
    if (type == D3DPT_TRIANGLELIST && indexCount % 3 == 0)
        triangles = static_cast<int>(indexCount / 3);
    else if ((type == D3DPT_TRIANGLESTRIP || type == D3DPT_TRIANGLEFAN) && indexCount >= 3)
        triangles = static_cast<int>(indexCount - 2);
    if (triangles < 1 || triangles > 2)
        return false;
    auto index = [&](DWORD i) -> DWORD {
        return wide ? static_cast<const DWORD*>(indices)[i] : static_cast<const WORD*>(indices)[i];
    };
    DWORD corners[2][3];
    for (int t = 0; t < triangles; ++t) {
        const DWORD k = static_cast<DWORD>(t);
        if (type == D3DPT_TRIANGLELIST)
            corners[t][0] = index(3 * k), corners[t][1] = index(3 * k + 1), corners[t][2] = index(3 * k + 2);
        else if (type == D3DPT_TRIANGLESTRIP)
            corners[t][0] = index(k), corners[t][1] = index(k + 1), corners[t][2] = index(k + 2);
        else
            corners[t][0] = index(0), corners[t][1] = index(k + 1), corners[t][2] = index(k + 2);
    }

    // Into normalised device coordinates, as the fixed-function pipeline
    // would: nothing may reach behind the eye or past the depth range.
    const D3DMATRIX clip = ClipMatrix();
    Point screen[2][3];
    const DWORD cull = rs[D3DRENDERSTATE_CULLMODE];
    for (int t = 0; t < triangles; ++t) {
        for (int c = 0; c < 3; ++c) {
            const float* p = reinterpret_cast<const float*>(vertices + std::size_t(corners[t][c]) * stride);
            float out[4];
            for (int j = 0; j < 4; ++j)
                out[j] = p[0] * clip.m[0][j] + p[1] * clip.m[1][j] + p[2] * clip.m[2][j] + clip.m[3][j];
            if (!(out[3] > 0) || out[2] < 0 || out[2] > out[3])
                return false;
            const float depth = vp.dvMinZ + out[2] / out[3] * (vp.dvMaxZ - vp.dvMinZ);
            if (depthTest && !Passes(rs[D3DRENDERSTATE_ZFUNC], depth + 1e-4f, clearedDepthValue))
                return false;
            screen[t][c] = {out[0] / out[3], out[1] / out[3]};
        }
        // Culled triangles draw nothing. Device y is up, as in OpenGL, and
        // D3DCULL_CW keeps the counter-clockwise ones (see ApplyRenderStates).
        const float area = Cross(screen[t][0], screen[t][1], screen[t][2]);
        if (area == 0 || (cull == D3DCULL_CW && area < 0) || (cull == D3DCULL_CCW && area > 0))
            return false;
    }

    // The pixel centres at the corners of the target.
    const float dx = 1.0f / float(W), dy = 1.0f / float(H);
    const Point rect[4] = {{-1 + dx, -1 + dy}, {1 - dx, -1 + dy}, {1 - dx, 1 - dy}, {-1 + dx, 1 - dy}};
    for (int t = 0; t < triangles; ++t)
        if (HoldsAll(screen[t], 3, rect, 4))
            return true;
    if (triangles < 2)
        return false;
    // Two triangles on either side of a shared edge make one quad.
    for (int a = 0; a < 3; ++a) {
        const DWORD p = corners[0][(a + 1) % 3], q = corners[0][(a + 2) % 3];
        for (int b = 0; b < 3; ++b) {
            const DWORD r = corners[1][(b + 1) % 3], s = corners[1][(b + 2) % 3];
            if (!((p == r && q == s) || (p == s && q == r)))
                continue;
            const Point quad[4] = {screen[0][a], screen[0][(a + 1) % 3], screen[1][b], screen[0][(a + 2) % 3]};
            return HoldsAll(quad, 4, rect, 4);
        }
    }
    return false;
}

} // namespace Platform
