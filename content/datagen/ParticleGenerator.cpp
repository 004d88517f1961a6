// The sample particle system from content/sources/samples/particles.txt:
// data\samples\<name>\<name>.psf, its shader <name>.srf (additive blending on
// the sprite's own alpha) and the sprite picture spark.tga.
#include <stdexcept>
#include <string>

#include "content/datagen/Canvas.h"
#include "content/datagen/Choices.h"
#include "content/datagen/Generator.h"
#include "content/datagen/ImageEncoder.h"
#include "content/forge/ParticleWriter.h"
#include "content/forge/ShaderWriter.h"

namespace {

using KestrelEngine::Color;
using KestrelEngine::PARTICLE_KEY_COUNT;

// Six keys from one number (all the same) or six numbers.
void Keys(const Datagen::Choices& choices, const std::string& section, const std::string& key,
          float (&out)[PARTICLE_KEY_COUNT])
{
    // An empty list fails the test below just as two or seven numbers do, so the loop after it can
    // rely on either one value to repeat or one for each key.
    const std::vector<float> values = choices.Floats(section, key);
    if (values.size() != 1 && values.size() != size_t(PARTICLE_KEY_COUNT))
        throw std::runtime_error("particles.txt: [" + section + "] " + key + " needs one or six numbers");
    for (int k = 0; k < PARTICLE_KEY_COUNT; ++k)
        out[k] = values.size() == 1 ? values[0] : values[size_t(k)];
}

} // namespace

DATAGEN_GENERATOR(particles)
{
    const Datagen::Choices choices(context.sourcesDir + "/samples/particles.txt");
    Datagen::ImageEncoder encoder;
    // Each section of the file is one particle system, and the section's name becomes both its
    // folder and its file names, so a new section needs no code here.
    for (const std::string& name : choices.Sections()) {
        KestrelEngine::ParticleParameters p;
        p.maxParticles = uint32_t(choices.Int(name, "max_particles"));
        p.cycleLength = choices.Float(name, "cycle_length");
        p.gravity = choices.Float(name, "gravity");
        p.groundHeight = choices.Float(name, "ground_height");
        p.bounce = choices.Float(name, "bounce");
        p.minSpeedFactor = choices.Float(name, "min_speed_factor");
        Keys(choices, name, "emission_rate", p.emissionRate);
        Keys(choices, name, "life", p.lifeCentre);
        Keys(choices, name, "life_spread", p.lifeSpread);
        Keys(choices, name, "size", p.size);
        Keys(choices, name, "speed", p.speedCentre);
        Keys(choices, name, "speed_spread", p.speedSpread);
        const Color start = choices.Colour(name, "colour_start");
        const Color end = choices.Colour(name, "colour_end");
        for (int k = 0; k < PARTICLE_KEY_COUNT; ++k) {
            // The division by the count less one makes the first key exactly colour_start and the
            // last exactly colour_end. With six keys t steps through 0, 0.2, 0.4, 0.6, 0.8 and 1.
            const float t = float(k) / float(PARTICLE_KEY_COUNT - 1);
            p.colour[k] = start * (1 - t) + end * t;
            // Unlike the colour, the direction and its spread are single vectors repeated on all
            // keys, so they stay constant over the cycle.
            p.directionCentre[k] = choices.Vector(name, "direction");
            p.directionSpread[k] = choices.Vector(name, "direction_spread");
        }
        const std::string folder = "data\\samples\\" + name + "\\";
        context.tree.Add(folder + name + ".psf", Forge::BuildParticleFile(p));

        // Additive: sparks brighten what lies behind them.
        Forge::ShaderSpec shader = Forge::SimpleShader("spark.tga", "32bit");
        shader.destinationBlend = 1;
        context.tree.Add(folder + name + ".srf", Forge::BuildShaderFile(shader));

        // The picture is square, and half its size serves as centre and reach below, so the glow
        // scales with sprite_size.
        const uint32_t size = uint32_t(choices.Int(name, "sprite_size"));
        Datagen::Canvas sprite(size, size, choices.Colour(name, "sprite"));
        sprite.RadialAlpha(size * 0.5f, size * 0.5f, size * 0.5f);
        // The shader names spark.tga without a folder, so each system gets its own copy beside its
        // .srf. It is encoded with 32 bits because the blending needs the alpha channel, which 24
        // bits have no room for.
        context.tree.Add(folder + "spark.tga", encoder.Encode(sprite, 32, "spark.tga"));
    }
}
