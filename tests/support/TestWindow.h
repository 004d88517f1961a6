// The window the tests render into: one of each size for the whole program,
// never closed, because closing SDL's last window shuts its video down and
// the drivers it unloads leave allocations the leak checker can no longer name.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "engine/core/Config.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Window.h"

inline KestrelEngine::Window* SharedTestWindow(std::uint32_t width, std::uint32_t height)
{
    static std::mutex guard;
    static std::map<std::pair<std::uint32_t, std::uint32_t>, KestrelEngine::Window*> windows;
    std::lock_guard<std::mutex> lock(guard);
    KestrelEngine::Window*& window = windows[{width, height}];
    if (window == nullptr) {
        auto* log = new KestrelEngine::MessageManager("Test window", false, false, "", "");
        const std::string mode = std::to_string(width) + "x" + std::to_string(height) + "x32";
        auto* config = new KestrelEngine::Config(log, nullptr, "", "window", false, mode, false, false);
        const int position[2] = {0, 0};
        window = new KestrelEngine::Window(log, config, "Test", 0, 0, false, width, height, false, false, position);
    }
    return window;
}
