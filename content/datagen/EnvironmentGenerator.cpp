// The level environments: for each content/sources/environments/<name>.txt,
// data\environments\<name>\environment.ini with its models (a layered ground,
// rings of trees, stones or pillars, particle carriers) under models\ and
// their particle systems under particles\.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "content/datagen/Canvas.h"
#include "content/datagen/Choices.h"
#include "content/datagen/GameArt.h"
#include "content/datagen/Generator.h"
#include "content/datagen/ImageEncoder.h"
#include "content/datagen/MeshKit.h"
#include "content/forge/BoardWriter.h"
#include "content/forge/ParticleWriter.h"
#include "content/forge/ShaderWriter.h"
#include "engine/scene/ParticleParameters.h"

namespace {

using Datagen::Mesh;
using KestrelEngine::Color;
using KestrelEngine::Vector3;

constexpr float PI = 3.14159265358979f;

// Positions on an ellipse, turned by half a step so no piece sits on an axis.
Vector3 OnRing(int i, int count, const std::vector<float>& ring)
{
    // ring holds the half-axes along x and y. With a count of 4 the angles are 45, 135, 225 and
    // 315 degrees.
    const float a = 2.0f * PI * (float(i) + 0.5f) / float(count);
    return Vector3(ring[0] * std::cos(a), ring[1] * std::sin(a), 0);
}

// Builds the geometry of one record from its section s. "plane" and "carrier" are single boxes;
// any other shape is read as a ring of pieces that needs count, ring and size, where "cones" gives
// cones and the rest give boxes.
Mesh RecordMesh(const Datagen::Choices& k, const std::string& s)
{
    const std::string shape = k.String(s, "shape");
    Mesh mesh;
    if (shape == "plane") {
        const std::vector<float> size = k.Floats(s, "size");
        const float z = k.Float(s, "z");
        mesh.Box(Vector3(-size[0] * 0.5f, -size[1] * 0.5f, z - 1.0f), Vector3(size[0] * 0.5f, size[1] * 0.5f, z));
    } else if (shape == "carrier") {
        const Vector3 at = k.Vector(s, "at");
        mesh.Box(at - Vector3(0.5f, 0.5f, 0.5f), at + Vector3(0.5f, 0.5f, 0.5f));
    } else {
        const int count = k.Int(s, "count");
        const std::vector<float> ring = k.Floats(s, "ring");
        const std::vector<float> size = k.Floats(s, "size");
        // The height factor below cycles through 0.8, 1.0, 1.2, 0.9 and 1.1 for i = 0 to 4,
        // because (i * 7) % 5 gives 0, 2, 4, 1, 3.
        for (int i = 0; i < count; ++i) {
            const Vector3 at = OnRing(i, count, ring);
            // A little variety in height, the same every build.
            const float h = size[1] * (0.8f + 0.4f * float((i * 7) % 5) / 4.0f);
            if (shape == "cones") {
                // A short drum at the foot, then a cone to the tip.
                Mesh cone = Datagen::Revolve(3, 8, [&](float t, float, float& r, float& z) {
                    // At t = 0 the radius is 0, which closes the foot; at 1/3 it is size[0] at a
                    // quarter of h; at 2/3 it is half of size[0]; at 1 it is 0 at the full height
                    // h. The limit 0.34 lies just above 1/3, so that step still belongs to the
                    // drum.
                    r = t < 0.01f ? 0.0f : size[0] * (t < 0.34f ? 1.0f : (1.0f - t) * 1.5f);
                    z = t < 0.34f ? h * 0.75f * t : h * (0.25f + 0.75f * (t - 0.34f) / 0.66f);
                });
                for (Forge::ModelVertex& v : cone.vertices)
                    v.position += at;
                mesh.Append(cone);
            } else {
                // Ring positions have z = 0, so the box reaches 6 units below that level and h
                // above it; size[0] is half its width.
                mesh.Box(at - Vector3(size[0], size[0] * 0.6f, 6.0f), at + Vector3(size[0], size[0] * 0.6f, h));
            }
        }
    }
    return mesh;
}

void AddParticles(Datagen::DataTree& tree, const Datagen::Choices& k, const std::string& s, const std::string& file)
{
    KestrelEngine::ParticleParameters p;
    p.maxParticles = 200;
    p.cycleLength = 4.0f;
    p.gravityOn = false;
    p.groundOn = false;
    p.killWhenSlow = false;
    p.emitterShape = 1; // a box, which the level re-centres on the carrier
    const Vector3 half = k.Vector(s, "particle_box");
    p.boxMin = half * -1.0f;
    p.boxMax = half;
    const Color colour = k.Colour(s, "particle_colour");
    // Keys are spread evenly over t from 0 to 1. Only the colour's alpha differs between them:
    // 0.05 at both ends, 0.95 at t = 0.5.
    for (int key = 0; key < KestrelEngine::PARTICLE_KEY_COUNT; ++key) {
        const float t = float(key) / float(KestrelEngine::PARTICLE_KEY_COUNT - 1);
        p.emissionRate[key] = k.Float(s, "particle_rate");
        p.lifeCentre[key] = k.Float(s, "particle_life");
        p.lifeSpread[key] = 0.5f;
        p.directionCentre[key] = Vector3(0, 0, 1);
        p.directionSpread[key] = Vector3(0.4f, 0.4f, 0.2f);
        // Fade in over the first keys and out over the last.
        p.colour[key] = Color(colour.r, colour.g, colour.b, std::sin(PI * t) * 0.9f + 0.05f);
        p.size[key] = k.Float(s, "particle_size");
        p.speedCentre[key] = k.Float(s, "particle_speed");
        p.speedSpread[key] = k.Float(s, "particle_speed") * 0.3f;
    }
    tree.Add(file + ".psf", Forge::BuildParticleFile(p));
    Forge::ShaderSpec shader = Forge::SimpleShader("environments\\textures\\glow.tga", "32bit");
    shader.destinationBlend = 1; // additive
    tree.Add(file + ".srf", Forge::BuildShaderFile(shader));
}

} // namespace

