/*
 * Lays out the score table's body and leaves the header, with the length that depends on that
 * body, to BuildHeadedFile.
 */
#include "content/forge/HighScoresWriter.h"

#include "content/forge/HeadedFileWriter.h"

namespace Forge {

std::vector<uint8_t> BuildHighScores(uint32_t nextOrder, const std::vector<HighScoreRecord>& entries, uint32_t version)
{
    BodyBytes body;
    // The count has to come before the entries, since nothing marks their end.
    body.U32(nextOrder).U32(static_cast<uint32_t>(entries.size()));
    for (const HighScoreRecord& e : entries)
        body.WString(e.name).I32(e.key).I32(e.score).U32(e.order);
    return BuildHeadedFile(HIGH_SCORES_MAGIC, version, body.Bytes());
}

} // namespace Forge
