// One named player profile: campaign position, the game in progress, the best
// time of every level won, the volumes and a few flags. One headed file per
// profile in the "profiles" folder, written whenever it changes; the game's
// derived class appends its own bytes after the body.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "framework/players/HeadedFile.h"
#include "framework/core/Level.h"

namespace KestrelEngine {
class Engine;
class FileBinary;
class FileManager;
class MessageManager;
} // namespace KestrelEngine

namespace GameFramework {

// A level won; 16 bytes in the file.
struct LevelResult {
    int32_t key = 0; // the profile's high-score key at the time
    uint32_t stage = 0;
    uint32_t level = 0;
    float time = 0.0f; // seconds; the profile keeps the smallest

    LevelResult() = default;
    LevelResult(int32_t key, uint32_t stage, uint32_t level, float time)
        : key(key), stage(stage), level(level), time(time)
    { }
};

class ProfileBase {
public:
    static constexpr const char* PROFILES_FOLDER = "profiles";
    static constexpr const char* EXTENSION = ".prf";
    // Letters kept of a name for its file name, so a random part always follows.
    static constexpr size_t MAX_FILE_BASE = 14;
    static constexpr size_t FILE_NAME_LENGTH = 16; // without the extension
    static constexpr int FILE_NAME_TRIES = 1024;

    // The name is not used by the base; the derived constructor then calls
    // Load (existing profile) or Create (new profile).
    // A template, so only a caller that passes an Engine needs the whole
    // engine linked; tests build these classes over the services alone.
    template <class EngineType>
    ProfileBase(EngineType* engine, const std::string& name, const std::string& baseFolder, const std::string& magic,
                int32_t version)
        : ProfileBase(engine->GetMessageManager(), engine->GetFileManager(), name, baseFolder, magic, version)
    {
        this->engine = engine;
    }
    ProfileBase(KestrelEngine::MessageManager* messageManager, KestrelEngine::FileManager* fileManager,
                const std::string& name, const std::string& baseFolder, const std::string& magic, int32_t version);
    virtual ~ProfileBase();

    ProfileBase(const ProfileBase&) = delete;
    ProfileBase& operator=(const ProfileBase&) = delete;

    // Lives 3, score 0.
    virtual void ResetGame();
    // Reads the profile file of that name; on failure logs the file error and
    // throws an Error with an empty text.
    virtual void Load(const std::string& fileName);
    // A new profile with a fresh file name; writes its file.
    virtual void Create(const std::u16string& displayName);
    virtual void Write(KestrelEngine::FileBinary* file);
    virtual void Read(KestrelEngine::FileBinary* file);
    // Music volume, then sound volume.
    virtual void WriteSettings(KestrelEngine::FileBinary* file);
    virtual void ReadSettings(KestrelEngine::FileBinary* file);

    // Writes the whole file; the first failure is logged with its cause and
    // the profile in memory kept.
    void Save();
    // New display name, trimmed; the file name stays. Saves.
    void Rename(const std::u16string& newName);
    // Takes ownership; keeps the smaller time of an equal (key, stage, level). Saves.
    void AddResult(LevelResult* result);
    // Moves the furthest position forward (or sets game finished on the same one). Saves.
    void UpdateFurthestPosition(const LevelPosition& position, bool gameFinished);
    // The profile file and its companion path.
    void DeleteFiles();
    std::string GetFilePath(const std::string& fileName) const;

    static std::u16string TrimmedName(const std::u16string& name);
    static bool IsNotLowerCaseLetter(char c);

    const std::u16string& GetName() const { return displayName; }
    const std::string& GetFileName() const { return fileName; }
    const std::string& GetCompanionPath() const { return companionPath; }
    const std::string& GetBaseFolder() const { return baseFolder; }

    float GetMusicVolume() const { return musicVolume; }
    void SetMusicVolume(float volume) { musicVolume = volume; }
    float GetSoundVolume() const { return soundVolume; }
    void SetSoundVolume(float volume) { soundVolume = volume; }
    int32_t GetHighScoreKey() const { return highScoreKey; }
    void SetHighScoreKey(int32_t key) { highScoreKey = key; }
    int32_t GetLives() const { return lives; }
    void SetLives(int32_t value) { lives = value; }
    int32_t GetScore() const { return score; }
    void SetScore(int32_t value) { score = value; }
    const LevelPosition& GetCurrentPosition() const { return currentPosition; }
    void SetCurrentPosition(const LevelPosition& position) { currentPosition = position; }
    const LevelPosition& GetFurthestPosition() const { return furthestPosition; }
    void SetFurthestPosition(const LevelPosition& position) { furthestPosition = position; }
    bool IsGameFinished() const { return gameFinished; }
    void SetGameFinished(bool value) { gameFinished = value; }
    bool HasSavedGame() const { return savedGame; }
    void SetSavedGame(bool value) { savedGame = value; }

    size_t GetResultCount() const { return results.size(); }
    const LevelResult* GetResult(size_t index) const { return index < results.size() ? results[index].get() : nullptr; }
    // The held result of (key, stage, level), or null.
    const LevelResult* FindResult(int32_t key, uint32_t stage, uint32_t level) const;

protected:
    // Companion path of a file name: the profiles folder + the name without
    // its extension; empty when that stem could name something else.
    std::string CompanionPathOf(const std::string& fileName) const;
    std::string ChooseFileName(const std::string& base);

    KestrelEngine::Engine* engine = nullptr;
    KestrelEngine::MessageManager* messageManager = nullptr;
    KestrelEngine::FileManager* fileManager = nullptr;
    std::unique_ptr<HeadedFile> file;
    std::string baseFolder;
    std::u16string displayName;
    std::string fileName;
    std::string companionPath;
    float soundVolume = 1.0f;
    float musicVolume = 1.0f;
    int32_t highScoreKey = 0;
    int32_t lives = 3;
    int32_t score = 0;
    LevelPosition currentPosition;
    LevelPosition furthestPosition;
    bool gameFinished = false;
    std::vector<std::unique_ptr<LevelResult>> results;
    bool savedGame = false;
    bool saveFailureLogged = false; // a save that cannot be made is told once
};

} // namespace GameFramework
