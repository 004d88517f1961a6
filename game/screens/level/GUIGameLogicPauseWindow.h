// The pause dialog over a running level: one resume button.
#pragma once

#include "framework/screens/GUIGameLogicPauseWindowBase.h"
#include "game/screens/menus/GUIMenuWindow.h"

namespace KestrelEngine {
class GUIButton;
} // namespace KestrelEngine

namespace Vorlane {

// The two bases do not call each other; the overrides below have to forward each call to both
// sides.
class GUIGameLogicPauseWindow : public GameFramework::GUIGameLogicPauseWindowBase, public GUIMenuWindow {
public:
    GUIGameLogicPauseWindow(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer, GameData* gameData,
                            GUIMenuWindowManager* manager, KestrelEngine::GUIWindow* parent);
    ~GUIGameLogicPauseWindow() override;

    void Update() override;
    void Show() override;
    void Hide() override;

    KestrelEngine::GUIButton* GetResumeButton() const { return resumeButton; }

private:
    // Owned here: made in the constructor and deleted in the destructor.
    GUIControl* resumeControl = nullptr;
    // Fetched once from resumeControl; Update checks it for null before each use.
    KestrelEngine::GUIButton* resumeButton = nullptr;
};

} // namespace Vorlane
