// The Ogg Vorbis reader against arbitrary bytes: a FileError or a bounded
// decode, never a crash or a hang.
#include <cstddef>
#include <cstdint>

#include "engine/core/Error.h"
#include "engine/sound/SoundFileReaderOGG.h"
#include "fuzz_data_tree.h"
#include "sound_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzData::Tree tree("ogg");
    tree.Write("input.ogg", data, size);
    try {
        KestrelEngine::SoundFileReaderOGG reader(&tree.log, tree.files.get(), "input.ogg");
        SoundFuzz::Exercise(reader);
    } catch (const KestrelEngine::FileError&) {
    }
    tree.log.ClearRecords();
    return 0;
}
