// The in-game menu: both volumes heard at once while the sliders move, the
// window mode, the profile's relax mode, leaving the level or returning to it.
#pragma once

#include "framework/GUIGameLogicMenuWindowBase.h"
#include "game/screens/GUIMenuWindow.h"

namespace KestrelEngine {
// Forward declarations are enough here because the class only stores and returns pointers to these
// types. Code that calls into one of the widgets has to include its header.
class GUIButton;
class GUICheckBox;
class GUIScroll;
} // namespace KestrelEngine

namespace Vorlane {

class ProfileManager;

class GUIGameLogicMenuWindow : public GameFramework::GUIGameLogicMenuWindowBase, public GUIMenuWindow {
public:
    // Counted from 0 the positions run to 1000, so the two ends and the exact middle, 500, each
    // have a position of their own.
    static constexpr uint32_t SLIDER_POSITIONS = 1001;
    // Sound ids of the game's sound table.
    static constexpr int32_t SOUND_VOLUME_SLIDER = 0;

    GUIGameLogicMenuWindow(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                           ProfileManager* profileManager, GameData* gameData, GUIMenuWindowManager* manager,
                           KestrelEngine::GUIWindow* parent);
    // The override compiles only because a base has a virtual destructor, so deleting the menu
    // through that base also runs this one.
    ~GUIGameLogicMenuWindow() override;

    void Update() override;
    void Show() override;
    void Hide() override;

    // The getters hand out the stored pointer as it is, null included, so a caller has to test the
    // result.
    KestrelEngine::GUIScroll* GetSoundSlider() const { return soundSlider; }
    KestrelEngine::GUIScroll* GetMusicSlider() const { return musicSlider; }
    KestrelEngine::GUICheckBox* GetFullscreenCheckBox() const { return fullscreenCheckBox; }
    KestrelEngine::GUICheckBox* GetRelaxCheckBox() const { return relaxCheckBox; }
    KestrelEngine::GUIButton* GetExitButton() const { return exitButton; }
    KestrelEngine::GUIButton* GetReturnButton() const { return returnButton; }

private:
    void UpdateVolumes();
    void DrawTexts();

    // Each element of the menu has two pointers, the GUIControl here and the engine widget below.
    // They start as null, so a half-built menu never holds a wild pointer.
    GUIControl* soundSliderControl = nullptr;
    GUIControl* musicSliderControl = nullptr;
    GUIControl* fullscreenControl = nullptr;
    GUIControl* relaxControl = nullptr;
    GUIControl* exitControl = nullptr;
    GUIControl* returnControl = nullptr;
    KestrelEngine::GUIScroll* soundSlider = nullptr;
    KestrelEngine::GUIScroll* musicSlider = nullptr;
    KestrelEngine::GUICheckBox* fullscreenCheckBox = nullptr;
    KestrelEngine::GUICheckBox* relaxCheckBox = nullptr;
    KestrelEngine::GUIButton* exitButton = nullptr;
    KestrelEngine::GUIButton* returnButton = nullptr;
};

} // namespace Vorlane
