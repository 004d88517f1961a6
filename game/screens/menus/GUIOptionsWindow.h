// The options screen: both volumes heard at once while the sliders move, the
// video mode chosen with two arrows, the fullscreen flag; APPLY stores them,
// DEFAULTS resets the controls and stays, CANCEL puts the volumes back.
#pragma once

#include "framework/screens/GUIOptionsWindowBase.h"
#include "game/screens/menus/GUIMenuWindow.h"
#include "game/screens/menus/GUIVolumeControls.h"

namespace KestrelEngine {
class GUIButton;
class GUICheckBox;
class GUIScroll;
} // namespace KestrelEngine

namespace Vorlane {

class ProfileManager;

class GUIOptionsWindow : public GameFramework::GUIOptionsWindowBase, public GUIMenuWindow {
public:
    static constexpr uint32_t SLIDER_POSITIONS = GUIVolumeControls::SLIDER_POSITIONS;
    static constexpr int32_t SLIDER_ARROW_STEP = 30;
    static constexpr int32_t SOUND_VOLUME_SLIDER = GUIVolumeControls::SOUND_VOLUME_SLIDER;

    GUIOptionsWindow(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                     ProfileManager* profileManager, GameData* gameData, GUIMenuWindowManager* manager,
                     KestrelEngine::GUIWindow* parent, GUIBackgroundWindow* background);
    ~GUIOptionsWindow() override;

    void Update() override;
    void Show() override;
    void Hide() override;

    KestrelEngine::GUIScroll* GetSoundSlider() const { return volumeControls.GetSoundSlider(); }
    KestrelEngine::GUIScroll* GetMusicSlider() const { return volumeControls.GetMusicSlider(); }
    KestrelEngine::GUICheckBox* GetFullscreenCheckBox() const { return volumeControls.GetFullscreenCheckBox(); }
    KestrelEngine::GUIWindow* GetResolutionWindow() const { return resolutionWindow; }
    KestrelEngine::GUIButton* GetLeftButton() const { return leftButton; }
    KestrelEngine::GUIButton* GetRightButton() const { return rightButton; }
    KestrelEngine::GUIButton* GetApplyButton() const { return applyButton; }
    KestrelEngine::GUIButton* GetDefaultsButton() const { return defaultsButton; }
    KestrelEngine::GUIButton* GetCancelButton() const { return cancelButton; }

private:
    void DrawTexts();

    // The sound and music sliders and the fullscreen check box.
    GUIVolumeControls volumeControls;
    GUIControl* resolutionControl = nullptr;
    GUIControl* leftControl = nullptr;
    GUIControl* rightControl = nullptr;
    GUIControl* applyControl = nullptr;
    GUIControl* defaultsControl = nullptr;
    GUIControl* cancelControl = nullptr;
    KestrelEngine::GUIWindow* resolutionWindow = nullptr;
    KestrelEngine::GUIButton* leftButton = nullptr;
    KestrelEngine::GUIButton* rightButton = nullptr;
    KestrelEngine::GUIButton* applyButton = nullptr;
    KestrelEngine::GUIButton* defaultsButton = nullptr;
    KestrelEngine::GUIButton* cancelButton = nullptr;
};

} // namespace Vorlane
