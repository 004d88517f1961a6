/*
 * Lists the profiles in a fixed set of row buttons that act as a window onto a longer list. Show
 * takes a snapshot into two parallel vectors, names and shown, and sizes the scroll bar to fit;
 * Update maps each row to an entry by adding the scroll position. Since the snapshot can outlive a
 * profile, each entry is checked against the manager's list before it is used. The chosen name and
 * action are left for the code that switches screens.
 */
#include "game/screens/menus/GUIProfilesWindow.h"

#include <algorithm>

#include "engine/core/BoundingBox.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIScroll.h"
#include "engine/gui/GUIWindow.h"
#include "engine/scene/Model.h"
#include "framework/players/ProfileBase.h"
#include "game/data/GameData.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/background/GUIBackgroundWindow.h"
#include "game/screens/menus/GUIControl.h"
#include "game/screens/menus/GUIScreenParts.h"

using namespace KestrelEngine;
using GameFramework::ProfileBase;
using GameFramework::WindowAction;

namespace Vorlane {

namespace {
const char* const BUTTON_LABELS[GUIProfilesWindow::BUTTON_COUNT] = {"PROFILES_NEW", "PROFILES_RENAME",
                                                                    "PROFILES_DELETE", "PROFILES_DONE"};
} // namespace

GUIProfilesWindow::GUIProfilesWindow(Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                                     ProfileManager* profileManager, GameData* gameData, GUIMenuWindowManager* manager,
                                     GUIWindow* parent, GUIBackgroundWindow* background)
    : GUIProfilesWindowBase(profileManager),
      GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_BIG, parent, background)
{
    Model* list = gameData->profilesTextModel;
    listControl = new GUIControl(engine, gameData, GUIControl::KIND_WINDOW, list, list, nullptr, list, frameWindow);
    controls.push_back(listControl);

    Vector2 listMin, listHalf;
    // Without a list model both vectors keep their default values and the rows are still created.
    if (list) {
        listMin = Vector2(list->box.worldMin.x, list->box.worldMin.y);
        listHalf = Vector2(list->box.halfExtent.x, list->box.halfExtent.y);
    }
    for (int i = 0; i < ROW_COUNT; ++i) {
        // Centres the row in the list area and stacks downwards. With a half width of 120, x is
        // (240 - 190) / 2 = 25 past the left edge; y runs from 153 above the lower edge for row 0
        // to 153 - 6 * 22 = 21 for row 6, with a gap of 2 between rows.
        const Vector2 at(listMin.x + (2.0f * listHalf.x - ROW_WIDTH) / 2.0f, listMin.y + ROW_TOP - ROW_STEP * float(i));
        rows[i] = guiManager->CreateButton(GUI_WINDOW_SHOWN, at, Vector2(ROW_WIDTH, ROW_HEIGHT), nullptr, frameWindow);
    }

    for (int i = 0; i < BUTTON_COUNT; ++i) {
        buttonControls[i] = MakeButtonControl(engine, gameData, gameData->profilesButtonModels[i],
                                              gameData->smallButtonTemplate, frameWindow);
        buttons[i] = buttonControls[i]->GetButton();
        controls.push_back(buttonControls[i]);
    }

    scrollControl = new GUIControl(engine, gameData, GUIControl::KIND_SCROLL_V, gameData->profilesScrollModel,
                                   gameData->verticalScrollBar.bar, nullptr, nullptr, frameWindow);
    scroll = scrollControl->GetScroll();
    if (scroll)
        scroll->reversed = 1;
    controls.push_back(scrollControl);
    SetTitleKey("PROFILES_TITLE");
}

GUIProfilesWindow::~GUIProfilesWindow()
{
    delete scrollControl;
    for (GUIControl*& control : buttonControls) {
        delete control;
        control = nullptr;
    }
    // The rows were made by the GUI manager rather than by a GUIControl, so they go back to it
    // instead of being deleted.
    for (GUIButton*& row : rows) {
        guiManager->DestroyButton(row);
        row = nullptr;
    }
    delete listControl;
}

