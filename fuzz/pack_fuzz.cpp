// Pack directories: any bytes as a pack file, then every entry looked up and read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PackFile.h"
#include "platform/files/VirtualDrive.h"

// Writes the input to a temporary pack file, opens it, runs one wildcard search, then sizes and
// reads each entry the directory lists. An Error while opening or searching ends the input
// normally.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string host = "/tmp/kestrel-pack-fuzz-" + std::to_string(::getpid()) + ".pak";
    if (std::FILE* out = std::fopen(host.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, out);
        std::fclose(out);
    } else {
        return 0;
    }
    KestrelEngine::MessageManager log("fuzz", false, false, "", "");
    try {
        KestrelEngine::PackFile pack(&log, Platform::ToWindowsPath(host));
        std::vector<std::string> list;
        pack.FindFiles("data", "*.x", list);
        for (const std::string& name : pack.GetEntryNames()) {
            uint32_t entrySize = 0;
            // A name the pack itself lists must also be found by lookup.
            if (!pack.GetSize(name, entrySize))
                __builtin_trap();
            // Read is given no length, so the buffer relies on the size just reported.
            std::vector<uint8_t> bytes(entrySize);
            try {
                // Caught per entry, so one unreadable entry does not keep the rest from being
                // tried.
                pack.Read(name, bytes.data());
            } catch (const KestrelEngine::FileError&) {
            }
        }
    } catch (const KestrelEngine::Error&) {
    }
    // The pack object's scope has ended by this point.
    std::remove(host.c_str());
    return 0;
}
