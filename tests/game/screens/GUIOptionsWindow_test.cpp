// The options screen on a headless Engine: live volumes (their threshold and
// sound are the shared controls' own), the mode arrows stopping at the ends,
// DEFAULTS then CANCEL, APPLY writing the mode and the window flag, and
// Alt+Enter while open.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Config.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIScroll.h"
#include "game/screens/DialogRig.h"
#include "game/screens/menus/GUIOptionsWindow.h"

using namespace KestrelEngine;
using namespace DialogTest;
using GameFramework::WindowAction;
using namespace Vorlane;

namespace {

// Each test drives the real options screen with simulated clicks and frames, then reads the
// results back from the engine's config variables and the sound player. SetUp fixes a known
// starting state, an 800x600x32 windowed mode, before the screen is built, and every test calls
// Open before it clicks anything. Volumes are expected to change at once while the screen is open,
// whereas the mode and window flag may change only on APPLY, so the tests check the stored values
// both before and after the closing click.
class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        d.Start();
        d.screens.Select(u"Ann");
        config = d.screens.rig.engine->GetConfig();
        config->GetEngineVariables().v_mode = "800x600x32";
        config->GetEngineVariables().v_fullscreen = false;
        auto& s = d.screens;
        // Add takes ownership through the unique_ptr, so options is a plain pointer that stays
        // valid only as long as the rig keeps the screen.
        options = s.Add(std::make_unique<GUIOptionsWindow>(s.rig.engine.get(), d.sounds.get(), s.profiles.get(),
                                                           s.fixture->data.get(), s.manager.get(),
                                                           s.background->GetMenuParentWindow(), s.background.get()));
    }
    // Must return void, because ASSERT_TRUE leaves the enclosing function with a bare return.
    void Open()
    {
        options->Show();
        ASSERT_TRUE(d.screens.UntilShown(options));
        d.screens.rig.Frames(20);
    }

    DialogRig d;
    Config* config = nullptr;
    GUIOptionsWindow* options = nullptr;
};

TEST_F(OptionsTest, ArrowsStopAtTheEndsAndApplyWritesTheChoice)
{
    Open();
    ASSERT_EQ(options->GetVideoModes().size(), 3u);
    // The stored 800x600x32 is the middle of three modes. Two left clicks go 1 to 0 and stay at 0;
    // three right clicks go 0, 1, 2 and stay at 2, so neither end wraps round.
    EXPECT_EQ(options->selectedMode, 1u);
    d.screens.Click(options->GetLeftButton());
    d.screens.Click(options->GetLeftButton());
    EXPECT_EQ(options->selectedMode, 0u);
    for (int i = 0; i < 3; ++i)
        d.screens.Click(options->GetRightButton());
    EXPECT_EQ(options->selectedMode, 2u);
    std::u16string label;
    // The label is read from inside a frame. It shows only width and height, while the stored mode
    // string also carries the depth, as in 1024x768x32.
    d.FrameWith([&] { label = DialogRig::FindText(options->GetResolutionWindow(), Vector2(0.0f, 0.0f)); });
    EXPECT_EQ(label, u"1024x768");

    d.screens.Click(options->GetFullscreenCheckBox());
    // Nothing is stored before APPLY.
    EXPECT_FALSE(config->GetEngineVariables().v_fullscreen);
    EXPECT_EQ(config->GetEngineVariables().v_mode, "800x600x32");
    EXPECT_EQ(d.Watch(options, [&] { d.screens.Click(options->GetApplyButton()); }), WindowAction::MainMenu);
    EXPECT_TRUE(config->GetEngineVariables().v_fullscreen);
    EXPECT_EQ(config->GetEngineVariables().v_mode, "1024x768x32");
}

