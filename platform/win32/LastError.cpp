/*
 * Keeps one failure text per thread; each setter replaces the one before.
 */
#include "platform/win32/LastError.h"

#include <cstring>

#include <SDL.h>

namespace Platform {

namespace {

thread_local std::string lastError;

} // namespace

void SetLastErrorText(const std::string& cause)
{
    lastError = cause;
}

void SetLastErrorFromSdl()
{
    const char* text = SDL_GetError();
    lastError = text != nullptr ? text : "";
}

void SetLastErrorFromSystem(int error)
{
    lastError = error != 0 ? std::strerror(error) : "";
}

// The swap hands over the text and leaves the slot empty in one step.
std::string TakeLastErrorText()
{
    std::string cause;
    cause.swap(lastError);
    return cause;
}

} // namespace Platform
