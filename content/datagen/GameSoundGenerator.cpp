// The game's sound table from content/sources/audio/game_sounds.txt: every
// effect as data\audio\<menu|game>\<name>.wav and the three music tracks as
// data\audio\music\<name>.ogg, each long enough that the engine streams it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/datagen/Arpeggio.h"
#include "content/datagen/Choices.h"
#include "content/datagen/Generator.h"
#include "content/forge/OggWriter.h"
#include "content/forge/WavWriter.h"

namespace {

constexpr double PI = 3.14159265358979323846;
// Decoded data above this many bytes is streamed rather than held.
constexpr size_t STREAMING_THRESHOLD = 0x100000;

// A sweep from the start to the end frequency under a short attack and an
// exponential fall, so no effect clicks at either end.
std::vector<int16_t> Effect(const std::vector<float>& values, double rate, uint32_t seed)
{
    if (values.size() != 5)
        throw std::runtime_error("game_sounds.txt: an effect needs five numbers");
    const double from = values[0], to = values[1], seconds = values[2], amplitude = values[4];
    const int timbre = int(values[3]);
    const size_t frames = std::max<size_t>(1, size_t(seconds * rate));
    std::vector<int16_t> samples(frames);
    double phase = 0.0;
    uint32_t noise = seed;
    double held = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / double(frames);
        const double frequency = from + (to - from) * t;
        phase += 2 * PI * frequency / rate;
        double value = std::sin(phase);
        if (timbre == 1)
            value = 0.7 * value + 0.2 * std::sin(3 * phase) + 0.1 * std::sin(5 * phase);
        if (timbre == 2) {
            // Sample-and-hold noise at the sweep's rate: a pitched crash.
            if (std::sin(phase) * std::sin(phase - 2 * PI * frequency / rate) <= 0.0) {
                noise = noise * 1103515245u + 12345u;
                held = double((noise >> 16) & 0x7FFF) / 16383.5 - 1.0;
            }
            value = held;
        }
        const double attack = std::min(1.0, double(i) / (0.004 * rate));
        const double envelope = attack * std::exp(-3.0 * t) * (1.0 - t);
        samples[i] = int16_t(std::lround(std::clamp(value * envelope * amplitude, -32767.0, 32767.0)));
    }
    return samples;
}

// A game track: the shared arpeggio in the game's shape.
std::vector<int16_t> Music(const std::vector<float>& notes, const Datagen::Choices& choices)
{
    if (notes.empty())
        throw std::runtime_error("game_sounds.txt: a track needs notes");
    Datagen::ArpeggioShape shape;
    shape.rate = choices.Float("music", "rate");
    shape.seconds = choices.Float("music", "seconds");
    shape.noteSeconds = choices.Float("music", "note_seconds");
    shape.amplitude = choices.Float("music", "amplitude");
    shape.drone = 0.2;
    shape.overtone = 0.25;
    shape.decay = 4.0;
    shape.lag = 0.015;
    return Datagen::Arpeggio(notes, shape);
}

} // namespace

DATAGEN_GENERATOR(game_sounds)
{
    const Datagen::Choices choices(context.sourcesDir + "/audio/game_sounds.txt");

    Forge::WavFormat format;
    format.rate = uint32_t(choices.Int("effects", "rate"));
    uint32_t seed = 0x5EED;
    for (const char* folder : {"menu", "game"}) {
        for (const std::string& name : choices.Keys(folder)) {
            const std::vector<int16_t> samples = Effect(choices.Floats(folder, name), format.rate, seed++);
            context.tree.Add(std::string("data\\audio\\") + folder + "\\" + name + ".wav",
                             Forge::BuildWav(format, Forge::PcmBytes(samples)));
        }
    }

    Forge::OggOptions ogg;
    ogg.channels = 2;
    ogg.rate = choices.Int("music", "rate");
    ogg.quality = choices.Float("music", "quality");
    for (const char* track : {"menu", "game0", "game1"}) {
        const std::vector<int16_t> samples = Music(choices.Floats("music", track), choices);
        if (samples.size() * sizeof(int16_t) <= STREAMING_THRESHOLD)
            throw std::runtime_error("game_sounds.txt: the music is too short to stream");
        context.tree.Add(std::string("data\\audio\\music\\") + track + ".ogg", Forge::EncodeOgg(samples, ogg));
    }
}
