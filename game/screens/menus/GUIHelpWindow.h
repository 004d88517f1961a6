// A page of twelve help lines with a back button.
#pragma once

#include "framework/screens/GUIHelpWindowBase.h"
#include "game/screens/menus/GUIMenuWindow.h"

namespace KestrelEngine {
class GUIButton;
} // namespace KestrelEngine

namespace Vorlane {

class GUIHelpWindow : public GameFramework::GUIHelpWindowBase, public GUIMenuWindow {
public:
    static constexpr int LINES = 12;
    static constexpr int32_t HEADING_FONT = 3;

    GUIHelpWindow(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer, GameData* gameData,
                  GUIMenuWindowManager* manager, KestrelEngine::GUIWindow* parent, GUIBackgroundWindow* background);
    ~GUIHelpWindow() override;

    void Update() override;
    void Show() override;
    void Hide() override;

    // Where line i stands and whether it is a heading.
    static float LineY(int index);
    static bool IsHeading(int index);

    KestrelEngine::GUIButton* GetBackButton() const { return backButton; }

private:
    GUIControl* backControl = nullptr;
    KestrelEngine::GUIButton* backButton = nullptr;
};

} // namespace Vorlane
