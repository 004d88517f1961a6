// The render-state cache and the device-state flags, over a backend that
// only records which Update... operations reached it.
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "engine/core/MessageManager.h"
#include "engine/render/IndexBuffer_D3D7.h"
#include "engine/render/VertexBuffer_D3D7.h"

using namespace KestrelEngine;

namespace {

class RecordingRenderSystem : public RenderSystem {
public:
    RecordingRenderSystem(MessageManager* log, Config* config, uint32_t units, int32_t anisotropy)
        : RenderSystem(log, config, nullptr, false, false)
    {
        // Both limits must be set before CreateStateCache, which builds the per-stage cache and
        // sends the default states through the virtual Update... methods. The call belongs in this
        // constructor's body: during the base constructor, virtual calls would not yet reach the
        // overrides below, and the map would not exist.
        textureUnitCount = units;
        maxAnisotropy = anisotropy;
        CreateStateCache();
    }

    std::map<std::string, int> sent;
    int Sent(const std::string& name) const
    {
        // Uses find rather than operator[], which would insert a zero entry and could not be
        // called from a const method. A name that was never sent counts as 0.
        auto it = sent.find(name);
        return it == sent.end() ? 0 : it->second;
    }
    // Sums every counter, so a test can show that nothing at all was sent without naming each
    // state.
    int Total() const
    {
        int n = 0;
        for (const auto& entry : sent) {
            n += entry.second;
        }
        return n;
    }

    // Test access to the protected state.
    void SetActiveMode(uint32_t width, uint32_t height, uint32_t bits, bool fullscreen)
    {
        // Builds the smallest chain the base class can follow: one adapter, its selected device,
        // and that device's selected mode. The raw selected pointers are taken before each
        // unique_ptr is moved; moving changes the owner, not the address, so they stay valid.
        auto adapter = std::make_unique<AdapterInfo>();
        auto device = std::make_unique<DeviceInfo>();
        auto mode = std::make_unique<ModeInfo>();
        mode->width = width;
        mode->height = height;
        mode->bitsPerPixel = bits;
        device->selectedMode = mode.get();
        device->fullscreen = fullscreen;
        device->modes.push_back(std::move(mode));
        adapter->selectedDevice = device.get();
        adapter->devices.push_back(std::move(device));
        selectedAdapter = adapter.get();
        // Destroys any adapters left from an earlier call. selectedAdapter already points at the
        // new one, which the local unique_ptr still owns until the push_back.
        adapters.clear();
        adapters.push_back(std::move(adapter));
    }
    void SetFlags(bool ready, bool reset, bool textureRestore)
    {
        deviceReady = ready;
        needsReset = reset;
        needsTextureRestore = textureRestore;
    }
    // Return value of GetDesktopMode: false plays a system whose desktop mode cannot be read.
    bool hasDesktop = false;

