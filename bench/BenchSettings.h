// The start-up record the benchmarks build an Engine from: a 1024x768 window
// whatever the configuration says, allowed beyond the desktop, so every run
// draws the same amount of pixels.
#pragma once

#include <string>

#include "engine/core/EngineSettings.h"

namespace BenchSupport {

inline KestrelEngine::EngineSettings BenchEngineSettings(const std::string& title, const std::string& applicationName,
                                                         const std::string& installPath,
                                                         const std::string& configFolder, bool logInConfigFolder,
                                                         const std::string& packFolder = "data")
{
    KestrelEngine::EngineSettings settings;
    settings.title = title;
    settings.version = 100;
    settings.installPath = installPath;
    settings.applicationName = applicationName;
    settings.configFolder = configFolder;
    if (logInConfigFolder)
        settings.logFolder = configFolder;
    settings.packFolder = packFolder;
    settings.defaultVideoMode = "1024x768x32";
    settings.forceDefaultVideoMode = true;
    settings.allowOversizedWindow = true;
    return settings;
}

} // namespace BenchSupport
