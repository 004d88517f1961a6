// Where the mixer's samples go: the SDL audio device, pulled by its callback
// in real time, or nowhere until a test advances the null output by hand.
#pragma once

#include <memory>

#include "platform/dsound/DirectSoundTesting.h"
#include "platform/dsound/SoundMixer.h"

namespace Platform {

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual SoundOutputKind GetKind() const = 0;
};

// Null when no SDL audio device can be opened.
std::unique_ptr<SoundOutput> OpenSoundOutput(SoundOutputKind kind, SoundMixer* mixer);

} // namespace Platform
