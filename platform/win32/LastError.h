// The cause of the last platform call that failed on this thread, as text
// (SDL's error text or the system's), for the engine to put after its own
// error line. Taking it clears it, so a cause is never told twice.
#pragma once

#include <string>

namespace Platform {

void SetLastErrorText(const std::string& cause);
// SDL_GetError's text, when SDL has one.
void SetLastErrorFromSdl();
// strerror of the given errno value; 0 clears the cause.
void SetLastErrorFromSystem(int error);
std::string TakeLastErrorText();

} // namespace Platform
