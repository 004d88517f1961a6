// The OpenGL backing's Direct3D device: maps the fixed-function state of
// Direct3D 7 onto compatibility-profile OpenGL (ARB texture combine for the
// stages) and draws indexed triangles from client memory into the back
// buffer's framebuffer object. Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/ddraw/D3DDevice.h"
#include "platform/ddraw/gl/GlFunctions.h"

namespace Platform {

class GlContext;

class GlDevice : public D3DDevice {
public:
    GlDevice(DDrawDriver* driver, GlContext* context, const D3DDeviceInfo& info, DDrawSurface* target, HWND window);

    // The OpenGL state no longer matches what this device last set.
    void ForgetGlState();

protected:
    void Changed(unsigned bits) override { dirty |= bits; }
    HRESULT DoClear(const std::vector<D3DRECT>& rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT DoBeginScene() override;
    HRESULT DoDraw(D3DPRIMITIVETYPE type, DWORD vertexFormat, const void* vertices, DWORD vertexCount,
                   const void* indices, bool wide, DWORD indexCount) override;

private:
    struct StageShadow {
        int enabled = -1; // -1: unknown
        GLuint texture = 0;
        DWORD combine[7] = {};
        bool combineValid = false;
        D3DMATRIX matrix;
        DWORD transformFlags = 0xFFFFFFFFu;
        const void* coords = nullptr; // the coordinate array last given
        GLsizei coordStride = 0;
    };

    bool Prepare();
    bool StatesDiffer(std::initializer_list<int> states) const;
    void Remember(std::initializer_list<int> states);
    void ApplyViewport();
    void ApplyTransforms();
    void ApplyLights();
    void ApplyMaterial();
    void ApplyRenderStates(bool coloured, bool depthTestLeftOut);
    void ApplyBlend(bool on);
    // Whether every fragment of the draw comes out with alpha 1.
    bool FragmentsOpaque(bool coloured, const std::uint8_t* vertices, DWORD vertexCount) const;
    // Blending changes nothing when the factors keep an opaque source.
    bool BlendNeeded(bool coloured, const std::uint8_t* vertices, DWORD vertexCount) const;
    // Whether a fragment of alpha 0 leaves the target as it was: blended
    // by its alpha onto the target, writing no depth or stencil.
    bool ClearFragmentsKeepTarget() const;
    // Whether the depth test, writing nothing, passes every fragment of the
    // draw against the depth clear held back.
    bool DepthTestPassesClear(const std::uint8_t* vertices, DWORD vertexCount, GLsizei stride) const;
    // World, view and projection in one.
    D3DMATRIX ClipMatrix() const;
    // The device's alpha test, or, where `dropClear` and the device has none,
    // one that drops fragments of alpha 0 before they are blended.
    void ApplyAlphaTest(bool dropClear);
    // Whether the draw (blending off) writes every pixel of the target, so
    // that a colour clear before it is needless.
    bool CoversTarget(D3DPRIMITIVETYPE type, const std::uint8_t* vertices, GLsizei stride, const void* indices,
                      bool wide, DWORD indexCount) const;
    void ApplyStages();
    void ApplyStage(DWORD unit, DDrawSurface* texture);
    void Active(DWORD unit);
    void ClientActive(DWORD unit);
    void MatrixMode(GLenum mode);

    GlContext* context;
    unsigned dirty = DIRTY_ALL;
    DWORD applied[RENDER_STATE_COUNT];
    int appliedHasZ = -1, appliedHasStencil = -1, appliedColoured = -1, appliedBlend = -1, appliedAlphaTest = -1;
    DWORD appliedAlphaFunc = 0, appliedAlphaRef = 0;
    int appliedDepthTestLeftOut = -1;
    // What the clear that left a colour clear pending did to depth and
    // stencil; valid while the context holds that clear back.
    bool clearedDepth = false, clearedStencil = false;
    float clearedDepthValue = 1;
    DWORD clearedStencilValue = 0;
    int activeUnit = -1, clientUnit = -1;
    StageShadow stages[MAX_TEXTURE_STAGES];

    // What OpenGL holds besides the render states; "valid" false: unknown.
    GLenum matrixMode = 0;
    bool arraysOn = false;             // vertex and normal arrays
    const void* vertexArray = nullptr; // the pointers last given
    const void* colourArray = nullptr;
    GLsizei arrayStride = 0, colourStride = 0; // 0: unknown
    // Buffer objects bound for arrays and indices (~0u: unknown), and the
    // one the array pointers were given in.
    GLuint boundArrays = ~0u, boundElements = ~0u, arraysBuffer = ~0u;
    bool projectionValid = false, modelViewValid = false;
    D3DMATRIX appliedProjection, appliedWorld, appliedView;
    bool viewportValid = false;
    D3DVIEWPORT7 appliedViewport;
    DWORD appliedTargetHeight = 0;
    bool materialValid = false;
    D3DMATERIAL7 appliedMaterial;
    DWORD appliedMaterialSpecular = 0;
    int appliedLightCount = -1;
    D3DLIGHT7 appliedLights[8];
    D3DMATRIX appliedLightView;
    bool clearValuesValid = false;
    D3DCOLOR appliedClearColour = 0;
    float appliedClearZ = 0;
    DWORD appliedClearStencil = 0;
};

} // namespace Platform