    VertexBuffer* CreateVertexBuffer(bool d, bool c, uint32_t n) override
    {
        // The buffer is passed on as a raw pointer from new; nothing in this class keeps or
        // deletes it.
        return new VertexBuffer_D3D7(nullptr, d, c, n);
    }
    VertexBuffer* CreateVertexBuffer(bool d, bool c, const VertexBuffer& s) override
    {
        return new VertexBuffer_D3D7(d, c, s);
    }
    VertexBuffer* CreateVertexBuffer(const VertexBuffer& s) override { return new VertexBuffer_D3D7(s); }
    IndexBuffer* CreateIndexBuffer(bool d, uint32_t n) override { return new IndexBuffer_D3D7(nullptr, d, n); }
    IndexBuffer* CreateIndexBuffer(bool d, const IndexBuffer& s) override { return new IndexBuffer_D3D7(d, s); }
    IndexBuffer* CreateIndexBuffer(const IndexBuffer& s) override { return new IndexBuffer_D3D7(s); }
    // The camera, texture and light factories yield null, so a test must not run code through this
    // class that goes on to use such an object.
    Camera* CreateCamera(int32_t) override { return nullptr; }
    Texture2D* CreateTexture(TextureManager*, const std::string&, Image*, Image*, bool) override { return nullptr; }
    Light* CreateLight(int32_t) override { return nullptr; }
    void CaptureScreen(Image&) override { }
    // Overrides the public setter itself rather than an Update... hook, so every call counts, even
    // one that repeats the same colors.
    void SetMaterial(const Color&, const Color&, const Color&, const Color&, float) override { ++sent["Material"]; }

protected:
    void UpdateProjectionMatrix() override { ++sent["Projection"]; }
    void UpdateViewMatrix() override { ++sent["View"]; }
    void UpdateWorldMatrix() override { ++sent["World"]; }
    void UpdateAmbientColor() override { ++sent["Ambient"]; }
    void UpdateAlphaBlend() override { ++sent["AlphaBlend"]; }
    void UpdateBlend() override { ++sent["Blend"]; }
    // Per-stage states carry the stage number in their key, so stage 1 counts under "Texture1" and
    // the stages can be checked apart.
    void UpdateTexture(uint32_t s) override { ++sent["Texture" + std::to_string(s)]; }
    void UpdateMaxTextureAnisotropy(uint32_t s) override { ++sent["Anisotropy" + std::to_string(s)]; }
    void UpdateTextureFilter(uint32_t s) override { ++sent["Filter" + std::to_string(s)]; }
    void UpdateTextureAdressU(uint32_t s) override { ++sent["AddressU" + std::to_string(s)]; }
    void UpdateTextureAdressV(uint32_t s) override { ++sent["AddressV" + std::to_string(s)]; }
    void UpdateTextureMatrix(uint32_t s) override { ++sent["TextureMatrix" + std::to_string(s)]; }
    void UpdateCullMode() override { ++sent["Cull"]; }
    void UpdateLighting() override { ++sent["Lighting"]; }
    void UpdateNormalizeNormals() override { ++sent["Normalize"]; }
    void UpdateZ() override { ++sent["Z"]; }
    void UpdateZWrite() override { ++sent["ZWrite"]; }
    void UpdateStencil() override { ++sent["Stencil"]; }
    // The outputs are filled in even when the result is false, so only the return value says
    // whether the desktop mode is known.
    bool GetDesktopMode(uint32_t& w, uint32_t& h, uint32_t& bits) const override
    {
        w = 1024;
        h = 768;
        bits = 32;
        return hasDesktop;
    }
};

// Declaration order matters here: config takes the address of log, and vars refers into config.
// GoogleTest builds a new fixture for each test, so changes made through vars do not carry over to
// the next one.
class RenderSystemTest : public ::testing::Test {
protected:
    MessageManager log{"Test", false, false, "", ""};
    Config config{&log, nullptr, "", "test", false, "1024x768x32", false, false};
    EngineVariables& vars = config.GetEngineVariables();
};

} // namespace

TEST_F(RenderSystemTest, DefaultStatesReachTheBackendOnceEach)
{
    RecordingRenderSystem rs(&log, &config, 2, 4);
    EXPECT_TRUE(rs.IsDeviceReady());
    EXPECT_FALSE(rs.NeedsReset());
    const char* once[] = {"Material", "View",     "World",     "Ambient", "AlphaBlend", "Blend",
                          "Cull",     "Lighting", "Normalize", "Z",       "ZWrite",     "Stencil"};
    for (const char* name : once) {
        EXPECT_EQ(rs.Sent(name), 1) << name;
    }
    // With two texture units, each of these states must arrive once for stage 0 and once for stage
    // 1.
    for (const char* stageState : {"Texture", "Anisotropy", "Filter", "AddressU", "AddressV", "TextureMatrix"}) {
        EXPECT_EQ(rs.Sent(std::string(stageState) + "0"), 1) << stageState;
        EXPECT_EQ(rs.Sent(std::string(stageState) + "1"), 1) << stageState;
    }
    EXPECT_EQ(rs.Sent("Projection"), 0) << "the cameras own the projection";

    // Every default is now cached: setting it again costs nothing.
    rs.sent.clear();
    rs.SetViewMatrix(Matrix4::MakeIdentity());
    rs.SetAmbientColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
    rs.SetBlend(BlendFactor::Zero, BlendFactor::Zero);
    rs.SetTexture(1, nullptr);
    rs.SetTextureFilter(0, TextureFilter::Linear);
    rs.SetTextureFilter(1, TextureFilter::Linear);
    rs.SetTextureAddressU(0, TextureAddress::Wrap);
    rs.SetTextureTransform(1, 1.0f, 1.0f, 0.0f, 0.0f);
    rs.SetCullMode(CullMode::None);
    rs.SetZ(false);
    rs.SetZWrite(true);
    rs.SetStencil(false);
    EXPECT_EQ(rs.Total(), 0);

    // Linear is cached, so LinearMipmap is a real change and goes out for stage 1 alone.
    rs.SetTextureFilter(1, TextureFilter::LinearMipmap);
    EXPECT_EQ(rs.Sent("Filter1"), 1);

    // The defaults are forced again even where the cache holds them.
    rs.sent.clear();
    rs.SetDefaultStates();
    EXPECT_EQ(rs.Sent("ZWrite"), 1);
    EXPECT_EQ(rs.Sent("Filter1"), 1);
    EXPECT_EQ(rs.Sent("Texture0"), 1);
}

