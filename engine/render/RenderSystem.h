// The engine's device-independent drawing service: the enumerated adapters,
// devices and modes, the device-state flags, and the render-state cache that
// keeps unchanged states away from the device.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4.h"
#include "engine/render/RenderDeviceInfo.h"
#include "engine/render/RenderStates.h"

namespace KestrelEngine {

class Camera;
class Config;
class Image;
class IndexBuffer;
class Light;
class MessageManager;
class Texture2D;
class TextureManager;
class VertexBuffer;
class Window;
struct EngineVariables;

class RenderSystem {
public:
    // Clear flag bits.
    static constexpr uint32_t CLEAR_TARGET = 1;
    static constexpr uint32_t CLEAR_ZBUFFER = 2;
    // Reset flag bits.
    static constexpr uint32_t RESET_DEVICE = 1;
    static constexpr uint32_t RESET_TEXTURES = 2;

    RenderSystem(MessageManager* log, Config* config, Window* window, bool stencilRequested, bool keepRequestedSize);
    virtual ~RenderSystem();

    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // Once per frame before drawing: clamps "r_texture_anisotropy".
    virtual void Refresh();
    virtual void BeginScene();
    virtual void EndScene();
    virtual void SwapBuffers();
    // Sets needs reset when "v_mode" / "v_fullscreen" differ from the active mode.
    virtual void CheckVideoMode();
    // Bit 0 makes the device ready, bit 1 ends the texture restore.
    virtual void Reset(uint32_t flags);
    virtual void DrawIndexedPrimitive(bool strip, IndexBuffer* indices, VertexBuffer* vertices,
                                      uint32_t primitiveCount);

    // Factories: the caller owns what they return.
    virtual VertexBuffer* CreateVertexBuffer(bool dynamic, bool colored, uint32_t vertexCount) = 0;
    // Converts between the coloured and plain layouts.
    virtual VertexBuffer* CreateVertexBuffer(bool dynamic, bool colored, const VertexBuffer& source) = 0;
    virtual VertexBuffer* CreateVertexBuffer(const VertexBuffer& source) = 0;
    virtual IndexBuffer* CreateIndexBuffer(bool dynamic, uint32_t indexCount) = 0;
    virtual IndexBuffer* CreateIndexBuffer(bool dynamic, const IndexBuffer& source) = 0;
    virtual IndexBuffer* CreateIndexBuffer(const IndexBuffer& source) = 0;
    virtual Camera* CreateCamera(int32_t projectionType) = 0;
    // The images stay the caller's.
    virtual Texture2D* CreateTexture(TextureManager* manager, const std::string& key, Image* diffuse, Image* opacity,
                                     bool mipMapping) = 0;
    virtual Light* CreateLight(int32_t lightIndex) = 0;
    virtual void CaptureScreen(Image& out) = 0;

    // Sizes the caches and sends the defaults; once, after the device exists.
    void CreateStateCache();
    // Sends every default state even where the cache already holds it.
    virtual void SetDefaultStates();
    virtual void SetMaterial(const Color& ambient, const Color& diffuse, const Color& specular, const Color& emissive,
                             float power) = 0;

    // Cached setters: a value equal to the cached one (floats within 0.0001)
    // costs nothing.
    void SetViewMatrix(const Matrix4& matrix);
    void SetWorldMatrix(const Matrix4& matrix);
    void SetAmbientColor(const Color& color);
    void SetAlphaBlend(bool enable);
    // Either factor differing sends both.
    void SetBlend(BlendFactor source, BlendFactor destination);
    void SetTexture(uint32_t stage, Texture2D* texture);
    void SetTextureFilter(uint32_t stage, TextureFilter filter);
    void SetTextureAddressU(uint32_t stage, TextureAddress address);
    void SetTextureAddressV(uint32_t stage, TextureAddress address);
    void SetTextureTransform(uint32_t stage, float scaleU, float scaleV, float offsetU, float offsetV);
    void SetCullMode(CullMode mode);
    void SetLighting(bool enable);
    void SetNormalizeNormals(bool enable);
    void SetZ(bool enable);
    void SetZWrite(bool enable);
    void SetStencil(bool enable);

    // A texture about to be destroyed leaves every stage that holds it, so a
    // later texture at the same address is bound anew.
    void ForgetTexture(const Texture2D* texture);

