// The game's mouse cursor in two forms: a model cursor drawn by the GUI or
// the Windows cursor, chosen by "ui_custom_cursor". Keeps a table of shapes
// by id with both forms and shows or hides whichever form is in use.
#pragma once

#include <cstdint>
#include <map>

#include "platform/types/WinTypes.h"

namespace KestrelEngine {
class Config;
class Controls;
class Engine;
class GUICursor;
class GUIManager;
class MessageManager;
class Window;
} // namespace KestrelEngine

namespace GameFramework {

class GUIGameCursorBase {
public:
    struct CursorEntry {
        Platform::HCURSOR windowsCursor = nullptr;
        KestrelEngine::GUICursor* modelCursor = nullptr;
    };

    explicit GUIGameCursorBase(KestrelEngine::Engine* engine);
    virtual ~GUIGameCursorBase();

    GUIGameCursorBase(const GUIGameCursorBase&) = delete;
    GUIGameCursorBase& operator=(const GUIGameCursorBase&) = delete;

    // Applies a change of "ui_custom_cursor" seen while the cursor is shown;
    // false when the cursor is hidden.
    virtual bool Update();
    virtual void SetVisible(bool visible);
    bool IsVisible() const;

    // The model cursor stays the GUI manager's; it is destroyed with this
    // object. An id already present keeps its first entry.
    void AddCursor(int32_t id, uint32_t cursorResourceId, KestrelEngine::GUICursor* cursor);
    void SetCursor(int32_t id);

    int32_t GetCurrentId() const { return currentId; }
    const CursorEntry* GetCurrentEntry() const { return currentEntry; }
    bool IsCustomCursorInUse() const { return customCursorInUse; }

protected:
    KestrelEngine::Engine* engine;
    KestrelEngine::MessageManager* messageManager;
    KestrelEngine::Window* window;
    KestrelEngine::Config* config;
    KestrelEngine::GUIManager* guiManager;
    KestrelEngine::Controls* controls;
    bool customCursor = true;
    bool customCursorInUse = true;
    std::map<int32_t, CursorEntry> cursors;
    int32_t currentId = -1;
    CursorEntry* currentEntry = nullptr;
};

} // namespace GameFramework
