// The in-game display on a headless Engine with a level whose board counters
// the test sets: the action codes of the keys and buttons, the fade, the
// souls bar 1.1 s behind the souls, the energy bar, the bars after a won
// level, relax mode, the view button, the window-mode check box, the
// statistics lines, the soul effects and the guarded fractions.
#include "game/screens/level/GUIGameLogicWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Config.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIWindow.h"
#include "engine/scene/ParticleSystem.h"
#include "framework/players/ProfileBase.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/background/GUIBackgroundWindow.h"
#include "game/screens/level/GUICollectionOfManaEffect.h"
#include "game/screens/menus/GUIControl.h"
#include "game/screens/level/GUIGameLogicProgress.h"
#include "game/screens/menus/GUIMenuWindowManager.h"
#include "game/screens/HudFixture.h"
#include "platform/dinput/KeyCodes.h"

using namespace KestrelEngine;
using namespace HudTest;
using GameFramework::GameLogicBase;
using GameFramework::WindowAction;
using Vorlane::GUIGameLogicWindow;

namespace {

// Each frame runs beforeUpdate, the display's Update and afterUpdate, and stores the action that
// the Update left. Tests inject clicks through the first hook and read queued texts through the
// last. The level is created by Play, not by SetUp, because its targets differ per test.
class HudTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before rig.Start, and Fill follows it, because the display is built from the
        // data that the fixture loads from these models.
        HudFixture::WriteModels(rig);
        rig.Start();
        rig.LoadPlainFonts({0, 1, 4, 6});
        // The statistics labels get a short known text, so that a test can recognise the start of
        // a line without depending on a translation.
        for (const char* key : {"FPS", "MODELS_COUNT", "TRIANGLES_COUNT"})
            rig.texts->SetText(key, u"N");
        variables = std::make_unique<GameVariables>(rig.engine->GetConfig());
        fixture = std::make_unique<HudFixture>(rig);
        fixture->Fill();
        profiles = std::make_unique<Vorlane::ProfileManager>(
            rig.engine->GetMessageManager(), rig.engine->GetFileManager(), nullptr, rig.folder.Win("user"));
        GameFramework::ProfileBase* profile = profiles->GetOrCreateProfile(u"Tester");
        profiles->SelectProfile(profile, false);
        // The display adds the running level's score to this one, as the score test shows with
        // 1200 + 345.
        profile->SetScore(1200);
        manager = std::make_unique<Vorlane::GUIMenuWindowManager>(nullptr);
        hud =
            std::make_unique<GUIGameLogicWindow>(rig.engine.get(), profiles.get(), fixture->data.get(), manager.get());
        // One action is appended per frame, also when it is None. ActionOfFrame counts back from
        // the end of the list and relies on this.
        rig.onUpdate = [this] {
            if (beforeUpdate)
                beforeUpdate();
            hud->Update();
            actions.push_back(hud->action);
            if (afterUpdate)
                afterUpdate();
        };
    }
    void TearDown() override
    {
        // The hook uses the display, so it is cleared first. The display goes before the level,
        // manager, profiles and data that it was given as raw pointers.
        rig.onUpdate = nullptr;
        hud.reset();
        level.reset();
        manager.reset();
        profiles.reset();
        fixture.reset();
        variables.reset();
    }

    // Builds a level with the given soul target and time limit and shows it on the display. The
    // indices 1 and 4 count from zero, so the display names it 2-5. A second call replaces the
    // level, so tests hide the display and run a frame before that.
    void Play(uint32_t souls = 40, uint32_t seconds = 100, bool relax = false)
    {
        level = std::make_unique<TestLevel>(rig.engine.get(), fixture->data.get(), 1, 4, souls, seconds, relax);
        level->ShowOn(*hud);
    }
    // Until the appear clips have ended and the texts have faded in.
    void Appear()
    {
        // The limit of 200 frames makes a fade that never finishes fail here instead of hanging
        // the test.
        ASSERT_TRUE(rig.RunUntil([this] { return hud->GetAlpha() >= 1.0f; }, 200));
    }
    Vorlane::Board& Board() { return *level->board; }

    // Runs two frames: one with the keys held and the click flagged, then an idle one with
    // everything released, so that successive cases don't carry a held key over.
    WindowAction ActionOfFrame(const std::vector<Platform::BYTE>& keys, GUIButton* clicked = nullptr)
    {
        for (Platform::BYTE k : keys)
            rig.input.keyboard.SetKey(k, true);
        // The click is flagged inside the frame, directly before the display's Update, so nothing
        // earlier in the frame can overwrite it.
        beforeUpdate = [clicked] {
            if (clicked)
                clicked->clicked = 1;
        };
        rig.Frame();
        beforeUpdate = nullptr;
        for (Platform::BYTE k : keys)
            rig.input.keyboard.SetKey(k, false);
        rig.Frame();
        // The last entry belongs to the idle frame, so the action asked for is the one before it.
        return actions[actions.size() - 2];
    }

    // The texts queued on a window during the last update.
    static std::vector<std::u16string> Texts(const GUIWindow* window)
    {
        std::vector<std::u16string> found;
        for (int32_t i = 0; i < window->GetTextEntriesUsed(); ++i) {
            const GUITextEntry& e = window->GetTextEntry(i);
            // An entry holds either a literal text or a key to be translated. Keys are returned as
            // they are, widened character by character, so the tests compare names such as
            // GAME_LOGIC_2D and need no translations.
            found.push_back(e.byKey ? std::u16string(e.textKey.begin(), e.textKey.end()) : e.text);
        }
        return found;
    }
    // Runs one frame and returns the texts the display queued on the window.
    std::vector<std::u16string> TextsOfFrame(const GUIWindow* window)
    {
        std::vector<std::u16string> found;
        // The hook refers to the local result and is therefore cleared before the function
        // returns.
        afterUpdate = [&] { found = Texts(window); };
        rig.Frame();
        afterUpdate = nullptr;
        return found;
    }

    MenuRig rig;
    std::unique_ptr<GameVariables> variables;
    std::unique_ptr<HudFixture> fixture;
    std::unique_ptr<Vorlane::ProfileManager> profiles;
    std::unique_ptr<Vorlane::GUIMenuWindowManager> manager;
    std::unique_ptr<GUIGameLogicWindow> hud;
    std::unique_ptr<TestLevel> level;
    std::function<void()> beforeUpdate, afterUpdate;
    std::vector<WindowAction> actions;
};