TEST_F(OptionsTest, TheVolumeSlidersFollowTheMouseOnTheirDrawnTracks)
{
    d.sounds->SetSoundVolume(0.5f);
    d.sounds->SetMusicVolume(0.5f);
    Open();
    // Pairs each slider with the getter of the volume it controls, so one loop can put both
    // through the same steps.
    const struct {
        GUIScroll* slider;
        float (GameFramework::SoundPlayer::*volume)() const;
    } sliders[] = {{options->GetSoundSlider(), &GameFramework::SoundPlayer::GetSoundVolume},
                   {options->GetMusicSlider(), &GameFramework::SoundPlayer::GetMusicVolume}};
    // Bound by reference because the trace compares the element's address with that of sliders[0];
    // a copy would be labelled music every time.
    for (const auto& s : sliders) {
        SCOPED_TRACE(&s == &sliders[0] ? "sound" : "music");
        for (float fraction : {0.25f, 0.75f, 0.5f}) {
            d.screens.ClickTrack(s.slider, fraction);
            EXPECT_NEAR((d.sounds.get()->*s.volume)(), fraction, 0.02f) << fraction;
        }
        // A drag from one end to the other, and back to a quarter.
        d.screens.CursorOnTrack(s.slider, 0.5f);
        // The button stays down until Release, so every cursor move in between belongs to one
        // drag.
        d.screens.Press();
        // The last step lands at 0.5 + 0.06 * 10 = 1.1, beyond the end of the track, so the volume
        // must clamp to exactly 1.
        for (int step = 0; step <= 10; ++step)
            d.screens.CursorOnTrack(s.slider, 0.5f + 0.06f * float(step));
        EXPECT_FLOAT_EQ((d.sounds.get()->*s.volume)(), 1.0f);
        // Runs back to 1.1 - 0.06 * 20 = -0.1, beyond the other end, where the volume must clamp
        // to exactly 0.
        for (int step = 0; step <= 20; ++step)
            d.screens.CursorOnTrack(s.slider, 1.1f - 0.06f * float(step));
        EXPECT_FLOAT_EQ((d.sounds.get()->*s.volume)(), 0.0f);
        d.screens.CursorOnTrack(s.slider, 0.25f);
        d.screens.Release();
        EXPECT_NEAR((d.sounds.get()->*s.volume)(), 0.25f, 0.02f);
        // The arrows still step.
        const float before = (d.sounds.get()->*s.volume)();
        // One arrow click moves the slider by its step of 30 in 1000, which is 0.03 of volume. The
        // tolerance leaves room for the position being a whole number.
        d.screens.Click(s.slider->GetIncreaseButton());
        EXPECT_NEAR((d.sounds.get()->*s.volume)(), before + 0.03f, 0.0015f);
    }
}

TEST_F(OptionsTest, DefaultsThenCancelRestoresTheVolumesOfShow)
{
    d.sounds->SetSoundVolume(0.3f);
    d.sounds->SetMusicVolume(0.4f);
    Open();
    // Show loads the sliders from the current volumes on a scale of 1000, so 0.3 becomes 300 and
    // 0.4 becomes 400.
    EXPECT_EQ(options->GetSoundSlider()->position, 300u);
    EXPECT_EQ(options->GetMusicSlider()->position, 400u);
    EXPECT_EQ(options->GetSoundSlider()->step, 30);

    // Setting the position by hand changes no volume yet; the following frame carries it over, 900
    // / 1000 = 0.9.
    options->GetMusicSlider()->position = 900;
    d.screens.rig.Frame();
    EXPECT_FLOAT_EQ(d.sounds->GetMusicVolume(), 0.9f);

    // DEFAULTS reports no action and leaves the screen open; it only moves the controls.
    d.screens.Click(options->GetDefaultsButton());
    EXPECT_EQ(options->action, WindowAction::None);
    EXPECT_TRUE(options->GetFrameWindow()->IsVisible());
    EXPECT_EQ(options->GetMusicSlider()->position, uint32_t(d.sounds->ReadDefaultMusicVolume() * 1000.0f));
    EXPECT_EQ(options->GetSoundSlider()->position, uint32_t(d.sounds->ReadDefaultSoundVolume() * 1000.0f));
    EXPECT_EQ(options->GetFullscreenCheckBox()->checked, 1);

    // CANCEL has two changes to undo here, the 0.9 set by hand and the defaults, and must go back
    // to the 0.3 and 0.4 in force when the screen was shown.
    EXPECT_EQ(d.Watch(options, [&] { d.screens.Click(options->GetCancelButton()); }), WindowAction::MainMenu);
    // The flow hides the screen; the volumes hold while it fades out.
    options->Hide();
    ASSERT_TRUE(d.screens.UntilGone(options));
    EXPECT_FLOAT_EQ(d.sounds->GetSoundVolume(), 0.3f);
    EXPECT_FLOAT_EQ(d.sounds->GetMusicVolume(), 0.4f);
    // Mode and window flag were never applied.
    EXPECT_FALSE(config->GetEngineVariables().v_fullscreen);
}

TEST_F(OptionsTest, AWindowModeChangeWhileOpenUpdatesTheCheckBox)
{
    Open();
    EXPECT_EQ(options->GetFullscreenCheckBox()->checked, 0);
    // Imitates a mode switch made elsewhere: the flag changes and the variable is marked as not
    // done, and within one frame the check box must follow.
    config->GetEngineVariables().v_fullscreen = true;
    config->SetDone("v_window_change_mode", false);
    d.screens.rig.Frame();
    EXPECT_EQ(options->GetFullscreenCheckBox()->checked, 1);
    // Marks the change as done again, so that no pending mode switch is left behind.
    config->SetDone("v_window_change_mode", true);
}

} // namespace
