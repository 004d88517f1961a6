// The render system over Direct3D 7: chooses the device and video mode,
// creates and re-creates DirectDraw, the screen buffers, the Z buffer and the
// device, sends cached states, draws, presents and reports device results.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/RenderSystem.h"
#include "engine/render/RenderSystem_D3D7Info.h"
#include "platform/ddraw/DirectDraw.h"

namespace KestrelEngine {

class Texture2D_D3D7;

class RenderSystem_D3D7 : public RenderSystem {
public:
    RenderSystem_D3D7(MessageManager* log, Config* config, Window* window, bool stencilRequested,
                      bool keepRequestedSize);
    ~RenderSystem_D3D7() override;

    void Refresh() override;
    void BeginScene() override;
    void EndScene() override;
    void SwapBuffers() override;
    void CheckVideoMode() override;
    void Reset(uint32_t flags) override;
    void DrawIndexedPrimitive(bool strip, IndexBuffer* indices, VertexBuffer* vertices,
                              uint32_t primitiveCount) override;

    VertexBuffer* CreateVertexBuffer(bool dynamic, bool colored, uint32_t vertexCount) override;
    VertexBuffer* CreateVertexBuffer(bool dynamic, bool colored, const VertexBuffer& source) override;
    VertexBuffer* CreateVertexBuffer(const VertexBuffer& source) override;
    IndexBuffer* CreateIndexBuffer(bool dynamic, uint32_t indexCount) override;
    IndexBuffer* CreateIndexBuffer(bool dynamic, const IndexBuffer& source) override;
    IndexBuffer* CreateIndexBuffer(const IndexBuffer& source) override;
    Camera* CreateCamera(int32_t projectionType) override;
    Texture2D* CreateTexture(TextureManager* manager, const std::string& key, Image* diffuse, Image* opacity,
                             bool mipMapping) override;
    Light* CreateLight(int32_t lightIndex) override;
    // Never fails toward the caller: a failure gives a white picture.
    void CaptureScreen(Image& out) override;

    void SetDefaultStates() override;
    void SetMaterial(const Color& ambient, const Color& diffuse, const Color& specular, const Color& emissive,
                     float power) override;

    // Live textures release and rebuild their surfaces around a reset.
    void AddTexture(Texture2D_D3D7* texture);
    void RemoveTexture(Texture2D_D3D7* texture);

    // Logs a failed result as "Direct3D Subsystem (" + name + "): " + its
    // description; never raises.
    void CheckResult(const char* name, Platform::HRESULT result) const;
    // The description the log shows for a result.
    static std::string GetResultText(Platform::HRESULT result);
    // The packed 0xAARRGGBB form the device takes (channels truncated).
    static Platform::D3DCOLOR PackColor(const Color& color);

    // Textures and cameras keep the field addresses so they always reach the
    // objects of the current device.
    Platform::IDirectDraw7* GetDirectDraw() const { return directDraw; }
    Platform::IDirect3DDevice7* GetDevice() const { return device; }
    Platform::IDirectDraw7** GetDirectDrawAddress() { return &directDraw; }
    Platform::IDirect3DDevice7** GetDeviceAddress() { return &device; }
    Platform::IDirectDrawSurface7* GetBackBuffer() const { return backBuffer; }
    const Platform::DDSURFACEDESC2& GetBackBufferDesc() const { return backBufferDesc; }
    DeviceInfo_D3D7* GetSelectedDeviceInfo() const;
    AdapterInfo_D3D7* GetSelectedAdapterInfo() const;
    const std::vector<Texture2D_D3D7*>& GetTextures() const { return liveTextures; }

protected:
    void UpdateProjectionMatrix() override;
    void UpdateViewMatrix() override;
    void UpdateWorldMatrix() override;
    void UpdateAmbientColor() override;
    void UpdateAlphaBlend() override;
    void UpdateBlend() override;
    void UpdateTexture(uint32_t stage) override;
    void UpdateMaxTextureAnisotropy(uint32_t stage) override;
    void UpdateTextureFilter(uint32_t stage) override;
    void UpdateTextureAdressU(uint32_t stage) override;
    void UpdateTextureAdressV(uint32_t stage) override;
    void UpdateTextureMatrix(uint32_t stage) override;
    void UpdateCullMode() override;
    void UpdateLighting() override;
    void UpdateNormalizeNormals() override;
    void UpdateZ() override;
    void UpdateZWrite() override;
    void UpdateStencil() override;

    bool GetDesktopMode(uint32_t& width, uint32_t& height, uint32_t& bitsPerPixel) const override;

private:
    struct AdapterContext;
    struct ZFormatSearch;

    void EnumerateAdapters();
    void SelectDevice(bool forceSoftware);
    void SelectVideoMode();
    // Picks a mode for the current "v_mode" or answers false.
    bool TrySelectVideoMode(DeviceInfo_D3D7& deviceInfo);
    bool CreateDevice(bool verbose);
    void CreateDeviceWithFallback(bool verbose);
    void CreateZBuffer(const DeviceInfo_D3D7& deviceInfo);
    void Release();
    void SetRenderState(const char* name, Platform::D3DRENDERSTATETYPE state, Platform::DWORD value);
    void SetStageState(const char* name, uint32_t stage, Platform::D3DTEXTURESTAGESTATETYPE type,
                       Platform::DWORD value);
    void ReleaseTextureSurfaces();
    void RestoreTextureSurfaces();

    static Platform::BOOL EnumAdapterCallback(Platform::GUID* guid, char* description, char* name, void* context);
    static Platform::HRESULT EnumDisplayModeCallback(Platform::DDSURFACEDESC2* mode, void* context);
    static Platform::HRESULT EnumDeviceCallback(char* description, char* name, Platform::D3DDEVICEDESC7* desc,
                                                void* context);
    static Platform::HRESULT EnumZBufferFormatCallback(Platform::DDPIXELFORMAT* format, void* context);
    // Wider first; equal width, taller first; equal size, deeper first.
    static bool CompareDisplayModes(const Platform::DDSURFACEDESC2& a, const Platform::DDSURFACEDESC2& b);

    Platform::IDirectDraw7* directDraw;
    Platform::IDirect3D7* direct3D;
    Platform::IDirect3DDevice7* device;
    Platform::IDirectDrawSurface7* zBuffer;
    Platform::IDirectDrawSurface7* primarySurface;
    Platform::IDirectDrawSurface7* backBuffer;
    Platform::DDSURFACEDESC2 backBufferDesc;
    std::vector<Texture2D_D3D7*> liveTextures;
};

} // namespace KestrelEngine
