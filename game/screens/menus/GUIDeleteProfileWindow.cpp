#include "game/screens/menus/GUIDeleteProfileWindow.h"

#include "engine/core/StringUtils.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUITextManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/data/GameData.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/background/GUIBackgroundWindow.h"
#include "game/screens/menus/GUIControl.h"
#include "game/screens/menus/GUIScreenParts.h"

using namespace KestrelEngine;
using GameFramework::WindowAction;

namespace Vorlane {

namespace {
const float LINE_TOP = 152.0f;
const float LINE_STEP = 23.0f;
} // namespace

GUIDeleteProfileWindow::GUIDeleteProfileWindow(Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                                               ProfileManager* profileManager, GameData* gameData,
                                               GUIMenuWindowManager* manager, GUIWindow* parent,
                                               GUIBackgroundWindow* background)
    : GUIDeleteProfileWindowBase(profileManager),
      GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_SMALL, parent, background)
{
    yesControl = MakeButtonControl(engine, gameData, gameData->smallWindowButtonModels[1], gameData->bigButtonTemplate,
                                   frameWindow);
    noControl = MakeButtonControl(engine, gameData, gameData->smallWindowButtonModels[0], gameData->bigButtonTemplate,
                                  frameWindow);
    yesButton = yesControl->GetButton();
    noButton = noControl->GetButton();
    controls.push_back(yesControl);
    controls.push_back(noControl);
    SetTitleKey("DELETE_PROFILE_TITLE");
}

GUIDeleteProfileWindow::~GUIDeleteProfileWindow()
{
    delete noControl;
    delete yesControl;
}

void GUIDeleteProfileWindow::Show(const std::u16string& profileName)
{
    GUIDeleteProfileWindowBase::Show(profileName);
    if (background)
        background->DisableLogoLink();
    SetOpen(true);
}

void GUIDeleteProfileWindow::Hide()
{
    GUIDeleteProfileWindowBase::Hide();
    SetOpen(false);
    if (background)
        background->EnableLogoLink();
}

std::u16string GUIDeleteProfileWindow::GetLine(int index) const
{
    std::u16string line = textManager->GetText("DELETE_PROFILE_TEXT_", index);
    ReplaceAllNoCaseWide(line, u"%PROFILE_NAME%", u"\"" + name + u"\"");
    return line;
}

void GUIDeleteProfileWindow::Update()
{
    GUIDeleteProfileWindowBase::Update();
    GUIMenuWindow::Update();
    if (!frameWindow->IsVisible())
        return;
    if (noButton && noButton->clicked) {
        action = WindowAction::Profiles;
    } else if (yesButton && yesButton->clicked) {
        DeleteProfile();
        action = profileManager->GetProfileCount() == 0 ? WindowAction::NewProfile : WindowAction::Profiles;
    }
    for (int i = 0; i < TEXT_LINES; ++i)
        frameWindow->AddText(ALIGN_CENTRED_X, BODY_FONT, Vector2(0.0f, LINE_TOP - LINE_STEP * float(i)), controlColor,
                             GetLine(i));
    const Vector2 none(0.0f, 0.0f);
    if (yesButton)
        yesButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, none, controlColor, "YES");
    if (noButton)
        noButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, none, controlColor, "NO");
}

} // namespace Vorlane
