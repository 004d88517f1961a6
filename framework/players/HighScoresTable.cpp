/*
 * Keeps score entries for every key in one vector and mirrors that vector to a single headed file.
 * The constructor loads it; after that AddEntry and Clear change the memory first and then write
 * the whole table through Save. GetCount and GetEntry only scan the vector, so ranks depend on the
 * order AddEntry's sort left and the file preserves. A read that fails either ends in a backup and
 * a fresh empty table, or sets fileKept, which turns Save off for as long as the object lives.
 */
#include "framework/players/HighScoresTable.h"

#include <algorithm>

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"

namespace GameFramework {

using KestrelEngine::FileBinary;
using KestrelEngine::FileError;

// The one HeadedFile made here serves each load and save in turn, so every Open must end in Close
// or Abandon before the next. Load runs in the body, once all members are set.
HighScoresTable::HighScoresTable(KestrelEngine::MessageManager* messageManager, KestrelEngine::FileManager* fileManager,
                                 int32_t maximum, const std::string& baseFolder)
    : messageManager(messageManager), fileManager(fileManager),
      file(std::make_unique<HeadedFile>(fileManager, MAGIC, VERSION)), maximum(maximum), baseFolder(baseFolder)
{
    Load();
}

// Does not save; AddEntry and Clear have already written their changes.
HighScoresTable::~HighScoresTable() = default;

void HighScoresTable::Load()
{
    // Held in a local because the failure branch asks about the same path again.
    const std::string path = GetFilePath();
    try {
        file->Open(path, HeadedFile::MODE_READ);
        FileBinary* in = file->GetFile();
        in->ReadUInt32(nextOrder);
        uint32_t count = 0;
        in->ReadUInt32(count);
        // One by one: a damaged count runs into the end of the file, never into memory.
        for (uint32_t i = 0; i < count; ++i) {
            std::u16string name;
            in->ReadWString(name);
            const int32_t key = ReadInt32(in);
            const int32_t score = ReadInt32(in);
            uint32_t order = 0;
            in->ReadUInt32(order);
            // Entries are appended unsorted: the file's order is taken as the table order until
            // the next AddEntry sorts.
            CreateEntry(name, key, score, order);
        }
        file->Close();
    } catch (const FileError&) {
        // Closes the file before the path is examined, and before KeepBackup and Clear open it
        // again.
        file->Abandon();
        const std::string refusal = fileManager->GetReadRefusal(path);
        if (!refusal.empty()) {
            // Not a damaged file: the player's scores are in it, so it stays.
            fileKept = true;
            // The failure may have come after some fields were read, so the partial state is
            // dropped. Clear would do the same but also call Save.
            nextOrder = 0;
            entries.clear();
            if (messageManager)
                messageManager->LogError("High scores: \"" + path + "\" cannot be read (" + refusal +
                                         "); it is left as it is and this run's scores are not saved");
            return;
        }
        // The backup must come first, because Clear ends in Save, which replaces the file at this
        // path with an empty table.
        KeepBackup();
        Clear();
    }
}

void HighScoresTable::KeepBackup()
{
    // A damaged or newer file would otherwise be wiped by the empty table.
    const std::string path = GetFilePath();
    // A missing file is the ordinary first start: there is nothing to copy, and Load goes on to
    // write an empty table.
    if (!fileManager->Exists(path))
        return;
    try {
        std::unique_ptr<FileBinary> in(fileManager->Open(path, false, true));
        std::vector<uint8_t> bytes(in->GetSize());
        if (!bytes.empty())
            in->Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
        // Closes the source before the backup is opened for writing; the bytes are already in
        // memory.
        in.reset();
        std::unique_ptr<FileBinary> out(fileManager->Open(baseFolder + "\\" + BACKUP_FILE_NAME, true));
        if (!bytes.empty())
            out->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        if (!out->Commit() && messageManager)
            messageManager->LogError("High scores: failed to keep \"" + path + "\" as a backup");
    } catch (const FileError& error) {
        if (messageManager)
            messageManager->LogError(error.GetText());
    }
}

HighScoreEntry* HighScoresTable::CreateEntry(const std::u16string& name, int32_t key, int32_t score, uint32_t order)
{
    // Each entry is a separate heap object owned by the vector, so the returned pointer survives
    // growth and sorting and ends only when the entry is trimmed or the table cleared.
    auto entry = std::make_unique<HighScoreEntry>();
    entry->name = name;
    entry->key = key;
    entry->score = score;
    entry->order = order;
    entries.push_back(std::move(entry));
    return entries.back().get();
}

HighScoreEntry* HighScoresTable::AddEntry(const std::u16string& name, int32_t key, int32_t score)
{
    HighScoreEntry* added = CreateEntry(name, key, score, nextOrder);
    // Advances even if the new entry is trimmed below; the saved counter then still moves on, and
    // later entries count as younger.
    ++nextOrder;

    // Scores and orders compare as unsigned values; among equal scores the older ranks higher.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const std::unique_ptr<HighScoreEntry>& a, const std::unique_ptr<HighScoreEntry>& b) {
                         // The cast decides where negative scores go: -1 becomes 4294967295 and
                         // ranks above every non-negative score.
                         const uint32_t sa = static_cast<uint32_t>(a->score);
                         const uint32_t sb = static_cast<uint32_t>(b->score);
                         if (sa != sb)
                             return sa > sb;
                         return a->order < b->order;
                     });

    HighScoreEntry* result = added;
    int32_t seen = 0;
    std::vector<std::unique_ptr<HighScoreEntry>> kept;
    for (auto& entry : entries) {
        // Only entries of this key raise the counter, since the key is tested first. With a
        // maximum of 10, the eleventh and later ones are skipped and other keys stay whole; with a
        // maximum of 0 the new entry is dropped too.
        if (entry->key == key && ++seen > maximum) {
            // The caller must not get a pointer to an entry that is freed when this method
            // returns.
            if (entry.get() == added)
                result = nullptr;
            continue; // dropped with the old vector
        }
        kept.push_back(std::move(entry));
    }
    entries.swap(kept);
    Save();
    return result;
}

