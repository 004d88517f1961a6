// The game-complete story in pages of twelve lines, turned with a continue
// button; without the story (not the profile's first completion) it reports
// done at once and shows nothing.
#pragma once

#include <cstdint>

#include "framework/screens/GUIGameCompleteWindowBase.h"
#include "game/screens/menus/GUIMenuWindow.h"

namespace KestrelEngine {
class GUIButton;
} // namespace KestrelEngine

namespace Vorlane {

class GUIGameCompleteWindow : public GameFramework::GUIGameCompleteWindowBase, public GUIMenuWindow {
public:
    static constexpr uint32_t PAGE_LINES = 12;

    GUIGameCompleteWindow(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer, GameData* gameData,
                          GUIMenuWindowManager* manager, KestrelEngine::GUIWindow* parent);
    ~GUIGameCompleteWindow() override;

    void Update() override;
    void Show() override;
    void Hide() override;

    KestrelEngine::GUIButton* GetContinueButton() const { return continueButton; }
    uint32_t GetStoryLineCount() const { return storyLineCount; }
    uint32_t GetPageCount() const { return pageCount; }
    uint32_t GetPagesRead() const { return pagesRead; }
    uint32_t GetShownPage() const { return shownPage; }
    float GetPageAlpha() const { return pageAlpha; }

    // Written by the game object before every Show.
    bool storyEnabled = true;

private:
    bool finishPending = false;
    uint32_t storyLineCount = 0;
    uint32_t pageCount = 0;
    uint32_t pagesRead = 0;
    uint32_t shownPage = 0;
    float pageAlpha = 0.0f;
    GUIControl* continueControl = nullptr;
    KestrelEngine::GUIButton* continueButton = nullptr;
};

} // namespace Vorlane
