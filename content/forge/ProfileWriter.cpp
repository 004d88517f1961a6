/*
 * Serialises a player profile and the index of profiles, each as a body that BuildHeadedFile
 * completes. The fields carry no tags, so the order of the chained calls is the file format.
 */
#include "content/forge/ProfileWriter.h"

#include "content/forge/HeadedFileWriter.h"

namespace Forge {

std::vector<uint8_t> BuildProfileBody(const ProfileRecord& p)
{
    BodyBytes body;
    body.WString(p.name).I32(p.highScoreKey).I32(p.lives).I32(p.score);
    body.U32(p.currentStage).U32(p.currentLevel).U32(p.furthestStage).U32(p.furthestLevel);
    body.U8(p.gameFinished ? 1 : 0);
    body.U32(static_cast<uint32_t>(p.results.size()));
    // Each result takes 16 bytes, and the count before them is the only sign of where they end.
    for (const ProfileResultRecord& r : p.results)
        body.I32(r.key).U32(r.stage).U32(r.level).F32(r.time);
    body.U8(p.savedGame ? 1 : 0);
    body.F32(p.musicVolume).F32(p.soundVolume);
    return body.Bytes();
}

std::vector<uint8_t> BuildProfile(const ProfileRecord& profile, uint32_t version)
{
    BodyBytes body;
    // The game flags follow the body as raw bytes with no count of their own. BuildProfileBody
    // leaves them out, so its result ends with the sound volume.
    body.Raw(BuildProfileBody(profile)).Raw(profile.gameFlags);
    return BuildHeadedFile(PROFILE_MAGIC, version, body.Bytes());
}

std::vector<uint8_t> BuildProfileIndex(const std::u16string& currentName,
                                       const std::vector<ProfileIndexRecordBytes>& records, uint32_t version)
{
    BodyBytes body;
    body.WString(currentName).U32(static_cast<uint32_t>(records.size()));
    for (const ProfileIndexRecordBytes& r : records)
        body.I32(r.number1).I32(r.number2).WString(r.text).I32(r.number3);
    return BuildHeadedFile(PROFILE_INDEX_MAGIC, version, body.Bytes());
}

} // namespace Forge
