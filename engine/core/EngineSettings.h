// The start-up record the game fills completely before it builds the Engine:
// title, version, folders, log and configuration names, window and video-mode
// defaults. The Engine keeps its own copy.
#pragma once

#include <cstdint>
#include <string>

namespace KestrelEngine {

struct EngineSettings {
    std::string title;
    int version = 0; // times 100: 100 shows as 1.00
    std::string installPath;
    bool saveConfig = false;
    std::string applicationName; // configuration file name without ".ini"
    bool logToFile = false;
    bool reopenLogPerMessage = false;
    std::string logFolder;
    std::string logName; // without ".html"
    std::string configFolder;
    std::string packFolder;
    std::uint32_t parentWindow = 0; // 0: a top-level window of our own
    std::uint32_t iconId = 0;       // 0: the system application icon
    bool minimizeOnFocusLoss = false;
    bool forceDefaultVideoMode = false;
    std::string defaultVideoMode;
    bool forceDefaultFullscreen = false;
    bool defaultFullscreen = false;
    bool allowOversizedWindow = false;
    bool stencilBuffer = false;
    bool centerWindow = false;
    int windowPosition[2] = {0, 0};
    bool sound3D = false;
};

} // namespace KestrelEngine
