// An environment variable set (or unset) for a scope and put back after it,
// and the user folder the game finds through XDG_DATA_HOME made a fresh
// temporary one for a test's life.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "support/TempFolder.h"

class ScopedEnv {
public:
    // A null value unsets the variable.
    ScopedEnv(const char* name, const char* value) : name(name)
    {
        if (const char* old = std::getenv(name))
            saved = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) { }
    ~ScopedEnv()
    {
        if (saved)
            setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name;
    std::optional<std::string> saved;
};

// A temporary folder that is the user's data folder while it lives: the
// game's log, configuration and player files go there.
class TempUserFolder : public TempFolder {
public:
    TempUserFolder() = default;

private:
    ScopedEnv dataHome{"XDG_DATA_HOME", Host()};
};
