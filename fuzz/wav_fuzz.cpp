// The WAV reader against arbitrary bytes: a FileError or a bounded read,
// never a crash or an endless walk.
#include <cstddef>
#include <cstdint>

#include "engine/core/Error.h"
#include "engine/sound/SoundFileReaderWAV.h"
#include "fuzz_data_tree.h"
#include "sound_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzData::Tree tree("wav");
    tree.Write("input.wav", data, size);
    try {
        KestrelEngine::SoundFileReaderWAV reader(&tree.log, tree.files.get(), "input.wav");
        SoundFuzz::Exercise(reader);
    } catch (const KestrelEngine::FileError&) {
    }
    tree.log.ClearRecords();
    return 0;
}
