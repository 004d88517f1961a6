// The game cursor on a headless Engine: it starts with the Windows cursor
// whatever the configuration said, registers the model cursor as shape 0,
// and once the particles are attached draws the trail at the cursor and a
// burst per left click while the trail is on.
#include "game/screens/menus/GUIGameCursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "content/forge/ParticleWriter.h"
#include "engine/core/Config.h"
#include "engine/gui/GUICursor.h"
#include "engine/input/Controls.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFileJPEG.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelFlags.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleSystemManager.h"
#include "game/data/GameData.h"
#include "game/screens/MenuRig.h"

using namespace KestrelEngine;
using MenuTest::MenuRig;
using Vorlane::GameData;
using Vorlane::GUIGameCursor;

namespace {

// Start, TearDown and each test share the rig, and onUpdate runs the cursor's Update in each
// frame. Members are destroyed in reverse order of declaration, so the rig, whose engine the
// cursor and data were built on, goes last.
class GameCursorTest : public ::testing::Test {
protected:
    // This is a plain method and not SetUp because the configuration differs per test and has to
    // be on disk before rig.Start brings the engine up. An empty string writes no file.
    void Start(const std::string& configuration = "")
    {
        if (!configuration.empty())
            rig.folder.WriteFile("menutest.ini", configuration);
        rig.Start();
        // Both pictures have to exist before the cursor is constructed. They can only be written
        // after rig.Start, because Create and Save use the running engine's message and file
        // managers. Each is 8 x 8 pixels at 24 bits, so the fill covers 8 * 8 * 3 = 192 bytes of
        // white.
        for (const char* picture : {"data\\ui\\cursors\\cursor.jpg", "data\\ui\\cursors\\cursor_alpha.jpg"}) {
            Image image;
            image.Create(rig.engine->GetMessageManager(), 8, 8, 24);
            std::fill(image.GetData(), image.GetData() + 8 * 8 * 3, uint8_t(255));
            ASSERT_TRUE(ImageFileJPEG::Save(image, rig.engine->GetFileManager(), picture, 85));
        }
        // Trail and click files are built from the same parameters, so a difference between the
        // two loaded systems comes from the cursor's own code and not from the files.
        ParticleParameters trail;
        trail.cycleLength = 0.5f;
        rig.Write("ui\\menus\\particles\\cursor_train.psf", Forge::BuildParticleFile(trail));
        rig.Write("ui\\menus\\particles\\cursor_click.psf", Forge::BuildParticleFile(trail));
        cursor = std::make_unique<GUIGameCursor>(rig.engine.get());
        // The lambda looks up the cursor member at each call, so it may only stay installed while
        // the cursor exists.
        rig.onUpdate = [this] { cursor->Update(); };
    }
    void TearDown() override
    {
        // The hook goes first because it dereferences cursor. The cursor goes before data, since
        // AttachParticles handed it a raw pointer to data.
        rig.onUpdate = nullptr;
        cursor.reset();
        data.reset();
    }

    // Kept apart from Start so that tests can use the cursor before it has particles. Both systems
    // are loaded with the GUI camera and registered with data before the cursor is given data.
    // Until then GetTrail and GetClickBurst return null.
    void Attach()
    {
        data = std::make_unique<GameData>(rig.engine.get(), "en");
        ParticleSystemManager* systems = rig.engine->GetParticleSystemManager();
        data->cursorTrailParticleSystem =
            systems->LoadParticleSystemUnmanaged("ui\\menus\\particles\\cursor_train.psf", rig.gui->GetCamera());
        data->cursorClickParticleSystem =
            systems->LoadParticleSystemUnmanaged("ui\\menus\\particles\\cursor_click.psf", rig.gui->GetCamera());
        data->AddUnnamedParticleSystem(data->cursorTrailParticleSystem);
        data->AddUnnamedParticleSystem(data->cursorClickParticleSystem);
        cursor->AttachParticles(data.get());
    }

    // GUI units; the window is 640 x 480 with y down.
    void CursorAt(float x, float y)
    {
        // Scales 800 x 600 GUI units to 640 x 480 pixels and flips y, because GUI y grows upwards.
        // For (400, 300) this gives x = 320 and y = 479 - 240 = 239.
        rig.engine->GetControls()->SetCursorPosition(Vector2(x * 640.0f / 800.0f, 479.0f - y * 480.0f / 600.0f));
    }
    // One frame runs with the button down, so what a test sees afterwards is the reaction to the
    // press. The release is set without a frame of its own and reaches the cursor with the next
    // one.
    void Click()
    {
        rig.input.mouse.SetButton(0, true);
        rig.Frame();
        rig.input.mouse.SetButton(0, false);
    }
    // Needs a current entry, so the first test asserts GetCurrentEntry before it calls this.
    GUICursor* ModelCursor() const { return cursor->GetCurrentEntry()->modelCursor; }
    bool WindowsCursorShown() const { return rig.engine->GetControls()->IsCursorVisible(); }

