// What the render system enumerates: adapters, the devices of each adapter
// and the video modes each device renders to, with the current choice. The
// backend derives its own records from these.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace KestrelEngine {

struct ModeInfo {
    virtual ~ModeInfo() = default;

    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerPixel = 0; // 16 or 32
};

struct DeviceInfo {
    virtual ~DeviceInfo() = default;

    std::vector<std::unique_ptr<ModeInfo>> modes; // in the adapter's mode order
    ModeInfo* selectedMode = nullptr;
    bool fullscreen = false;
};

struct AdapterInfo {
    virtual ~AdapterInfo() = default;

    std::vector<std::unique_ptr<DeviceInfo>> devices; // in enumeration order
    DeviceInfo* selectedDevice = nullptr;
};

} // namespace KestrelEngine
