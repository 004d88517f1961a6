/*
 * Routes showing and hiding to one of two cursor forms. SetVisible and IsVisible pick the model
 * cursor of the current entry when the custom form is in use and that entry has one, else the
 * Windows cursor through the controls. Since the target depends on customCursorInUse and
 * currentEntry, SetCursor and Update hide the old form before changing either, then show the new
 * one.
 */
#include "framework/screens/GUIGameCursorBase.h"

#include "engine/core/Config.h"
#include "engine/Engine.h"
#include "engine/core/Window.h"
#include "engine/gui/GUICursor.h"
#include "engine/gui/GUIManager.h"
#include "engine/input/Controls.h"

using namespace KestrelEngine;

namespace GameFramework {

namespace {
const char* const CUSTOM_CURSOR_VARIABLE = "ui_custom_cursor";
}

GUIGameCursorBase::GUIGameCursorBase(Engine* engine)
    : engine(engine), messageManager(engine->GetMessageManager()), window(engine->GetWindow()),
      config(engine->GetConfig()), guiManager(engine->GetGUIManager()), controls(engine->GetControls())
{
    config->Register(CUSTOM_CURSOR_VARIABLE, VariableType::Bool, false, true, &customCursor, "1", true);
    // The config variable is bound to customCursor, while this copy changes only in Update, so the
    // form is not swapped without a hide and show.
    customCursorInUse = customCursor;
    SetVisible(false);
}

GUIGameCursorBase::~GUIGameCursorBase()
{
    for (auto& entry : cursors)
        guiManager->DestroyCursor(entry.second.modelCursor);
    config->Unregister(CUSTOM_CURSOR_VARIABLE);
    cursors.clear();
}

void GUIGameCursorBase::AddCursor(int32_t id, uint32_t cursorResourceId, GUICursor* cursor)
{
    // Done before the duplicate check, so a cursor turned away for a taken id is hidden too.
    if (cursor)
        cursor->visible = 0;
    if (cursors.count(id))
        return;
    CursorEntry entry;
    entry.windowsCursor = window->LoadCursor(cursorResourceId);
    entry.modelCursor = cursor;
    cursors.emplace(id, entry);
}

void GUIGameCursorBase::SetCursor(int32_t id)
{
    // Add an id before selecting it, since repeating the remembered id ends here.
    if (id == currentId)
        return;
    currentId = id;
    auto it = cursors.find(id);
    // An unknown id keeps the old shape, though the id is remembered.
    if (it == cursors.end())
        return;
    CursorEntry* found = &it->second;
    if (currentEntry && customCursorInUse && IsVisible()) {
        SetVisible(false);
        currentEntry = found;
        SetVisible(true);
    }
    // The pointer stays valid as cursors are added, because std::map does not move its elements.
    currentEntry = found;
    window->SetCursor(found->windowsCursor);
}

bool GUIGameCursorBase::IsVisible() const
{
    if (customCursorInUse && currentEntry && currentEntry->modelCursor)
        return currentEntry->modelCursor->visible != 0;
    return controls->IsCursorVisible();
}

void GUIGameCursorBase::SetVisible(bool visible)
{
    if (customCursorInUse && currentEntry && currentEntry->modelCursor)
        currentEntry->modelCursor->visible = visible ? 1 : 0;
    else
        controls->SetCursorVisible(visible);
}

bool GUIGameCursorBase::Update()
{
    if (!IsVisible())
        return false;
    if (config->HasChanged(CUSTOM_CURSOR_VARIABLE)) {
        const bool wasVisible = IsVisible();
        if (wasVisible)
            SetVisible(false);
        customCursorInUse = customCursor;
        if (wasVisible)
            SetVisible(true);
    }
    return true;
}

} // namespace GameFramework
