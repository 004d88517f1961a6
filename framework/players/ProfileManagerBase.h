// Every player profile of the user folder, sorted by name, and the current
// one, named in the profile index "profiles.pmf" that is written whenever the
// current profile or the list changes. The game supplies the profile factories.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "framework/players/HeadedFile.h"

namespace KestrelEngine {
class Engine;
class FileBinary;
class FileManager;
class MessageManager;
} // namespace KestrelEngine

namespace GameFramework {

class ProfileBase;
class SoundPlayer;

// Kept from the index and written back unchanged.
struct ProfileIndexRecord {
    int32_t number1 = 0;
    int32_t number2 = 0;
    std::u16string text;
    int32_t number3 = 0;
};

class ProfileManagerBase {
public:
    static constexpr const char* INDEX_FILE_NAME = "profiles.pmf";

    // The derived constructor calls LoadAll. The sound player may be null (no volumes applied).
    // A template, so only a caller that passes an Engine needs the whole
    // engine linked; tests build these classes over the services alone.
    template <class EngineType>
    ProfileManagerBase(EngineType* engine, SoundPlayer* soundPlayer, const std::string& baseFolder,
                       const std::string& magic, int32_t version)
        : ProfileManagerBase(engine->GetMessageManager(), engine->GetFileManager(), soundPlayer, baseFolder, magic,
                             version)
    {
        this->engine = engine;
    }
    ProfileManagerBase(KestrelEngine::MessageManager* messageManager, KestrelEngine::FileManager* fileManager,
                       SoundPlayer* soundPlayer, const std::string& baseFolder, const std::string& magic,
                       int32_t version);
    virtual ~ProfileManagerBase();

    ProfileManagerBase(const ProfileManagerBase&) = delete;
    ProfileManagerBase& operator=(const ProfileManagerBase&) = delete;

    // The current profile's volumes to the sound player.
    virtual void ApplyCurrentSettings();
    // Every profile of the profiles folder (its top level), then the index.
    virtual void LoadAll();
    // Throw KestrelEngine::Error when the profile cannot be had.
    virtual ProfileBase* LoadProfile(const std::string& fileName) = 0;
    virtual ProfileBase* NewProfile(const std::u16string& displayName) = 0;
    virtual void WriteIndex(KestrelEngine::FileBinary* file);
    virtual void ReadIndex(KestrelEngine::FileBinary* file);
    // The sound player's volumes into the profile, then saves it.
    virtual void StoreSettings(ProfileBase* profile);

    // A profile of exactly that name, else names are trimmed, then matched
    // without regard to letter case.
    ProfileBase* FindProfile(const std::u16string& name) const;
    void SortProfiles();
    static bool CompareProfiles(const ProfileBase* a, const ProfileBase* b);
    // Writes the index; the first failure is logged. Nothing is written over
    // an index that was there but could not be opened.
    void Save();
    void SelectProfile(ProfileBase* profile, bool save);
    // The current profile does not change.
    ProfileBase* GetOrCreateProfile(const std::u16string& name);
    void RenameProfile(const std::u16string& oldName, const std::u16string& newName);
    void DeleteProfile(const std::u16string& name);

    const std::vector<ProfileBase*>& GetProfiles() const { return profiles; }
    size_t GetProfileCount() const { return profiles.size(); }
    ProfileBase* GetProfile(size_t index) const { return index < profiles.size() ? profiles[index] : nullptr; }
    ProfileBase* GetCurrentProfile() const { return currentProfile; }
    const std::vector<std::unique_ptr<ProfileIndexRecord>>& GetIndexRecords() const { return indexRecords; }
    const std::string& GetBaseFolder() const { return baseFolder; }
    std::string GetIndexPath() const { return baseFolder + "\\" + INDEX_FILE_NAME; }

protected:
    KestrelEngine::Engine* engine = nullptr;
    KestrelEngine::MessageManager* messageManager = nullptr;
    KestrelEngine::FileManager* fileManager = nullptr;
    SoundPlayer* soundPlayer = nullptr;
    std::unique_ptr<HeadedFile> indexFile;
    std::vector<ProfileBase*> profiles; // owned
    ProfileBase* currentProfile = nullptr;
    std::vector<std::unique_ptr<ProfileIndexRecord>> indexRecords;
    std::string baseFolder;
    bool indexKept = false;         // the index could not be opened and stays untouched
    bool saveFailureLogged = false; // an index save that cannot be made is told once
};

} // namespace GameFramework
