// The sample sounds from content/sources/samples/sounds.txt: a short effect
// (data\samples\sounds\click.wav) and a music track
// (data\samples\music\theme.ogg) whose PCM is large enough that the engine
// streams it.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "content/datagen/Arpeggio.h"
#include "content/datagen/Choices.h"
#include "content/datagen/Generator.h"
#include "content/forge/OggWriter.h"
#include "content/forge/WavWriter.h"

namespace {

// Decoded data above this many bytes is streamed rather than held.
constexpr size_t STREAMING_THRESHOLD = 0x100000;

// The theme's own shape of the shared arpeggio.
std::vector<int16_t> Theme(const Datagen::Choices& choices)
{
    Datagen::ArpeggioShape shape;
    shape.rate = choices.Float("theme", "rate");
    shape.seconds = choices.Float("theme", "seconds");
    shape.noteSeconds = choices.Float("theme", "note_seconds");
    shape.amplitude = choices.Float("theme", "amplitude");
    shape.drone = 0.25;
    shape.overtone = 0.3;
    shape.decay = 5.0;
    shape.lag = 0.012;
    return Datagen::Arpeggio(choices.Floats("theme", "notes"), shape);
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
