// What a DirectDraw implementation offers: its drivers (adapters), their
// display modes and Direct3D devices with Z-buffer and texture formats.
// The OpenGL backing synthesises one set; the fake is scripted with these.
#pragma once

#include <string>
#include <vector>

#include "platform/ddraw/DDrawResults.h"
#include "platform/ddraw/DDrawTypes.h"

namespace Platform {

struct DisplayModeInfo {
    DWORD width = 0;
    DWORD height = 0;
    DWORD bitsPerPixel = 32; // 16, 24 or 32
    DWORD refreshRate = 60;
};

struct D3DDeviceInfo {
    std::string description;
    std::string name;
    D3DDEVICEDESC7 desc;                       // desc.deviceGUID identifies it
    std::vector<DDPIXELFORMAT> zBufferFormats; // in enumeration order
    std::vector<DDPIXELFORMAT> textureFormats; // in enumeration order
    HRESULT createResult = DD_OK;              // what IDirect3D7::CreateDevice answers
};

struct DDrawAdapterInfo {
    bool primary = true; // enumerated with a null GUID
    GUID guid;
    std::string description;
    std::string name;
    DDCAPS caps;          // driver capabilities
    DDCAPS emulationCaps; // emulation capabilities
    DisplayModeInfo desktop;
    std::vector<DisplayModeInfo> modes; // in the order EnumDisplayModes reports them
    std::vector<D3DDeviceInfo> devices;
    HRESULT createResult = DD_OK;        // what DirectDrawCreateEx answers
    HRESULT queryDirect3DResult = DD_OK; // QueryInterface(IID_IDirect3D7)
};

// Pixel-format helpers for scripts and the backing.
DDPIXELFORMAT MakeRgbFormat(DWORD bits, DWORD red, DWORD green, DWORD blue, DWORD alpha);
DDPIXELFORMAT MakeZFormat(DWORD zBits, DWORD stencilBits); // zBits counts all bits

} // namespace Platform
