/*
 * Keeps a per-thread initialisation depth; surplus CoUninitialize calls leave it at zero.
 */
#include "platform/win32/Com.h"

namespace Platform {

namespace {
thread_local int initialisations = 0;
}

HRESULT CoInitialize(void*)
{
    return initialisations++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    if (initialisations > 0)
        --initialisations;
}

} // namespace Platform
