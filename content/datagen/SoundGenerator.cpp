// The sample sounds from content/sources/samples/sounds.txt: a short effect
// (data\samples\sounds\click.wav) and a music track
// (data\samples\music\theme.ogg) whose PCM is large enough that the engine
// streams it.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "content/datagen/Choices.h"
#include "content/datagen/Generator.h"
#include "content/forge/OggWriter.h"
#include "content/forge/WavWriter.h"

namespace {

constexpr double PI = 3.14159265358979323846;
// Decoded data above this many bytes is streamed rather than held.
constexpr size_t STREAMING_THRESHOLD = 0x100000;

// An arpeggio of plucked notes over a quiet drone of the first note an
// octave down; the right channel lags a little so the track is stereo.
std::vector<int16_t> Theme(const Datagen::Choices& choices)
{
    const double rate = choices.Float("theme", "rate");
    const std::vector<float> notes = choices.Floats("theme", "notes");
    const double noteSeconds = choices.Float("theme", "note_seconds");
    const double amplitude = choices.Float("theme", "amplitude");
    const size_t frames = size_t(choices.Float("theme", "seconds") * rate);
    std::vector<int16_t> samples(frames * 2);
    const double lag = 0.012;
    for (size_t i = 0; i < frames; ++i) {
        for (int channel = 0; channel < 2; ++channel) {
            const double t = double(i) / rate - (channel ? lag : 0.0);
            double value = 0.25 * std::sin(2 * PI * notes[0] * 0.5 * double(i) / rate);
            if (t >= 0) {
                const size_t note = size_t(t / noteSeconds);
                const double inNote = t - double(note) * noteSeconds;
                const double f = notes[note % notes.size()];
                const double envelope = std::min(1.0, inNote / 0.01) * std::exp(-inNote * 5.0);
                value += envelope * (std::sin(2 * PI * f * inNote) + 0.3 * std::sin(4 * PI * f * inNote));
            }
            // Fade in and out so the loop point does not click.
            const double edge = std::min({1.0, double(i) / (0.05 * rate), double(frames - i) / (0.05 * rate)});
            samples[i * 2 + size_t(channel)] =
                int16_t(std::lround(std::clamp(value * edge * amplitude, -32767.0, 32767.0)));
        }
    }
    return samples;
}

} // namespace

DATAGEN_GENERATOR(sounds)
{
    const Datagen::Choices choices(context.sourcesDir + "/samples/sounds.txt");

    Forge::WavFormat format;
    format.rate = uint32_t(choices.Int("click", "rate"));
    const uint32_t frames = uint32_t(choices.Float("click", "seconds") * float(format.rate));
    const std::vector<int16_t> click = Forge::SineTone(frames, 1, format.rate, choices.Float("click", "frequency"),
                                                       choices.Float("click", "amplitude"), true);
    context.tree.Add("data\\samples\\sounds\\click.wav", Forge::BuildWav(format, Forge::PcmBytes(click)));

    const std::vector<int16_t> theme = Theme(choices);
    if (theme.size() * sizeof(int16_t) <= STREAMING_THRESHOLD)
        throw std::runtime_error("sounds.txt: the theme is too short to stream");
    Forge::OggOptions ogg;
    ogg.channels = 2;
    ogg.rate = choices.Int("theme", "rate");
    ogg.quality = choices.Float("theme", "quality");
    context.tree.Add("data\\samples\\music\\theme.ogg", Forge::EncodeOgg(theme, ogg));
}
