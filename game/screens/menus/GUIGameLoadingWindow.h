// The start-up loading screen: waits until the menu background's opening
// reaches its loading step, loads the game data there behind the background,
// then hands the data to the cursor and the background. Draws nothing itself.
#pragma once

#include "framework/screens/GUILoadingWindowBase.h"

namespace KestrelEngine {
class Engine;
class GUIManager;
} // namespace KestrelEngine

namespace Vorlane {

class GUIBackgroundWindow;
class GUIGameCursor;

class GUIGameLoadingWindow : public GameFramework::GUILoadingWindowBase {
public:
    // Neither the cursor nor the background is owned; either may be null.
    GUIGameLoadingWindow(KestrelEngine::Engine* engine, GUIGameCursor* cursor, GUIBackgroundWindow* background);
    ~GUIGameLoadingWindow() override;

    void Update() override;

private:
    KestrelEngine::GUIManager* guiManager;
    GUIGameCursor* cursor;
    GUIBackgroundWindow* background;
};

} // namespace Vorlane
