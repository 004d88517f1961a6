// A Direct3D 7 device: checks every call, keeps the state it was given and
// records it; the OpenGL backing derives from it and draws. Used alone it
// is the fake's device (clears fill the render target's memory).
#pragma once

#include <atomic>
#include <initializer_list>
#include <map>
#include <vector>

#include "platform/ddraw/DDrawDriverInfo.h"
#include "platform/ddraw/DirectDraw.h"

namespace Platform {

class DDrawDriver;
class DDrawSurface;

constexpr DWORD MAX_TEXTURE_STAGES = 8;
constexpr int RENDER_STATE_COUNT = 256;
constexpr int STAGE_STATE_COUNT = 32;

struct D3DDeviceState {
    DWORD renderStates[RENDER_STATE_COUNT] = {};
    DWORD stageStates[MAX_TEXTURE_STAGES][STAGE_STATE_COUNT] = {};
    D3DMATRIX world, view, projection;
    D3DMATRIX textureTransforms[MAX_TEXTURE_STAGES];
    D3DMATERIAL7 material;
    std::map<DWORD, D3DLIGHT7> lights;
    std::map<DWORD, bool> lightEnabled;
    DDrawSurface* textures[MAX_TEXTURE_STAGES] = {};
    D3DVIEWPORT7 viewport;
};

class D3DDevice : public IDirect3DDevice7 {
public:
    D3DDevice(DDrawDriver* driver, const D3DDeviceInfo& info, DDrawSurface* target, HWND window);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetCaps(D3DDEVICEDESC7* out) override;
    HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, void* context) override;
    HRESULT SetViewport(D3DVIEWPORT7* viewport) override;
    HRESULT SetRenderTarget(IDirectDrawSurface7* target, DWORD flags) override;
    HRESULT Clear(DWORD rectCount, D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) override;
    HRESULT SetMaterial(D3DMATERIAL7* material) override;
    HRESULT SetTexture(DWORD stage, IDirectDrawSurface7* texture) override;
    HRESULT SetLight(DWORD index, D3DLIGHT7* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD vertexFormat, void* vertices, DWORD vertexCount,
                                 WORD* indices, DWORD indexCount, DWORD flags) override;
    HRESULT DrawIndexedPrimitive32(D3DPRIMITIVETYPE type, DWORD vertexFormat, void* vertices, DWORD vertexCount,
                                   DWORD* indices, DWORD indexCount, DWORD flags) override;

    const D3DDeviceState& State() const { return state; }
    DDrawSurface* Target() const { return target; }
    const D3DDeviceInfo& Info() const { return info; }

protected:
    ~D3DDevice() override;

    // Hooks of the backing. Dirty marks say what changed since the last draw.
    enum Dirty : unsigned {
        DIRTY_RENDER = 1,
        DIRTY_STAGES = 2,
        DIRTY_TRANSFORMS = 4,
        DIRTY_MATERIAL = 8,
        DIRTY_LIGHTS = 16,
        DIRTY_VIEWPORT = 32,
        DIRTY_TARGET = 64,
        DIRTY_ALL = 127,
    };
    virtual void Changed(unsigned) { }
    virtual HRESULT DoClear(const std::vector<D3DRECT>& rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil);
    virtual HRESULT DoBeginScene() { return DD_OK; }
    virtual HRESULT DoEndScene() { return DD_OK; }
    virtual HRESULT DoDraw(D3DPRIMITIVETYPE, DWORD, const void*, DWORD, const void*, bool, DWORD) { return DD_OK; }

    DDrawDriver* driver;
    D3DDeviceInfo info;
    D3DDeviceState state;
    DDrawSurface* target;
    HWND window;
    bool inScene = false;

private:
    // The indices last checked, and the largest of them.
    const void* checkedIndices = nullptr;
    bool checkedWide = false;
    DWORD checkedCount = 0;
    std::uint64_t checkedGeneration = 0;
    std::uint32_t checkedLargest = 0;

    // Braced lists, so nothing is built on the heap when the log is off.
    void Record(const char* name, std::initializer_list<std::int64_t> args, HRESULT result,
                std::initializer_list<float> values = {}, std::vector<std::uint32_t> data = {});
    void Record(const char* name, std::initializer_list<std::int64_t> args, HRESULT result, std::vector<float> values,
                std::vector<std::uint32_t> data = {});
    // The largest of the indices, scanned again only when the memory, its
    // width or count differ from the last draw's or NoteIndicesChanged ran.
    std::uint32_t LargestIndex(const void* indices, bool wide, DWORD indexCount);
    HRESULT Draw(const char* name, D3DPRIMITIVETYPE type, DWORD vertexFormat, void* vertices, DWORD vertexCount,
                 const void* indices, bool wide, DWORD indexCount, DWORD flags);
    void SetDefaults();

    std::atomic<ULONG> refs{1};
};

} // namespace Platform
