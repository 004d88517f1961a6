// The main menu: six buttons (start, high scores, options, profiles, the
// place view of the background and exit) under a title that greets the
// current profile by name.
#pragma once

#include <cstdint>

#include "framework/screens/GUIMainMenuWindowBase.h"
#include "game/screens/menus/GUIMenuWindow.h"

namespace KestrelEngine {
class GUIButton;
} // namespace KestrelEngine

namespace Vorlane {

class ProfileManager;

class GUIMainMenuWindow : public GameFramework::GUIMainMenuWindowBase, public GUIMenuWindow {
public:
    static constexpr int BUTTON_COUNT = 6;
    static constexpr float BUTTON_SPEED = 42.0f;
    static constexpr float LABEL_FADE_IN = 0.5f;
    static constexpr float LABEL_FADE_OUT = 1.0f;
    // Label fonts when normal, hovered and pressed.
    static constexpr int32_t FONT_NORMAL = 7;
    static constexpr int32_t FONT_HOVERED = 8;
    static constexpr int32_t FONT_PRESSED = 9;
    // Buttons in screen order.
    enum Button {
        START = 0,
        HIGH_SCORES,
        OPTIONS,
        CHANGE_PROFILE,
        SHOW_PLACE,
        EXIT
    };

    GUIMainMenuWindow(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer, GameData* gameData,
                      ProfileManager* profileManager, GUIMenuWindowManager* manager, KestrelEngine::GUIWindow* parent,
                      GUIBackgroundWindow* background);
    ~GUIMainMenuWindow() override;

    void Update() override;
    void Show() override;
    void Hide() override;

    KestrelEngine::GUIButton* GetButton(int index) const { return buttons[index]; }
    GUIControl* GetButtonControl(int index) const { return buttonControls[index]; }
    float GetLabelAlpha() const { return labelAlpha; }

private:
    ProfileManager* profileManager;
    GUIControl* buttonControls[BUTTON_COUNT] = {};
    KestrelEngine::GUIButton* buttons[BUTTON_COUNT] = {};
    float labelAlpha = 0.0f;
};

} // namespace Vorlane
