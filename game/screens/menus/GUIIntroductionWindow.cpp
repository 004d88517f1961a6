/*
 * Turns story pages with a cross-fade in which the old text fades out before the new text fades
 * in. Two counters drive it: page is where the clicks have led, shownPage is what is drawn, and
 * Update lets the second catch up once the old text is gone. Show counts the lines and resets both
 * counters, so the story starts from its first page each time it is opened.
 */
#include "game/screens/menus/GUIIntroductionWindow.h"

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
const float LINE_TOP = 247.0f;
const float LINE_STEP = 20.0f;
} // namespace

GUIIntroductionWindow::GUIIntroductionWindow(Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                                             GameData* gameData, GUIMenuWindowManager* manager, GUIWindow* parent)
    : GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_BIG, parent, nullptr)
{
    continueControl = MakeButtonControl(engine, gameData, gameData->bigWindowButtonModels[0],
                                        gameData->bigButtonTemplate, frameWindow);
    continueButton = continueControl->GetButton();
    controls.push_back(continueControl);
    SetTitleKey("INTRODUCTION_TITLE");
}

GUIIntroductionWindow::~GUIIntroductionWindow()
{
    delete continueControl;
}

void GUIIntroductionWindow::Show()
{
    SetOpen(true);
    lineCount = ReadLineCount(textManager, "INTRODUCTION_TEXT");
    // Rounds up, so a partly filled last page counts: 24 lines give 2 pages, 25 give 3, and none
    // give 0.
    pageCount = (lineCount + LINES_PER_PAGE - 1) / LINES_PER_PAGE;
    page = 0;
    shownPage = 0;
    textAlpha = 1.0f;
}

void GUIIntroductionWindow::Hide()
{
    SetOpen(false);
}

void GUIIntroductionWindow::Update()
{
    // Cleared in each frame, so Play stands only until the next Update and the caller has to read
    // it before then.
    action = WindowAction::None;
    GUIMenuWindow::Update();
    if (!frameWindow->IsVisible())
        return;

    if (continueButton && continueButton->clicked) {
        ++page;
        // A story without pages ends on the first click: the screen could
        // not be left otherwise.
        if (page >= pageCount)
            action = WindowAction::Play;
    }

    const float dt = timerManager->GetFrameTime();
    // Past the last page nothing fades here: the final text keeps its alpha and goes out with the
    // window through GetFade.
    if (page < pageCount) {
        if (shownPage == page) {
            textAlpha = std::min(1.0f, textAlpha + TEXT_FADE_IN * dt);
        } else {
            // Fading out at 4 per second takes about a quarter of a second, fading in at 2 about
            // half. Clicks made during the fade-out add up, and shownPage then jumps straight to
            // the latest page.
            textAlpha -= TEXT_FADE_OUT * dt;
            if (textAlpha < 0.0f) {
                textAlpha = 0.0f;
                shownPage = page;
            }
        }
    }

    if (shownPage < pageCount) {
        const uint32_t first = LINES_PER_PAGE * shownPage;
        const uint32_t lines = std::min(lineCount - first, LINES_PER_PAGE);
        Color colour = controlColor;
        colour.a = textAlpha * GetFade();
        for (uint32_t i = 0; i < lines; ++i)
            frameWindow->AddTextByKey(ALIGN_CENTRED_X, BODY_FONT, Vector2(0.0f, LINE_TOP - LINE_STEP * float(i)),
                                      colour, "INTRODUCTION_TEXT_", int32_t(first + i));
    }
    if (continueButton)
        continueButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, Vector2(0.0f, 0.0f), controlColor, "CONTINUE");
}

} // namespace Vorlane
