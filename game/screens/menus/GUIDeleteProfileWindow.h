// The question whether to delete the profile chosen in the list.
#pragma once

#include <memory>
#include <string>

#include "framework/screens/GUIDeleteProfileWindowBase.h"
#include "game/screens/menus/GUIMenuWindow.h"
#include "game/screens/menus/GUIYesNoButtons.h"

namespace KestrelEngine {
class GUIButton;
} // namespace KestrelEngine

namespace Vorlane {

class ProfileManager;

class GUIDeleteProfileWindow : public GameFramework::GUIDeleteProfileWindowBase, public GUIMenuWindow {
public:
    static constexpr int TEXT_LINES = 3;

    GUIDeleteProfileWindow(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                           ProfileManager* profileManager, GameData* gameData, GUIMenuWindowManager* manager,
                           KestrelEngine::GUIWindow* parent, GUIBackgroundWindow* background);
    ~GUIDeleteProfileWindow() override;

    void Update() override;
    void Show(const std::u16string& profileName) override;
    void Hide() override;

    // Line i of the question with the profile's name in quotes.
    std::u16string GetLine(int index) const;

    KestrelEngine::GUIButton* GetYesButton() const { return answers->GetYesButton(); }
    KestrelEngine::GUIButton* GetNoButton() const { return answers->GetNoButton(); }

private:
    std::unique_ptr<GUIYesNoButtons> answers;
};

} // namespace Vorlane
