// The story told once per profile before its first game, in pages of twelve
// lines; CONTINUE turns the page, the last page leads to the game.
#pragma once

#include <cstdint>

#include "framework/screens/WindowAction.h"
#include "game/screens/menus/GUIMenuWindow.h"

namespace KestrelEngine {
class GUIButton;
} // namespace KestrelEngine

namespace Vorlane {

class GUIIntroductionWindow : public GUIMenuWindow {
public:
    static constexpr uint32_t LINES_PER_PAGE = 12;
    static constexpr float TEXT_FADE_IN = 2.0f;
    static constexpr float TEXT_FADE_OUT = 4.0f;

    GUIIntroductionWindow(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer, GameData* gameData,
                          GUIMenuWindowManager* manager, KestrelEngine::GUIWindow* parent);
    ~GUIIntroductionWindow() override;

    void Update() override;
    virtual void Show();
    virtual void Hide();

    GameFramework::WindowAction action = GameFramework::WindowAction::None;

    KestrelEngine::GUIButton* GetContinueButton() const { return continueButton; }
    uint32_t GetLineCount() const { return lineCount; }
    uint32_t GetPageCount() const { return pageCount; }
    uint32_t GetPage() const { return page; }
    uint32_t GetShownPage() const { return shownPage; }
    float GetTextAlpha() const { return textAlpha; }

private:
    GUIControl* continueControl = nullptr;
    KestrelEngine::GUIButton* continueButton = nullptr;
    uint32_t lineCount = 0;
    uint32_t pageCount = 0;
    uint32_t page = 0;
    uint32_t shownPage = 0;
    float textAlpha = 1.0f;
};

} // namespace Vorlane
