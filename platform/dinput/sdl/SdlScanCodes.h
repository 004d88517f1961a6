// The mapping between SDL's positional scancodes (USB usage codes) and the
// DirectInput keyboard codes. Both name physical key positions, so the map
// is a fixed table and independent of the keyboard layout.
#pragma once

#include <SDL.h>

#include "platform/types/WinTypes.h"

namespace Platform {

// 0 for a key DirectInput has no code for, and for a value outside SDL's range
// (taken as a plain int: an out-of-range enum value is itself undefined).
BYTE SdlScancodeToDik(int scancode);

// SDL_SCANCODE_UNKNOWN for a code no key produces.
SDL_Scancode DikToSdlScancode(BYTE code);

} // namespace Platform
