// The start-up record the engine's tests build an Engine from: everything in
// one temporary install folder, the log and the configuration in its "user"
// folder, a window of the given size that is never fullscreen.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/EngineSettings.h"
#include "support/TempFolder.h"

namespace TestSupport {

inline KestrelEngine::EngineSettings TestEngineSettings(const TempFolder& install, std::uint32_t width = 640,
                                                        std::uint32_t height = 480)
{
    KestrelEngine::EngineSettings settings;
    settings.title = "Vorlane Test";
    settings.version = 123;
    settings.installPath = install.Win();
    settings.saveConfig = true;
    settings.applicationName = "vorlane";
    settings.logToFile = true;
    settings.logFolder = install.Win("user");
    settings.logName = "vorlane";
    settings.configFolder = install.Win("user");
    settings.packFolder = "data";
    settings.minimizeOnFocusLoss = false;
    settings.defaultVideoMode = std::to_string(width) + "x" + std::to_string(height) + "x32";
    settings.defaultFullscreen = false;
    settings.centerWindow = true;
    return settings;
}

} // namespace TestSupport