    bool IsDeviceReady() const { return deviceReady; }
    bool NeedsReset() const { return needsReset; }
    bool NeedsTextureRestore() const { return needsTextureRestore; }
    uint32_t GetTextureUnitCount() const { return textureUnitCount; }
    bool HasStencilBuffer() const { return hasStencilBuffer; }
    uint32_t GetMaxTextureWidth() const { return maxTextureWidth; }
    uint32_t GetMaxTextureHeight() const { return maxTextureHeight; }
    int32_t GetMaxAnisotropy() const { return maxAnisotropy; }
    EngineVariables* GetVideoSettings() const { return videoSettings; }
    uint32_t GetClearFlags() const { return clearFlags; }
    const Color& GetClearColor() const { return clearColor; }

    const std::vector<std::unique_ptr<AdapterInfo>>& GetAdapters() const { return adapters; }
    AdapterInfo* GetSelectedAdapter() const { return selectedAdapter; }
    DeviceInfo* GetSelectedDevice() const;
    // Selected adapter -> device -> mode, or null.
    ModeInfo* GetActiveMode() const;

    // The cached values, as last sent.
    const Matrix4& GetProjectionMatrix() const { return projectionMatrix; }
    const Matrix4& GetViewMatrix() const { return viewMatrix; }
    const Matrix4& GetWorldMatrix() const { return worldMatrix; }
    Texture2D* GetTexture(uint32_t stage) const;

protected:
    virtual void UpdateProjectionMatrix() = 0;
    virtual void UpdateViewMatrix() = 0;
    virtual void UpdateWorldMatrix() = 0;
    virtual void UpdateAmbientColor() = 0;
    virtual void UpdateAlphaBlend() = 0;
    virtual void UpdateBlend() = 0;
    virtual void UpdateTexture(uint32_t stage) = 0;
    virtual void UpdateMaxTextureAnisotropy(uint32_t stage) = 0;
    virtual void UpdateTextureFilter(uint32_t stage) = 0;
    virtual void UpdateTextureAdressU(uint32_t stage) = 0;
    virtual void UpdateTextureAdressV(uint32_t stage) = 0;
    virtual void UpdateTextureMatrix(uint32_t stage) = 0;
    virtual void UpdateCullMode() = 0;
    virtual void UpdateLighting() = 0;
    virtual void UpdateNormalizeNormals() = 0;
    virtual void UpdateZ() = 0;
    virtual void UpdateZWrite() = 0;
    virtual void UpdateStencil() = 0;

    // The desktop mode that "v_mode" "desktop" stands for; false when unknown.
    virtual bool GetDesktopMode(uint32_t& width, uint32_t& height, uint32_t& bitsPerPixel) const;
    // Requested mode from "v_mode" ("desktop" resolved) and the fullscreen
    // wish that goes with it.
    void GetRequestedMode(uint32_t& width, uint32_t& height, uint32_t& bitsPerPixel, bool& fullscreen) const;
    // Gives every per-stage cache one entry per texture unit; entries beyond
    // the old size start cleared. Run after every device creation.
    void ResizeStateCache();

    MessageManager* log;
    Config* config;
    Window* window;
    EngineVariables* videoSettings;
    std::vector<std::unique_ptr<AdapterInfo>> adapters;
    AdapterInfo* selectedAdapter;
    bool stencilRequested;
    bool hasStencilBuffer;
    bool keepRequestedSize;
    uint32_t clearFlags;
    Color clearColor;
    uint32_t maxTextureWidth;
    uint32_t maxTextureHeight;
    uint32_t textureUnitCount;
    int32_t maxAnisotropy;
    bool deviceReady;
    bool needsReset;
    bool needsTextureRestore;
    bool force;
    // Every cached setter sends while the defaults are forced, or while the
    // cache is switched off ("r_use_state_caching" 0) so that a fault in its
    // delta checks shows.
    bool Uncached() const;

    // The cache, in the order the states are listed.
    Matrix4 projectionMatrix;
    Matrix4 viewMatrix;
    Matrix4 worldMatrix;
    Color ambientColor;
    bool alphaBlend;
    BlendFactor sourceBlend;
    BlendFactor destinationBlend;
    std::vector<Texture2D*> textures;
    std::vector<int32_t> maxTextureAnisotropy;
    std::vector<TextureFilter> textureFilter;
    std::vector<TextureAddress> textureAddressU;
    std::vector<TextureAddress> textureAddressV;
    std::vector<std::array<float, 4>> textureTransform; // scale U, scale V, offset U, offset V
    CullMode cullMode;
    bool lighting;
    bool normalizeNormals;
    bool zTest;
    bool zWrite;
    bool stencil;
};

} // namespace KestrelEngine
