// The five dialogs over a running level on a headless Engine: their buttons'
// codes, the confirmations that report only after closing, the in-game menu's
// live volumes, window mode and relax flag, and the profile it saves.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Config.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIScroll.h"
#include "game/logic/Profile.h"
#include "game/screens/DialogRig.h"
#include "game/screens/level/GUIGameLogicGameExitWindow.h"
#include "game/screens/level/GUIGameLogicMenuExitWindow.h"
#include "game/screens/level/GUIGameLogicMenuWindow.h"
#include "game/screens/level/GUIGameLogicPauseWindow.h"
#include "game/screens/level/GUIGameLogicRestartWindow.h"
#include "platform/dinput/KeyCodes.h"

using namespace KestrelEngine;
using namespace DialogTest;
using GameFramework::WindowAction;
using namespace Vorlane;

namespace {

// Builds the dialogs on demand over a background already hidden for play. The rig keeps them, so
// tests work with plain pointers. Profile points at the selected profile in memory, while reread
// holds a second manager for what is on disk.
class GameLogicDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        d.Start();
        // Reread looks the profile up by this same name.
        profile = d.screens.Select(u"Ann");
        // A level runs: the menu scene and its caption plate are gone.
        d.screens.background->HideForGame();
        // Waiting here keeps the closing plate from overlapping with the fades that the tests
        // measure.
        ASSERT_TRUE(d.screens.rig.RunUntil([&] { return d.screens.background->IsCaptionPlateClosed(); }));
    }
    // Serves the dialogs whose constructors take exactly these five arguments. The in-game menu
    // also needs the profiles and the exit confirmation also needs the background, so each has a
    // maker of its own. Add takes the ownership and hands back the pointer.
    template <class Screen>
    Screen* Make()
    {
        auto& s = d.screens;
        return s.Add(std::make_unique<Screen>(s.rig.engine.get(), d.sounds.get(), s.fixture->data.get(),
                                              s.manager.get(), s.background->GetMenuParentWindow()));
    }
    GUIGameLogicMenuWindow* MakeMenu()
    {
        auto& s = d.screens;
        return s.Add(std::make_unique<GUIGameLogicMenuWindow>(s.rig.engine.get(), d.sounds.get(), s.profiles.get(),
                                                              s.fixture->data.get(), s.manager.get(),
                                                              s.background->GetMenuParentWindow()));
    }
    GUIGameLogicMenuExitWindow* MakeMenuExit()
    {
        auto& s = d.screens;
        return s.Add(std::make_unique<GUIGameLogicMenuExitWindow>(
            s.rig.engine.get(), d.sounds.get(), s.fixture->data.get(), s.manager.get(),
            s.background->GetMenuParentWindow(), s.background.get()));
    }
    // Shown and fully faded in.
    template <class Screen>
    void Open(Screen* screen)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. The extra 20
        // frames let the fade finish after the window first counts as shown, so that clicks meet a
        // dialog that is fully open.
        screen->Show();
        ASSERT_TRUE(d.screens.UntilShown(screen));
        d.screens.rig.Frames(20);
    }
    // The profile as a fresh manager reads it from disk.
    Profile* Reread()
    {
        // Reading through a new manager shows what was really written, which the profile in memory
        // could not. Each call replaces the previous manager, so a pointer from an earlier call
        // must not be used afterwards. The result can be null, and callers assert on it first.
        auto& s = d.screens;
        reread = std::make_unique<ProfileManager>(s.rig.engine->GetMessageManager(), s.rig.engine->GetFileManager(),
                                                  nullptr, s.rig.folder.Win("user"));
        return static_cast<Profile*>(reread->FindProfile(u"Ann"));
    }

    DialogRig d;
    Profile* profile = nullptr;
    std::unique_ptr<ProfileManager> reread;
};

TEST_F(GameLogicDialogsTest, PauseAndGameExitAnswerOnlyTheirButtons)
{
    auto* pause = Make<GUIGameLogicPauseWindow>();
    Open(pause);
    EXPECT_FALSE(pause->GetFooterWindow()->IsVisible());
    // Keys do nothing while a dialog is up.
    for (uint8_t key : {Platform::DIK_ESCAPE, Platform::DIK_SPACE, Platform::DIK_P}) {
        // The key goes down inside Watch, so the action is observed with the key held. The release
        // and the extra frame below let the next key start from an idle keyboard.
        EXPECT_EQ(d.Watch(pause, [&] { d.screens.rig.input.keyboard.SetKey(key, true); }), WindowAction::None);
        d.screens.rig.input.keyboard.SetKey(key, false);
        d.screens.rig.Frame();
    }
    bool bodyQueued = false;
    // The look at the text entries happens from within the frame, while the texts queued for it
    // can be read.
    d.FrameWith([&] { bodyQueued = DialogRig::HasTextKey(pause->GetFrameWindow(), "GAME_LOGIC_PAUSED_TEXT"); });
    EXPECT_TRUE(bodyQueued);
    EXPECT_EQ(d.Watch(pause, [&] { d.screens.Click(pause->GetResumeButton()); }), WindowAction::Resume);
    // The first dialog has to be gone before the second opens, or the clicks below could meet
    // both.
    pause->Hide();
    ASSERT_TRUE(d.screens.UntilGone(pause));

    auto* quit = Make<GUIGameLogicGameExitWindow>();
    Open(quit);
    // Quits in the click's own frame, without a closing animation.
    const auto c = ScreenTest::ScreenRig::Centre(quit->GetOkButton());
    // Press and release are done by hand here instead of with Click, so that Watch covers the very
    // frame in which the button comes up.
    d.screens.CursorAt(c.x, c.y);
    d.screens.Press();
    EXPECT_EQ(d.Watch(quit, [&] { d.screens.rig.input.mouse.SetButton(0, false); }), WindowAction::Quit);
    // The window still being visible shows that Quit did not wait for a fade. It also means that
    // the dialog is still open, so the No button below can be clicked.
    EXPECT_TRUE(quit->GetFrameWindow()->IsVisible());
    EXPECT_EQ(d.Watch(quit, [&] { d.screens.Click(quit->GetNoButton()); }), WindowAction::Resume);
}

