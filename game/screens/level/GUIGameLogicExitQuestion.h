// The OK and NO answers and the three question lines that the in-game menu
// exit, restart and game-exit dialogs share, and the closing of the two that
// leave the level: they close themselves and fade the background back to the
// menu look before they report their code.
#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "framework/screens/WindowAction.h"
#include "game/screens/menus/GUIYesNoButtons.h"

namespace KestrelEngine {
class Engine;
class GUIButton;
class GUIWindow;
} // namespace KestrelEngine

namespace Vorlane {

class GameData;
class GUIBackgroundWindow;
class GUIControl;
class GUIMenuWindow;
class GUIMenuWindowManager;

class GUIGameLogicExitQuestion {
public:
    static constexpr int TEXT_LINES = 3;

    // The two controls go into the window's control list, OK first.
    GUIGameLogicExitQuestion(KestrelEngine::Engine* engine, GameData* gameData, KestrelEngine::GUIWindow* frameWindow,
                             std::vector<GUIControl*>& controls);

    GUIGameLogicExitQuestion(const GUIGameLogicExitQuestion&) = delete;
    GUIGameLogicExitQuestion& operator=(const GUIGameLogicExitQuestion&) = delete;

    bool IsOkClicked() const { return answers.IsYesClicked(); }
    bool IsNoClicked() const { return answers.IsNoClicked(); }
    // The question lines on the frame window and both button labels.
    void Draw(const KestrelEngine::Color& colour) const;

    // The dialogs that leave the level, once a frame after the bases' updates.
    // OK closes the window, shows the logo link at once when one is given and
    // fades back to the menu look; `leave` is answered from the first frame
    // in which the frame has vanished and the fade has ended, NO answers
    // GameMenu at once; None otherwise.
    GameFramework::WindowAction UpdateLeaving(GUIMenuWindow& window, GUIMenuWindowManager* manager,
                                              GUIBackgroundWindow* logoLink, GameFramework::WindowAction leave,
                                              const KestrelEngine::Color& colour);
    // Show starts a visit afresh.
    void ResetClosing() { closing = false; }
    // Hide: true when the window has closed itself already (then forgotten).
    bool TakeClosed();
    bool IsClosing() const { return closing; }

    KestrelEngine::GUIButton* GetOkButton() const { return answers.GetYesButton(); }
    KestrelEngine::GUIButton* GetNoButton() const { return answers.GetNoButton(); }

private:
    KestrelEngine::GUIWindow* frameWindow;
    GUIYesNoButtons answers;
    bool closing = false;
};

} // namespace Vorlane
