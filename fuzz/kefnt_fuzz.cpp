// Font files: any bytes through the KEFNT reader, then the font's measuring
// and alias passes over the glyphs it kept.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/gui/GUIFont.h"
#include "platform/files/VirtualDrive.h"

namespace {

// A data tree for the whole run, removed when the program ends.
struct TempTree {
    std::string path;
    TempTree()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrel-kefnt-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        const char* made = mkdtemp(buffer.data());
        path = made ? std::string(made) : std::string();
        std::filesystem::create_directories(path + "/data");
    }
    ~TempTree()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
};

const std::string& Folder()
{
    static const TempTree tree;
    return tree.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace KestrelEngine;
    {
        std::ofstream out(Folder() + "/data/fuzz.fnt", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    static MessageManager log("Fuzz", false, false, "", "");
    static FileManager files(&log, Platform::ToWindowsPath(Folder()), "");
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
