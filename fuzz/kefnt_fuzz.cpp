// Font files: any bytes through the KEFNT reader, then the font's measuring
// and alias passes over the glyphs it kept.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/gui/GUIFont.h"
#include "fuzz_data_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace KestrelEngine;
    static FuzzData::Tree tree("kefnt");
    tree.Write("fuzz.fnt", data, size);
    MessageManager& log = tree.log;
    FileManager& files = *tree.files;
    log.ClearRecords();
    GUIFont font(&log, &files, nullptr, nullptr, nullptr, nullptr, "fuzz.fnt");
    font.size = 16.0f;
    font.AddLowerCaseAliases();
    std::u16string text = u"Az \u0416\u0436\n";
    for (size_t i = 0; i < size && i < 64; i += 2)
        text.push_back(char16_t(data[i] | (i + 1 < size ? data[i + 1] << 8 : 0)));
    font.MeasureText(text, 0.0f, -1.0f);
    font.monospace = true;
    font.MeasureText(text, 3.14159f, 20.0f);
    return 0;
}
