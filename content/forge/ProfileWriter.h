// Bytes of a player profile ("VLPRF" 101, the game's ten flag bytes after the
// framework's body) and of the profile index ("TQPMF" 100).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Forge {

struct ProfileResultRecord {
    int32_t key = 0;
    uint32_t stage = 0;
    uint32_t level = 0;
    float time = 0.0f;
};

struct ProfileRecord {
    std::u16string name;
    int32_t highScoreKey = 0;
    int32_t lives = 3;
    int32_t score = 0;
    uint32_t currentStage = 0;
    uint32_t currentLevel = 0;
    uint32_t furthestStage = 0;
    uint32_t furthestLevel = 0;
    bool gameFinished = false;
    std::vector<ProfileResultRecord> results;
    bool savedGame = false;
    float musicVolume = 1.0f;
    float soundVolume = 1.0f;
    // A new profile's: relax mode off, every one-time event pending.
    std::vector<uint8_t> gameFlags = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};

constexpr const char* PROFILE_MAGIC = "VLPRF";
constexpr uint32_t PROFILE_VERSION = 101;
constexpr const char* PROFILE_INDEX_MAGIC = "TQPMF";
constexpr uint32_t PROFILE_INDEX_VERSION = 100;

// The framework's body alone (ending with the two volumes, music first).
std::vector<uint8_t> BuildProfileBody(const ProfileRecord& profile);
// The whole game profile file: header, body, the flag bytes.
std::vector<uint8_t> BuildProfile(const ProfileRecord& profile, uint32_t version = PROFILE_VERSION);

struct ProfileIndexRecordBytes {
    int32_t number1 = 0;
    int32_t number2 = 0;
    std::u16string text;
    int32_t number3 = 0;
};

// currentName empty: no profile current.
std::vector<uint8_t> BuildProfileIndex(const std::u16string& currentName,
                                       const std::vector<ProfileIndexRecordBytes>& records = {},
                                       uint32_t version = PROFILE_INDEX_VERSION);

} // namespace Forge
