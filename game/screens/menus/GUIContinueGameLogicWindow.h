// Asked when the player starts while the current profile has a saved game:
// continue it, start anew, or cancel.
#pragma once

#include <cstdint>

#include "framework/screens/GUIContinueGameLogicWindowBase.h"
#include "game/screens/menus/GUIMenuWindow.h"

namespace KestrelEngine {
// Only pointers to buttons appear in this header, so a forward declaration is enough; code that
// uses a returned button must include its full header.
class GUIButton;
} // namespace KestrelEngine

namespace Vorlane {

class ProfileManager;

class GUIContinueGameLogicWindow : public GameFramework::GUIContinueGameLogicWindowBase, public GUIMenuWindow {
public:
    static constexpr int TEXT_LINES = 3;
    static constexpr int32_t VALUE_FONT = 4;

    GUIContinueGameLogicWindow(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                               GameData* gameData, ProfileManager* profileManager, GUIMenuWindowManager* manager,
                               KestrelEngine::GUIWindow* parent, GUIBackgroundWindow* background);
    ~GUIContinueGameLogicWindow() override;

    void Update() override;
    void Show() override;
    void Hide() override;

    // The current profile's position as the player reads it, e.g. "2-3".
    std::u16string GetLevelText() const;
    // Gives the stored number and does not ask the profile again, so it stays 0 until shownScore
    // is assigned.
    uint32_t GetShownScore() const { return shownScore; }

    KestrelEngine::GUIButton* GetContinueButton() const { return continueButton; }
    KestrelEngine::GUIButton* GetNewGameButton() const { return newGameButton; }
    KestrelEngine::GUIButton* GetCancelButton() const { return cancelButton; }
    KestrelEngine::GUIWindow* GetLabelColumn() const { return labelColumn; }
    KestrelEngine::GUIWindow* GetValueColumn() const { return valueColumn; }

private:
    // Without a default initialiser, unlike the pointers below it, so the constructor has to set
    // it.
    ProfileManager* profileManager;
    // The three controls have no getter here; callers reach only the buttons and the two columns.
    GUIControl* continueControl = nullptr;
    GUIControl* newGameControl = nullptr;
    GUIControl* cancelControl = nullptr;
    // The getters hand these pointers out as they stand, so a caller gets null for as long as they
    // are unassigned.
    KestrelEngine::GUIButton* continueButton = nullptr;
    KestrelEngine::GUIButton* newGameButton = nullptr;
    KestrelEngine::GUIButton* cancelButton = nullptr;
    KestrelEngine::GUIWindow* labelColumn = nullptr;
    KestrelEngine::GUIWindow* valueColumn = nullptr;
    uint32_t shownScore = 0;
};

} // namespace Vorlane
