/*
 * Tells the closing story page by page, with one button to go on. Show reads the number of lines
 * and works out the pages; Update counts clicks in pagesRead and fades shownPage towards it, so
 * the page drawn can lag behind the page asked for. After the last page action becomes Done. With
 * the story disabled no window opens: Show only leaves a request, and the next Update answers it
 * with Done.
 */
#include "game/screens/menus/GUIGameCompleteWindow.h"

#include <algorithm>

#include "engine/core/TimerManager.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIWindow.h"
#include "game/data/GameData.h"
#include "game/screens/menus/GUIControl.h"
#include "game/screens/menus/GUIScreenParts.h"

using namespace KestrelEngine;
using GameFramework::WindowAction;

namespace Vorlane {

namespace {
// Alpha change per second: a page fades in within 0.5 s and out within 0.25 s.
const float PAGE_FADE_IN = 2.0f;
const float PAGE_FADE_OUT = 4.0f;
const float FIRST_LINE_Y = 247.0f;
const float LINE_STEP = 20.0f;
} // namespace

GUIGameCompleteWindow::GUIGameCompleteWindow(Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                                             GameData* gameData, GUIMenuWindowManager* manager, GUIWindow* parent)
    : GUIGameCompleteWindowBase(engine),
      GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_BIG, parent, nullptr)
{
    continueControl = MakeButtonControl(engine, gameData, gameData->bigWindowButtonModels[0],
                                        gameData->bigButtonTemplate, frameWindow);
    continueButton = continueControl->GetButton();
    controls.push_back(continueControl);
    SetTitleKey("GAME_COMPLETE_TITLE");
}

GUIGameCompleteWindow::~GUIGameCompleteWindow()
{
    delete continueControl;
}

void GUIGameCompleteWindow::Show()
{
    if (!storyEnabled) {
        finishPending = true;
        return;
    }
    GUIGameCompleteWindowBase::Show();
    SetOpen(true);
    storyLineCount = ReadLineCount(textManager, "GAME_COMPLETE_TEXT");
    // Rounds up so that a partly filled last page counts: if PAGE_LINES were 10, 25 lines would
    // give 3 pages and 0 lines none.
    pageCount = storyLineCount / PAGE_LINES + (storyLineCount % PAGE_LINES != 0 ? 1 : 0);
    pagesRead = 0;
    shownPage = 0;
    pageAlpha = 1.0f;
}

void GUIGameCompleteWindow::Hide()
{
    // Without a story Show never opened the window, so there is nothing to close.
    if (!storyEnabled && !frameWindow->IsVisible())
        return;
    GUIGameCompleteWindowBase::Hide();
    SetOpen(false);
}

void GUIGameCompleteWindow::Update()
{
    if (!storyEnabled && finishPending) {
        action = WindowAction::Done;
        finishPending = false;
        return;
    }
    GUIGameCompleteWindowBase::Update();
    GUIMenuWindow::Update();
    if (!frameWindow->IsVisible())
        return;
    // The bound of at least 1 lets an empty story accept its one click. With 3 pages, the first
    // two clicks turn the page, the third sets Done, and further ones are ignored.
    if (continueButton && continueButton->clicked && pagesRead < std::max(pageCount, 1u)) {
        ++pagesRead;
        // A story without lines is left on the first click.
        if (pagesRead >= pageCount)
            action = WindowAction::Done;
    }
    if (pagesRead < pageCount) {
        const float dt = timerManager->GetFrameTime();
        if (shownPage == pagesRead) {
            pageAlpha = std::min(pageAlpha + PAGE_FADE_IN * dt, 1.0f);
        } else {
            pageAlpha -= PAGE_FADE_OUT * dt;
            if (pageAlpha < 0.0f) {
                pageAlpha = 0.0f;
                // The page changes only at alpha 0, so the new text is never seen at the old
                // page's brightness; the next Update starts to fade it in.
                shownPage = pagesRead;
            }
        }
    }
    if (shownPage < pageCount) {
        // The last page may be short. The subtraction cannot wrap, because shownPage is below
        // pageCount and its first line therefore exists.
        const uint32_t n = std::min(storyLineCount - shownPage * PAGE_LINES, PAGE_LINES);
        Color colour = controlColor;
        colour.a *= pageAlpha;
        for (uint32_t i = 0; i < n; ++i)
            frameWindow->AddTextByKey(ALIGN_CENTRED_X, BODY_FONT, Vector2(0.0f, FIRST_LINE_Y - LINE_STEP * float(i)),
                                      colour, "GAME_COMPLETE_TEXT_", int32_t(shownPage * PAGE_LINES + i));
    }
    if (continueButton)
        continueButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, Vector2(0.0f, 0.0f), controlColor, "CONTINUE");
}

} // namespace Vorlane