uint32_t HighScoresTable::GetCount(int32_t key) const
{
    uint32_t n = 0;
    for (const auto& entry : entries)
        n += entry->key == key ? 1 : 0;
    return n;
}

// Here n is a rank within one key, not a vector index: with keys 1, 2, 1 in the vector,
// GetEntry(1, 1) gives the third element. The table keeps ownership.
HighScoreEntry* HighScoresTable::GetEntry(int32_t key, int32_t n) const
{
    if (n < 0)
        return nullptr;
    int32_t index = 0;
    for (const auto& entry : entries) {
        if (entry->key != key)
            continue;
        if (index == n)
            return entry.get();
        ++index;
    }
    return nullptr;
}

void HighScoresTable::Clear()
{
    // Restarting the counter is possible because no older entry remains to be compared with; the
    // lists of all keys go together.
    nextOrder = 0;
    entries.clear();
    Save();
}

void HighScoresTable::Save()
{
    // The table goes on working in memory, but nothing may replace the file that could not be
    // read.
    if (fileKept)
        return;
    try {
        file->Open(GetFilePath(), HeadedFile::MODE_WRITE);
        FileBinary* out = file->GetFile();
        // The sequence must match Load field by field: counter, count, then name, key, score and
        // order for each entry. The casts keep the four bytes, so a key of -1 reads back as -1
        // through ReadInt32.
        WriteUInt32(out, nextOrder);
        WriteUInt32(out, static_cast<uint32_t>(entries.size()));
        for (const auto& entry : entries) {
            out->WriteWString(entry->name);
            WriteUInt32(out, static_cast<uint32_t>(entry->key));
            WriteUInt32(out, static_cast<uint32_t>(entry->score));
            WriteUInt32(out, entry->order);
        }
        // Belongs inside the try, because the old file is replaced only here and that step can
        // fail as well.
        file->Close();
    } catch (const FileError& error) {
        // The table in memory stays, the old file stays whole.
        file->Abandon();
        if (messageManager && !saveFailureLogged)
            messageManager->LogError(KestrelEngine::WithPlatformCause("High scores not saved: " + error.GetText()));
        saveFailureLogged = true;
    }
}

} // namespace GameFramework
