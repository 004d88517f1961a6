// COM initialisation: nothing here needs COM, so it only keeps the per-thread
// count. The first call on a thread answers S_OK, repeated calls S_FALSE.
#pragma once

#include "platform/types/WinTypes.h"

namespace Platform {

HRESULT CoInitialize(void* reserved);
void CoUninitialize();

} // namespace Platform
