// The engine's sample models from content/sources/samples/models.txt: a
// static box, a key-framed breathing sphere and a skinned two-bone bar, each
// in data\samples\<name>\ with the shader file the model loads (same name,
// "srf") and the texture that shader names.
#include <cmath>
#include <string>

#include "content/datagen/Canvas.h"
#include "content/datagen/Choices.h"
#include "content/datagen/Generator.h"
#include "content/datagen/ImageEncoder.h"
#include "content/forge/ModelWriter.h"
#include "content/forge/ShaderWriter.h"

namespace {

using Forge::ModelSpec;
using Forge::ModelVertex;
using KestrelEngine::Color;
using KestrelEngine::Vector3;

// Shown, cull clockwise, group 1, Z test, lit, triangle list: as the engine's own box.
constexpr uint32_t SCENE_FLAGS = 0x422c8;
constexpr float PI = 3.14159265358979f;

// The result ends in a backslash, so callers append a bare file name: Folder("box") gives
// data\samples\box\.
std::string Folder(const std::string& name)
{
    return "data\\samples\\" + name + "\\";
}

// The model's shader: one mip-mapped stage on its texture, named relative to
// the shader's own folder.
void AddShader(Datagen::DataTree& tree, const std::string& name)
{
    // The texture is named without a folder, which works because AddTexture puts the .jpg into the
    // same Folder(name) as this shader.
    Forge::ShaderSpec shader = Forge::SimpleShader(name + ".jpg");
    shader.stages[0].flags = 1;
    tree.Add(Folder(name) + name + ".srf", Forge::BuildShaderFile(shader));
}

// Callers draw their pattern over this gradient and then hand the canvas to AddTexture. The
// gradient has to come first, since it fills the whole picture.
Datagen::Canvas BaseTexture(const Datagen::Choices& choices, const std::string& name)
{
    const uint32_t size = uint32_t(choices.Int(name, "texture_size"));
    Datagen::Canvas canvas(size, size);
    canvas.VerticalGradient(choices.Colour(name, "base"), choices.Colour(name, "top"));
    return canvas;
}

void AddTexture(Datagen::DataTree& tree, Datagen::ImageEncoder& encoder, const std::string& name,
                Datagen::Canvas& canvas, const Datagen::Choices& choices)
{
    // The noise goes on last and changes the caller's canvas in place, so it grains the gradient
    // and the pattern alike. The seed comes from the choices file.
    canvas.Noise(uint32_t(choices.Int(name, "seed")), choices.Float(name, "noise"));
    tree.Add(Folder(name) + name + ".jpg", encoder.Encode(canvas, 24, name + ".jpg"));
}

Vector3 Cross(const Vector3& a, const Vector3& b)
{
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The forge box's winding: seen from outside, (b - a) x (c - a) points out.
void AddTriangle(std::vector<uint32_t>& indices, const std::vector<ModelVertex>& vertices, uint32_t a, uint32_t b,
                 uint32_t c)
{
    const Vector3 face =
        Cross(vertices[b].position - vertices[a].position, vertices[c].position - vertices[a].position);
    // The normal of a alone decides which side is out, so a must carry a normal pointing away from
    // the solid. Pulse meets this because its unit sphere's normals equal its positions. A
    // negative dot product means the face looks inward, and exchanging b and c reverses it.
    const Vector3& out = vertices[a].normal;
    if (face.x * out.x + face.y * out.y + face.z * out.z < 0)
        std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

void Box(const Datagen::Choices& choices, Datagen::DataTree& tree, Datagen::ImageEncoder& encoder)
{
    // The chosen size is the full extent, so it is halved to centre the box on the origin: a size
    // of 2 runs from -1 to 1.
    const Vector3 half = choices.Vector("box", "size") * 0.5f;
    tree.Add(Folder("box") + "box.mlf", Forge::BuildModelFile(Forge::StaticBoxModel(half * -1.0f, half)));
    AddShader(tree, "box");

    Datagen::Canvas canvas = BaseTexture(choices, "box");
    const int size = int(canvas.Width());
    const int border = choices.Int("box", "border_width");
    const Color dark = choices.Colour("box", "border");
    canvas.Border(uint32_t(border), dark);
    // A diagonal brace, like a crate's.
    for (int i = 0; i < size; ++i)
        canvas.Rect(i - border / 2, i - border / 2, i + border / 2, i + border / 2, dark);
    AddTexture(tree, encoder, "box", canvas, choices);
}

void Pulse(const Datagen::Choices& choices, Datagen::DataTree& tree, Datagen::ImageEncoder& encoder)
{
    const float radius = choices.Float("pulse", "radius");
    const int rings = choices.Int("pulse", "rings");
    const int segments = choices.Int("pulse", "segments");
    const int frames = choices.Int("pulse", "frames");
    // A fraction of the radius, not a length: radius 1 with swing 0.1 breathes between 0.9 and
    // 1.1.
    const float swing = choices.Float("pulse", "swing");

    ModelSpec spec;
    spec.flags = 0x2 | SCENE_FLAGS;
    spec.frameCount = uint32_t(frames);
    spec.framesPerSecond = choices.Float("pulse", "frames_per_second");
    std::vector<ModelVertex> unit; // the unit sphere, normals = positions
    // Rows run from the +z pole (theta 0) to the -z pole (theta PI), with segments + 1 vertices in
    // a row. The first and last vertex of a row share a place but have u 0 and u 1, so the texture
    // closes without running backwards over the last segment.
    for (int r = 0; r <= rings; ++r) {
        const float theta = PI * float(r) / float(rings);
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2.0f * PI * float(s) / float(segments);
            ModelVertex v;
            v.normal = Vector3(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
            v.position = v.normal;
            v.u = float(s) / float(segments);
            v.v = 1.0f - float(r) / float(rings);
            unit.push_back(v);
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // Row r starts at r * (segments + 1). With 8 segments, r = 1 and s = 2 give a = 11, b
            // = 12, and directly below them c = 20 and d = 21. Taken in the order a, b, d these
            // corners face inward, so it is AddTriangle's swap that turns them outward.
            const uint32_t a = uint32_t(r * (segments + 1) + s);
            const uint32_t b = a + 1;
            const uint32_t c = a + uint32_t(segments + 1);
            const uint32_t d = c + 1;
            // The poles' triangles are degenerate on one side; skip those.
            if (r != 0)
                AddTriangle(spec.indices, unit, a, b, d);
            // In the last row c and d both lie on the lower pole, so a, d, c has no area. In the
            // first row a and b coincide on the upper pole, which is why the other triangle is
            // left out there.
            if (r != rings - 1)
                AddTriangle(spec.indices, unit, a, d, c);
        }
    // The last frame equals the first: a loop wraps from the last frame onto the first.
    for (int f = 0; f < frames; ++f) {
        // Dividing by frames - 1 puts the last frame at phase 1. Five frames give 0, 0.25, 0.5,
        // 0.75 and 1, so the radius goes rest, largest, rest, smallest, rest. A single frame would
        // divide by zero and takes phase 0 instead.
        const float phase = frames > 1 ? float(f) / float(frames - 1) : 0.0f;
        const float r = radius * (1.0f + swing * std::sin(2.0f * PI * phase));
        // The loop variable is a copy, so the unit sphere stays intact for the next frame. Normals
        // are kept because an even scale does not turn them. Frames are stored one after another
        // with the vertices in the same order, so the one index list, built from the unit sphere,
        // fits them all.
        for (ModelVertex v : unit) {
            v.position = v.position * r;
            spec.vertices.push_back(v);
        }
        spec.boxes.push_back({Vector3(-r, -r, -r), Vector3(r, r, r)});
    }
    tree.Add(Folder("pulse") + "pulse.mlf", Forge::BuildModelFile(spec));
    AddShader(tree, "pulse");

    Datagen::Canvas canvas = BaseTexture(choices, "pulse");
    const int stripes = choices.Int("pulse", "stripes");
    const uint32_t size = canvas.Width();
    // The height is cut into stripes * 2 bands and the odd ones are darkened. With size 64 and 4
    // stripes a band is 8 rows: rows 0 to 7 stay, rows 8 to 15 are dimmed.
    for (uint32_t y = 0; y < size; ++y)
        if ((y * uint32_t(stripes) * 2 / size) % 2 == 1)
            for (uint32_t x = 0; x < size; ++x)
                canvas.Set(x, y, canvas.Get(x, y) * 0.8f);
    AddTexture(tree, encoder, "pulse", canvas, choices);
}

void Bender(const Datagen::Choices& choices, Datagen::DataTree& tree, Datagen::ImageEncoder& encoder)
{
    // The width is halved here, but half_height is used as it is: the bar stands on y = 0, bends
    // at y = h and ends at y = 2h.
    const float w = choices.Float("bender", "width") * 0.5f;
    const float h = choices.Float("bender", "half_height");
    const int frames = choices.Int("bender", "frames");
    const float angle = choices.Float("bender", "angle") * PI / 180.0f;

    ModelSpec spec;
    spec.flags = 0x4 | SCENE_FLAGS;
    spec.frameCount = uint32_t(frames);
    spec.framesPerSecond = choices.Float("bender", "frames_per_second");
    Forge::ModelBone root;
    root.name = "root";
    root.boxMin = Vector3(-w, 0, -w);
    root.boxMax = Vector3(w, h, w);
    // The tip starts as a copy of the root and keeps its box. That fits because the tip's vertices
    // are stored relative to the joint, where the upper half also runs from 0 to h.
    Forge::ModelBone tip = root;
    tip.name = "tip";
    tip.pivot = Vector3(0, h, 0);
    tip.firstValue = 0; // its parent, for a reader that cares
    spec.bones = {root, tip};

    // Both halves in rest pose; a vertex at the joint follows both bones.
    std::vector<ModelVertex> rest;
    Forge::AppendBox(rest, spec.indices, Vector3(-w, 0, -w), Vector3(w, h, w));
    Forge::AppendBox(rest, spec.indices, Vector3(-w, h, -w), Vector3(w, 2 * h, w));
    const Vector3 joint(0, h, 0);
    // One skin vertex is made for each rest vertex, in the same order, so the indices AppendBox
    // wrote for the rest pose stay valid for spec.skin.
    for (const ModelVertex& v : rest) {
        Forge::ModelSkinVertex skin;
        skin.u = v.u;
        skin.v = v.v;
        const bool atJoint = std::fabs(v.position.y - h) < 1e-6f;
        const bool upper = v.position.y > h + 1e-6f;
        // Bones are named by their place in spec.bones, 0 for root and 1 for tip, and the weights
        // of a vertex add up to 1. A corner at y = 0 follows the root fully, and one at y = 2h
        // follows the tip fully, stored at height h above the joint. Corners at y = h get half of
        // each.
        if (atJoint || !upper)
            skin.influences.push_back({0, atJoint ? 0.5f : 1.0f, v.normal, v.position});
        if (atJoint || upper)
            skin.influences.push_back({1, atJoint ? 0.5f : 1.0f, v.normal, v.position - joint});
        spec.skin.push_back(skin);
    }
    for (int f = 0; f < frames; ++f) {
        const float phase = frames > 1 ? float(f) / float(frames - 1) : 0.0f;
        const float a = angle * std::sin(2.0f * PI * phase);
        Forge::ModelPose still;
        Forge::ModelPose bent;
        bent.position = joint;
        // These are the z and w parts of a unit quaternion about the z axis, hence the half angle:
        // a bend of 90 degrees stores about 0.707 in both.
        bent.rotation[2] = std::sin(a * 0.5f);
        bent.rotation[3] = std::cos(a * 0.5f);
        // Poses lie frame by frame in the order of spec.bones, root before tip, so bone b of frame
        // f is at f * 2 + b. Swapping the two pushes would bend the root.
        spec.poses.push_back(still);
        spec.poses.push_back(bent);
    }
    spec.boxes.push_back({Vector3(-2 * h, 0, -w), Vector3(2 * h, 2 * h, w)});
    tree.Add(Folder("bender") + "bender.mlf", Forge::BuildModelFile(spec));
    AddShader(tree, "bender");

    Datagen::Canvas canvas = BaseTexture(choices, "bender");
    const uint32_t size = canvas.Width();
    const uint32_t checks = uint32_t(choices.Int("bender", "checks"));
    // A pixel's column and row of checks are added and odd sums are darkened. With size 64 and 8
    // checks, pixel (8, 0) gives 1 and is dimmed, while (8, 8) gives 2 and stays.
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x)
            if (((x * checks / size) + (y * checks / size)) % 2 == 1)
                canvas.Set(x, y, canvas.Get(x, y) * 0.7f);
    AddTexture(tree, encoder, "bender", canvas, choices);
}

} // namespace

DATAGEN_GENERATOR(models)
{
    const Datagen::Choices choices(context.sourcesDir + "/samples/models.txt");
    Datagen::ImageEncoder encoder;
    Box(choices, context.tree, encoder);
    Pulse(choices, context.tree, encoder);
    Bender(choices, context.tree, encoder);
}
