// The in-game menu: both volumes heard at once while the sliders move, the
// window mode, the profile's relax mode, leaving the level or returning to it.
#pragma once

#include "framework/screens/GUIGameLogicMenuWindowBase.h"
#include "game/screens/menus/GUIMenuWindow.h"
#include "game/screens/menus/GUIVolumeControls.h"

namespace KestrelEngine {
class GUIButton;
class GUICheckBox;
class GUIScroll;
} // namespace KestrelEngine

namespace Vorlane {

class ProfileManager;

class GUIGameLogicMenuWindow : public GameFramework::GUIGameLogicMenuWindowBase, public GUIMenuWindow {
public:
    static constexpr uint32_t SLIDER_POSITIONS = GUIVolumeControls::SLIDER_POSITIONS;
    static constexpr int32_t SOUND_VOLUME_SLIDER = GUIVolumeControls::SOUND_VOLUME_SLIDER;

    GUIGameLogicMenuWindow(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                           ProfileManager* profileManager, GameData* gameData, GUIMenuWindowManager* manager,
                           KestrelEngine::GUIWindow* parent);
    ~GUIGameLogicMenuWindow() override;

    void Update() override;
    void Show() override;
    void Hide() override;

    KestrelEngine::GUIScroll* GetSoundSlider() const { return volumeControls.GetSoundSlider(); }
    KestrelEngine::GUIScroll* GetMusicSlider() const { return volumeControls.GetMusicSlider(); }
    KestrelEngine::GUICheckBox* GetFullscreenCheckBox() const { return volumeControls.GetFullscreenCheckBox(); }
    KestrelEngine::GUICheckBox* GetRelaxCheckBox() const { return relaxCheckBox; }
    KestrelEngine::GUIButton* GetExitButton() const { return exitButton; }
    KestrelEngine::GUIButton* GetReturnButton() const { return returnButton; }

private:
    void DrawTexts();

    // The sound and music sliders and the fullscreen check box.
    GUIVolumeControls volumeControls;
    GUIControl* relaxControl = nullptr;
    GUIControl* exitControl = nullptr;
    GUIControl* returnControl = nullptr;
    KestrelEngine::GUICheckBox* relaxCheckBox = nullptr;
    KestrelEngine::GUIButton* exitButton = nullptr;
    KestrelEngine::GUIButton* returnButton = nullptr;
};

} // namespace Vorlane
