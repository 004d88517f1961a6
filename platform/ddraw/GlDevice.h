// The OpenGL backing's Direct3D device: maps the fixed-function state of
// Direct3D 7 onto compatibility-profile OpenGL (ARB texture combine for the
// stages) and draws indexed triangles from client memory into the back
// buffer's framebuffer object. Main thread only.
#pragma once

#include <initializer_list>

#include "platform/ddraw/D3DDevice.h"
#include "platform/ddraw/GlFunctions.h"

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
    };

    bool Prepare();
    bool StatesDiffer(std::initializer_list<int> states) const;
    void Remember(std::initializer_list<int> states);
    void ApplyViewport();
    void ApplyTransforms();
    void ApplyLights();
    void ApplyMaterial();
    void ApplyRenderStates(bool coloured);
    void ApplyStages();
    void ApplyStage(DWORD unit, DDrawSurface* texture);
    void Active(DWORD unit);

    GlContext* context;
    unsigned dirty = DIRTY_ALL;
    DWORD applied[RENDER_STATE_COUNT];
    int appliedHasZ = -1, appliedHasStencil = -1, appliedColoured = -1;
    int activeUnit = -1;
    StageShadow stages[MAX_TEXTURE_STAGES];
};

} // namespace Platform
