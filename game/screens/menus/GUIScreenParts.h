// Small pieces the campaign, main-menu and profile screens share: a button
// control on a template's look, a multi-line text's line count, and the name
// entry (edit box, accept and leave buttons) of the welcome, new-profile and
// rename screens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "game/data/GameData.h"

namespace KestrelEngine {
class Controls;
class Engine;
class GUIButton;
class GUIEditBox;
class GUITextManager;
class GUIWindow;
class Model;
} // namespace KestrelEngine

namespace Vorlane {

class GUIControl;
class GUIMenuWindow;

// A button control (kind 1) with the animation model on the template's shape,
// hit and text areas.
GUIControl* MakeButtonControl(KestrelEngine::Engine* engine, GameData* gameData, KestrelEngine::Model* animation,
                              const GameData::ButtonTemplate& look, KestrelEngine::GUIWindow* parent);

// The text of key + "_SIZE" read as a decimal number; 0 when it is none.
uint32_t ReadLineCount(KestrelEngine::GUITextManager* textManager, const std::string& key);

// The edit box and the two buttons of a name entry on the small window, and
// how its answer is read: the welcome, new-profile and rename screens share
// it. The controls belong to this group and go into the window's control list.
class GUINameEntry {
public:
    GUINameEntry(KestrelEngine::Engine* engine, GameData* gameData, KestrelEngine::GUIWindow* frameWindow,
                 std::vector<GUIControl*>& controls);
    ~GUINameEntry();

    GUINameEntry(const GUINameEntry&) = delete;
    GUINameEntry& operator=(const GUINameEntry&) = delete;

    enum class Answer {
        None,
        Accept,
        Leave
    };
    // Once a frame while the frame shows: polls the name, reads the answer
    // (accept wins over leave) and draws. The name is GetName's.
    Answer Update(bool acceptKey, const KestrelEngine::Color& colour, const std::string& acceptLabel,
                  const std::string& leaveLabel);
    // The trimmed name of the last poll.
    const std::u16string& GetName() const { return name; }
    void Clear();
    void SetText(const std::u16string& text);

    KestrelEngine::GUIEditBox* GetEditBox() const { return editBox; }
    KestrelEngine::GUIButton* GetAcceptButton() const { return acceptButton; }
    KestrelEngine::GUIButton* GetLeaveButton() const { return leaveButton; }

private:
    // The typed name, trimmed; the accept button is enabled exactly when it
    // is not empty.
    void Poll();
    // Accept clicked, or ENTER pressed while accept is enabled.
    bool IsAccepted(bool acceptKey) const;
    bool IsLeft() const;
    // "ENTER_YOUR_NAME" and both labels.
    void Draw(const KestrelEngine::Color& colour, const std::string& acceptLabel, const std::string& leaveLabel);

    KestrelEngine::GUIWindow* frameWindow;
    GUIControl* editControl = nullptr;
    GUIControl* acceptControl = nullptr;
    GUIControl* leaveControl = nullptr;
    KestrelEngine::GUIEditBox* editBox = nullptr;
    KestrelEngine::GUIButton* acceptButton = nullptr;
    KestrelEngine::GUIButton* leaveButton = nullptr;
    std::u16string name;
};

// Labels and body texts as the menu screens draw them.
constexpr int32_t LABEL_FONT = 1;
constexpr int32_t BODY_FONT = 2;
constexpr int32_t ALIGN_CENTRED_X = 1;
constexpr int32_t ALIGN_CENTRED = 3;

} // namespace Vorlane
