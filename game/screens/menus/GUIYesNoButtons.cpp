/*
 * Builds the yes and no buttons of a dialog and reports which was clicked. The constructor makes
 * one control per button, keeps the button pointers for the click tests and labels, and adds the
 * controls to the window's list.
 */
#include "game/screens/menus/GUIYesNoButtons.h"

#include "engine/gui/GUIButton.h"
#include "game/data/GameData.h"
#include "game/screens/menus/GUIControl.h"
#include "game/screens/menus/GUIScreenParts.h"

using namespace KestrelEngine;

namespace Vorlane {

GUIYesNoButtons::GUIYesNoButtons(Engine* engine, GameData* gameData, Model* const* models, GUIWindow* frameWindow,
                                 std::vector<GUIControl*>& controls)
{
    yesControl = MakeButtonControl(engine, gameData, models[1], gameData->bigButtonTemplate, frameWindow);
    noControl = MakeButtonControl(engine, gameData, models[0], gameData->bigButtonTemplate, frameWindow);
    yesButton = yesControl->GetButton();
    noButton = noControl->GetButton();
    // The list receives plain pointers while this object stays the owner and deletes the controls,
    // so the list must not be used after this object is gone.
    controls.push_back(yesControl);
    controls.push_back(noControl);
}

GUIYesNoButtons::~GUIYesNoButtons()
{
    delete noControl;
    delete yesControl;
}

bool GUIYesNoButtons::IsYesClicked() const
{
    // A control without a button counts as not clicked.
    return yesButton && yesButton->clicked;
}

bool GUIYesNoButtons::IsNoClicked() const
{
    return noButton && noButton->clicked;
}

void GUIYesNoButtons::DrawLabels(const Color& colour, const std::string& yesLabel, const std::string& noLabel) const
{
    const Vector2 none(0.0f, 0.0f);
    if (yesButton)
        yesButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, none, colour, yesLabel);
    if (noButton)
        noButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, none, colour, noLabel);
}

} // namespace Vorlane
