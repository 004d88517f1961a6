// Level lists: the input split at zero bytes into "stages_info.ini" and up to
// seven stage lists; a list that loads must give positions that stay inside it.
#include <cstdlib>
#include <string>

#include "engine/core/Error.h"
#include "fuzz/player_fuzz_folder.h"
#include "game/data/LevelManager.h"

// Cuts the input into a stage index and its stage lists, loads them with a new LevelManager, and
// visits every level of every stage. A load that throws Error ends the input quietly; after a
// successful one, any broken rule aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzPlayer::Folder folder("level-lists");
    folder.Clear();
    size_t start = 0;
    int part = 0;
    // Running to i == size lets the end of input close the last part: bytes 41 00 42 give one-byte
    // parts at i = 1 and i = 3. Anything after the eighth part is dropped.
    for (size_t i = 0; i <= size && part < 8; ++i) {
        if (i < size && data[i] != 0)
            continue;
        const std::string name =
            part == 0 ? "data/levels/stages_info.ini" : "data/levels/stage" + std::to_string(part - 1) + ".ini";
        folder.Write(name, data + start, i - start);
        start = i + 1;
        ++part;
    }

    std::unique_ptr<Vorlane::LevelManager> levels;
    try {
        levels = std::make_unique<Vorlane::LevelManager>(&folder.log, folder.files.get());
    } catch (const KestrelEngine::Error&) {
        return 0;
    }
    for (uint32_t s = 0; s < levels->GetStageCount(); ++s) {
        // An accepted stage must hold at least one level.
        if (levels->GetLevelCount(s) == 0)
            std::abort();
        for (uint32_t k = 0; k < levels->GetLevelCount(s); ++k) {
            const Vorlane::Level* level = levels->GetLevel(s, k);
            if (level->itemTypeCount < 1 || level->itemTypeCount > 5 || level->soulsTarget < 0 || level->timeLimit < 0)
                std::abort();
            // The step from the very last level is checked too, and must also land on an existing
            // level.
            GameFramework::LevelPosition next;
            levels->GetNextPosition(next, GameFramework::LevelPosition(s, k));
            if (!levels->GetLevel(next.stage, next.level))
                std::abort();
        }
        levels->GetStageSouls(s);
    }
    return 0;
}
