// The Direct3D 7 form of the enumeration records: what each DirectDraw
// driver, Direct3D device and display mode reported when it was enumerated.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/RenderDeviceInfo.h"
#include "platform/ddraw/DDrawTypes.h"

namespace KestrelEngine {

struct AdapterInfo_D3D7 : public AdapterInfo {
    Platform::GUID guid;
    Platform::GUID* guidPointer = nullptr; // null for the primary display driver
    char description[64] = {};
    Platform::DDCAPS driverCaps;
    Platform::DDCAPS emulationCaps;
    // Only the primary display driver, and only when it can render in a window.
    bool usable = false;
    // The display mode current at enumeration; 24 bits are recorded as 32.
    uint32_t desktopWidth = 0;
    uint32_t desktopHeight = 0;
    uint32_t desktopBitsPerPixel = 0;
    // At least 640 x 400, sorted wider, taller, deeper first.
    std::vector<Platform::DDSURFACEDESC2> displayModes;
};

struct DeviceInfo_D3D7 : public DeviceInfo {
    Platform::GUID guid;
    Platform::GUID* guidPointer = nullptr;
    char name[64] = {};
    char description[64] = {};
    Platform::D3DDEVICEDESC7 deviceDesc;
    bool hardware = false;
};

struct ModeInfo_D3D7 : public ModeInfo {
    Platform::DDSURFACEDESC2 desc; // the adapter's description of this mode
};

} // namespace KestrelEngine
