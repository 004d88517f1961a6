// The engine's device-independent input state: every key and mouse button of
// the key-name table queried by name as held or pressed this frame, the
// frame's mouse movement and wheel, the cursor and its visibility, and the
// input block used after a render-device reset. A device class reports the
// key states and movement, then runs Update.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"

namespace KestrelEngine {

class Config;
class MessageManager;
class TimerManager;
class Window;
struct EngineVariables;

class Controls {
public:
    Controls(MessageManager* log, TimerManager* timers, Config* config, Window* window);
    virtual ~Controls();

    Controls(const Controls&) = delete;
    Controls& operator=(const Controls&) = delete;

    // The device-independent part of a frame's update; a device class calls
    // it after reporting the frame's key states, movement and wheel.
    virtual void Update();
    // End of frame: pressed flags and the window's typed key are cleared.
    virtual void ClearPressedKeys();

    // Names are case-insensitive; a name outside the table answers false.
    bool IsKeyDown(const std::string& name) const;
    bool IsKeyPressed(const std::string& name) const;
    bool IsAnyKeyDown() const;
    bool IsAnyKeyPressed() const;
    // kind 1: value is a typed UTF-16 unit; kind 0: a virtual-key code.
    bool GetTypedKey(std::uint16_t& value, std::uint8_t& kind) const;

    const Vector2& GetMouseDelta() const { return mouseDelta; }
    int GetMouseWheel() const { return wheel; }

    // Window client pixels, y downward.
    Vector2 GetCursorPosition() const;
    void SetCursorPosition(const Vector2& position);
    bool IsCursorVisible() const { return cursorVisible; }
    void SetCursorVisible(bool visible);

    void BlockInput() { inputBlocked = true; }
    bool IsInputBlocked() const { return inputBlocked; }

protected:
    void ApplyCursorVisibility();

    MessageManager* log;
    TimerManager* timers;
    Config* config;
    Window* window;
    const EngineVariables* engineVariables;
    bool cursorVisible = true;
    bool centreLock = false;
    Vector2 cursorScale{1.0f, 1.0f};
    std::map<std::string, bool> held;
    std::map<std::string, bool> pressed;
    std::vector<std::string> mouseButtonNames;
    int wheel = 0;
    bool wheelShown = false;
    Vector2 mouseDelta;
    Vector2 cursorDelta;
    int lastCursorX = 0;
    int lastCursorY = 0;
    bool inputBlocked = false;
    float blockTime = 0.0f;

private:
    bool IsAnyKeyHeldOrPressed() const;
    void UpdateInputBlock();
};

} // namespace KestrelEngine