TEST_F(HudTest, KeysAndButtonsGiveTheirCodesOnlyWhileActive)
{
    Play();
    Appear();
    using Platform::DIK_ESCAPE;
    using Platform::DIK_P;
    using Platform::DIK_SPACE;
    struct Case {
        std::vector<Platform::BYTE> keys;
        GUIButton* clicked;
        WindowAction expected;
    };
    GUIButton* close = hud->GetCloseControl()->GetButton();
    GUIButton* menu = hud->GetMenuControl()->GetButton();
    // The rows with two inputs fix the order of precedence: Escape beats Space, and Space beats a
    // clicked button. The last row makes sure that an earlier code does not linger into an idle
    // frame.
    const std::vector<Case> cases = {
        {{DIK_SPACE}, nullptr, WindowAction::Pause},
        {{DIK_P}, nullptr, WindowAction::Pause},
        {{DIK_ESCAPE}, nullptr, WindowAction::GameMenu},
        {{DIK_SPACE, DIK_ESCAPE}, nullptr, WindowAction::GameMenu},
        {{}, close, WindowAction::Exit},
        {{}, menu, WindowAction::GameMenu},
        {{DIK_SPACE}, close, WindowAction::Pause},
        {{}, nullptr, WindowAction::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActionOfFrame(c.keys, c.clicked), c.expected) << int(c.expected);

    // Close and menu are disabled along with the keys, while minimising the window stays possible.
    hud->SetActive(false);
    EXPECT_FALSE(close->IsEnabled());
    EXPECT_FALSE(menu->IsEnabled());
    EXPECT_TRUE(hud->GetMinimizeControl()->GetButton()->IsEnabled());
    // The helper sets the clicked flag even on a disabled button, so None here means that the
    // display itself ignores the input and not just that the button did not react.
    for (const Case& c : cases)
        EXPECT_EQ(ActionOfFrame(c.keys, c.clicked), WindowAction::None);
}

TEST_F(HudTest, ControlsAppearThenTextsFadeInAndTheFirstUpdateAfterHideHidesAll)
{
    EXPECT_FALSE(hud->GetRootWindow()->IsVisible());
    Play();
    EXPECT_TRUE(hud->GetRootWindow()->IsVisible());
    // Three frames are 0.06 s, well inside the appear clips, so the text alpha must still be zero.
    rig.Frames(3);
    EXPECT_FLOAT_EQ(hud->GetAlpha(), 0.0f) << "no fade while the appear clips run";
    EXPECT_TRUE(hud->GetMenuControl()->IsAnimating());
    Appear();
    EXPECT_TRUE(hud->GetMenuControl()->GetButton()->IsVisible());
    EXPECT_TRUE(hud->GetEnergyBar()->GetFrameControl()->IsVisible());
    EXPECT_EQ(hud->GetCurrentModeCheckBox(), hud->GetWindowedControl()->GetCheckBox()) << "windowed";
    EXPECT_EQ(hud->GetCurrentModeCheckBox()->checked, 1);

    hud->Hide();
    // Hide leaves the actual hiding to the next Update, so one frame has to run before visibility
    // is checked.
    rig.Frame();
    EXPECT_FALSE(hud->GetRootWindow()->IsVisible());
    rig.Frames(10);
    // The alpha stays at zero, so the texts of the next level fade in again instead of standing
    // there at once.
    EXPECT_FLOAT_EQ(hud->GetAlpha(), 0.0f);
}

TEST_F(HudTest, LevelNumberScoreAndLabelsAreQueuedWhereTheModelsPutThem)
{
    Play();
    Appear();
    level->SetScore(345);
    // Level indices 1 and 4 are shown one higher, as 2-5.
    EXPECT_EQ(TextsOfFrame(hud->GetLevelControl()->GetMainWindow()), std::vector<std::u16string>{u"2-5"});
    EXPECT_EQ(TextsOfFrame(hud->GetScoreControl()->GetMainWindow()), std::vector<std::u16string>{u"1545"});
    EXPECT_EQ(TextsOfFrame(hud->GetLevelTitleWindow()), std::vector<std::u16string>{u"GAME_LOGIC_LEVEL"});
    EXPECT_EQ(TextsOfFrame(hud->GetManaBar()->GetTextAreaWindow()), std::vector<std::u16string>{u"GAME_LOGIC_MANNA"});
    const GUIWindow* area = hud->GetLevelControl()->GetMainWindow();
    // The expected rectangles come from the fixture's own constants for the models, so the check
    // covers the whole way from model geometry to window layout.
    EXPECT_NEAR(area->textRectOffset.x, LEVEL_TEXT.x0, 0.01f);
    EXPECT_NEAR(area->textRectSize.x, LEVEL_TEXT.x1 - LEVEL_TEXT.x0, 0.01f);
    const GUIWindow* title = hud->GetLevelTitleWindow();
    EXPECT_NEAR(title->position.x, LEVEL_TITLE.x0, 0.01f);
    EXPECT_NEAR(title->size.y, LEVEL_TITLE.y1 - LEVEL_TITLE.y0, 0.01f);
}

TEST_F(HudTest, SoulsBarFollowsTheSouls1point1SecondsLateAtItsSpeed)
{
    Play(40, 100);
    Appear();
    // With no souls collected the bar must rest at zero. This also gives it a quiet history before
    // the count jumps.
    rig.Frames(20);
    EXPECT_FLOAT_EQ(hud->GetManaBar()->GetValue(), 0.0f);
    // All 40 of the 40 souls at once, so the bar's target becomes 1 and its later value depends
    // only on delay and speed.
    Board().soulsCollected = 40;
    rig.Frames(50); // 1.0 s later
    EXPECT_FLOAT_EQ(hud->GetManaBar()->GetValue(), 0.0f) << "the flying souls have not arrived";
    rig.Frames(20); // 1.4 s
    // At 1.4 s the bar has been moving for 1.4 - 1.1 = 0.3 s, which at 0.1 per second is 0.03. The
    // tolerance of 0.011 allows about five frames of 0.002 each.
    EXPECT_NEAR(hud->GetManaBar()->GetValue(), 0.03f, 0.011f);
    rig.Frames(50); // 1 s more at 0.1 per second
    EXPECT_NEAR(hud->GetManaBar()->GetValue(), 0.13f, 0.011f);
    EXPECT_TRUE(hud->GetManaParticles()->emitting) << "sparks while the bar grows";
}

// Continue pressed within a second of a won level: the bar still grows and
// souls still fly when the display hides, and their sparks stop with it.
TEST_F(HudTest, HidingTheDisplayStopsTheSparksOfTheBarAndTheFlyingSouls)
{
    Play(40, 100);
    Appear();
    Board().soulsCollected = 40;
    // After 1.4 s the delay of 1.1 s is over and the bar is growing, so its sparks are on when the
    // display hides.
    rig.Frames(70);
    ASSERT_TRUE(hud->GetManaParticles()->emitting);
    // The position is offered for one frame only. Left in the board, it would start another effect
    // in each further update.
    Board().destroyedScreenPositions = {Vector2(400, 200)};
    rig.Frame();
    Board().destroyedScreenPositions.clear();
    ASSERT_EQ(hud->GetSoulEffects().size(), 1u);
    // Both emitters have to be running beforehand, or the checks after Hide would pass without
    // showing anything.
    ASSERT_TRUE(hud->GetSoulEffects()[0]->GetParticleSystem()->emitting);

    hud->Hide();
    rig.Frame();
    EXPECT_FALSE(hud->GetManaParticles()->emitting);
    EXPECT_FALSE(hud->GetSoulEffects()[0]->GetParticleSystem()->emitting);
    // Updates go on while the display is hidden. They must not switch the sparks back on, yet they
    // have to let the flying soul run out and become free for use again.
    rig.Frames(100);
    EXPECT_FALSE(hud->GetManaParticles()->emitting);
    EXPECT_TRUE(hud->GetSoulEffects()[0]->IsFree()) << "its last particles have died";
}

TEST_F(HudTest, EnergyBarFollowsTheTimeLeftAtItsSpeed)
{
    Play(40, 100);
    // The energy bar starts full at once, unlike the souls bar, which starts empty.
    EXPECT_FLOAT_EQ(hud->GetEnergyBar()->GetValue(), 1.0f);
    Board().timeLeft = 90.0f;
    // The target is 90 / 100 = 0.9. After 25 frames, or 0.5 s, the bar has lost 0.05 and stands
    // halfway at 0.95. Another second would take it down to 0.85 if it did not stop at the target.
    rig.Frames(25);
    EXPECT_NEAR(hud->GetEnergyBar()->GetValue(), 0.95f, 0.005f);
    rig.Frames(50);
    EXPECT_NEAR(hud->GetEnergyBar()->GetValue(), 0.9f, 0.0001f) << "and stays at the target";
}

TEST_F(HudTest, AfterAWonLevelTheBarsDrainOnceTheCountsStart)
{
    Play(40, 100);
    Appear();
    Board().timeLeft = 60.0f;
    // The way from 1 to 60 / 100 = 0.6 takes 4 s, so after these 6 s the energy bar is at rest and
    // its value can be used as the start of the draining.
    rig.Frames(300);
    level->SetState(GameLogicBase::STATE_WON);
    hud->SetActive(false);
    rig.Frame();
    // No souls were ever set in this test, so the full bar comes from the won state alone.
    EXPECT_FLOAT_EQ(hud->GetManaBar()->GetValue(), 1.0f) << "full at once";
    rig.Frames(50);
    EXPECT_FLOAT_EQ(hud->GetManaBar()->GetValue(), 1.0f) << "held until the count starts";

    manager->manaCountStarted = true;
    // One second of draining takes 0.45 from the souls bar. The energy bar must not move yet,
    // because its own count has not begun.
    rig.Frames(50);
    EXPECT_NEAR(hud->GetManaBar()->GetValue(), 0.55f, 0.011f);
    const float energy = hud->GetEnergyBar()->GetValue();
    EXPECT_NEAR(energy, 0.6f, 0.0001f);
    // The energy is captured in the first update after this flag, before the bar has drained
    // noticeably.
    manager->energyCountStarted = true;
    rig.Frame();
    EXPECT_NEAR(manager->capturedEnergy, energy, 0.01f) << "the bonus is capped by what was left";
    rig.Frames(50);
    EXPECT_NEAR(hud->GetEnergyBar()->GetValue(), energy - 0.35f, 0.02f);
    // The bar has fallen by about 0.35 by now, so a capture repeated in each update would have
    // followed it down and missed the old value by far.
    EXPECT_NEAR(manager->capturedEnergy, energy, 0.01f) << "captured once";
}

TEST_F(HudTest, RelaxModeHidesTheEnergyBarItsFrameAndTwoDecorations)
{
    // The limit of 100 seconds is passed all the same, so the bar is hidden because of the relax
    // flag and not for want of a time limit.
    Play(40, 100, true);
    Appear();
    EXPECT_FALSE(hud->GetEnergyBar()->GetFillWindow()->IsVisible());
    EXPECT_FALSE(hud->GetEnergyBar()->GetTextAreaWindow()->IsVisible());
    EXPECT_FALSE(hud->GetEnergyBar()->GetFrameControl()->IsVisible());
    EXPECT_FALSE(hud->GetDecoration(3)->IsVisible());
    EXPECT_FALSE(hud->GetDecoration(4)->IsVisible());
    // A neighbouring decoration and the souls bar stay, which shows that only the parts belonging
    // to the energy display go.
    EXPECT_TRUE(hud->GetDecoration(2)->IsVisible());
    EXPECT_TRUE(hud->GetManaBar()->GetFillWindow()->IsVisible());

    // The next timed level brings them back.
    hud->Hide();
    // The display needs this frame to run its hiding update while the old level still exists. Play
    // then replaces that level.
    rig.Frame();
    Play(40, 100, false);
    Appear();
    EXPECT_TRUE(hud->GetEnergyBar()->GetFillWindow()->IsVisible());
    EXPECT_TRUE(hud->GetEnergyBar()->GetFrameControl()->IsVisible());
    EXPECT_TRUE(hud->GetDecoration(3)->IsVisible());
}

TEST_F(HudTest, ViewButtonNamesTheOtherViewAndSwitchesTheCamera)
{
    Play();
    Appear();
    const GUIWindow* view = hud->GetViewControl()->GetMainWindow();
    EXPECT_EQ(TextsOfFrame(view), std::vector<std::u16string>{u"GAME_LOGIC_2D"}) << "in the 3D view";
    GUIButton* button = hud->GetViewControl()->GetButton();
    // The click is flagged for a single update. If it stayed set, the view would be switched again
    // in the frame that reads the label below.
    beforeUpdate = [button] { button->clicked = 1; };
    rig.Frame();
    beforeUpdate = nullptr;
    EXPECT_EQ(level->camera->GetCameraType(), 0);
    // The label has changed over, since it offers the view that a click would lead to and not the
    // current one.
    EXPECT_EQ(TextsOfFrame(view), std::vector<std::u16string>{u"GAME_LOGIC_3D"});

    // Type 2 counts as the top view only with a value close to zero: 0.00005 does, 0.01 does not.
    // A value of 0 with type 1 is no top view either, so both settings have to agree.
    struct Case {
        const char* type;
        const char* value;
        bool top;
    } cases[] = {{"2", "0.00005", true}, {"2", "0.01", false}, {"1", "0", false}};
    for (const Case& c : cases) {
        rig.engine->GetConfig()->Set("g_camera_type", c.type);
        rig.engine->GetConfig()->Set("g_camera_value", c.value);
        // The camera is built anew after the settings are changed, and the display is then hidden
        // and shown again, because the view is judged for the level as it is shown.
        level->camera = std::make_unique<Vorlane::CameraControl>(rig.engine.get(), &level->levelRecord,
                                                                 level->board.get(), Vorlane::CameraFileValues{});
        hud->Hide();
        rig.Frame();
        level->ShowOn(*hud);
        EXPECT_EQ(hud->IsTopView(), c.top) << c.type << " " << c.value;
    }
}

TEST_F(HudTest, WindowModeCheckBoxSwitchesToAWindowAndFollowsThePendingChange)
{
    Config* config = rig.engine->GetConfig();
    // Set before Play, so that the display picks the fullscreen control when it appears.
    config->GetEngineVariables().v_fullscreen = true;
    Play();
    Appear();
    Vorlane::GUIControl* fullscreen = hud->GetFullscreenControl();
    ASSERT_EQ(hud->GetCurrentModeCheckBox(), fullscreen->GetCheckBox());
    // The box stands for windowed mode: it is unchecked here, while the appear test finds it
    // checked in a window.
    EXPECT_EQ(fullscreen->GetCheckBox()->checked, 0);
    EXPECT_FALSE(hud->GetWindowedControl()->IsVisible()) << "only the current mode's control";

    GUICheckBox* box = fullscreen->GetCheckBox();
    // A real click both raises the flag and toggles the box, so both are set to imitate one.
    beforeUpdate = [box] {
        box->clicked = 1;
        box->checked = 1;
    };
    rig.Frame();
    beforeUpdate = nullptr;
    EXPECT_FALSE(config->GetEngineVariables().v_fullscreen);
    EXPECT_FALSE(config->IsDone("v_window_change_mode"));
    EXPECT_NE(rig.folder.ReadFile("menutest.ini").find("v_fullscreen 0"), std::string::npos) << "saved";

    // While the change is pending the box follows the flag.
    config->GetEngineVariables().v_fullscreen = true;
    box->checked = 1;
    // The box and the flag now contradict each other while the change is still pending, and the
    // update has to settle this in favour of the flag, so the box becomes unchecked.
    rig.Frame();
    EXPECT_EQ(box->checked, 0);
    // Marks the change as finished. The same contradiction is then set up again, and this time the
    // box has to keep its value.
    config->SetDone("v_window_change_mode", true);
    box->checked = 1;
    rig.Frame();
    EXPECT_EQ(box->checked, 1) << "left alone once done";
}

TEST_F(HudTest, StatisticsLinesOnlyOnRequestAndWhileTheDisplayIsVisible)
{
    Play();
    Appear();
    // Checked first with the variable still off, so the lines seen later are due to the request.
    EXPECT_TRUE(TextsOfFrame(hud->GetStatisticsWindow()).empty());
    variables->statistics = true;
    std::vector<Vector2> offsets;
    std::vector<std::u16string> lines;
    // This hook stays installed over several frames and reads offsets and texts together. Clearing
    // offsets in each call matters for the end of the test, where an empty list has to mean that
    // the last update queued nothing.
    afterUpdate = [&] {
        offsets.clear();
        for (int32_t i = 0; i < hud->GetStatisticsWindow()->GetTextEntriesUsed(); ++i)
            offsets.push_back(hud->GetStatisticsWindow()->GetTextEntry(i).offset);
        lines = Texts(hud->GetStatisticsWindow());
    };
    rig.Frame();
    ASSERT_EQ(offsets.size(), 3u);
    // The three lines go downwards from 512, in steps of 15 and 16 units.
    EXPECT_FLOAT_EQ(offsets[0].y, 512.0f);
    EXPECT_FLOAT_EQ(offsets[1].y, 497.0f);
    EXPECT_FLOAT_EQ(offsets[2].y, 481.0f);
    EXPECT_EQ(lines[0].substr(0, 3), u"N: ");
    hud->Hide();
    rig.Frames(2);
    EXPECT_TRUE(offsets.empty());
    // The hook refers to locals of this test and must not outlive them.
    afterUpdate = nullptr;
}

TEST_F(HudTest, SoulEffectsStartPerDestroyedCellFromAPoolOnlyWhileActive)
{
    Play();
    Appear();
    Board().destroyedScreenPositions = {Vector2(400, 200), Vector2(420, 220)};
    rig.Frame();
    ASSERT_EQ(hud->GetSoulEffects().size(), 2u);
    EXPECT_FALSE(hud->GetSoulEffects()[0]->IsFinished());
    // The second effect starts at the second position, so effects are handed out in the order of
    // the destroyed cells.
    EXPECT_FLOAT_EQ(hud->GetSoulEffects()[1]->GetStartPoint().x, 420.0f);
    Board().destroyedScreenPositions.clear();
    // The positions were cleared first, because each update starts effects for whatever the list
    // holds and the pool would never come to rest.
    ASSERT_TRUE(rig.RunUntil([this] { return hud->GetSoulEffects()[0]->IsFree(); }, 500));

    // Free effects are used again; none is started while inactive.
    Board().destroyedScreenPositions = {Vector2(300, 300)};
    rig.Frame();
    // One effect is free and one cell is destroyed, so the pool has to stay at two. A third entry
    // would mean that free effects are not reused.
    EXPECT_EQ(hud->GetSoulEffects().size(), 2u);
    hud->SetActive(false);
    // Three cells are more than the pool of two could serve, so starting effects for them would
    // have to enlarge it. The unchanged size shows that none was started.
    Board().destroyedScreenPositions = {Vector2(1, 1), Vector2(2, 2), Vector2(3, 3)};
    rig.Frame();
    EXPECT_EQ(hud->GetSoulEffects().size(), 2u);
}

TEST_F(HudTest, NoSoulsTargetAndNoTimeLimitGiveFiniteBars)
{
    // Both fractions would divide by zero here. In floats 0 / 0 gives NaN, which compares unequal
    // to everything and would fail both checks. No soul target counts as fulfilled and no time
    // limit as no energy.
    Play(0, 0);
    rig.Frames(300);
    EXPECT_FLOAT_EQ(hud->GetManaBar()->GetValue(), 1.0f) << "nothing to collect: the target is met";
    EXPECT_FLOAT_EQ(hud->GetEnergyBar()->GetValue(), 0.0f);
}

} // namespace
