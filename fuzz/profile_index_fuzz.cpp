// The profile index: any bytes as "profiles.pmf" beside two profiles; the
// manager must start, keep a current profile and write an index it reads back.
#include <cstdlib>

#include "content/forge/ProfileWriter.h"
#include "fuzz/player_fuzz_folder.h"
#include "game/logic/ProfileManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzPlayer::Folder folder("profile-index");
    folder.Clear();
    Forge::ProfileRecord record;
    record.name = u"Anna";
    folder.Write("profiles/anna_1.prf", Forge::BuildProfile(record));
    record.name = u"bob";
    folder.Write("profiles/bob_1.prf", Forge::BuildProfile(record));
    folder.Write("profiles.pmf", data, size);

    std::u16string current;
    size_t records = 0;
    {
        Vorlane::ProfileManager manager(&folder.log, folder.files.get(), nullptr, folder.Win());
        if (manager.GetProfileCount() != 2 || manager.GetCurrentProfile() == nullptr)
            std::abort();
        manager.Save();
        current = manager.GetCurrentProfile()->GetName();
        records = manager.GetIndexRecords().size();
    }
    Vorlane::ProfileManager again(&folder.log, folder.files.get(), nullptr, folder.Win());
    if (!again.GetCurrentProfile() || again.GetCurrentProfile()->GetName() != current ||
        again.GetIndexRecords().size() != records)
        std::abort();
    return 0;
}
