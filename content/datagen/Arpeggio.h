// The sample music: an arpeggio of plucked notes over a quiet drone of the
// first note an octave down, in stereo with the right channel a little late,
// both ends faded so the loop point does not click. The sample theme and the
// game's tracks differ only in the shape below.
#pragma once

#include <cstdint>
#include <vector>

namespace Datagen {

struct ArpeggioShape {
    double rate = 44100;       // frames a second
    double seconds = 0;        // length
    double noteSeconds = 0.25; // one note after the other
    double amplitude = 8000;   // of the whole mix
    double drone = 0.2;        // loudness of the drone beside a note
    double overtone = 0.25;    // loudness of a note's octave
    double decay = 4.0;        // how fast a plucked note dies, per second
    double lag = 0.015;        // of the right channel, in seconds
};

// Interleaved stereo samples; throws std::runtime_error without notes.
std::vector<int16_t> Arpeggio(const std::vector<float>& notes, const ArpeggioShape& shape);

} // namespace Datagen
