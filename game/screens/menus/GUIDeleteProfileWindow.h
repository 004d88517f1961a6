// The question whether to delete the profile chosen in the list.
#pragma once

#include <string>

#include "framework/screens/GUIDeleteProfileWindowBase.h"
#include "game/screens/menus/GUIMenuWindow.h"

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

    KestrelEngine::GUIButton* GetYesButton() const { return yesButton; }
    KestrelEngine::GUIButton* GetNoButton() const { return noButton; }

private:
    GUIControl* yesControl = nullptr;
    GUIControl* noControl = nullptr;
    KestrelEngine::GUIButton* yesButton = nullptr;
    KestrelEngine::GUIButton* noButton = nullptr;
};

} // namespace Vorlane
