/*
 * Renders the track as 16-bit stereo, computing each sample from its index alone, so no state
 * passes from one to the next.
 */
#include "content/datagen/Arpeggio.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Datagen {

namespace {
constexpr double PI = 3.14159265358979323846;
} // namespace

std::vector<int16_t> Arpeggio(const std::vector<float>& notes, const ArpeggioShape& shape)
{
    if (notes.empty())
        throw std::runtime_error("a music track needs notes");
    const double rate = shape.rate;
    const size_t frames = size_t(shape.seconds * rate);
    std::vector<int16_t> samples(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        for (int channel = 0; channel < 2; ++channel) {
            const double t = double(i) / rate - (channel ? shape.lag : 0.0);
            // Uses the undelayed time, so the drone is equal in both channels.
            double value = shape.drone * std::sin(2 * PI * notes[0] * 0.5 * double(i) / rate);
            if (t >= 0) {
                // With quarter-second notes, t = 0.6 falls in note 2, 0.1 s after its start. The
                // list repeats when it runs out.
                const size_t note = size_t(t / shape.noteSeconds);
                const double inNote = t - double(note) * shape.noteSeconds;
                const double f = notes[note % notes.size()];
                const double envelope = std::min(1.0, inNote / 0.01) * std::exp(-inNote * shape.decay);
                value += envelope * (std::sin(2 * PI * f * inNote) + shape.overtone * std::sin(4 * PI * f * inNote));
            }
            // Fades over 0.05 s at each end, 2205 frames at 44100 Hz.
            const double edge = std::min({1.0, double(i) / (0.05 * rate), double(frames - i) / (0.05 * rate)});
            samples[i * 2 + size_t(channel)] =
                int16_t(std::lround(std::clamp(value * edge * shape.amplitude, -32767.0, 32767.0)));
        }
    }
    return samples;
}

} // namespace Datagen
