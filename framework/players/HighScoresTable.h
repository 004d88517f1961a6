// The best final scores with the names of their players, in lists grouped by
// an integer key with a fixed maximum each; "high_scores.hsf" in the user
// folder, written after every change.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "framework/players/HeadedFile.h"

namespace KestrelEngine {
class Engine;
class FileManager;
class MessageManager;
} // namespace KestrelEngine

namespace GameFramework {

struct HighScoreEntry {
    std::u16string name;
    int32_t key = 0;
    int32_t score = 0;
    uint32_t order = 0; // the table's counter when added; smaller is older
};

class HighScoresTable {
public:
    static constexpr const char* MAGIC = "GFHSF";
    static constexpr int32_t VERSION = 101;
    static constexpr const char* FILE_NAME = "high_scores.hsf";
    // An unreadable file is kept under this name beside the new one.
    static constexpr const char* BACKUP_FILE_NAME = "high_scores.hsf.bak";

    // Reads the file; a missing, damaged or other-version one is replaced by an
    // empty table. One that is there but cannot be opened is left as it is:
    // the table starts empty and nothing is written over that file.
    // A template, so only a caller that passes an Engine needs the whole
    // engine linked; tests build these classes over the services alone.
    template <class EngineType>
    HighScoresTable(EngineType* engine, int32_t maximum, const std::string& baseFolder)
        : HighScoresTable(engine->GetMessageManager(), engine->GetFileManager(), maximum, baseFolder)
    {
        this->engine = engine;
    }
    HighScoresTable(KestrelEngine::MessageManager* messageManager, KestrelEngine::FileManager* fileManager,
                    int32_t maximum, const std::string& baseFolder);
    virtual ~HighScoresTable();

    HighScoresTable(const HighScoresTable&) = delete;
    HighScoresTable& operator=(const HighScoresTable&) = delete;

    // Adds, sorts, trims the key's list to the maximum and saves. The new
    // entry, or null when it did not make its key's list.
    HighScoreEntry* AddEntry(const std::u16string& name, int32_t key, int32_t score);
    uint32_t GetCount(int32_t key) const;
    // The n-th entry (from 0) of the key in table order, or null.
    HighScoreEntry* GetEntry(int32_t key, int32_t n) const;
    void Clear();
    void Save();
    // Appends without sorting.
    HighScoreEntry* CreateEntry(const std::u16string& name, int32_t key, int32_t score, uint32_t order);

    int32_t GetMaximum() const { return maximum; }
    uint32_t GetNextOrder() const { return nextOrder; }
    const std::vector<std::unique_ptr<HighScoreEntry>>& GetEntries() const { return entries; }
    std::string GetFilePath() const { return baseFolder + "\\" + FILE_NAME; }

private:
    void Load();
    void KeepBackup();

    KestrelEngine::Engine* engine = nullptr;
    KestrelEngine::MessageManager* messageManager = nullptr;
    KestrelEngine::FileManager* fileManager = nullptr;
    std::unique_ptr<HeadedFile> file;
    int32_t maximum;
    std::vector<std::unique_ptr<HighScoreEntry>> entries;
    std::string baseFolder;
    uint32_t nextOrder = 0;
    bool fileKept = false;          // the file could not be opened and stays untouched
    bool saveFailureLogged = false; // a save that cannot be made is told once
};

} // namespace GameFramework
