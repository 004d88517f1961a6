/*
 * Answers questions about keys, mouse buttons, typed input and the cursor, and controls whether
 * the system cursor is shown. Update runs once per frame: it measures the cursor's movement,
 * repositions the cursor if asked, ages the wheel value and decides whether a block on input can
 * end. While the block stands, the key queries report nothing. Pressed marks outlast Update and go
 * only when ClearPressedKeys is called, so that call belongs after the frame's queries.
 */
#include "engine/input/Controls.h"

#include <cmath>

#include "engine/core/Config.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window.h"
#include "engine/input/KeyNameTable.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Windowing.h"

namespace KestrelEngine {

namespace {

constexpr float BLOCK_TIMEOUT = 2.0f;
constexpr int CURSOR_COUNTER_LIMIT = 10;
// ShowCursor moves its counter one step per call, so this is never reached
// unless the counter is broken; then the cursor is left as it is, not hung on.
constexpr int MAX_SHOW_CURSOR_CALLS = 1 << 20;

Platform::POINT ReadCursor()
{
    Platform::POINT point;
    Platform::GetCursorPos(&point);
    return point;
}

} // namespace

// config_ is dereferenced right here, and the window and timers are later used without a null
// test, so these three must be valid and outlive this object.
Controls::Controls(MessageManager* log_, TimerManager* timers_, Config* config_, Window* window_)
    : log(log_), timers(timers_), config(config_), window(window_), engineVariables(&config_->GetEngineVariables())
{
    const Platform::POINT cursor = ReadCursor();
    lastCursorX = cursor.x;
    lastCursorY = cursor.y;
    // Both maps get an entry for every name in the table. IsKeyDown relies on this: a name found
    // in held can be read from pressed with at() without throwing.
    for (const KeyNameEntry& entry : GetKeyNameTable())
        held[entry.name] = false;
    pressed = held;
    // The mouse buttons must be the first rows of the key name table, in button order.
    for (int i = 0; i < MOUSE_BUTTON_COUNT; ++i)
        mouseButtonNames.push_back(GetKeyNameTable()[i].name);
}

Controls::~Controls()
{
    SetCursorVisible(true);
}

bool Controls::IsKeyDown(const std::string& name) const
{
    if (inputBlocked)
        return false;
    // Every name of the table is ASCII, so ASCII folding finds exactly them.
    const std::string key = ToUpperAscii(name);
    const auto heldIt = held.find(key);
    if (heldIt == held.end())
        return false;
    // A key pressed and already released still counts as down while its pressed mark stands.
    return heldIt->second || pressed.at(key);
}

bool Controls::IsKeyPressed(const std::string& name) const
{
    if (inputBlocked)
        return false;
    const auto it = pressed.find(ToUpperAscii(name));
    return it != pressed.end() && it->second;
}

bool Controls::IsAnyKeyHeldOrPressed() const
{
    for (const auto& [name, down] : held) {
        if (down)
            return true;
    }
    return IsAnyKeyPressed();
}

bool Controls::IsAnyKeyDown() const
{
    if (inputBlocked)
        return false;
    return IsAnyKeyHeldOrPressed();
}

bool Controls::IsAnyKeyPressed() const
{
    if (inputBlocked)
        return false;
    for (const auto& [name, down] : pressed) {
        if (down)
            return true;
    }
    return false;
}

bool Controls::GetTypedKey(std::uint16_t& value, std::uint8_t& kind) const
{
    if (inputBlocked || !window->hasTypedKey)
        return false;
    value = window->typedKey;
    kind = window->typedKeyIsCharacter ? 1 : 0;
    return true;
}

Vector2 Controls::GetCursorPosition() const
{
    Platform::POINT point = ReadCursor();
    Platform::ScreenToClient(window->GetHandle(), &point);
    return Vector2(static_cast<float>(point.x), static_cast<float>(point.y));
}

void Controls::SetCursorPosition(const Vector2& position)
{
    Platform::POINT point;
    // Fractions are cut toward zero, so 10.9 becomes 10 and -10.9 becomes -10.
    point.x = static_cast<Platform::LONG>(std::trunc(position.x));
    point.y = static_cast<Platform::LONG>(std::trunc(position.y));
    Platform::ClientToScreen(window->GetHandle(), &point);
    Platform::SetCursorPos(point.x, point.y);
}

void Controls::SetCursorVisible(bool visible)
{
    cursorVisible = visible;
    ApplyCursorVisibility();
}

void Controls::ApplyCursorVisibility()
{
    if (cursorVisible) {
        // ShowCursor returns its new counter, and the cursor is shown while that is zero or more.
        // Every call here moves the counter, even when the cursor is already in the right state.
        int count = Platform::ShowCursor(Platform::TRUE);
        for (int i = 0; count < 0 && i < MAX_SHOW_CURSOR_CALLS; ++i)
            count = Platform::ShowCursor(Platform::TRUE);
        // Update comes through here each frame, so the extra step is taken back beyond the limit:
        // from 10 the counter goes to 11 and returns to 10. The hiding branch does the same around
        // -10.
        if (count > CURSOR_COUNTER_LIMIT)
            Platform::ShowCursor(Platform::FALSE);
    } else {
        int count = Platform::ShowCursor(Platform::FALSE);
        for (int i = 0; count >= 0 && i < MAX_SHOW_CURSOR_CALLS; ++i)
            count = Platform::ShowCursor(Platform::FALSE);
        if (count < -CURSOR_COUNTER_LIMIT)
            Platform::ShowCursor(Platform::TRUE);
    }
}

void Controls::Update()
{
    const Platform::POINT cursor = ReadCursor();
    cursorDelta = Vector2(static_cast<float>(cursor.x - lastCursorX), static_cast<float>(cursor.y - lastCursorY));

    if (centreLock) {
        Platform::RECT rect;
        Platform::GetWindowRect(window->GetHandle(), &rect);
        SetCursorPosition(Vector2(static_cast<float>(rect.right - rect.left) * 0.5f,
                                  static_cast<float>(rect.bottom - rect.top) * 0.5f));
    } else if (cursorScale != Vector2(1.0f, 1.0f)) {
        // The cursor is moved again from its last position by the scaled distance. From x 100 to
        // 110 with scale 0.5 it ends at 105, while cursorDelta keeps the full 10.
        Platform::SetCursorPos(lastCursorX + static_cast<int>(cursorDelta.x * cursorScale.x),
                               lastCursorY + static_cast<int>(cursorDelta.y * cursorScale.y));
    }

    // Read again after any repositioning, so that the jump made here is not counted as the
    // player's movement in the next frame.
    const Platform::POINT after = ReadCursor();
    lastCursorX = after.x;
    lastCursorY = after.y;

    // Devices report y toward the user; callers want away from the user
    // positive unless the player asked for the inverted sense.
    if (!engineVariables->c_invert_mouse) {
        cursorDelta.y = -cursorDelta.y;
        mouseDelta.y = -mouseDelta.y;
    }

    // A wheel value is shown for one frame only, so continuous scrolling
    // reaches the callers every other frame.
    if (wheelShown) {
        wheel = 0;
        wheelShown = false;
    } else {
        wheelShown = wheel != 0;
    }

    if (inputBlocked)
        UpdateInputBlock();
    else
        blockTime = 0.0f;

    ApplyCursorVisibility();
}

void Controls::UpdateInputBlock()
{
    // The block is lifted first because IsAnyKeyHeldOrPressed ends in IsAnyKeyPressed, which
    // returns false while input is blocked and would miss pressed keys.
    inputBlocked = false;
    if (window->hasTypedKey || IsAnyKeyHeldOrPressed())
        inputBlocked = true;
    if (!inputBlocked) {
        blockTime = 0.0f;
        return;
    }
    // Time adds up only while something still counts as held, pressed or typed; Update sets it
    // back to zero in frames without a block.
    blockTime += timers->GetFrameTime();
    if (blockTime <= BLOCK_TIMEOUT)
        return;
    // A release lost during the reset would keep a name held for ever: after
    // the timeout, trust the system's own key state.
    for (int key = 0; key < 256; ++key) {
        // The top bit means the key is down at this moment. One such key keeps the block in place,
        // and the check is repeated next frame.
        if ((static_cast<std::uint16_t>(Platform::GetAsyncKeyState(key)) & 0x8000u) != 0)
            return;
    }
    inputBlocked = false;
    blockTime = 0.0f;
}

void Controls::ClearPressedKeys()
{
    // Held marks are left alone, so a key that is still down goes on answering IsKeyDown.
    for (auto& [name, down] : pressed)
        down = false;
    window->ClearTypedKey();
}

} // namespace KestrelEngine
