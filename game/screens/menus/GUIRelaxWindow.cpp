#include "game/screens/menus/GUIRelaxWindow.h"

#include <algorithm>

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIWindow.h"
#include "game/data/GameData.h"
#include "game/logic/Profile.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/menus/GUIControl.h"
#include "game/screens/menus/GUIScreenParts.h"

using namespace KestrelEngine;
using GameFramework::WindowAction;

namespace Vorlane {

namespace {
const float LINE_TOP = 247.0f;
const float LINE_STEP = 20.0f;
// More lines would run out of the window; a damaged count must not make
// every frame queue billions of texts.
const uint32_t MAX_LINES = 24;
} // namespace

GUIRelaxWindow::GUIRelaxWindow(Engine* engine, ProfileManager* profileManager, GameFramework::SoundPlayer* soundPlayer,
                               GameData* gameData, GUIMenuWindowManager* manager, GUIWindow* parent)
    : GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_BIG, parent, nullptr), profileManager(profileManager)
{
    yesControl = MakeButtonControl(engine, gameData, gameData->bigWindowButtonModels[1], gameData->bigButtonTemplate,
                                   frameWindow);
    noControl = MakeButtonControl(engine, gameData, gameData->bigWindowButtonModels[0], gameData->bigButtonTemplate,
                                  frameWindow);
    yesButton = yesControl->GetButton();
    noButton = noControl->GetButton();
    controls.push_back(yesControl);
    controls.push_back(noControl);
    SetTitleKey("RELAX_TITLE");
}

GUIRelaxWindow::~GUIRelaxWindow()
{
    delete noControl;
    delete yesControl;
}

void GUIRelaxWindow::Show()
{
    SetOpen(true);
    lineCount = std::min(ReadLineCount(textManager, "RELAX_TEXT"), MAX_LINES);
}

void GUIRelaxWindow::Hide()
{
    SetOpen(false);
}

void GUIRelaxWindow::Update()
{
    action = WindowAction::None;
    GUIMenuWindow::Update();
    if (!frameWindow->IsVisible())
        return;

    if (yesButton && yesButton->clicked) {
        if (Profile* profile = profileManager ? profileManager->GetCurrentGameProfile() : nullptr) {
            profile->SetRelaxMode(true);
            profile->Save();
        }
        action = WindowAction::MainMenu;
    } else if (noButton && noButton->clicked) {
        action = WindowAction::MainMenu;
    }

    for (uint32_t i = 0; i < lineCount; ++i)
        frameWindow->AddTextByKey(ALIGN_CENTRED_X, BODY_FONT, Vector2(0.0f, LINE_TOP - LINE_STEP * float(i)),
                                  controlColor, "RELAX_TEXT_", int32_t(i));
    const Vector2 none(0.0f, 0.0f);
    if (yesButton)
        yesButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, none, controlColor, "YES");
    if (noButton)
        noButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, none, controlColor, "NO");
}

} // namespace Vorlane
