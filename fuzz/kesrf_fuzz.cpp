// Shader files: any bytes as "KESRF", read into a descriptor; only Error may leave.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/scene/ShaderDescriptor.h"
#include "platform/files/VirtualDrive.h"

// Writes the input as a shader file in a folder made for this run, parses it through a file
// manager rooted there, and removes the folder again. A descriptor that parses may have at most
// two stages, and an animated stage needs nonzero frames, columns and rows.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The process id keeps fuzzers running side by side out of each other's folder.
    const std::string root = "/tmp/kestrel-kesrf-fuzz-" + std::to_string(::getpid());
    std::filesystem::create_directories(root + "/data/fx");
    if (std::FILE* out = std::fopen((root + "/data/fx/s.srf").c_str(), "wb")) {
        // Empty input still leaves an empty file to parse.
        if (size)
            std::fwrite(data, 1, size, out);
        std::fclose(out);
    } else {
        return 0;
    }
    KestrelEngine::MessageManager log("fuzz", false, false, "", "");
    KestrelEngine::FileManager files(&log, Platform::ToWindowsPath(root), "Data");
    try {
        KestrelEngine::ShaderDescriptor d(&log, &files, "fx\\s.srf");
        if (d.GetStageCount() > 2)
            __builtin_trap();
        for (uint32_t i = 0; i < d.GetStageCount(); ++i) {
            const KestrelEngine::ShaderStage& s = d.GetStage(i);
            // Zero counts are accepted only while the animation mode is 0.
            if (s.animationMode != 0 && (s.frameCount == 0 || s.columns == 0 || s.rows == 0))
                __builtin_trap();
        }
    } catch (const KestrelEngine::Error&) {
    }
    // With an error code passed in, a failed removal is reported there instead of thrown.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
