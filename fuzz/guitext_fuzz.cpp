// Localised text files: any bytes through the GUI text manager's key and
// text rules, then lookups by key and index.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/gui/GUITextManager.h"
#include "fuzz_data_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace KestrelEngine;
    static FuzzData::Tree tree("guitext");
    tree.Write("fuzz.ini", data, size);
    MessageManager& log = tree.log;
    FileManager& files = *tree.files;
    log.ClearRecords();
    GUITextManager texts(&log, &files);
    texts.LoadTextFile("fuzz.ini");
    texts.GetText("GAME_TITLE");
    texts.GetText("help_text_", 2);
    texts.GetText("", -1);
    return 0;
}
