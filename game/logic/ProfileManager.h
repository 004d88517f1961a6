// The game's profile manager: the index "TQPMF" version 100 and profiles of
// the game's own kind.
#pragma once

#include <string>

#include "framework/players/ProfileManagerBase.h"
#include "game/logic/Profile.h"

namespace Vorlane {

class ProfileManager : public GameFramework::ProfileManagerBase {
public:
    static constexpr const char* MAGIC = "TQPMF";
    static constexpr int32_t VERSION = 100;

    // Loads every profile and the index at once.
    template <class EngineType>
    ProfileManager(EngineType* engine, GameFramework::SoundPlayer* soundPlayer, const std::string& baseFolder)
        : ProfileManagerBase(engine, soundPlayer, baseFolder, MAGIC, VERSION)
    {
        LoadAll();
    }
    ProfileManager(KestrelEngine::MessageManager* messageManager, KestrelEngine::FileManager* fileManager,
                   GameFramework::SoundPlayer* soundPlayer, const std::string& baseFolder);
    ~ProfileManager() override;

    GameFramework::ProfileBase* LoadProfile(const std::string& fileName) override;
    GameFramework::ProfileBase* NewProfile(const std::u16string& displayName) override;

    // The game's kind of the current profile (every profile here is one).
    Profile* GetCurrentGameProfile() const { return static_cast<Profile*>(currentProfile); }
};

} // namespace Vorlane
