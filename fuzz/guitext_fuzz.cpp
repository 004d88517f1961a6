// Localised text files: any bytes through the GUI text manager's key and
// text rules, then lookups by key and index.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/gui/GUITextManager.h"
#include "platform/files/VirtualDrive.h"

namespace {

// A data tree for the whole run, removed when the program ends.
struct TempTree {
    std::string path;
    TempTree()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrel-guitext-XXXXXX").string();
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
        std::ofstream out(Folder() + "/data/fuzz.ini", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    static MessageManager log("Fuzz", false, false, "", "");
    static FileManager files(&log, Platform::ToWindowsPath(Folder()), "");
    log.ClearRecords();
    GUITextManager texts(&log, &files);
    texts.LoadTextFile("fuzz.ini");
    texts.GetText("GAME_TITLE");
    texts.GetText("help_text_", 2);
    texts.GetText("", -1);
    return 0;
}