TEST_F(RenderSystemTest, MatrixAndFloatTolerance)
{
    RecordingRenderSystem rs(&log, &config, 1, 1);
    // Drops the counts left by the defaults sent during construction.
    rs.sent.clear();
    Matrix4 m = Matrix4::MakeTranslation(Vector3(1.0f, 2.0f, 3.0f));
    rs.SetViewMatrix(m);
    rs.SetViewMatrix(m);
    EXPECT_EQ(rs.Sent("View"), 1);

    Matrix4 close = m;
    close[3] += 0.00005f;
    rs.SetViewMatrix(close);
    EXPECT_EQ(rs.Sent("View"), 1) << "0.00005 is within the tolerance";

    Matrix4 exact = m;
    // Starting from 0 makes the difference exactly 0.0001f; adding it to a larger element would
    // round and could miss the boundary.
    exact[1] = 0.0001f; // exactly the tolerance away from 0: still equal
    rs.SetViewMatrix(exact);
    EXPECT_EQ(rs.Sent("View"), 1);

    Matrix4 moved = m;
    // 0.0002 is twice the tolerance, so one element out of range is enough to send the matrix.
    moved[3] += 0.0002f;
    rs.SetViewMatrix(moved);
    EXPECT_EQ(rs.Sent("View"), 2);
    EXPECT_FLOAT_EQ(rs.GetViewMatrix()[3], moved[3]) << "the whole new value is cached";

    rs.SetWorldMatrix(m);
    rs.SetWorldMatrix(close);
    EXPECT_EQ(rs.Sent("World"), 1);

    // The default blue is 0. A step of 0.00005 is filtered out, while 0.0002 is sent.
    rs.SetAmbientColor(Color(0.0f, 0.0f, 0.00005f, 1.0f));
    EXPECT_EQ(rs.Sent("Ambient"), 0);
    rs.SetAmbientColor(Color(0.0f, 0.0f, 0.0002f, 1.0f));
    EXPECT_EQ(rs.Sent("Ambient"), 1);

    rs.SetTextureTransform(0, 1.0f, 1.0f, 0.00005f, 0.0f);
    EXPECT_EQ(rs.Sent("TextureMatrix0"), 0);
    // The third value is back at its default, so the fourth alone exceeds the tolerance.
    rs.SetTextureTransform(0, 1.0f, 1.0f, 0.0f, 0.0002f);
    EXPECT_EQ(rs.Sent("TextureMatrix0"), 1);
}

TEST_F(RenderSystemTest, ExactSettersSendOnlyChanges)
{
    RecordingRenderSystem rs(&log, &config, 1, 1);
    rs.sent.clear();
    rs.SetBlend(BlendFactor::Zero, BlendFactor::One);
    rs.SetBlend(BlendFactor::Zero, BlendFactor::One);
    EXPECT_EQ(rs.Sent("Blend"), 1) << "a changed destination alone sends the pair";
    rs.SetAlphaBlend(true);
    rs.SetAlphaBlend(true);
    rs.SetCullMode(CullMode::Clockwise);
    rs.SetCullMode(CullMode::Clockwise);
    rs.SetLighting(true);
    rs.SetNormalizeNormals(true);
    rs.SetZ(true);
    rs.SetStencil(true);
    rs.SetTextureAddressV(0, TextureAddress::Clamp);
    rs.SetTextureAddressV(0, TextureAddress::Clamp);
    // One each for blend, alpha blend, cull, lighting, normalize, Z, stencil and the V address of
    // stage 0; the repeated calls add nothing.
    EXPECT_EQ(rs.Total(), 8);

    // A stage past the unit count is ignored rather than written past the cache.
    rs.SetTextureFilter(5, TextureFilter::Point);
    rs.SetTexture(5, nullptr);
    EXPECT_EQ(rs.Total(), 8);
    // Reading a stage that does not exist gives null, just as writing to it is ignored.
    EXPECT_EQ(rs.GetTexture(5), nullptr);
}

