// Starting the level anew through the campaign map, asked from the in-game
// menu.
#pragma once

#include "framework/screens/GUIGameLogicRestartWindowBase.h"
#include "game/screens/level/GUIGameLogicExitQuestion.h"
#include "game/screens/menus/GUIMenuWindow.h"

namespace Vorlane {

class GUIGameLogicRestartWindow : public GameFramework::GUIGameLogicRestartWindowBase, public GUIMenuWindow {
public:
    static constexpr int TEXT_LINES = GUIGameLogicExitQuestion::TEXT_LINES;

    GUIGameLogicRestartWindow(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                              GameData* gameData, GUIMenuWindowManager* manager, KestrelEngine::GUIWindow* parent);
    ~GUIGameLogicRestartWindow() override;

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
