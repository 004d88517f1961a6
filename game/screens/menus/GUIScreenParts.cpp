/*
 * Makes the template-styled button controls and the name entry that several menu screens share.
 * The name entry puts an edit box and two buttons under the frame window, then turns the box text
 * and the clicks into one Answer per frame. Within Update the order matters: Poll refreshes the
 * name and the accept button's enabled state, the answer is read from that state, and drawing
 * comes last.
 */
#include "game/screens/menus/GUIScreenParts.h"

#include "engine/core/StringUtils.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUITextManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/screens/menus/GUIControl.h"

using namespace KestrelEngine;

namespace Vorlane {

namespace {
const Vector2 NO_OFFSET(0.0f, 0.0f);
const Vector2 ENTER_NAME_OFFSET(0.0f, 157.0f);
} // namespace

GUIControl* MakeButtonControl(Engine* engine, GameData* gameData, Model* animation,
                              const GameData::ButtonTemplate& look, GUIWindow* parent)
{
    return new GUIControl(engine, gameData, GUIControl::KIND_BUTTON, animation, look.button, look.selectionArea,
                          look.textArea, parent);
}

uint32_t ReadLineCount(GUITextManager* textManager, const std::string& key)
{
    // "UNKNOWN" for a missing key reads as no number, so 0.
    return StringToUnsigned(ToNarrow(textManager->GetText(key + "_SIZE")), 10);
}

GUINameEntry::GUINameEntry(Engine* engine, GameData* gameData, GUIWindow* frameWindow,
                           std::vector<GUIControl*>& controls)
    : frameWindow(frameWindow)
{
    Model* edit = gameData->smallWindowEditModel;
    editControl = new GUIControl(engine, gameData, GUIControl::KIND_EDIT_BOX, edit, edit, nullptr, edit, frameWindow);
    acceptControl = MakeButtonControl(engine, gameData, gameData->smallWindowButtonModels[1],
                                      gameData->bigButtonTemplate, frameWindow);
    leaveControl = MakeButtonControl(engine, gameData, gameData->smallWindowButtonModels[0],
                                     gameData->bigButtonTemplate, frameWindow);
    editBox = editControl->GetEditBox();
    acceptButton = acceptControl->GetButton();
    leaveButton = leaveControl->GetButton();
    // The list gets borrowed pointers. The destructor deletes the controls without taking them out
    // of it, so nothing may walk the list through them afterwards.
    controls.push_back(editControl);
    controls.push_back(acceptControl);
    controls.push_back(leaveControl);
}

GUINameEntry::~GUINameEntry()
{
    delete leaveControl;
    delete acceptControl;
    delete editControl;
}

void GUINameEntry::Poll()
{
    // Without an edit box the name is empty, which also keeps the accept button disabled.
    name = editBox ? TrimmedWide(editBox->text) : std::u16string();
    if (acceptButton)
        acceptButton->SetEnabled(!name.empty());
}

bool GUINameEntry::IsAccepted(bool acceptKey) const
{
    if (!acceptButton)
        return false;
    // ENTER does not pass through the button, so it needs the enabled check: with an empty name
    // the key does nothing.
    return acceptButton->clicked || (acceptButton->IsEnabled() && acceptKey);
}

bool GUINameEntry::IsLeft() const
{
    return leaveButton && leaveButton->clicked;
}

void GUINameEntry::Draw(const Color& colour, const std::string& acceptLabel, const std::string& leaveLabel)
{
    frameWindow->AddTextByKey(ALIGN_CENTRED_X, BODY_FONT, ENTER_NAME_OFFSET, colour, "ENTER_YOUR_NAME");
    if (acceptButton)
        acceptButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, NO_OFFSET, colour, acceptLabel);
    if (leaveButton)
        leaveButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, NO_OFFSET, colour, leaveLabel);
}

GUINameEntry::Answer GUINameEntry::Update(bool acceptKey, const Color& colour, const std::string& acceptLabel,
                                          const std::string& leaveLabel)
{
    Poll();
    // The polled name stays in place after the answer, so a caller that gets Accept can read
    // GetName until the next Update.
    const Answer answer = IsAccepted(acceptKey) ? Answer::Accept : IsLeft() ? Answer::Leave : Answer::None;
    Draw(colour, acceptLabel, leaveLabel);
    return answer;
}

void GUINameEntry::Clear()
{
    // Only the box is emptied here; GetName still gives the last polled name until the next Poll.
    SetText(std::u16string());
}

void GUINameEntry::SetText(const std::u16string& text)
{
    if (editBox)
        editBox->SetText(text);
}

} // namespace Vorlane
