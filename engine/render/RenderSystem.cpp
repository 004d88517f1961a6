/*
 * Filters state changes on their way to the device: a setter returns if the new value matches the
 * cached one, and otherwise stores it and calls the backend's Update method. Those methods receive
 * at most a stage number, so the value has to be in the cache before the call. The rest works out
 * the wanted video mode, flags a reset when the active one differs and limits anisotropy. The
 * per-stage caches stay empty until the texture unit count is known and they are sized; until then
 * the stage setters do nothing.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "engine/core/MathTolerance.h"
#include "engine/core/StringUtils.h"
#include "engine/core/VideoMode.h"

namespace KestrelEngine {

// The settings pointer leads into the config object, which must outlive the render system.
RenderSystem::RenderSystem(MessageManager* log_, Config* config_, Window* window_, bool stencilRequested_,
                           bool keepRequestedSize_)
    : log(log_), config(config_), window(window_), videoSettings(&config_->GetEngineVariables()),
      selectedAdapter(nullptr), stencilRequested(stencilRequested_), hasStencilBuffer(false),
      keepRequestedSize(keepRequestedSize_), clearFlags(CLEAR_TARGET | CLEAR_ZBUFFER),
      clearColor(0.0f, 0.0f, 0.0f, 1.0f), maxTextureWidth(0), maxTextureHeight(0), textureUnitCount(0),
      maxAnisotropy(0), deviceReady(false), needsReset(false), needsTextureRestore(false), force(false),
      ambientColor(0.0f, 0.0f, 0.0f, 0.0f), alphaBlend(false), sourceBlend(BlendFactor::Zero),
      destinationBlend(BlendFactor::Zero), cullMode(CullMode::None), lighting(false), normalizeNormals(false),
      zTest(false), zWrite(false), stencil(false)
{ }

RenderSystem::~RenderSystem() = default;

DeviceInfo* RenderSystem::GetSelectedDevice() const
{
    return selectedAdapter != nullptr ? selectedAdapter->selectedDevice : nullptr;
}

// Null if the adapter, its device or the device's mode has not been selected.
ModeInfo* RenderSystem::GetActiveMode() const
{
    DeviceInfo* device = GetSelectedDevice();
    return device != nullptr ? device->selectedMode : nullptr;
}

Texture2D* RenderSystem::GetTexture(uint32_t stage) const
{
    return stage < textures.size() ? textures[stage] : nullptr;
}

void RenderSystem::Refresh()
{
    int32_t a = videoSettings->r_texture_anisotropy;
    a = std::min(a, maxAnisotropy);
    // Applied after the upper limit so that a device maximum of 0 still gives 1. A setting of 16
    // on a device that allows 8 becomes 8.
    if (a < 1) {
        a = 1;
    }
    // Written back so the console and the saved file show what is used.
    videoSettings->r_texture_anisotropy = a;
    for (uint32_t stage = 0; stage < maxTextureAnisotropy.size(); ++stage) {
        if (Uncached() || maxTextureAnisotropy[stage] != a) {
            maxTextureAnisotropy[stage] = a;
            UpdateMaxTextureAnisotropy(stage);
        }
    }
}

void RenderSystem::BeginScene()
{ }

void RenderSystem::EndScene()
{ }

void RenderSystem::SwapBuffers()
{ }

// Leaves the outputs alone, so with this base version GetRequestedMode goes on to parse the text
// itself.
bool RenderSystem::GetDesktopMode(uint32_t&, uint32_t&, uint32_t&) const
{
    return false;
}

void RenderSystem::GetRequestedMode(uint32_t& width, uint32_t& height, uint32_t& bitsPerPixel, bool& fullscreen) const
{
    fullscreen = videoSettings->v_fullscreen;
    // Matches in any letter case. When the desktop size is known, fullscreen is forced on whatever
    // "v_fullscreen" says.
    if (ToLowerAscii(videoSettings->v_mode) == "desktop" && GetDesktopMode(width, height, bitsPerPixel)) {
        fullscreen = true;
        return;
    }
    ParseVideoMode(videoSettings->v_mode, &width, &height, &bitsPerPixel);
}

void RenderSystem::CheckVideoMode()
{
    uint32_t width = 0, height = 0, bitsPerPixel = 0;
    bool fullscreen = false;
    GetRequestedMode(width, height, bitsPerPixel, fullscreen);
    const DeviceInfo* device = GetSelectedDevice();
    const ModeInfo* mode = GetActiveMode();
    // A missing device or mode counts as a difference, and testing for it first protects the
    // dereferences after it. The flag is only raised here; Reset with RESET_DEVICE lowers it.
    if (device == nullptr || mode == nullptr || fullscreen != device->fullscreen || height != mode->height ||
        width != mode->width || bitsPerPixel != mode->bitsPerPixel) {
        needsReset = true;
    }
}

// The two bits are independent, so a value of 3 does both. Only the flags change here; no cached
// state is sent again.
void RenderSystem::Reset(uint32_t flags)
{
    if (flags & RESET_DEVICE) {
        needsReset = false;
        deviceReady = true;
    }
    if (flags & RESET_TEXTURES) {
        needsTextureRestore = false;
    }
}

void RenderSystem::DrawIndexedPrimitive(bool, IndexBuffer*, VertexBuffer*, uint32_t)
{ }

// Existing entries survive: going from 2 units to 4 keeps stages 0 and 1 and gives stages 2 and 3
// the start values below.
void RenderSystem::ResizeStateCache()
{
    textures.resize(textureUnitCount, nullptr);
    // Refresh never settles on less than 1, so a new stage's 0 always counts as changed there and
    // gets sent.
    maxTextureAnisotropy.resize(textureUnitCount, 0);
    textureFilter.resize(textureUnitCount, TextureFilter::Point);
    textureAddressU.resize(textureUnitCount, TextureAddress::Clamp);
    textureAddressV.resize(textureUnitCount, TextureAddress::Clamp);
    textureTransform.resize(textureUnitCount, std::array<float, 4>{0.0f, 0.0f, 0.0f, 0.0f});
}

// Clearing first makes the resize build every entry from its start value instead of keeping old
// ones. The texture unit count must be set beforehand, or no stage gets an entry.
void RenderSystem::CreateStateCache()
{
    textures.clear();
    maxTextureAnisotropy.clear();
    textureFilter.clear();
    textureAddressU.clear();
    textureAddressV.clear();
    textureTransform.clear();
    ResizeStateCache();
    deviceReady = true;
    SetDefaultStates();
}

bool RenderSystem::Uncached() const
{
    return force || !videoSettings->r_use_state_caching;
}

void RenderSystem::SetDefaultStates()
{
    // The material has no cache here, so it needs no forcing.
    SetMaterial(Color(0.6f, 0.6f, 0.6f, 1.0f), Color(1.0f, 1.0f, 1.0f, 1.0f), Color(0.0f, 0.0f, 0.0f, 0.0f),
                Color(0.0f, 0.0f, 0.0f, 1.0f), 0.0f);
    // Without this, SetAlphaBlend(false) would match the false set by the constructor and the
    // device would never be told.
    force = true;
    SetViewMatrix(Matrix4::MakeIdentity());
    SetWorldMatrix(Matrix4::MakeIdentity());
    SetAmbientColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
    SetAlphaBlend(false);
    SetBlend(BlendFactor::Zero, BlendFactor::Zero);
    for (uint32_t stage = 0; stage < textures.size(); ++stage) {
        SetTexture(stage, nullptr);
        // Anisotropy has no setter, so the cache and the device are updated by hand. The next
        // Refresh replaces the 1 with the configured value if that is higher.
        maxTextureAnisotropy[stage] = 1;
        UpdateMaxTextureAnisotropy(stage);
        SetTextureFilter(stage, TextureFilter::Linear);
        SetTextureAddressU(stage, TextureAddress::Wrap);
        SetTextureAddressV(stage, TextureAddress::Wrap);
        SetTextureTransform(stage, 1.0f, 1.0f, 0.0f, 0.0f);
    }
    SetCullMode(CullMode::None);
    SetLighting(false);
    SetNormalizeNormals(false);
    SetZ(false);
    // Depth writes are cached apart from the depth test, so they default to on while the test is
    // off.
    SetZWrite(true);
    SetStencil(false);
    force = false;
}

void RenderSystem::SetViewMatrix(const Matrix4& matrix)
{
    if (!Uncached() && viewMatrix == matrix) {
        return;
    }
    viewMatrix = matrix;
    UpdateViewMatrix();
}

void RenderSystem::SetWorldMatrix(const Matrix4& matrix)
{
    if (!Uncached() && worldMatrix == matrix) {
        return;
    }
    worldMatrix = matrix;
    UpdateWorldMatrix();
}

void RenderSystem::SetAmbientColor(const Color& color)
{
    if (!Uncached() && !(ambientColor != color)) {
        return;
    }
    ambientColor = color;
    UpdateAmbientColor();
}

void RenderSystem::SetAlphaBlend(bool enable)
{
    if (!Uncached() && alphaBlend == enable) {
        return;
    }
    alphaBlend = enable;
    UpdateAlphaBlend();
}

void RenderSystem::SetBlend(BlendFactor source, BlendFactor destination)
{
    if (!Uncached() && sourceBlend == source && destinationBlend == destination) {
        return;
    }
    sourceBlend = source;
    destinationBlend = destination;
    UpdateBlend();
}

// Stages at or above the unit count are the caller's mistake; they are
// dropped rather than written past the cache.
void RenderSystem::SetTexture(uint32_t stage, Texture2D* texture)
{
    // The bound is tested first so the cache is never read past its end. Only addresses are
    // compared, so new contents in the same texture object do not trigger an update.
    if (stage >= textures.size() || (!Uncached() && textures[stage] == texture)) {
        return;
    }
    textures[stage] = texture;
    UpdateTexture(stage);
}

void RenderSystem::SetTextureFilter(uint32_t stage, TextureFilter filter)
{
    if (stage >= textureFilter.size() || (!Uncached() && textureFilter[stage] == filter)) {
        return;
    }
    textureFilter[stage] = filter;
    UpdateTextureFilter(stage);
}

void RenderSystem::SetTextureAddressU(uint32_t stage, TextureAddress address)
{
    if (stage >= textureAddressU.size() || (!Uncached() && textureAddressU[stage] == address)) {
        return;
    }
    textureAddressU[stage] = address;
    UpdateTextureAdressU(stage);
}

void RenderSystem::SetTextureAddressV(uint32_t stage, TextureAddress address)
{
    if (stage >= textureAddressV.size() || (!Uncached() && textureAddressV[stage] == address)) {
        return;
    }
    textureAddressV[stage] = address;
    UpdateTextureAdressV(stage);
}

void RenderSystem::SetTextureTransform(uint32_t stage, float scaleU, float scaleV, float offsetU, float offsetV)
{
    if (stage >= textureTransform.size()) {
        return;
    }
    // Taken only after the bound check, since the reference must point to an existing entry.
    std::array<float, 4>& cached = textureTransform[stage];
    // Compares with the last values sent, not the last ones asked for, so slow drift is not lost.
    // With a tolerance of 0.0001 and 0.5 cached, an offset of 0.50005 is skipped and 0.5 stays
    // cached; a following 0.50012 is then sent.
    if (!Uncached() && !DiffersBeyondTolerance(cached[0], scaleU) && !DiffersBeyondTolerance(cached[1], scaleV) &&
        !DiffersBeyondTolerance(cached[2], offsetU) && !DiffersBeyondTolerance(cached[3], offsetV)) {
        return;
    }
    // One component out of tolerance replaces all four, because they go to the device as a single
    // matrix.
    cached = {scaleU, scaleV, offsetU, offsetV};
    UpdateTextureMatrix(stage);
}

void RenderSystem::SetCullMode(CullMode mode)
{
    if (!Uncached() && cullMode == mode) {
        return;
    }
    cullMode = mode;
    UpdateCullMode();
}

// LightManager::EnableLighting ends up here, so switching lighting to the state it already has
// costs no device call.
void RenderSystem::SetLighting(bool enable)
{
    if (!Uncached() && lighting == enable) {
        return;
    }
    lighting = enable;
    UpdateLighting();
}

void RenderSystem::SetNormalizeNormals(bool enable)
{
    if (!Uncached() && normalizeNormals == enable) {
        return;
    }
    normalizeNormals = enable;
    UpdateNormalizeNormals();
}

void RenderSystem::SetZ(bool enable)
{
    if (!Uncached() && zTest == enable) {
        return;
    }
    zTest = enable;
    UpdateZ();
}

void RenderSystem::SetZWrite(bool enable)
{
    if (!Uncached() && zWrite == enable) {
        return;
    }
    zWrite = enable;
    UpdateZWrite();
}

void RenderSystem::SetStencil(bool enable)
{
    if (!Uncached() && stencil == enable) {
        return;
    }
    stencil = enable;
    UpdateStencil();
}

// Bypasses the cache comparison: a stage holding the texture is emptied and updated at once, even
// with caching on. Call it while the texture is still alive.
void RenderSystem::ForgetTexture(const Texture2D* texture)
{
    if (texture == nullptr) {
        return;
    }
    // The scan does not stop at the first match because one texture can be bound to several
    // stages.
    for (uint32_t stage = 0; stage < textures.size(); ++stage) {
        if (textures[stage] == texture) {
            textures[stage] = nullptr;
            UpdateTexture(stage);
        }
    }
}

} // namespace KestrelEngine
