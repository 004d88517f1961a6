// Leaving the level for the main menu, asked from the in-game menu.
#pragma once

#include "framework/screens/GUIGameLogicMenuExitWindowBase.h"
#include "game/screens/level/GUIGameLogicExitQuestion.h"
#include "game/screens/menus/GUIMenuWindow.h"

namespace Vorlane {

class GUIGameLogicMenuExitWindow : public GameFramework::GUIGameLogicMenuExitWindowBase, public GUIMenuWindow {
public:
    static constexpr int TEXT_LINES = GUIGameLogicExitQuestion::TEXT_LINES;

    GUIGameLogicMenuExitWindow(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                               GameData* gameData, GUIMenuWindowManager* manager, KestrelEngine::GUIWindow* parent,
                               GUIBackgroundWindow* background);
    ~GUIGameLogicMenuExitWindow() override;

    void Update() override;
    void Show() override;
    void Hide() override;

    KestrelEngine::GUIButton* GetOkButton() const { return question.GetOkButton(); }
    KestrelEngine::GUIButton* GetNoButton() const { return question.GetNoButton(); }
    bool IsClosing() const { return question.IsClosing(); }

private:
    // OK, NO, the question lines and the closing.
    GUIGameLogicExitQuestion question;
};

} // namespace Vorlane
