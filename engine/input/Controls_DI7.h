// The engine's input device class: opens the system keyboard and mouse
// through DirectInput 7 and, once per frame, turns what they report into key
// states by name, the mouse movement and the wheel before the device-free
// update of Controls runs.
#pragma once

#include <map>
#include <string>

#include "engine/input/Controls.h"

namespace Platform {
class IDirectInput7;
class IDirectInputDevice7;
} // namespace Platform

namespace KestrelEngine {

class Controls_DI7 : public Controls {
public:
    // Fatal (FatalError through the log) when DirectInput or a device cannot
    // be set up; a device whose buffer cannot be set runs in immediate mode.
    Controls_DI7(MessageManager* log, TimerManager* timers, Config* config, Window* window, bool buffered);
    ~Controls_DI7() override;

    void Update() override;
    void ClearPressedKeys() override;

    // Names outside the table are ignored; a new press sets held and
    // pressed, a press of a held key changes nothing, a release clears held.
    void SetKeyState(const std::string& name, bool down);

    bool IsKeyboardBuffered() const { return keyboardBuffered; }
    bool IsMouseBuffered() const { return mouseBuffered; }

private:
    Platform::IDirectInputDevice7* OpenDevice(bool keyboard, bool& buffered);
    void ReleaseDevices();
    void ReadKeyboard();
    void ReadKeyboardState();
    void ReadMouse();
    void ReadMouseState();

    Platform::IDirectInput7* directInput = nullptr;
    Platform::IDirectInputDevice7* keyboard = nullptr;
    Platform::IDirectInputDevice7* mouse = nullptr;
    std::map<std::string, int> codeOfName;
    std::map<int, std::string> nameOfCode;
    bool keyboardBuffered;
    bool mouseBuffered;
};

} // namespace KestrelEngine
