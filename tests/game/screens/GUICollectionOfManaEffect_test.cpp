// The soul-collection effect: drawn just in front of the display's window,
// flies along its curve to the top of the mana bar's fill in 1.2 s, stops
// emitting there and is free only once its last particle has died.
#include <gtest/gtest.h>

#include <memory>

#include "content/forge/ParticleWriter.h"
#include "engine/core/BoundingBox.h"
#include "engine/gui/GUIWindow.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelFlags.h"
#include "engine/scene/ParticleParameters.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleSystemManager.h"
#include "game/screens/level/GUICollectionOfManaEffect.h"
#include "game/screens/level/GUIGameLogicProgress.h"
#include "tests/game/screens/ScreenRig.h"

namespace {

using KestrelEngine::Vector2;
using MenuTest::Rect;

// Builds a mana bar and a soul-collection effect on one GUI window and runs the effect by frames.
// SetUp writes the model and particle files, loads them, and installs a watch callback that
// updates the bar and then the effect. The tests compare the particle system's position with the
// point read from the bar's fill box. One covers the idle state after construction, the other a
// flight from Start through arrival to the death of the particles.
const std::string MODELS = "ui\\menus\\models\\game_logic\\";
const Rect FILL{700, 100, 740, 500};

class SoulEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The files are written before the Load calls further down that read them by the same
        // names.
        MenuTest::MenuRig& rig = screens.rig;
        rig.WriteQuad(MODELS + "mana_background.mlf", Rect{690, 90, 750, 510});
        rig.WriteQuad(MODELS + "mana.mlf", FILL, 2);
        rig.WriteQuad(MODELS + "mana_text_area.mlf", Rect{690, 60, 750, 90});
        // The flight test needs live particles both at half time and on arrival, and needs them
        // gone within 100 frames afterwards. The emission rate and life set here decide that.
        KestrelEngine::ParticleParameters p;
        p.gravityOn = false;
        p.groundOn = false;
        p.emissionRate[0] = 40;
        p.interpolateEmission = false;
        p.lifeCentre[0] = 0.5f;
        rig.Write("ui\\menus\\particles\\mana_to_progress.psf", Forge::BuildParticleFile(p));
        screens.WriteLevels({2});
        screens.Start();

        Vorlane::GameData& d = *screens.fixture->data;
        // This loaded system serves as the pattern. The effect owns a different one, which the
        // first test checks by comparing the pointers.
        d.soulCollectionParticleSystem = rig.engine->GetParticleSystemManager()->LoadParticleSystemUnmanaged(
            "ui\\menus\\particles\\mana_to_progress.psf", rig.gui->GetCamera());
        d.AddUnnamedParticleSystem(d.soulCollectionParticleSystem);
        window = rig.gui->CreateGUIWindowFromModel(KestrelEngine::GUI_WINDOW_SHOWN, Vector2(0, 0), Vector2(0, 0),
                                                   nullptr, d.inGameWindow);
        bar = std::make_unique<Vorlane::GUIGameLogicProgress>(
            rig.engine.get(), &d, 0.5f, screens.fixture->Load(MODELS + "mana_background.mlf"),
            screens.fixture->Load(MODELS + "mana.mlf", 0x20), screens.fixture->Load(MODELS + "mana_text_area.mlf"),
            window);
        bar->Show(1.0f);
        effect = std::make_unique<Vorlane::GUICollectionOfManaEffect>(rig.engine.get(), &d, bar.get(), window);
        // The bar is updated first, so its fill box is current when the effect, which was given
        // the bar, is updated.
        screens.watch = [this] {
            bar->Update(KestrelEngine::Color(1, 1, 1, 1), 1.0f);
            effect->Update();
        };
        screens.rig.Frame();
    }
    void TearDown() override
    {
        // The callback uses both bar and effect, so it is removed before either is released. The
        // effect goes before the bar whose pointer it was given, and the window they were built on
        // goes last.
        screens.watch = nullptr;
        effect.reset();
        bar.reset();
        screens.rig.gui->DestroyGUIWindow(window);
    }
    Vector2 At() const
    {
        const KestrelEngine::Vector3& p = effect->GetParticleSystem()->position;
        return Vector2(p.x, p.y);
    }
    Vector2 End() const
    {
        const KestrelEngine::BoundingBox& box = bar->GetFillBoundingBox();
        // Half the height above the centre is the top edge: with the fill over y 200..400 this is
        // 300 + 100 = 400.
        return Vector2(box.centre.x, box.centre.y + box.halfExtent.y);
    }

    ScreenTest::ScreenRig screens;
    KestrelEngine::GUIWindow* window = nullptr;
    std::unique_ptr<Vorlane::GUIGameLogicProgress> bar;
    std::unique_ptr<Vorlane::GUICollectionOfManaEffect> effect;
};

