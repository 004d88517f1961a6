/*
 * Runs the light manager against the fake device and reads back what arrived there. Lights are
 * created and edited as plain objects; nothing in these tests reaches the device for them until
 * Update, which sends ambient colour and the lights. Destroying a light, or the manager, switches
 * the device light off. Device light indices are handed out apart from the manager's slots, and
 * both are reused.
 */
#include "engine/render/LightManager.h"

#include "engine/render/FakeRenderFixture.h"
#include "engine/render/Light_D3D7.h"

using namespace KestrelEngine;
using namespace Platform;

namespace {

struct LightManagerTest : FakeRenderFixture {
    std::unique_ptr<LightManager> manager;

    void SetUp() override
    {
        // The base set-up goes first because the manager is built from the base's log and render
        // system.
        FakeRenderFixture::SetUp();
        manager = std::make_unique<LightManager>(&log, rs.get());
    }

    // The device calls of that name for one light index.
    std::vector<DDrawCall> CallsFor(const std::string& name, int64_t index) const
    {
        std::vector<DDrawCall> out;
        for (const DDrawCall& call : fake.Calls(name))
            if (!call.args.empty() && call.args[0] == index)
                out.push_back(call);
        return out;
    }
};

} // namespace

TEST_F(LightManagerTest, IndicesStaySmallAndSlotsAreReused)
{
    Light* a = manager->CreateLight();
    Light* b = manager->CreateLight();
    Light* c = manager->CreateLight();
    EXPECT_EQ(a->GetLightIndex(), 0);
    EXPECT_EQ(b->GetLightIndex(), 1);
    EXPECT_EQ(c->GetLightIndex(), 2);

    manager->DestroyLight(nullptr);
    manager->DestroyLight(b);
    Light* d = manager->CreateLight();
    EXPECT_EQ(d->GetLightIndex(), 1);
    EXPECT_EQ(manager->GetLight(1), d);
    // The live list follows creation, not slot number: slot 1 was taken out with b and comes back
    // at the end for d.
    EXPECT_EQ(manager->GetLiveSlots(), std::vector<uint32_t>({0, 2, 1}));

    // Slots and indices are numbered apart: freeing index 0 hands out 0 again.
    manager->DestroyLight(a);
    Light* e = manager->CreateLight();
    EXPECT_EQ(e->GetLightIndex(), 0);
    Light* f = manager->CreateLight();
    // Indices 0, 1 and 2 are held by e, d and c, so a new one is needed.
    EXPECT_EQ(f->GetLightIndex(), 3);
}

TEST_F(LightManagerTest, UpdateSendsAmbientAndEveryLightByType)
{
    Light* point = manager->CreateLight();
    point->position = Vector3(1, 2, 3);
    point->attenuation1 = 0.5f;
    Light* directional = manager->CreateLight();
    directional->type = LightType::Directional;
    // Position and attenuation get values other than zero so that the zeros read back below prove
    // they were not sent.
    directional->position = Vector3(7, 7, 7);
    directional->direction = Vector3(0, -1, 0);
    directional->attenuation0 = 3.0f;
    Light* spot = manager->CreateLight();
    spot->type = LightType::Spot;
    spot->innerConeAngle = 0.25f;
    spot->outerConeAngle = 0.5f;
    manager->SetAmbientColor(Color(0.25f, 0.5f, 1.0f, 1.0f));

    manager->Update();
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_AMBIENT), RenderSystem_D3D7::PackColor(Color(0.25f, 0.5f, 1.0f, 1.0f)));

    const D3DLIGHT7 p = fake.Light(0);
    EXPECT_EQ(p.dltType, D3DLIGHT_POINT);
    EXPECT_FLOAT_EQ(p.dvPosition.y, 2.0f);
    EXPECT_FLOAT_EQ(p.dvAttenuation1, 0.5f);
    EXPECT_FLOAT_EQ(p.dvDirection.z, 0.0f); // a point light sends no direction
    EXPECT_FLOAT_EQ(p.dcvDiffuse.r, 1.0f);
    EXPECT_GT(p.dvRange, 1e19f);

    const D3DLIGHT7 d = fake.Light(1);
    EXPECT_EQ(d.dltType, D3DLIGHT_DIRECTIONAL);
    EXPECT_FLOAT_EQ(d.dvDirection.y, -1.0f);
    EXPECT_FLOAT_EQ(d.dvPosition.x, 0.0f); // nor a directional one position or attenuation
    EXPECT_FLOAT_EQ(d.dvAttenuation0, 0.0f);

    const D3DLIGHT7 s = fake.Light(2);
    EXPECT_EQ(s.dltType, D3DLIGHT_SPOT);
    EXPECT_FLOAT_EQ(s.dvTheta, 0.25f);
    EXPECT_FLOAT_EQ(s.dvPhi, 0.5f);
    EXPECT_FLOAT_EQ(s.dvFalloff, 1.0f);
    // The test sets no attenuation on the spot light, so this is the default of a new light.
    EXPECT_FLOAT_EQ(s.dvAttenuation0, 1.0f);
    for (DWORD i = 0; i < 3; ++i)
        EXPECT_TRUE(fake.LightEnabled(i));

    // Sent every frame, changed or not.
    manager->Update();
    EXPECT_EQ(CallsFor("IDirect3DDevice7::SetLight", 2).size(), 2u);
}

TEST_F(LightManagerTest, DisabledLightSendsOnlyTheOffSwitch)
{
    Light* light = manager->CreateLight();
    light->enabled = false;
    manager->Update();
    manager->Update();
    EXPECT_TRUE(CallsFor("IDirect3DDevice7::SetLight", 0).empty());
    // Two updates give two switch calls, so the off state is repeated each time too; args[1] is
    // the on/off value.
    const std::vector<DDrawCall> switches = CallsFor("IDirect3DDevice7::LightEnable", 0);
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_EQ(switches[1].args[1], 0);
    EXPECT_FALSE(fake.LightEnabled(0));
}

TEST_F(LightManagerTest, DestroyingSwitchesTheDeviceLightOff)
{
    Light* a = manager->CreateLight();
    manager->CreateLight();
    manager->Update();
    ASSERT_TRUE(fake.LightEnabled(0));
    manager->DestroyLight(a);
    EXPECT_FALSE(fake.LightEnabled(0));
    EXPECT_TRUE(fake.LightEnabled(1));
    // The second light is still alive, and the manager's destructor has to switch it off.
    manager.reset();
    EXPECT_FALSE(fake.LightEnabled(1));
}

TEST_F(LightManagerTest, LightingSwitchAndDeviceErrors)
{
    manager->EnableLighting(true);
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_LIGHTING), 1u);
    manager->EnableLighting(false);
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_LIGHTING), 0u);

    manager->CreateLight();
    // The failure is planned for one SetLight call; it must end in a logged error, and Update must
    // still return.
    fake.FailNext("IDirect3DDevice7::SetLight", DDERR_GENERIC);
    manager->Update();
    EXPECT_TRUE(Logged(MessageType::Error, "Light_D3D7::Refresh"));
}