    MenuRig rig;
    std::unique_ptr<GameData> data;
    std::unique_ptr<GUIGameCursor> cursor;
};

TEST_F(GameCursorTest, StartsWithTheWindowsCursorAndSavesTheSettingOff)
{
    // The file asks for the custom cursor, so the "0" read back below can only have been set
    // during start-up.
    Start("ui_custom_cursor 1\n");
    Config* config = rig.engine->GetConfig();
    EXPECT_EQ(config->GetValue("ui_custom_cursor"), "0");
    EXPECT_FALSE(cursor->IsCustomCursorInUse());
    EXPECT_EQ(cursor->GetCurrentId(), GUIGameCursor::CURSOR_ID);
    ASSERT_NE(cursor->GetCurrentEntry(), nullptr);
    ASSERT_NE(ModelCursor(), nullptr);

    cursor->SetVisible(true);
    rig.Frames(2);
    EXPECT_TRUE(WindowsCursorShown());
    EXPECT_EQ(ModelCursor()->visible, 0);

    // Switched on later, the model cursor takes over while shown.
    config->Set("ui_custom_cursor", "1");
    // Setting the value is not enough: the switch shows after the cursor's next Update, which this
    // frame runs.
    rig.Frame();
    EXPECT_TRUE(cursor->IsCustomCursorInUse());
    EXPECT_EQ(ModelCursor()->visible, 1);
    EXPECT_FALSE(WindowsCursorShown());

    config->Set("ui_custom_cursor", "0");
    rig.Frame();
    // The file on disk began with the value 1, so finding 0 in it shows that Save rewrote it.
    config->Save();
    EXPECT_NE(rig.folder.ReadFile("menutest.ini").find("ui_custom_cursor 0"), std::string::npos);
    // ADD_FAILURE does not stop the test, so each warning is listed.
    for (const std::string& w : rig.Warnings())
        ADD_FAILURE() << w;
}

TEST_F(GameCursorTest, BeforeTheParticlesOnlyTheBaseActs)
{
    Start();
    // The baseline is taken after Start, so the comparison at the end counts only systems that the
    // calls below would have created.
    const uint32_t systems = rig.engine->GetParticleSystemManager()->GetSystemCount();
    // Both trail switches and a click have to cope with a null trail and a null burst here, while
    // the base still shows the Windows cursor.
    cursor->SetTrailEnabled(false);
    cursor->SetVisible(true);
    cursor->SetTrailEnabled(true);
    Click();
    rig.Frame();
    EXPECT_EQ(cursor->GetTrail(), nullptr);
    EXPECT_EQ(cursor->GetClickBurst(), nullptr);
    EXPECT_EQ(rig.engine->GetParticleSystemManager()->GetSystemCount(), systems);
    EXPECT_TRUE(WindowsCursorShown());
}

TEST_F(GameCursorTest, TrailFollowsTheTipAndClicksBurstOnlyWhileTheTrailIsOn)
{
    Start();
    cursor->SetVisible(true);
    Attach();
    ParticleSystem* trail = cursor->GetTrail();
    ParticleSystem* burst = cursor->GetClickBurst();
    ASSERT_NE(trail, nullptr);
    ASSERT_NE(burst, nullptr);
    for (ParticleSystem* system : {trail, burst}) {
        EXPECT_TRUE(system->IsVisible());
        ASSERT_NE(system->GetModel(), nullptr);
        // Fixed depth together with sortDepth gives both models the cursor's constant as sort
        // depth instead of a position in the scene.
        EXPECT_TRUE(system->GetModel()->GetFlags() & ModelFlags::FIXED_DEPTH);
        EXPECT_FLOAT_EQ(system->GetModel()->sortDepth, GUIGameCursor::PARTICLE_SORT_DEPTH);
    }
    // The files hold identical parameters, so the cursor itself makes the trail loop and the burst
    // run once per click.
    EXPECT_TRUE(trail->loop);
    EXPECT_FALSE(burst->loop);
    EXPECT_TRUE(trail->emitting);
    EXPECT_FALSE(burst->emitting);

    CursorAt(400, 300);
    rig.Frame();
    // The position is read back from the GUI after the frame, which keeps rounding to pixels out
    // of the check. The trail sits 12 units right of and 18 below that point, so near (412, 282)
    // here, while the burst further down uses the point itself.
    const Vector2 at = rig.gui->GetCursorPosition();
    EXPECT_NEAR(trail->position.x, at.x + 12.0f, 0.01f);
    EXPECT_NEAR(trail->position.y, at.y - 18.0f, 0.01f);

    // A click in a menu: one burst at the cursor's tip.
    CursorAt(200, 100);
    Click();
    const Vector2 tip = rig.gui->GetCursorPosition();
    EXPECT_TRUE(burst->emitting);
    EXPECT_NEAR(burst->position.x, tip.x, 0.01f);
    EXPECT_NEAR(burst->position.y, tip.y, 0.01f);

    // During play: no trail, no burst, and the trail stays where it was.
    burst->emitting = false;
    // The burst's flag was just cleared by hand, so if it is true after the next click, that click
    // has set it.
    cursor->SetTrailEnabled(false);
    EXPECT_FALSE(trail->emitting);
    // A copy, so it keeps the old place. The cursor then moves from x = 200 to x = 600, and a
    // trail that still followed would be about 400 units away from it.
    const Vector3 left = trail->position;
    CursorAt(600, 500);
    Click();
    EXPECT_FALSE(burst->emitting);
    EXPECT_FLOAT_EQ(trail->position.x, left.x);
}

TEST_F(GameCursorTest, HidingStopsTheTrailAndShowingRestartsItOnlyWhenEnabled)
{
    Start();
    cursor->SetVisible(true);
    Attach();
    ParticleSystem* trail = cursor->GetTrail();
    cursor->SetVisible(false);
    EXPECT_FALSE(trail->emitting);
    cursor->SetVisible(true);
    EXPECT_TRUE(trail->emitting);
    // With the trail switched off, hiding and showing again must not bring the emission back,
    // unlike the round trip above.
    cursor->SetTrailEnabled(false);
    cursor->SetVisible(false);
    cursor->SetVisible(true);
    EXPECT_FALSE(trail->emitting);
    // Enabled while hidden: SetTrailEnabled alone decides the emission.
    cursor->SetVisible(false);
    cursor->SetTrailEnabled(true);
    EXPECT_TRUE(trail->emitting);
}

} // namespace
