// Level data: the input is a board file when its first byte is even, else
// (after that byte) an environment list. A board that loads must keep every
// cell inside a grid of sane size; a bad file is fatal, never a crash.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/Engine.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "game/data/GameLogicData.h"
#include "platform/ddraw/fake/FakeDirectDraw.h"
#include "platform/dinput/DirectInput.h"
#include "platform/dinput/fake/FakeDirectInput.h"
#include "platform/dsound/DirectSoundTesting.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/files/VirtualDrive.h"

namespace {

// Feeds each input to the level loader through a real engine running on fake drawing and input and
// a null sound output. One rig is built on the first input and kept; each input then overwrites a
// single file under its folder, and a fresh GameLogicData loads it by name. Whether the load
// succeeds or ends in a FatalError, the level's lists are checked afterwards. The folder and fakes
// are declared before the engine, so they exist before it and outlast it.
struct Rig {
    Rig()
    {
        std::filesystem::create_directories(root + "/data/boards");
        std::filesystem::create_directories(root + "/data/environments/fuzz");
        Platform::SetSoundOutputKind(Platform::SoundOutputKind::Null);
        KestrelEngine::EngineSettings settings;
        settings.title = "Fuzz";
        settings.version = 100;
        settings.installPath = Platform::ToWindowsPath(root);
        settings.applicationName = "fuzz";
        settings.logFolder = settings.installPath;
        settings.configFolder = settings.installPath;
        settings.packFolder = "Data";
        settings.defaultVideoMode = "640x480x32";
        engine = std::make_unique<KestrelEngine::Engine>(settings);
    }
    ~Rig() { engine.reset(); }
    void Write(const std::string& host, const uint8_t* data, size_t size) const
    {
        // Truncation drops the tail of a longer earlier input, and the stream closes on return, so
        // the loader finds the complete file.
        std::ofstream out(root + "/" + host, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }

    Platform::TemporaryFolder scratch{"board-fuzz"};
    // Initialised from scratch, so it has to stay declared after it.
    std::string root = scratch.Host();
    Platform::FakeDirectDraw fakeDraw;
    Platform::FakeDirectInput fakeInput;
    Platform::ScopedDirectInputOverride useFakeInput{&fakeInput};
    std::unique_ptr<KestrelEngine::Engine> engine;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Rig rig;
    if (size == 0)
        return 0;
    Vorlane::GameLogicData level(rig.engine.get(), "en", nullptr, nullptr);
    // The deciding byte stays in the board file as its first byte, but is cut from an environment
    // list.
    if (data[0] % 2 == 0) {
        rig.Write("data/boards/fuzz.vlf", data, size);
        try {
            level.LoadBoard("fuzz");
        } catch (const KestrelEngine::FatalError&) {
            // A refused board must leave no cells behind, not a half-filled list.
            if (!level.cellRecords.empty())
                std::abort();
        }
        // Widened before multiplying: 65536 by 65536 would wrap to 0 in 32 bits and pass the
        // limit.
        if (!level.cellRecords.empty() && uint64_t(level.width) * level.height > Vorlane::GameLogicData::MAX_GRID_CELLS)
            std::abort();
        // Positions count from zero, so with a width of 8 the last valid column is 7.
        for (const Vorlane::BoardCellRecord* cell : level.cellRecords)
            if (cell->column >= level.width || cell->row >= level.height)
                std::abort();
    } else {
        // Size is at least 1 here, so the subtraction cannot wrap; a one-byte input writes an
        // empty list.
        rig.Write("data/environments/fuzz/environment.ini", data + 1, size - 1);
        try {
            level.LoadEnvironment("fuzz");
        } catch (const KestrelEngine::FatalError&) {
        }
        // The three lists run in step, with three flags and one particle entry per model: 4 models
        // need 12 flags and 4 particle entries. This must hold after a fatal error too.
        if (level.environmentFlags.size() != level.environmentModels.size() * 3 ||
            level.environmentParticles.size() != level.environmentModels.size())
            std::abort();
    }
    // The engine outlives the input, so its records are cleared before the next one.
    rig.engine->GetMessageManager()->ClearRecords();
    return 0;
}