TEST_F(GameLogicDialogsTest, ConfirmedExitReportsOnlyAfterClosingAndTheFade)
{
    auto* exit = MakeMenuExit();
    Open(exit);
    // No reports at once and starts no closing, which is why the same open dialog can take the OK
    // next.
    EXPECT_EQ(d.Watch(exit, [&] { d.screens.Click(exit->GetNoButton()); }), WindowAction::GameMenu);

    // OK only marks the dialog as closing. The action follows later, once both the window and the
    // background fade are done.
    d.screens.Click(exit->GetOkButton());
    EXPECT_TRUE(exit->IsClosing());
    // Nothing while the frame still fades out or the background still fades.
    bool early = false;
    // Looks for MainMenu being reported while either condition is still unmet. The flag is kept
    // because UntilAction returns only the final action and would not reveal a report that came
    // too soon.
    d.screens.watch = [&] {
        if (exit->action == WindowAction::MainMenu &&
            (exit->GetFrameWindow()->IsVisible() || !d.screens.manager->IsBackgroundFadeDone()))
            early = true;
    };
    EXPECT_EQ(d.UntilAction(exit), WindowAction::MainMenu);
    EXPECT_FALSE(early);
    // Repeated until the flow hides the dialog; then quiet.
    EXPECT_EQ(d.Watch(exit, [] {}), WindowAction::MainMenu);
    // Hide clears the closing state, which ends the repeated report. Without it the next opening
    // would begin as an already confirmed dialog.
    exit->Hide();
    EXPECT_FALSE(exit->IsClosing());
    EXPECT_EQ(d.Watch(exit, [] {}), WindowAction::None);

    auto* restart = Make<GUIGameLogicRestartWindow>();
    Open(restart);
    d.screens.Click(restart->GetOkButton());
    // The restart confirmation follows the same path with Map as its code, and its frame has
    // already disappeared when the code arrives.
    EXPECT_EQ(d.UntilAction(restart), WindowAction::Map);
    EXPECT_FALSE(restart->GetFrameWindow()->IsVisible());
}

TEST_F(GameLogicDialogsTest, AConfirmedLeavingTakesNoSecondOk)
{
    auto* exit = MakeMenuExit();
    auto* restart = Make<GUIGameLogicRestartWindow>();
    // The two dialogs have different types, and Open is a template, so each row wraps its own call
    // in a lambda and keeps the window as the common base.
    const struct {
        GUIMenuWindow* window;
        GUIButton* ok;
        WindowAction leave;
        std::function<void()> open;
    } dialogs[] = {{exit, exit->GetOkButton(), WindowAction::MainMenu, [&] { Open(exit); }},
                   {restart, restart->GetOkButton(), WindowAction::Map, [&] { Open(restart); }}};
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(int(dialog.leave));
        dialog.open();
        d.screens.Click(dialog.ok);
        // The first OK has to have taken the dialog out of its open state, otherwise the second
        // click would be an ordinary first one.
        ASSERT_FALSE(dialog.window->IsOpen());
        // Taken between the two clicks. The level rises while the background fades, so a second OK
        // that began the fade anew would push it back and the later value would not be greater.
        const float fading = d.screens.background->GetSceneLevel();
        d.screens.Click(dialog.ok);
        // Guards the test itself: if the window had already faded out, the second click would have
        // hit nothing and proved nothing.
        EXPECT_GT(dialog.window->GetFade(), 0.0f) << "clicked while the window fades out";
        EXPECT_GT(d.screens.background->GetSceneLevel(), fading) << "the fade to the menu runs on, not again";
        ASSERT_TRUE(d.screens.UntilGone(dialog.window));
        d.screens.rig.Frames(60);
    }
}

