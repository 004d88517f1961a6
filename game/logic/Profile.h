// The game's profile: the framework's body followed by ten flag bytes
// (relax mode, the relax offer, the introduction, the game-complete story and
// the six tutorial tracks). "VLPRF" version 101.
#pragma once

#include <cstdint>
#include <string>

#include "framework/players/ProfileBase.h"

namespace Vorlane {

// Byte indices of ProfileGameFlags, in file order.
enum ProfileFlag : int {
    FLAG_RELAX_MODE = 0,
    FLAG_OFFER_RELAX_MODE = 1,
    FLAG_SHOW_INTRODUCTION = 2,
    FLAG_GAME_COMPLETE_PENDING = 3,
    FLAG_TUTORIAL_SWAP = 4,
    FLAG_TUTORIAL_LOCKED_ITEM = 5,
    FLAG_TUTORIAL_BONUS_0 = 6,
    FLAG_TUTORIAL_BONUS_1 = 7,
    FLAG_TUTORIAL_BONUS_2 = 8,
    FLAG_TUTORIAL_CAMERA = 9,
    PROFILE_FLAG_COUNT = 10,
};

// The six tutorial tracks, in flag order (track t is byte 4 + t).
constexpr int TUTORIAL_TRACK_COUNT = 6;

struct ProfileGameFlags {
    uint8_t bytes[PROFILE_FLAG_COUNT] = {};
};

class Profile : public GameFramework::ProfileBase {
public:
    static constexpr const char* MAGIC = "VLPRF";
    static constexpr int32_t VERSION = 101;

    // An existing profile, loaded from its file; a failed load throws an Error.
    template <class EngineType>
    Profile(EngineType* engine, const std::string& fileName, const std::string& baseFolder)
        : ProfileBase(engine, fileName, baseFolder, MAGIC, VERSION)
    {
        Load(fileName);
    }
    // A new profile with that display name; its file is written at once.
    template <class EngineType>
    Profile(EngineType* engine, const std::u16string& displayName, const std::string& baseFolder)
        : ProfileBase(engine, std::string(), baseFolder, MAGIC, VERSION)
    {
        Create(displayName);
    }
    Profile(KestrelEngine::MessageManager* messageManager, KestrelEngine::FileManager* fileManager,
            const std::string& fileName, const std::string& baseFolder);
    Profile(KestrelEngine::MessageManager* messageManager, KestrelEngine::FileManager* fileManager,
            const std::u16string& displayName, const std::string& baseFolder);
    ~Profile() override;

    void Create(const std::u16string& displayName) override;
    void Write(KestrelEngine::FileBinary* file) override;
    void Read(KestrelEngine::FileBinary* file) override;

    bool GetFlag(int flag) const { return flag >= 0 && flag < PROFILE_FLAG_COUNT && flags.bytes[flag] != 0; }
    void SetFlag(int flag, bool on)
    {
        if (flag >= 0 && flag < PROFILE_FLAG_COUNT)
            flags.bytes[flag] = on ? 1 : 0;
    }
    const ProfileGameFlags& GetFlags() const { return flags; }

    bool IsRelaxMode() const { return GetFlag(FLAG_RELAX_MODE); }
    void SetRelaxMode(bool on) { SetFlag(FLAG_RELAX_MODE, on); }
    bool IsOfferRelaxMode() const { return GetFlag(FLAG_OFFER_RELAX_MODE); }
    void SetOfferRelaxMode(bool on) { SetFlag(FLAG_OFFER_RELAX_MODE, on); }
    bool IsShowIntroduction() const { return GetFlag(FLAG_SHOW_INTRODUCTION); }
    void SetShowIntroduction(bool on) { SetFlag(FLAG_SHOW_INTRODUCTION, on); }
    bool IsGameCompletePending() const { return GetFlag(FLAG_GAME_COMPLETE_PENDING); }
    void SetGameCompletePending(bool on) { SetFlag(FLAG_GAME_COMPLETE_PENDING, on); }
    // track 0 swap, 1 locked item, 2..4 bonus kinds 0..2, 5 camera.
    bool IsTutorialPending(int track) const
    {
        return track >= 0 && track < TUTORIAL_TRACK_COUNT && GetFlag(FLAG_TUTORIAL_SWAP + track);
    }
    void SetTutorialPending(int track, bool on)
    {
        if (track >= 0 && track < TUTORIAL_TRACK_COUNT)
            SetFlag(FLAG_TUTORIAL_SWAP + track, on);
    }

private:
    ProfileGameFlags flags;
};

} // namespace Vorlane
