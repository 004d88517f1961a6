// The two volume sliders and the window-mode check box that the options
// screen and the in-game menu share: the volumes follow the sliders live, the
// effect volume is heard while its slider is held, and the check box follows
// a window-mode request still pending (Alt+Enter, a refused mode).
#pragma once

#include <cstdint>
#include <vector>

namespace KestrelEngine {
class Config;
class Engine;
class GUICheckBox;
class GUIScroll;
class GUIWindow;
class Model;
} // namespace KestrelEngine

namespace GameFramework {
class SoundPlayer;
} // namespace GameFramework

namespace Vorlane {

class GameData;
class GUIControl;

class GUIVolumeControls {
public:
    static constexpr uint32_t SLIDER_POSITIONS = 1001;
    // Sound ids of the game's sound table.
    static constexpr int32_t SOUND_VOLUME_SLIDER = 0;

    // The animation models of the sound slider, the music slider and the
    // check box; the three controls go into the window's control list in that
    // order.
    GUIVolumeControls(KestrelEngine::Engine* engine, GameData* gameData, GameFramework::SoundPlayer* soundPlayer,
                      KestrelEngine::Model* soundSliderModel, KestrelEngine::Model* musicSliderModel,
                      KestrelEngine::Model* checkBoxModel, KestrelEngine::GUIWindow* frameWindow,
                      std::vector<GUIControl*>& controls);
    ~GUIVolumeControls();

    GUIVolumeControls(const GUIVolumeControls&) = delete;
    GUIVolumeControls& operator=(const GUIVolumeControls&) = delete;

    // Both sliders: what one arrow click moves.
    void SetArrowStep(int32_t step);
    // Slider positions for the volumes, x 1000 truncated.
    void SetVolumes(float sound, float music);
    // The same from the sound player's current volumes.
    void SetVolumesFromPlayer();
    void SetFullscreen(bool ticked);
    bool IsFullscreenTicked() const;
    bool IsFullscreenClicked() const;
    // While "v_window_change_mode" is pending the box shows `fullscreen`.
    void FollowPendingWindowMode(KestrelEngine::Config* config, bool fullscreen);
    // While the window is visible: the volumes follow the sliders (changes of
    // 0.001 or less are ignored) and the slider effect loops while held.
    void UpdateVolumes();

    KestrelEngine::GUIScroll* GetSoundSlider() const { return soundSlider; }
    KestrelEngine::GUIScroll* GetMusicSlider() const { return musicSlider; }
    KestrelEngine::GUICheckBox* GetFullscreenCheckBox() const { return fullscreenCheckBox; }

private:
    GameFramework::SoundPlayer* soundPlayer;
    GUIControl* soundSliderControl = nullptr;
    GUIControl* musicSliderControl = nullptr;
    GUIControl* fullscreenControl = nullptr;
    KestrelEngine::GUIScroll* soundSlider = nullptr;
    KestrelEngine::GUIScroll* musicSlider = nullptr;
    KestrelEngine::GUICheckBox* fullscreenCheckBox = nullptr;
};

} // namespace Vorlane
