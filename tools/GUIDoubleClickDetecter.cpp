/*
 * Turns raw mouse state into double clicks on registered buttons. Update runs a small state
 * machine: a press over a button starts a sequence, releases advance it, and the second release
 * inside the time window raises a flag that lasts until the next Update. A negative first-press
 * time means that no sequence is running. Buttons are held as plain pointers and not owned, so one
 * must be removed here before it is destroyed.
 */
#include "tools/GUIDoubleClickDetecter.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Timer.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIButton.h"
#include "engine/input/Controls.h"

using namespace KestrelEngine;

namespace GameTools {

namespace {
const char* const LEFT_BUTTON = "MOUSE1";
} // namespace

GUIDoubleClickDetecter::GUIDoubleClickDetecter(Engine* engine)
    : timerManager(engine->GetTimerManager()), controls(engine->GetControls())
{ }

GUIDoubleClickDetecter::~GUIDoubleClickDetecter() = default;

void GUIDoubleClickDetecter::AddButton(GUIButton* added)
{
    buttons.push_back(added);
}

void GUIDoubleClickDetecter::RemoveButton(GUIButton* removed)
{
    if (!removed)
        return;
    const auto at = std::find(buttons.begin(), buttons.end(), removed);
    if (at != buttons.end())
        buttons.erase(at);
    // A sequence never outlives its button.
    if (button == removed) {
        EndSequence();
        button = nullptr;
    }
}

// When registered buttons overlap, the one added first wins. Null entries are skipped.
GUIButton* GUIDoubleClickDetecter::ButtonUnderCursor() const
{
    for (GUIButton* candidate : buttons)
        if (candidate && candidate->IsVisible() && candidate->IsHovered())
            return candidate;
    return nullptr;
}

// Leaves the button alone, so that GetButton can still name it after a completed double click.
void GUIDoubleClickDetecter::EndSequence()
{
    firstPressTime = -1.0f;
    clickCount = 0;
}

void GUIDoubleClickDetecter::StartSequence(GUIButton* on, float now)
{
    button = on;
    firstPressTime = now;
    // The first press counts as 1 and its release makes 2, so the release that finds 2 completes
    // the click.
    clickCount = 1;
}

void GUIDoubleClickDetecter::Update()
{
    doubleClick = false;
    // Real time, not the clamped frame time: the window is the player's.
    const float now = timerManager->GetMainTimer()->GetTime();
    const bool pressed = controls->IsKeyPressed(LEFT_BUTTON);
    const bool down = controls->IsKeyDown(LEFT_BUTTON);

    // A press at 10.0 can complete up to, but not at, 10.6. After that the old sequence is ignored
    // and the next press over a button starts a new one.
    if (firstPressTime >= 0.0f && now - firstPressTime < WINDOW_SECONDS) {
        if (pressed) {
            GUIButton* under = ButtonUnderCursor();
            if (!under) {
                EndSequence();
                button = nullptr;
            } else if (under != button) {
                // Pressing another button restarts with that one as the first click. A second
                // press on the same button changes nothing; only its release counts.
                StartSequence(under, now);
            }
        } else if (heldLastFrame && !down) {
            if (clickCount >= 2) {
                EndSequence();
                doubleClick = true;
            } else {
                ++clickCount;
            }
        }
    } else if (pressed) {
        if (GUIButton* under = ButtonUnderCursor())
            StartSequence(under, now);
    }
    heldLastFrame = down;
}

} // namespace GameTools
