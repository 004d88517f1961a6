// The volume sliders and window-mode box the options screen and the in-game
// menu share, on a headless Engine with the mouse: the positions a volume
// gives, the volumes following the sliders past the 0.001 threshold, the
// slider effect looping only while the sound slider is held, and the box
// following a pending window-mode change.
#include "game/screens/menus/GUIVolumeControls.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "content/forge/WavWriter.h"
#include "engine/core/Config.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIScroll.h"
#include "engine/sound/Sound.h"
#include "framework/sound/SoundPlayer.h"
#include "game/screens/menus/GUIControl.h"
#include "game/screens/MenuFixtures.h"

using namespace KestrelEngine;
using namespace MenuTest;
using Vorlane::GUIControl;
using Vorlane::GUIVolumeControls;

namespace {

// Runs the controls on their own, without the options screen or the in-game menu. A test moves a
// slider by position or by mouse, lets a frame pass, and looks at what the update callback has
// handed to the sound player.
class VolumeControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MenuFixture::WriteControlModels(rig);
        // The two sliders apart, as the screens place them.
        rig.WriteQuad(MENU_MODELS + "options\\slider_sound.mlf", Rect{250, 300, 550, 320}, BUTTON_FRAMES);
        rig.WriteQuad(MENU_MODELS + "options\\slider_music.mlf", Rect{250, 360, 550, 380}, BUTTON_FRAMES);
        rig.Write("sounds\\slider.wav", Forge::BuildWav({}, Forge::PcmBytes(std::vector<int16_t>(2000, 100))));
        rig.Start();
        fixture = std::make_unique<MenuFixture>(rig);
        fixture->FillControls();
        sounds = std::make_unique<GameFramework::SoundPlayer>(rig.engine.get(), 1.0f, 1.0f);
        sounds->AddSound(GUIVolumeControls::SOUND_VOLUME_SLIDER, "sounds\\slider.wav", true, 1);
        Vorlane::GameData& d = *fixture->data;
        frame = rig.gui->CreateGUIWindowFromModel(GUI_WINDOW_SHOWN, Vector2(0, 0), Vector2(0, 0), nullptr, nullptr);
        volumes = std::make_unique<GUIVolumeControls>(
            rig.engine.get(), &d, sounds.get(), fixture->Load(MENU_MODELS + "options\\slider_sound.mlf"),
            fixture->Load(MENU_MODELS + "options\\slider_music.mlf"), d.checkBoxModel, frame, controls);
        // The order carries a change through in one frame: the controls take the input, the
        // volumes are then read from the sliders, and the player updates last. The tests rely on
        // this by checking after a single frame.
        rig.onUpdate = [this] {
            for (GUIControl* control : controls)
                control->Update();
            volumes->UpdateVolumes();
            sounds->Update();
        };
        rig.Frames(5);
    }
    void TearDown() override
    {
        // The callback uses both objects below, so it goes first. The volume controls hold a
        // pointer to the player and must be destroyed before it.
        rig.onUpdate = nullptr;
        volumes.reset();
        sounds.reset();
        fixture.reset();
    }
    bool EffectPlaying() const
    {
        return sounds->GetSoundState(GUIVolumeControls::SOUND_VOLUME_SLIDER) == SoundState::Playing;
    }
    // The mouse in GUI units (800 x 600, y up) over the 640 x 480 screen.
    void CursorAt(const Vector2& at)
    {
        // Scales to pixels and turns y over, 479 being the lowest pixel row: the GUI point (400,
        // 300) becomes (320, 239).
        rig.engine->GetControls()->SetCursorPosition(Vector2(at.x * 640.0f / 800.0f, 479.0f - at.y * 480.0f / 600.0f));
        rig.Frame();
    }
    void Button(bool down)
    {
        // The button stays in this state until the next call, so a press lasts over any frames run
        // in between.
        rig.input.mouse.SetButton(0, down);
        rig.Frame();
    }
    static Vector2 Centre(const GUIWindow* window)
    {
        Vector2 low = window->GetAbsolutePosition();
        Vector2 size = window->size;
        // A window may take the mouse in a rectangle other than its own outline, and the cursor
        // has to land in that one.
        if (window->hitRectEnabled) {
            low = low + window->hitRectOffset;
            size = window->hitRectSize;
        }
        return low + size * 0.5f;
    }

    MenuRig rig;
    std::unique_ptr<MenuFixture> fixture;
    std::unique_ptr<GameFramework::SoundPlayer> sounds;
    GUIWindow* frame = nullptr;
    std::vector<GUIControl*> controls;
    std::unique_ptr<GUIVolumeControls> volumes;
};