TEST_F(SoulEffectTest, BuiltFreeInFrontOfTheWindow)
{
    // An effect that was never started counts as finished and free, so it can be picked for a
    // first Start.
    EXPECT_TRUE(effect->IsFinished());
    EXPECT_TRUE(effect->IsFree());
    KestrelEngine::ParticleSystem* system = effect->GetParticleSystem();
    ASSERT_NE(system, nullptr);
    EXPECT_NE(system, screens.fixture->data->soulCollectionParticleSystem);
    EXPECT_TRUE(system->loop);
    EXPECT_TRUE(system->IsVisible());
    EXPECT_TRUE(system->GetModel()->GetFlags() & KestrelEngine::ModelFlags::FIXED_DEPTH);
    // A sort depth one below the window's puts the particles just in front of it.
    EXPECT_FLOAT_EQ(system->GetModel()->sortDepth, window->GetZ() - 1.0f);
    // The middle of the fill's top edge; a full bar shows the fixture's
    // frame 0, the half-size quad over y 200..400.
    EXPECT_NEAR(End().x, 720.0f, 0.01f);
    EXPECT_NEAR(End().y, 400.0f, 0.01f);
}

TEST_F(SoulEffectTest, FliesTheCurveStopsAtTheBarAndFreesAfterItsParticles)
{
    const Vector2 start(400, 200);
    effect->Start(start);
    EXPECT_FALSE(effect->IsFree());
    EXPECT_TRUE(effect->GetParticleSystem()->emitting);
    screens.rig.Frames(30); // 0.6 s: t = 0.5
    const Vector2 end = End();
    const Vector2 control(end.x - 180.0f, end.y + 250.0f);
    // These are the weights of a quadratic Bezier curve at t = 0.5. With start (400, 200), control
    // (540, 650) and end (720, 400) the point is (550, 475).
    const Vector2 half = start * 0.25f + control * 0.5f + end * 0.25f;
    EXPECT_NEAR(At().x, half.x, 0.5f);
    EXPECT_NEAR(At().y, half.y, 0.5f);
    EXPECT_GT(effect->GetParticleSystem()->liveCount, 0);

    // 61 frames of 0.02 s make 1.22 s, just past the flight time. The time is expected to stop at
    // 1.2 instead of running on.
    screens.rig.Frames(31);
    EXPECT_TRUE(effect->IsFinished());
    EXPECT_FALSE(effect->GetParticleSystem()->emitting);
    EXPECT_NEAR(At().x, end.x, 0.01f);
    EXPECT_NEAR(At().y, end.y, 0.01f);
    EXPECT_FLOAT_EQ(effect->GetTime(), 1.2f);
    EXPECT_FALSE(effect->IsFree()); // particles still live
    // Finished means arrived, free means that the particles are gone too. Reusing the effect
    // between the two would move a system that is still showing particles.
    ASSERT_TRUE(screens.rig.RunUntil([&] { return effect->IsFree(); }, 100));
    screens.rig.Frames(10);
    EXPECT_NEAR(At().y, end.y, 0.01f);

    // Reused from the pool.
    effect->Start(Vector2(100, 100));
    // A new Start takes the effect out of the free state at once, before a frame has run, and sets
    // its time back to zero.
    EXPECT_FALSE(effect->IsFree());
    EXPECT_FLOAT_EQ(effect->GetTime(), 0.0f);
}

} // namespace
