// Every named setting and command of the program. Owners register a name with
// a pointer to their own storage; values are then set and read by name from
// text (console, configuration file, options screens), watched and saved.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ConfigVariable.h"
#include "engine/core/EngineVariables.h"

namespace KestrelEngine {

class FileManager;
class MessageManager;

enum class ExecuteResult : int {
    Done = 0,
    InvalidArgument = 1,
    ReadOnly = 2,
    Query = 3,
    NotFound = 4,
    Empty = 5
};

class Config {
public:
    Config(MessageManager* log, FileManager* fileManager, const std::string& configFolder,
           const std::string& applicationName, bool forceDefaultVideoMode, const std::string& defaultVideoMode,
           bool forceDefaultFullscreen, bool defaultFullscreen);
    virtual ~Config();

    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    // storage points at an int, float, bool or std::string matching the type;
    // null for a command.
    void Register(const std::string& name, VariableType type, bool readOnly, bool saved, void* storage,
                  const std::string& defaultValue, bool watch);
    void Unregister(const std::string& name);
    ExecuteResult Execute(const std::string& line, std::string* nameOut = nullptr);
    void Set(const std::string& name, const std::string& value);
    void ResetToDefault(const std::string& name);
    void ResetAll();
    std::string GetDefault(const std::string& name) const;
    std::string GetValue(const std::string& name) const;
    // These run every frame: they look names up without building a string
    // for them. GetBool reads a variable as StringToBool(GetValue(name)) does.
    bool GetBool(std::string_view name) const;
    bool IsDone(std::string_view name) const;
    // The name is looked up as given: callers pass lower-case literals.
    void SetDone(std::string_view name, bool done);
    bool HasChanged(std::string_view name) const;
    // A command is pending while it is not done. IssueCommand makes it
    // pending; TakeCommand answers whether it was and marks it done, so
    // each issue is acted on once.
    void IssueCommand(std::string_view name) { SetDone(name, false); }
    bool TakeCommand(std::string_view name);
    void ClearChanged();
    void Update();
    void GetNames(std::vector<std::string>& names) const;
    void Load();
    void Save();

    EngineVariables& GetEngineVariables() { return engineVariables; }
    const std::string& GetFilePath() const { return filePath; }

private:
    ConfigVariable* Find(std::string_view key) const;
    ConfigVariable* FindRegistered(std::string_view key) const;
    // Find with the name folded to lower case (ASCII), without allocating for
    // ordinary names.
    ConfigVariable* FindFolded(std::string_view name) const;
    static void StoreText(VariableType type, void* storage, const std::string& text);
    static std::string LoadText(VariableType type, const void* storage);

    MessageManager* log;
    FileManager* fileManager;
    std::string filePath;
    std::map<std::string, std::unique_ptr<ConfigVariable>, std::less<>> variables;
    std::map<std::string, std::string> pendingLines;
    bool forceDefaultVideoMode;
    bool forceDefaultFullscreen;
    bool fileKept = false; // there but could not be opened: never written over
    EngineVariables engineVariables;
};

} // namespace KestrelEngine
