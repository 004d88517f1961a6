/*
 * Keeps a table of named variables and commands and turns their values into text and back. A
 * variable's value lives in storage that its owner passes to Register, so owners read and write it
 * directly and Update has to compare it with the last seen value to notice a change. Execute
 * applies one line of the form "name value", and Load feeds it the lines that Save wrote. A
 * command has no value, just a done flag: issuing clears it and TakeCommand sets it again. Keys in
 * the table are lower case.
 */
#include "engine/core/Config.h"

#include <clocale>
#include <cmath>
#include <locale.h>

#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"

namespace KestrelEngine {

namespace {

const char* const DEFAULT_APPLICATION_NAME = "Kestrel Engine";
const char* const DEFAULT_VIDEO_MODE = "800x600x32";

// The configuration file must read back the same on every machine, so float
// text always uses '.', whatever locale the language manager has chosen.
class CNumericScope {
public:
    CNumericScope()
    {
        // Created once and kept for the life of the program. uselocale switches the calling thread
        // alone, so other threads keep their locale. If creation fails, previous stays 0 and the
        // destructor has nothing to restore.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        if (cLocale)
            previous = uselocale(cLocale);
    }
    ~CNumericScope()
    {
        if (previous)
            uselocale(previous);
    }
    CNumericScope(const CNumericScope&) = delete;
    CNumericScope& operator=(const CNumericScope&) = delete;

private:
    locale_t previous = static_cast<locale_t>(0);
};

float TextToFloat(const std::string& text)
{
    CNumericScope scope;
    return StringToFloat(text);
}

std::string FloatToText(float value)
{
    CNumericScope scope;
    return FloatToString(value, 6);
}

// The blanks that isspace knows in the "C" locale, compared directly so that neither the current
// locale nor a negative char matters.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

// Registers the engine's own variables before Load can run, so their lines from the file find an
// owner at once.
Config::Config(MessageManager* log, FileManager* fileManager, const std::string& configFolder,
               const std::string& applicationName, bool forceDefaultVideoMode, const std::string& defaultVideoMode,
               bool forceDefaultFullscreen, bool defaultFullscreen)
    : log(log), fileManager(fileManager), forceDefaultVideoMode(forceDefaultVideoMode),
      forceDefaultFullscreen(forceDefaultFullscreen)
{
    const std::string name = applicationName.empty() ? DEFAULT_APPLICATION_NAME : applicationName;
    filePath = configFolder.empty() ? name + ".ini" : configFolder + "\\" + name + ".ini";

    std::string videoMode = defaultVideoMode;
    if (videoMode.empty()) {
        videoMode = DEFAULT_VIDEO_MODE;
        // Without a default from the game there is nothing to force, so the player's saved mode
        // wins. The this-> is needed because the parameter hides the member of the same name.
        this->forceDefaultVideoMode = false;
    }
    const std::string fullscreen = defaultFullscreen ? "1" : "0";

    EngineVariables& v = engineVariables;
    const VariableType Cmd = VariableType::Command;
    const VariableType Bool = VariableType::Bool;
    const VariableType Float = VariableType::Float;
    const VariableType Int = VariableType::Int;
    // After the type come readOnly, saved, storage, default text and watch. None of these entries
    // is watched, so HasChanged stays false for them.
    Register("reset_config", Cmd, false, false, nullptr, "", false);
    Register("v_mode", VariableType::String, false, true, &v.v_mode, videoMode, false);
    Register("v_fullscreen", Bool, false, true, &v.v_fullscreen, fullscreen, false);
    Register("v_vsync", Bool, false, true, &v.v_vsync, "1", false);
    Register("v_brightness", Float, false, true, &v.v_brightness, "1.0", false);
    Register("v_contrast", Float, false, true, &v.v_contrast, "1.0", false);
    Register("v_gamma", Float, false, true, &v.v_gamma, "1.0", false);
    Register("v_window_change_mode", Cmd, false, false, nullptr, "", false);
    Register("r_use_mip_mapping", Bool, false, true, &v.r_use_mip_mapping, "1", false);
    Register("r_use_state_caching", Bool, false, true, &v.r_use_state_caching, "1", false);
    Register("r_show_octree_nodes", Bool, false, true, &v.r_show_octree_nodes, "0", false);
    Register("r_show_faces_edges", Bool, false, true, &v.r_show_faces_edges, "0", false);
    Register("r_show_faces_normals", Bool, false, true, &v.r_show_faces_normals, "0", false);
    Register("r_show_mip_maps", Bool, false, true, &v.r_show_mip_maps, "0", false);
    Register("r_texture_anisotropy", Int, false, true, &v.r_texture_anisotropy, "1", false);
    Register("c_invert_mouse", Bool, false, true, &v.c_invert_mouse, "0", false);
    Register("sc_take_screenshot", Cmd, false, false, nullptr, "", false);
    Register("sc_take_screenshot_tga", Cmd, false, false, nullptr, "", false);
    Register("sc_take_screenshot_jpg", Cmd, false, false, nullptr, "", false);
    Register("sc_take_screenshot_format", Int, false, true, &v.sc_take_screenshot_format, "0", false);
    Register("sc_start_movie_record", Cmd, false, false, nullptr, "", false);
    Register("sc_stop_movie_record", Cmd, false, false, nullptr, "", false);
    Register("exit", Cmd, false, false, nullptr, "", false);
}

Config::~Config() = default;

// Expects a lower-case key and also returns variables whose owner has unregistered; use
// FindRegistered where those must not count.
ConfigVariable* Config::Find(std::string_view key) const
{
    auto it = variables.find(key);
    return it == variables.end() ? nullptr : it->second.get();
}

// Find for names in mixed case. Names of up to 64 characters are folded in a local buffer, which
// spares frequent queries a heap allocation; no terminator is stored, so exactly 64 still fit.
ConfigVariable* Config::FindFolded(std::string_view name) const
{
    char folded[64];
    if (name.size() > sizeof folded)
        return Find(ToLowerAscii(std::string(name)));
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        folded[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    return Find(std::string_view(folded, name.size()));
}

// Hides variables without a live owner. The key must already be lower case.
ConfigVariable* Config::FindRegistered(std::string_view key) const
{
    ConfigVariable* variable = Find(key);
    return variable && !variable->unregistered ? variable : nullptr;
}

// Writes text into the owner's storage. The cast trusts type, so storage must point to exactly
// that kind of object. Null, as commands and unregistered variables have, is ignored.
void Config::StoreText(VariableType type, void* storage, const std::string& text)
{
    if (!storage)
        return;
    switch (type) {
    case VariableType::Int: *static_cast<int*>(storage) = StringToInt(text, 10); break;
    case VariableType::Float: *static_cast<float*>(storage) = TextToFloat(text); break;
    case VariableType::Bool: *static_cast<bool*>(storage) = StringToBool(text); break;
    case VariableType::String: *static_cast<std::string*>(storage) = text; break;
    case VariableType::Command: break;
    }
}

// The reverse of StoreText, giving text that StoreText can read back. Commands and null storage
// give an empty string.
std::string Config::LoadText(VariableType type, const void* storage)
{
    if (!storage)
        return std::string();
    switch (type) {
    case VariableType::Int: return IntToString(*static_cast<const int*>(storage), 0);
    case VariableType::Float: return FloatToText(*static_cast<const float*>(storage));
    case VariableType::Bool: return *static_cast<const bool*>(storage) ? "1" : "0";
    case VariableType::String: return *static_cast<const std::string*>(storage);
    case VariableType::Command: break;
    }
    return std::string();
}

// Handles three cases: a new name, a name whose owner has left, and a name that still has an
// owner. In each of them the caller's storage is written, so a value placed there beforehand is
// lost.
void Config::Register(const std::string& name, VariableType type, bool readOnly, bool saved, void* storage,
                      const std::string& defaultValue, bool watch)
{
    const std::string key = ToLowerAscii(name);
    if (type == VariableType::Command)
        storage = nullptr;
    ConfigVariable* existing = Find(key);
    if (!existing) {
        auto variable = std::make_unique<ConfigVariable>();
        variable->type = type;
        variable->readOnly = readOnly;
        variable->saved = saved;
        variable->storage = storage;
        variable->defaultValue = defaultValue;
        // A command starts as done, meaning idle; otherwise it would look issued as soon as it is
        // registered.
        variable->done = type == VariableType::Command;
        variable->watch = watch;
        // A watched variable starts as changed, so its owner also reacts to the first value.
        variable->changed = watch;
        variables.emplace(key, std::move(variable));
        // The default goes in first, so that a waiting line from the file can then override it.
        // With default 1 and a waiting line that says 5, the storage ends at 5.
        ResetToDefault(key);
        auto pending = pendingLines.find(key);
        if (pending != pendingLines.end()) {
            // Copied because the erase destroys the string the iterator refers to. Erasing it also
            // keeps the line from being applied again.
            const std::string line = pending->second;
            pendingLines.erase(pending);
            Execute(line, nullptr);
        }
        return;
    }
    if (existing->unregistered) {
        // A new owner takes over the kept value; the first registration's
        // type, default and flags stay.
        existing->storage = existing->type == VariableType::Command ? nullptr : storage;
        // Has to be cleared before Set, which looks for registered variables and would otherwise
        // do nothing. The first type still decides how the new storage is written, so the new
        // owner must pass that same type.
        existing->unregistered = false;
        existing->changed = existing->watch;
        Set(key, existing->keptValue);
        return;
    }
    // A second live owner is not bound, but at least starts from the value
    // the first one holds instead of whatever its storage contained.
    if (log)
        log->LogWarning("Config::Register: \"" + key + "\" is already registered");
    StoreText(type, storage, GetValue(key));
}

// Lets an owner go away without losing the value. The entry stays in the table, so Save still
// writes it and a later Register picks it up.
void Config::Unregister(const std::string& name)
{
    const std::string key = ToLowerAscii(name);
    ConfigVariable* variable = FindRegistered(key);
    if (!variable)
        return;
    // Read before the flag and the pointer change, since GetValue reads the storage only while the
    // variable still counts as registered.
    variable->keptValue = GetValue(key);
    variable->unregistered = true;
    variable->storage = nullptr;
}

// Runs one line, whether read by Load or passed in by a caller. An issued command is only marked
// as pending here; its owner acts on it later.
ExecuteResult Config::Execute(const std::string& line, std::string* nameOut)
{
    // Cleared at once, so a caller that reuses the string does not see the previous name after an
    // Empty result.
    if (nameOut)
        nameOut->clear();

    std::string text = line;
    Trim(text);
    StripLeading(text, '\\');
    std::string collapsed;
    collapsed.reserve(text.size());
    // Shrinks runs of spaces to one, inside values too; tabs are left as they are.
    for (char c : text) {
        if (c == ' ' && !collapsed.empty() && collapsed.back() == ' ')
            continue;
        collapsed += c;
    }
    if (collapsed.empty())
        return ExecuteResult::Empty;

    std::size_t pos = 0;
    while (pos < collapsed.size() && (IsBlank(collapsed[pos]) || collapsed[pos] == '\\'))
        ++pos;
    std::size_t end = pos;
    // A backslash ends the name as a blank does, so a remark may follow it directly.
    while (end < collapsed.size() && !IsBlank(collapsed[end]) && collapsed[end] != '\\')
        ++end;
    const std::string key = ToLowerAscii(collapsed.substr(pos, end - pos));
    // Set before the lookup because Load needs the name precisely when the result is NotFound.
    if (nameOut)
        *nameOut = key;

    ConfigVariable* variable = FindRegistered(key);
    if (!variable)
        return ExecuteResult::NotFound;
    if (variable->type == VariableType::Command) {
        // Anything after a command's name is ignored.
        variable->done = false;
        return ExecuteResult::Done;
    }

    std::string value = collapsed.substr(end);
    const std::size_t cut = value.find("\\\\");
    if (cut != std::string::npos)
        value.erase(cut);
    Trim(value);
    // Tested before the read-only flag, so a read-only variable can still be asked for its value.
    if (value.empty())
        return ExecuteResult::Query;
    if (variable->readOnly)
        return ExecuteResult::ReadOnly;
    StoreText(variable->type, variable->storage, value);
    return ExecuteResult::Done;
}

// Unlike Execute, writes read-only variables too and takes the value as it is, without trimming or
// cutting remarks. Unknown names are ignored.
void Config::Set(const std::string& name, const std::string& value)
{
    ConfigVariable* variable = FindRegistered(ToLowerAscii(name));
    if (!variable)
        return;
    StoreText(variable->type, variable->storage, value);
}

void Config::ResetToDefault(const std::string& name)
{
    const std::string key = ToLowerAscii(name);
    ConfigVariable* variable = FindRegistered(key);
    if (!variable)
        return;
    StoreText(variable->type, variable->storage, variable->defaultValue);
    // Makes a command idle again, which withdraws one that was issued but not yet taken.
    variable->done = variable->type == VariableType::Command;
}

// Read-only variables keep their values.
void Config::ResetAll()
{
    for (auto& entry : variables) {
        if (!entry.second->readOnly)
            ResetToDefault(entry.first);
    }
}

// Also answers for a variable whose owner has unregistered.
std::string Config::GetDefault(const std::string& name) const
{
    ConfigVariable* variable = Find(ToLowerAscii(name));
    return variable ? variable->defaultValue : std::string();
}

std::string Config::GetValue(const std::string& name) const
{
    ConfigVariable* variable = Find(ToLowerAscii(name));
    if (!variable)
        return std::string();
    // The storage pointer is null by now, so the answer comes from the text kept by Unregister.
    if (variable->unregistered)
        return variable->keptValue;
    return LoadText(variable->type, variable->storage);
}

bool Config::GetBool(std::string_view name) const
{
    const ConfigVariable* variable = FindFolded(name);
    if (!variable)
        return false;
    if (variable->unregistered)
        return StringToBool(variable->keptValue);
    if (!variable->storage)
        return false;
    // Bool and Int are read straight from storage; the other types go through text, which is
    // slower.
    switch (variable->type) {
    case VariableType::Bool: return *static_cast<const bool*>(variable->storage);
    case VariableType::Int: return *static_cast<const int*>(variable->storage) != 0;
    default: return StringToBool(LoadText(variable->type, variable->storage));
    }
}

// False means pending for a command, but it is also the answer for unknown and unregistered names.
bool Config::IsDone(std::string_view name) const
{
    ConfigVariable* variable = FindFolded(name);
    return variable && !variable->unregistered ? variable->done : false;
}

// Does not fold case: the name must be given in lower case.
void Config::SetDone(std::string_view name, bool done)
{
    ConfigVariable* variable = FindRegistered(name);
    if (variable)
        variable->done = done;
}

// Gives an issued command to one caller: the first call returns true and marks it as done, later
// calls return false until it is issued again. The name must be registered and in lower case,
// because SetDone has to find it for the flag to change.
bool Config::TakeCommand(std::string_view name)
{
    if (IsDone(name))
        return false;
    SetDone(name, true);
    return true;
}

// Holds between the Update that notices a change and the next ClearChanged.
bool Config::HasChanged(std::string_view name) const
{
    ConfigVariable* variable = FindFolded(name);
    return variable ? variable->changed : false;
}

void Config::ClearChanged()
{
    for (auto& entry : variables)
        entry.second->changed = false;
}

// Meant to run once per tick, ahead of the code that asks HasChanged. The reset comes before the
// comparison, so values it restores are noticed in the same pass.
void Config::Update()
{
    if (TakeCommand("reset_config")) {
        // Also makes every command idle, so an issued "exit" is cancelled.
        ResetAll();
    }
    for (auto& entry : variables) {
        ConfigVariable& v = *entry.second;
        // Without live storage there is nothing to compare.
        if (!v.watch || v.unregistered || !v.storage)
            continue;
        switch (v.type) {
        case VariableType::Int: {
            const int value = *static_cast<const int*>(v.storage);
            if (value != v.lastInt) {
                v.lastInt = value;
                v.changed = true;
            }
            break;
        }
        case VariableType::Float: {
            const float value = *static_cast<const float*>(v.storage);
            // lastFloat moves only when a change is reported, so slow drift adds up: from 1.0, a
            // step to 1.00006 is ignored, but going on to 1.00012 is reported.
            if (std::fabs(value - v.lastFloat) > 0.0001f) {
                v.lastFloat = value;
                v.changed = true;
            }
            break;
        }
        case VariableType::Bool: {
            const bool value = *static_cast<const bool*>(v.storage);
            if (value != v.lastBool) {
                v.lastBool = value;
                v.changed = true;
            }
            break;
        }
        case VariableType::String: {
            const std::string& value = *static_cast<const std::string*>(v.storage);
            if (value != v.lastString) {
                v.lastString = value;
                v.changed = true;
            }
            break;
        }
        case VariableType::Command: break;
        }
    }
}

void Config::GetNames(std::vector<std::string>& names) const
{
    names.clear();
    for (const auto& entry : variables) {
        if (!entry.second->unregistered)
            names.push_back(entry.first);
    }
}

// Starts from the defaults, so a name the file does not mention ends at its default instead of
// keeping an earlier value.
void Config::Load()
{
    ResetAll();
    pendingLines.clear();
    try {
        std::unique_ptr<FileTextual> file(fileManager->OpenTextual(filePath, false, TextEncoding::Ansi));
        std::string line;
        std::string name;
        while (file->ReadLine(line, true, false)) {
            // The first line for a name not registered yet waits for its owner.
            if (Execute(line, &name) == ExecuteResult::NotFound)
                pendingLines.emplace(name, line);
        }
    } catch (const FileError&) {
        // No file yet (first run) or unreadable: the defaults stand. A file
        // that is there but refused holds the player's settings: kept.
        const std::string refusal = fileManager->GetReadRefusal(filePath);
        if (!refusal.empty()) {
            fileKept = true;
            if (log)
                log->LogError("Config: \"" + filePath + "\" cannot be read (" + refusal +
                              "); the defaults stand and it is not written over");
        }
    }
    // Applied after the file has been read, so a forced default overrides the saved value.
    if (forceDefaultVideoMode)
        ResetToDefault("v_mode");
    if (forceDefaultFullscreen)
        ResetToDefault("v_fullscreen");
}

// Writes the file anew from the table, in the form Execute reads.
void Config::Save()
{
    if (fileKept)
        return;
    try {
        std::unique_ptr<FileTextual> file(fileManager->OpenTextual(filePath, true, TextEncoding::Ansi));
        for (const auto& entry : variables) {
            const ConfigVariable& v = *entry.second;
            if (!v.saved || v.readOnly || v.type == VariableType::Command)
                continue;
            // GetValue returns the kept text for unregistered variables, so their settings are
            // written as well.
            file->Write(entry.first + " " + GetValue(entry.first));
            file->WriteNewLine();
        }
        // Lines whose owners never registered in this run (a start that
        // failed early) go back as they were read, so no setting is lost.
        for (const auto& pending : pendingLines) {
            // Finds unregistered entries too. Load can leave a waiting line for such a name, but
            // the table speaks for it, so writing the line as well could repeat the setting.
            if (Find(pending.first))
                continue;
            file->Write(pending.second);
            file->WriteNewLine();
        }
        file.reset();
    } catch (const FileError& error) {
        // A FileError ends here, which matters because ~Engine calls Save and an exception must
        // not leave a destructor.
        if (log)
            log->LogError(WithPlatformCause(error.GetText()));
    }
}

} // namespace KestrelEngine
