// The start-up record the engine's tests build an Engine from: everything in
// one temporary install folder, the log and the configuration in its "user"
// folder (or where SettingsFiles puts them), a window of the given size that
// is never fullscreen.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/EngineSettings.h"
#include "support/TempFolder.h"

namespace TestSupport {

// The names the engine's files take, for tests that look for them: the log is
// <folder>\<logName, else title>.html and the configuration
// <folder>\<applicationName>.ini, the folder under the install folder.
struct SettingsFiles {
    std::string title = "Vorlane Test";
    std::string applicationName = "vorlane";
    std::string logName = "vorlane";
    std::string folder = "user"; // "": the install folder itself

    // Log and configuration in the install folder, the log named after the title.
    static SettingsFiles InInstallFolder(const std::string& title, const std::string& applicationName)
    {
        SettingsFiles files;
        files.title = title;
        files.applicationName = applicationName;
        files.logName.clear();
        files.folder.clear();
        return files;
    }
};

inline KestrelEngine::EngineSettings TestEngineSettings(const TempFolder& install, std::uint32_t width = 640,
                                                        std::uint32_t height = 480,
                                                        const SettingsFiles& files = SettingsFiles())
{
    KestrelEngine::EngineSettings settings;
    settings.title = files.title;
    settings.version = 123;
    settings.installPath = install.Win();
    settings.saveConfig = true;
    settings.applicationName = files.applicationName;
    settings.logToFile = true;
    settings.logFolder = install.Win(files.folder);
    settings.logName = files.logName;
    settings.configFolder = settings.logFolder;
    settings.packFolder = "data";
    settings.minimizeOnFocusLoss = false;
    settings.defaultVideoMode = std::to_string(width) + "x" + std::to_string(height) + "x32";
    settings.defaultFullscreen = false;
    settings.centerWindow = true;
    return settings;
}

} // namespace TestSupport
