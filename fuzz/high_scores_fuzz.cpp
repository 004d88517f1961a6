// The high-score table: any bytes as "high_scores.hsf"; the table must start,
// take an entry, and read back what it wrote.
#include <cstdlib>

#include "framework/players/HighScoresTable.h"
#include "fuzz/player_fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzPlayer::Folder folder("high-scores");
    folder.Clear();
    folder.Write("high_scores.hsf", data, size);
    uint32_t count = 0;
    {
        GameFramework::HighScoresTable table(&folder.log, folder.files.get(), 10, folder.Win());
        table.AddEntry(u"fuzz", 0, 100);
        if (table.GetCount(0) > 10)
            std::abort();
        count = static_cast<uint32_t>(table.GetEntries().size());
    }
    GameFramework::HighScoresTable again(&folder.log, folder.files.get(), 10, folder.Win());
    if (again.GetEntries().size() != count)
        std::abort();
    return 0;
}