TEST_F(GameLogicDialogsTest, MenuVolumesFollowTheSlidersAndReachTheProfileOnHide)
{
    // Set before the menu opens, because the sliders take their start from the sounds. With 1001
    // positions, 0 to 1000, one step is 0.001, so 0.3 becomes 300 and 0.55 becomes 550.
    d.sounds->SetSoundVolume(0.3f);
    d.sounds->SetMusicVolume(0.55f);
    auto* menu = MakeMenu();
    Open(menu);
    EXPECT_EQ(menu->GetSoundSlider()->position, 300u);
    EXPECT_EQ(menu->GetMusicSlider()->position, 550u);
    EXPECT_EQ(menu->GetSoundSlider()->GetPositionCount(), 1001u);

    // Writing the position stands in for a drag. The next frame turns it into a volume, 700 / 1000
    // = 0.7.
    menu->GetSoundSlider()->position = 700;
    d.screens.rig.Frame();
    EXPECT_FLOAT_EQ(d.sounds->GetSoundVolume(), 0.7f);
    // Only two steps from 550, so a coarser rounding, to whole percent for instance, would fail
    // here.
    menu->GetMusicSlider()->position = 552;
    d.screens.rig.Frame();
    EXPECT_FLOAT_EQ(d.sounds->GetMusicVolume(), 0.552f);

    // Return keeps the plate for nothing; the volumes go to the profile file on
    // Hide.
    EXPECT_EQ(d.Watch(menu, [&] { d.screens.Click(menu->GetReturnButton()); }), WindowAction::Resume);
    menu->Hide();
    // The values are compared from disk, so it is not enough for Hide to change the profile in
    // memory.
    Profile* saved = Reread();
    ASSERT_NE(saved, nullptr);
    EXPECT_FLOAT_EQ(saved->GetSoundVolume(), 0.7f);
    EXPECT_FLOAT_EQ(saved->GetMusicVolume(), 0.552f);
}

TEST_F(GameLogicDialogsTest, MenuVolumeSlidersTakeThePressWhereItLands)
{
    // Both volumes start in the middle, so one click has to move its slider down and the other up.
    // A slider that ignored the press would stay at 0.5.
    d.sounds->SetSoundVolume(0.5f);
    d.sounds->SetMusicVolume(0.5f);
    auto* menu = MakeMenu();
    Open(menu);
    d.screens.ClickTrack(menu->GetSoundSlider(), 0.25f);
    // The tolerance of 0.02 equals 20 slider positions and allows for where the click lands in
    // pixels.
    EXPECT_NEAR(d.sounds->GetSoundVolume(), 0.25f, 0.02f);
    d.screens.ClickTrack(menu->GetMusicSlider(), 0.75f);
    EXPECT_NEAR(d.sounds->GetMusicVolume(), 0.75f, 0.02f);
    // The volumes actually reached are kept, so the profile can be compared exactly even though
    // the click itself was only near its mark.
    const float sound = d.sounds->GetSoundVolume();
    const float music = d.sounds->GetMusicVolume();
    EXPECT_EQ(d.Watch(menu, [&] { d.screens.Click(menu->GetReturnButton()); }), WindowAction::Resume);
    menu->Hide();
    Profile* saved = Reread();
    ASSERT_NE(saved, nullptr);
    EXPECT_FLOAT_EQ(saved->GetSoundVolume(), sound);
    EXPECT_FLOAT_EQ(saved->GetMusicVolume(), music);
}

TEST_F(GameLogicDialogsTest, MenuRelaxAndWindowModeTakeEffectAtOnce)
{
    Config* config = d.screens.rig.engine->GetConfig();
    // Set before the menu opens so that the box begins unchecked and the click further down is a
    // real change.
    config->GetEngineVariables().v_fullscreen = false;
    auto* menu = MakeMenu();
    Open(menu);
    EXPECT_EQ(menu->GetFullscreenCheckBox()->checked, 0);
    EXPECT_EQ(menu->GetRelaxCheckBox()->checked, 0);

    d.screens.Click(menu->GetRelaxCheckBox());
    EXPECT_TRUE(profile->GetFlag(FLAG_RELAX_MODE));
    // The menu is still open at this point, so the flag was written on the click and not, like the
    // volumes, on Hide.
    Profile* saved = Reread();
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->GetFlag(FLAG_RELAX_MODE));

    d.screens.Click(menu->GetFullscreenCheckBox());
    EXPECT_TRUE(config->GetEngineVariables().v_fullscreen);
    // Not done means that the change of mode was requested and is still pending, the state that
    // the next check depends on.
    EXPECT_FALSE(config->IsDone("v_window_change_mode"));
    // While the change is pending the box follows the setting (as after
    // Alt+Enter).
    menu->GetFullscreenCheckBox()->checked = 0;
    // The box was cleared by hand against the setting. The frame's update has to check it again,
    // since v_fullscreen is true.
    d.screens.rig.Frame();
    EXPECT_EQ(menu->GetFullscreenCheckBox()->checked, 1);

    EXPECT_EQ(d.Watch(menu, [&] { d.screens.Click(menu->GetExitButton()); }), WindowAction::MenuExit);
}

} // namespace