void GUIProfilesWindow::Show()
{
    GUIProfilesWindowBase::Show();
    selectedName.clear();
    names.clear();
    shown.clear();
    ProfileBase* current = profileManager->GetCurrentProfile();
    // The current profile goes in first and the loop below skips it, so it is not listed twice.
    if (current)
        shown.push_back(current);
    for (ProfileBase* profile : profileManager->GetProfiles())
        if (profile != current)
            shown.push_back(profile);
    // Must follow the order of shown exactly, because Update reads both vectors with one index.
    for (const ProfileBase* profile : shown)
        names.push_back(profile->GetName());

    const size_t count = names.size();
    for (int i = 0; i < ROW_COUNT; ++i) {
        if (size_t(i) < count)
            rows[i]->SetFlags(GUI_WINDOW_SHOWN);
        else
            rows[i]->ClearFlags(GUI_WINDOW_SHOWN);
    }
    if (scroll) {
        if (count > size_t(ROW_COUNT)) {
            scroll->SetEnabled(true);
            // One position for each possible first row. Ten profiles give 10 - 7 + 1 = 4
            // positions, 0 to 3, and the last one shows entries 3 to 9.
            scroll->SetPositionCount(uint32_t(count - ROW_COUNT + 1));
        } else {
            scroll->SetEnabled(false);
            scroll->SetPositionCount(2);
        }
        scroll->SetPosition(0);
    }
    if (background)
        background->DisableLogoLink();
    SetOpen(true);
}

void GUIProfilesWindow::Hide()
{
    GUIProfilesWindowBase::Hide();
    SetOpen(false);
    if (background)
        background->EnableLogoLink();
}

void GUIProfilesWindow::Update()
{
    GUIProfilesWindowBase::Update();
    GUIMenuWindow::Update();
    if (!frameWindow->IsVisible())
        return;

    const uint32_t first = scroll ? scroll->position : 0;
    for (int i = 0; i < ROW_COUNT; ++i) {
        GUIButton* row = rows[i];
        // Show hides rows from the end, so the first hidden row means no later one is in use.
        if (!(row->GetFlags() & GUI_WINDOW_SHOWN))
            break;
        const size_t index = size_t(first) + size_t(i);
        if (index >= names.size())
            break;
        const std::u16string& name = names[index];
        const std::vector<ProfileBase*>& held = profileManager->GetProfiles();
        // Looks the stored pointer up by address, without dereferencing it, so an entry whose
        // profile has since gone becomes null. Its name can still be drawn, because names holds
        // copies.
        ProfileBase* rowProfile =
            std::find(held.begin(), held.end(), shown[index]) != held.end() ? shown[index] : nullptr;
        // The open test ignores clicks made while the window is still visible but already closing.
        if (row->clicked && open && rowProfile)
            profileManager->SelectProfile(rowProfile, true);
        // Read again for each row, after the click, so the clicked row is highlighted at once. A
        // former current row above it has already been drawn and changes in the next frame.
        const ProfileBase* current = profileManager->GetCurrentProfile();
        int32_t font = FONT_ROW;
        if (current && current == rowProfile) {
            // The current row cannot be clicked, so the same profile is not selected twice.
            row->SetEnabled(false);
            font = FONT_CURRENT;
        } else {
            row->SetEnabled(true);
            if (row->GetState() == GUI_BUTTON_HOVERED)
                font = FONT_HOVERED;
        }
        row->AddText(ALIGN_CENTRED, font, Vector2(0.0f, 0.0f), controlColor, name);
    }

    // Fetched after the loop, as a row click may have changed it. Rename and delete pass on its
    // name, or an empty one when no profile is current.
    const ProfileBase* current = profileManager->GetCurrentProfile();
    if (buttons[NEW] && buttons[NEW]->clicked)
        action = WindowAction::NewProfile;
    if (buttons[RENAME] && buttons[RENAME]->clicked) {
        action = WindowAction::RenameProfile;
        selectedName = current ? current->GetName() : std::u16string();
    }
    if (buttons[DELETE] && buttons[DELETE]->clicked) {
        action = WindowAction::DeleteProfile;
        selectedName = current ? current->GetName() : std::u16string();
    }
    if (buttons[DONE] && buttons[DONE]->clicked)
        action = WindowAction::MainMenu;
    for (int i = 0; i < BUTTON_COUNT; ++i)
        if (buttons[i])
            buttons[i]->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, Vector2(0.0f, 0.0f), controlColor, BUTTON_LABELS[i]);
}

} // namespace Vorlane
