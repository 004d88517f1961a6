// The level-loading screen: once no menu window is animating it types
// "LOADING" on the menu background's caption, and when the caption is fully
// typed it loads the level's data. Draws nothing itself.
#pragma once

#include "framework/screens/GUILoadingWindowBase.h"

namespace KestrelEngine {
class Engine;
} // namespace KestrelEngine

namespace Vorlane {

class GUIMenuWindowManager;

class GUIGameLogicLoadingWindow : public GameFramework::GUILoadingWindowBase {
public:
    static constexpr const char* CAPTION_KEY = "LOADING";

    // The manager is not owned.
    GUIGameLogicLoadingWindow(KestrelEngine::Engine* engine, GUIMenuWindowManager* menuWindowManager);
    ~GUIGameLogicLoadingWindow() override;

    void Update() override;
    void Show(GameFramework::DataKeeper* keeper) override;
    void Hide() override;

    bool IsShown() const { return shown; }
    bool IsCaptionTyped() const { return captionTyped; }

private:
    GUIMenuWindowManager* menuWindowManager;
    bool shown = false;
    bool captionTyped = false;
};

} // namespace Vorlane