TEST_F(RenderSystemTest, AnisotropyIsClampedAndWrittenBack)
{
    RecordingRenderSystem rs(&log, &config, 2, 4);
    rs.sent.clear();
    vars.r_texture_anisotropy = 16;
    // Refresh limits 16 to the device maximum of 4, stores 4 back in the variable and sends it to
    // both stages.
    rs.Refresh();
    EXPECT_EQ(vars.r_texture_anisotropy, 4);
    EXPECT_EQ(rs.Sent("Anisotropy0"), 1);
    EXPECT_EQ(rs.Sent("Anisotropy1"), 1);
    rs.Refresh();
    EXPECT_EQ(rs.Sent("Anisotropy0"), 1) << "unchanged next frame";

    // The lower bound: 0 is raised to 1, which differs from the cached 4 and is sent again.
    vars.r_texture_anisotropy = 0;
    rs.Refresh();
    EXPECT_EQ(vars.r_texture_anisotropy, 1);
    EXPECT_EQ(rs.Sent("Anisotropy0"), 2);

    // This second system shares vars with rs. The lower bound of 1 wins over the device maximum,
    // so 8 ends as 1 and not 0.
    RecordingRenderSystem none(&log, &config, 1, 0);
    vars.r_texture_anisotropy = 8;
    none.Refresh();
    EXPECT_EQ(vars.r_texture_anisotropy, 1) << "a device maximum of 0 still gives 1";
}

TEST_F(RenderSystemTest, CheckVideoModeComparesWithTheActiveMode)
{
    // One requested mode and whether it should differ from the active one.
    struct Case {
        const char* mode;
        bool fullscreen;
        bool desktopKnown;
        bool expectReset;
    };
    // The active mode is 800 x 600 x 16 windowed, or the desktop (1024 x 768 x 32) fullscreen.
    const Case cases[] = {
        {"800x600x16", false, false, false}, {"800x600x32", false, false, true},
        {"800x600x16", true, false, true},   {"1024x768", false, false, true}, // one separator reads as 640 x 480 x 16
        {"Desktop", false, true, false}, // resolved to the desktop, which means fullscreen
        {"desktop", true, false, true},  // unknown desktop: 640 x 480 x 16
    };
    for (const Case& c : cases) {
        // A new system for each case, so a reset flag raised by one case cannot leak into the
        // next.
        RecordingRenderSystem rs(&log, &config, 1, 1);
        rs.hasDesktop = c.desktopKnown;
        if (c.desktopKnown) {
            // "Desktop" is requested with fullscreen false, yet it matches this fullscreen mode,
            // so no reset is expected.
            rs.SetActiveMode(1024, 768, 32, true);
        } else {
            rs.SetActiveMode(800, 600, 16, false);
        }
        vars.v_mode = c.mode;
        vars.v_fullscreen = c.fullscreen;
        rs.CheckVideoMode();
        EXPECT_EQ(rs.NeedsReset(), c.expectReset) << c.mode;
        // The second check must neither clear a raised flag nor raise a clear one.
        rs.CheckVideoMode();
        EXPECT_EQ(rs.NeedsReset(), c.expectReset) << "checking again changes nothing: " << c.mode;
    }
}

TEST_F(RenderSystemTest, ResetFlagBits)
{
    RecordingRenderSystem rs(&log, &config, 1, 1);
    // Each flag starts opposite to what a full reset leaves, so any flag Reset misses shows up.
    rs.SetFlags(false, true, true);
    rs.Reset(RenderSystem::RESET_DEVICE);
    EXPECT_TRUE(rs.IsDeviceReady());
    EXPECT_FALSE(rs.NeedsReset());
    // The device bit alone leaves the texture restore pending.
    EXPECT_TRUE(rs.NeedsTextureRestore());

    // The flags are set up again because the first Reset already changed two of them.
    rs.SetFlags(false, true, true);
    rs.Reset(RenderSystem::RESET_DEVICE | RenderSystem::RESET_TEXTURES);
    EXPECT_TRUE(rs.IsDeviceReady());
    EXPECT_FALSE(rs.NeedsReset());
    EXPECT_FALSE(rs.NeedsTextureRestore());
}

TEST_F(RenderSystemTest, ForgottenTextureLeavesEveryStage)
{
    RecordingRenderSystem rs(&log, &config, 2, 1);
    auto* texture = reinterpret_cast<Texture2D*>(0x1000); // only compared, never touched
    rs.SetTexture(0, texture);
    rs.SetTexture(1, texture);
    rs.sent.clear();
    // The texture is bound to both stages, so both must be emptied in the cache and both must send
    // the change.
    rs.ForgetTexture(texture);
    EXPECT_EQ(rs.GetTexture(0), nullptr);
    EXPECT_EQ(rs.GetTexture(1), nullptr);
    EXPECT_EQ(rs.Sent("Texture0") + rs.Sent("Texture1"), 2);
    // Had the cache kept the old pointer, a new texture allocated at the same address would look
    // already bound and never be sent. The count is 2: one for the unbinding and one for this
    // bind.
    rs.SetTexture(0, texture);
    EXPECT_EQ(rs.Sent("Texture0"), 2) << "the same address binds again";
}
