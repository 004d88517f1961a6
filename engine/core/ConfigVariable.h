// One named configuration variable or command as the Config keeps it: the
// owner's storage, the default text, the command's done flag and the watch
// state that Config::Update compares every frame.
#pragma once

#include <string>

namespace KestrelEngine {

enum class VariableType : int {
    Int = 0,
    Float = 1,
    Bool = 2,
    String = 3,
    Command = 4
};

class ConfigVariable {
public:
    ConfigVariable() = default;
    virtual ~ConfigVariable() = default;

    VariableType type = VariableType::Command;
    bool readOnly = false;
    bool saved = false;
    // Points at an int, float, bool or std::string of the owner; null for a command.
    void* storage = nullptr;
    std::string defaultValue;
    // Commands: false while issued and not yet handled.
    bool done = true;
    bool watch = false;
    int lastInt = 0;
    float lastFloat = 0.0f;
    bool lastBool = false;
    std::string lastString;
    bool changed = false;
    // The owner left; the value lives on as text until a new owner registers.
    bool unregistered = false;
    std::string keptValue;
};

} // namespace KestrelEngine
