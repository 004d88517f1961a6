// Profile files: any bytes as a game profile; one that loads must save and
// load again to the same fields.
#include <cstdlib>
#include <cstring>

#include "engine/core/Error.h"
#include "fuzz/player_fuzz_folder.h"
#include "game/logic/Profile.h"

// Feeds the input to the profile reader as a file, changes the loaded profile, then builds a
// second one from the same file and aborts if they differ. Nothing here asks for a save, so the
// comparison depends on the earlier calls having written the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static, so one folder serves all inputs; clearing it keeps a file from the previous input
    // out of this one.
    static FuzzPlayer::Folder folder("profile");
    folder.Clear();
    folder.Write("profiles/fuzz_1.prf", data, size);
    std::unique_ptr<Vorlane::Profile> profile;
    try {
        profile = std::make_unique<Vorlane::Profile>(&folder.log, folder.files.get(), std::string("fuzz_1.prf"),
                                                     folder.Win());
    } catch (const KestrelEngine::Error&) {
        return 0;
    }
    profile->AddResult(new GameFramework::LevelResult(0, 1, 2, 3.0f));
    profile->UpdateFurthestPosition(GameFramework::LevelPosition(1, 2), false);
    // Built outside the try block: an error here escapes, since a profile accepted once must load
    // again.
    Vorlane::Profile again(&folder.log, folder.files.get(), std::string("fuzz_1.prf"), folder.Win());
    if (again.GetName() != profile->GetName() || again.GetResultCount() != profile->GetResultCount() ||
        again.GetFurthestPosition() != profile->GetFurthestPosition() ||
        std::memcmp(&again.GetFlags(), &profile->GetFlags(), sizeof(Vorlane::ProfileGameFlags)) != 0)
        std::abort();
    return 0;
}