TEST_F(VolumeControlsTest, TheVolumesFollowTheSlidersByMoreThanAThousandth)
{
    ASSERT_EQ(controls.size(), 3u);
    GUIScroll* sound = volumes->GetSoundSlider();
    GUIScroll* music = volumes->GetMusicSlider();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(music, nullptr);
    // Positions 0 to 1000, so one step is a volume of 0.001, exactly the threshold the table below
    // tries.
    EXPECT_EQ(sound->GetPositionCount(), 1001u);
    volumes->SetVolumes(0.3f, 0.5555f);
    EXPECT_EQ(sound->position, 300u);
    EXPECT_EQ(music->position, 555u) << "x 1000, truncated";
    sounds->SetSoundVolume(0.3f);
    sounds->SetMusicVolume(0.55f);
    volumes->SetVolumesFromPlayer();
    EXPECT_EQ(music->position, 550u);

    // The rows build on each other. The slider is compared with the player's volume, not with its
    // own last position, so small moves add up: music at 551 is 0.001 from 0.55 and is held back,
    // while one step further, at 552, the gap is 0.002 and 0.552 is passed on.
    const struct {
        GUIScroll* slider;
        uint32_t position;
        float sound, music;
    } steps[] = {
        {sound, 700, 0.7f, 0.55f},  // passed on
        {sound, 701, 0.7f, 0.55f},  // 0.001: not passed on
        {music, 551, 0.7f, 0.55f},  // nor here
        {music, 552, 0.7f, 0.552f}, // more than 0.001
        {music, 900, 0.7f, 0.9f},
    };
    for (const auto& step : steps) {
        step.slider->position = step.position;
        rig.Frame();
        EXPECT_FLOAT_EQ(sounds->GetSoundVolume(), step.sound) << step.position;
        EXPECT_FLOAT_EQ(sounds->GetMusicVolume(), step.music) << step.position;
    }
}

TEST_F(VolumeControlsTest, TheEffectLoopsWhileTheSoundSliderIsHeld)
{
    // The player starts at volume 1, so this frame does change the volume, yet the effect stays
    // silent: it takes a held slider, not a new value.
    volumes->SetVolumes(0.5f, 0.5f);
    rig.Frame();
    EXPECT_FALSE(EffectPlaying());
    // Both sliders go through the same press, hold and release; the music slider shows that being
    // held is not enough to start the effect.
    for (GUIScroll* slider : {volumes->GetSoundSlider(), volumes->GetMusicSlider()}) {
        const bool isSound = slider == volumes->GetSoundSlider();
        SCOPED_TRACE(isSound ? "sound slider" : "music slider");
        CursorAt(Centre(slider->GetThumb()));
        Button(true);
        ASSERT_TRUE(slider->IsHeld());
        EXPECT_EQ(EffectPlaying(), isSound);
        rig.Frames(10);
        EXPECT_EQ(EffectPlaying(), isSound) << "it loops on";
        Button(false);
        EXPECT_FALSE(slider->IsHeld());
        EXPECT_FALSE(EffectPlaying());
    }
}

TEST_F(VolumeControlsTest, TheBoxFollowsAWindowModeChangeOnlyWhilePending)
{
    Config* config = rig.engine->GetConfig();
    volumes->SetFullscreen(false);
    EXPECT_FALSE(volumes->IsFullscreenTicked());
    // Done means that no change is pending, so the value passed in is ignored and the box stays
    // unticked. With the flag cleared below, the same call ticks it.
    config->SetDone("v_window_change_mode", true);
    volumes->FollowPendingWindowMode(config, true);
    EXPECT_FALSE(volumes->IsFullscreenTicked());
    config->SetDone("v_window_change_mode", false);
    volumes->FollowPendingWindowMode(config, true);
    EXPECT_TRUE(volumes->IsFullscreenTicked());
    // Leaves no window change pending for the teardown.
    config->SetDone("v_window_change_mode", true);
}

} // namespace