// Each source file becomes a folder of its own name. Its records are handled in the order listed,
// and environment.ini is written last from the collected specs. A record or particle name used
// twice in one environment throws, since DataTree refuses a second file of the same name.
DATAGEN_GENERATOR(environments)
{
    namespace fs = std::filesystem;
    Datagen::ImageEncoder encoder;
    std::vector<fs::path> sources;
    for (const auto& entry : fs::directory_iterator(fs::path(context.sourcesDir) / "environments"))
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            sources.push_back(entry.path());
    // Directory iteration has no set order; sorting makes each run visit the sources alike.
    std::sort(sources.begin(), sources.end());

    // One white disc shared by the particle shaders of all environments, so it is added once,
    // before the loop.
    Datagen::Canvas glow(32, 32, Color(1, 1, 1, 1));
    glow.RadialAlpha(16, 16, 16);
    Datagen::AddGameTexture(context.tree, encoder, "environments\\textures\\glow.tga", glow);

    for (const fs::path& path : sources) {
        const Datagen::Choices k(path.string());
        const std::string name = path.stem().string();
        const std::string folder = "environments\\" + name + "\\";
        std::vector<Forge::EnvironmentRecordSpec> records;
        for (const std::string& s : k.Words("environment", "records")) {
            Forge::EnvironmentRecordSpec record;
            record.model = s;
            record.lit = k.Int(s, "lit") != 0;
            record.layered = k.Int(s, "layered") != 0;
            record.randomStart = k.Int(s, "random_start") != 0;
            record.particles = k.Has(s, "particles") ? k.String(s, "particles") : "_none_";
            records.push_back(record);

            const Mesh mesh = RecordMesh(k, s);
            const std::string texture = folder + "models\\textures\\" + s + ".jpg";
            // A record with "bottom" must also give "top" and "seed"; without it the model gets a
            // plain white picture.
            if (k.Has(s, "bottom")) {
                Datagen::AddGameTexture(context.tree, encoder, texture,
                                        Datagen::SurfaceTexture(64, k.Colour(s, "bottom"), k.Colour(s, "top"),
                                                                uint32_t(k.Int(s, "seed")), 0.08f));
            } else {
                Datagen::AddGameTexture(context.tree, encoder, texture, Datagen::Canvas(8, 8, Color(1, 1, 1, 1)));
            }
            const int frames = k.Has(s, "frames") ? k.Int(s, "frames") : 1;
            Forge::ModelSpec spec;
            // Asking for more than one frame also keeps the divisor frames - 1 below from being
            // zero. With 5 frames the sway factor runs 0, 1, 0, -1, 0.
            if (frames > 1) {
                const float sway = k.Float(s, "sway");
                spec = Datagen::KeyframedModel(
                    mesh, uint32_t(frames), 12.0f, Datagen::SCENE_MODEL_FLAGS, [&](uint32_t f, Mesh& m) {
                        // Tops lean with the wind; the last frame meets the first.
                        const float w = sway * std::sin(2.0f * PI * float(f) / float(frames - 1));
                        // The shift grows with height: a vertex at z = 50 moves by w, one at 100
                        // by twice that, and those at or below 0 stay put.
                        for (Forge::ModelVertex& v : m.vertices)
                            v.position.x += w * std::max(0.0f, v.position.z) / 50.0f;
                    });
            } else {
                spec = Datagen::StaticModel(mesh, Datagen::SCENE_MODEL_FLAGS);
            }
            Datagen::AddGameModel(context.tree, folder + "models\\" + s + ".mlf", spec, texture);
            // The particle_ keys are read only here, so a record without "particles" may omit
            // them.
            if (record.particles != "_none_")
                AddParticles(context.tree, k, s, "data\\" + folder + "particles\\" + record.particles);
        }
        context.tree.Add("data\\" + folder + "environment.ini", Forge::BuildEnvironmentFile(records));
    }
}
