// Quitting the program from a running level.
#pragma once

#include "framework/screens/GUIGameLogicGameExitWindowBase.h"
#include "game/screens/level/GUIGameLogicExitQuestion.h"
#include "game/screens/menus/GUIMenuWindow.h"

namespace Vorlane {

// Update, Show and Hide must drive both bases, because each of them keeps its own state. The
// question member can take the frame window and control list in its constructor, since bases are
// built before members.
class GUIGameLogicGameExitWindow : public GameFramework::GUIGameLogicGameExitWindowBase, public GUIMenuWindow {
public:
    // Taken from the shared question, so the two counts cannot drift apart.
    static constexpr int TEXT_LINES = GUIGameLogicExitQuestion::TEXT_LINES;

    GUIGameLogicGameExitWindow(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                               GameData* gameData, GUIMenuWindowManager* manager, KestrelEngine::GUIWindow* parent);
    ~GUIGameLogicGameExitWindow() override;

    void Update() override;
    void Show() override;
    void Hide() override;

    KestrelEngine::GUIButton* GetOkButton() const { return question.GetOkButton(); }
    KestrelEngine::GUIButton* GetNoButton() const { return question.GetNoButton(); }

private:
    // OK, NO and the question lines.
    GUIGameLogicExitQuestion question;
};

} // namespace Vorlane
