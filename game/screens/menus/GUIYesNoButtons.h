// The two answer buttons of a question dialog: yes on the frame's second
// button model, no on its first, both on the big button template. The
// controls belong to this pair and go into the window's control list, yes
// first; a window that is not open answers neither (the menu window's guard).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace KestrelEngine {
class Engine;
class GUIButton;
class GUIWindow;
class Model;
} // namespace KestrelEngine

namespace Vorlane {

class GameData;
class GUIControl;

class GUIYesNoButtons {
public:
    // models: the frame kind's button models, no at 0 and yes at 1.
    GUIYesNoButtons(KestrelEngine::Engine* engine, GameData* gameData, KestrelEngine::Model* const* models,
                    KestrelEngine::GUIWindow* frameWindow, std::vector<GUIControl*>& controls);
    ~GUIYesNoButtons();

    GUIYesNoButtons(const GUIYesNoButtons&) = delete;
    GUIYesNoButtons& operator=(const GUIYesNoButtons&) = delete;

    bool IsYesClicked() const;
    bool IsNoClicked() const;
    // Both labels, centred on their buttons.
    void DrawLabels(const KestrelEngine::Color& colour, const std::string& yesLabel = "YES",
                    const std::string& noLabel = "NO") const;

    KestrelEngine::GUIButton* GetYesButton() const { return yesButton; }
    KestrelEngine::GUIButton* GetNoButton() const { return noButton; }

private:
    GUIControl* yesControl = nullptr;
    GUIControl* noControl = nullptr;
    KestrelEngine::GUIButton* yesButton = nullptr;
    KestrelEngine::GUIButton* noButton = nullptr;
};

} // namespace Vorlane
