// The profile list: seven rows of names with a scroll bar, the current
// profile first and highlighted; a row click makes that profile current, and
// four buttons lead to new, rename, delete and back to the main menu.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/screens/GUIProfilesWindowBase.h"
#include "game/screens/menus/GUIMenuWindow.h"

namespace KestrelEngine {
class GUIButton;
class GUIScroll;
} // namespace KestrelEngine

namespace GameFramework {
class ProfileBase;
}

namespace Vorlane {

class ProfileManager;

class GUIProfilesWindow : public GameFramework::GUIProfilesWindowBase, public GUIMenuWindow {
public:
    static constexpr int ROW_COUNT = 7;
    static constexpr float ROW_WIDTH = 190.0f;
    static constexpr float ROW_HEIGHT = 20.0f;
    static constexpr float ROW_TOP = 153.0f;
    static constexpr float ROW_STEP = 22.0f;
    static constexpr int32_t FONT_ROW = 3;
    static constexpr int32_t FONT_CURRENT = 4;
    static constexpr int32_t FONT_HOVERED = 5;
    enum Button {
        NEW = 0,
        RENAME,
        DELETE,
        DONE,
        BUTTON_COUNT
    };

    GUIProfilesWindow(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                      ProfileManager* profileManager, GameData* gameData, GUIMenuWindowManager* manager,
                      KestrelEngine::GUIWindow* parent, GUIBackgroundWindow* background);
    ~GUIProfilesWindow() override;

    void Update() override;
    void Show() override;
    void Hide() override;

    const std::vector<std::u16string>& GetNames() const { return names; }
    KestrelEngine::GUIButton* GetRow(int index) const { return rows[index]; }
    KestrelEngine::GUIButton* GetButton(int index) const { return buttons[index]; }
    KestrelEngine::GUIScroll* GetScroll() const { return scroll; }

private:
    GUIControl* listControl = nullptr;
    GUIControl* scrollControl = nullptr;
    KestrelEngine::GUIScroll* scroll = nullptr;
    KestrelEngine::GUIButton* rows[ROW_COUNT] = {};
    GUIControl* buttonControls[BUTTON_COUNT] = {};
    KestrelEngine::GUIButton* buttons[BUTTON_COUNT] = {};
    std::vector<std::u16string> names;
    // The profile of each name, so a row chooses the one it shows even when
    // two names differ only in letter case.
    std::vector<GameFramework::ProfileBase*> shown;
};

} // namespace Vorlane
