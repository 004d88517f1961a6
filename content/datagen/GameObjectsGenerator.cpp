// The board's models, textures and particle systems under data\game_objects
// (from content/sources/game_objects/game_objects.txt): cells, the selection
// marker, locks, the tutorial pointer, the borders, the five item types with
// their vanish models and bursts, the shadow and the bonuses.
#include <algorithm>
#include <cmath>
#include <string>

#include "content/datagen/Canvas.h"
#include "content/datagen/Choices.h"
#include "content/datagen/GameArt.h"
#include "content/datagen/Generator.h"
#include "content/datagen/ImageEncoder.h"
#include "content/datagen/MeshKit.h"
#include "content/forge/ParticleWriter.h"
#include "content/forge/ShaderWriter.h"
#include "engine/scene/ParticleParameters.h"

namespace {

using Datagen::Canvas;
using Datagen::FrameTransform;
using Datagen::Mesh;
using Datagen::SCENE_MODEL_FLAGS;
using KestrelEngine::Color;
using KestrelEngine::Vector3;

constexpr float PI = 3.14159265358979f;
const std::string ROOT = "game_objects\\";

// Handed by reference to each builder below. Its own members are references too, so it must not
// outlive the generator call that creates the settings and the encoder.
struct Context {
    const Datagen::Choices& choices;
    Datagen::DataTree& tree;
    Datagen::ImageEncoder& encoder;
    // Side of the square surface pictures. The shadow and spark pictures don't use it; they read
    // their own sizes from the settings.
    uint32_t textureSize;
};

// Eases from 0 to 1 with no slope at either end: 0.25 gives about 0.16, 0.5 gives 0.5. The clamp
// makes frames past the end of a clip hold the final pose instead of running on.
float Smooth(float t)
{
    t = std::fmax(0.0f, std::fmin(1.0f, t));
    return t * t * (3.0f - 2.0f * t);
}

// Changes the mesh in place. The frame callbacks work out the whole pose from the frame number
// alone, so they count on the mesh arriving in its rest shape, not in the previous frame's pose.
void Apply(Mesh& mesh, const FrameTransform& transform)
{
    for (Forge::ModelVertex& v : mesh.vertices)
        transform.Apply(v);
}

// Texture("cell", "cell_tip") gives game_objects\cell\textures\cell_tip.jpg. The same call names
// the picture when it is written and when the model's shader refers to it, so the two can't drift
// apart.
std::string Texture(const std::string& folder, const std::string& name, const char* extension = ".jpg")
{
    return ROOT + folder + "\\textures\\" + name + extension;
}

// ---- cells ----

void Cells(Context& c)
{
    const Datagen::Choices& k = c.choices;
    const float half = k.Float("cell", "size") * 0.5f;
    const float depth = k.Float("cell", "depth");
    Mesh tile;
    // The top face lies at z 0 and the thickness goes below it. The locks and the cube item start
    // at z 0, so they rest on the tile.
    tile.Box(Vector3(-half, -half, -depth), Vector3(half, half, 0));
    Canvas stone = Datagen::SurfaceTexture(c.textureSize, k.Colour("cell", "bottom"), k.Colour("cell", "top"),
                                           uint32_t(k.Int("cell", "seed")), 0.06f);
    stone.Border(4, k.Colour("cell", "border"));
    Datagen::AddGameTexture(c.tree, c.encoder, Texture("cell", "cell"), stone);
    Datagen::AddGameModel(c.tree, ROOT + "cell\\cell.mlf", Datagen::StaticModel(tile, SCENE_MODEL_FLAGS),
                          Texture("cell", "cell"));

    // Selection ring: four flat bars around the tile, pulsing in size.
    const float outer = k.Float("cell_select", "outer") * 0.5f;
    // Outer and inner are halved because the ring is centred on the origin; inner must stay below
    // outer or the bars turn inside out.
    const float inner = k.Float("cell_select", "inner") * 0.5f;
    const float h = k.Float("cell_select", "height");
    Mesh ring;
    // The first two bars take the full width and the other two fit between them, so the corners
    // don't overlap. With outer 10 and inner 8, this bar covers x -10 to 10 and y 8 to 10, and the
    // last one x 8 to 10 and y -8 to 8.
    ring.Box(Vector3(-outer, inner, 0), Vector3(outer, outer, h));
    ring.Box(Vector3(-outer, -outer, 0), Vector3(outer, -inner, h));
    ring.Box(Vector3(-outer, -inner, 0), Vector3(-inner, inner, h));
    ring.Box(Vector3(inner, -inner, 0), Vector3(outer, inner, h));
    const float pulse = k.Float("cell_select", "pulse");
    // The callback's limits at frames 10, 40 and 50 are fixed numbers. A smaller count in the
    // settings cuts the clip off, and a larger one holds the ring at scale 0.8 after frame 50.
    const uint32_t selectFrames = uint32_t(k.Int("cell_select", "frames"));
    Canvas glow(c.textureSize, c.textureSize, k.Colour("cell_select", "colour"));
    Datagen::AddGameTexture(c.tree, c.encoder, Texture("cell", "cell_select"), glow);
    Datagen::AddGameModel(
        c.tree, ROOT + "cell\\cell_select.mlf",
        Datagen::KeyframedModel(ring, selectFrames, k.Float("cell_select", "frames_per_second"), SCENE_MODEL_FLAGS,
                                [&](uint32_t f, Mesh& m) {
                                    // Grows in (0-10), breathes (10-40), shrinks out (40-50).
                                    float s = 1.0f;
                                    // The three parts meet without a jump: the scale goes from 0.8
                                    // to 1 at frame 10, the sine is back at zero at frame 40, and
                                    // the last part leaves from 1 and ends at 0.8.
                                    if (f <= 10)
                                        s = 0.8f + 0.2f * Smooth(float(f) / 10.0f);
                                    else if (f <= 40)
                                        s = 1.0f + pulse * std::sin(2.0f * PI * float(f - 10) / 30.0f);
                                    else
                                        s = 1.0f - 0.2f * Smooth(float(f - 40) / 10.0f);
                                    FrameTransform t;
                                    // Only x and y pulse; the height stays as built, so the ring
                                    // remains flat on the tile.
                                    t.scale = Vector3(s, s, 1);
                                    Apply(m, t);
                                }),
        Texture("cell", "cell_select"), true);

    // The lock: a cage over the item, four corner posts and a rim on top
    // joined by a cross, so the item shows between the bars.
    const float bar = k.Float("cell_block", "bar") * 0.5f;
    const float lockHeight = k.Float("cell_block", "height");
    // The middle of each post sits 2 units in from the tile's edge, so a bar wider than 4 would
    // stick out over it.
    const float post = half - 2.0f;
    Mesh lock;
    for (int i = 0; i < 4; ++i) {
        // The two low bits of i choose the corner: 0 is (-,-), 1 is (+,-), 2 is (-,+) and 3 is
        // (+,+).
        const float x = (i & 1) ? post : -post, y = (i & 2) ? post : -post;
        lock.Box(Vector3(x - bar, y - bar, 0), Vector3(x + bar, y + bar, lockHeight));
    }
    // Makes the rim as thick as the posts are wide, measured down from the top.
    const float rimBottom = lockHeight - 2 * bar;
    lock.Box(Vector3(-post - bar, -post - bar, rimBottom), Vector3(post + bar, -post + bar, lockHeight));
    lock.Box(Vector3(-post - bar, post - bar, rimBottom), Vector3(post + bar, post + bar, lockHeight));
    lock.Box(Vector3(-post - bar, -post + bar, rimBottom), Vector3(-post + bar, post - bar, lockHeight));
    lock.Box(Vector3(post - bar, -post + bar, rimBottom), Vector3(post + bar, post - bar, lockHeight));
    // This bar of the cross runs whole from rim to rim. The other one is built as two pieces that
    // stop at its sides, so the bars don't overlap in the middle.
    lock.Box(Vector3(-post + bar, -bar, rimBottom), Vector3(post - bar, bar, lockHeight));
    lock.Box(Vector3(-bar, -post + bar, rimBottom), Vector3(bar, -bar, lockHeight));
    lock.Box(Vector3(-bar, bar, rimBottom), Vector3(bar, post - bar, lockHeight));
    Canvas iron = Datagen::SurfaceTexture(c.textureSize, k.Colour("cell_block", "bottom"),
                                          k.Colour("cell_block", "top"), uint32_t(k.Int("cell_block", "seed")), 0.05f);
    Datagen::AddGameTexture(c.tree, c.encoder, Texture("cell", "cell_block"), iron);
    // Must be at least 2, because the callback divides by the count less one to make the last
    // frame land on a full sine wave. The same holds for the unlock and pointer clips.
    const uint32_t lockFrames = uint32_t(k.Int("cell_block", "frames"));
    const float bob = k.Float("cell_block", "bob");
    Datagen::AddGameModel(c.tree, ROOT + "cell\\cell_block.mlf",
                          Datagen::KeyframedModel(
                              lock, lockFrames, k.Float("cell_block", "frames_per_second"), SCENE_MODEL_FLAGS,
                              [&](uint32_t f, Mesh& m) {
                                  // The last frame equals the first: the loop is seamless.
                                  FrameTransform t;
                                  t.move = Vector3(0, 0, bob * std::sin(2.0f * PI * float(f) / float(lockFrames - 1)));
                                  Apply(m, t);
                              }),
                          Texture("cell", "cell_block"));

    // Unlock: every vertex flies outward from the centre, up and then down.
    const float spread = k.Float("cell_block", "spread");
    const uint32_t destroyFrames = uint32_t(k.Int("cell_block", "destroy_frames"));
    Datagen::AddGameModel(
        c.tree, ROOT + "cell\\cell_block_destroy.mlf",
        Datagen::KeyframedModel(
            lock, destroyFrames, k.Float("cell_block", "destroy_frames_per_second"), SCENE_MODEL_FLAGS,
            [&](uint32_t f, Mesh& m) {
                // Runs from 0 on the first frame to 1 on the last. At 0 nothing moves, so the clip
                // starts from exactly the cage that cell_block shows at rest.
                const float t = float(f) / float(destroyFrames - 1);
                for (Forge::ModelVertex& v : m.vertices) {
                    // Distance from the vertical axis, taken once before x changes so that x and y
                    // are pushed along the same direction. The small addition keeps a vertex on
                    // the axis from dividing by zero.
                    const float r = std::sqrt(v.position.x * v.position.x + v.position.y * v.position.y) + 0.001f;
                    v.position.x += v.position.x / r * spread * t;
                    v.position.y += v.position.y / r * spread * t;
                    // The rise peaks at 2 units when t is 1/3, is back to nothing at 2/3 and ends
                    // 6 units down.
                    v.position.z += 12.0f * t - 18.0f * t * t;
                    // Squashes the height that the line above has already moved, so the order
                    // matters. On the last frame a vertex that began at z 10 is at (10 - 6) * 0.5
                    // = 2.
                    v.position = v.position * Vector3(1, 1, 1.0f - 0.5f * t);
                }
            }),
        Texture("cell", "cell_block"));

    // The tutorial's pointer: a downward arrow (a square pyramid on a post).
    const float length = k.Float("cell_tip", "length");
    // Already halved here, so the shaft below is half the configured width across and the head's
    // rim reaches 1.6 times this value from the axis.
    const float width = k.Float("cell_tip", "width") * 0.5f;
    const float lift = k.Float("cell_tip", "lift");
    Mesh arrow = Datagen::Revolve(2, 4, [&](float t, float, float& radius, float& z) {
        // The tip at the bottom, then the head's wide rim and its flat top.
        radius = t > 0.0f && t < 0.99f ? width * 1.6f : 0.0f;
        // The head takes the lowest 40% of the length and the shaft the rest. With lift 20 and
        // length 10, the tip is at 20, the rim and the head's flat top at 24, and the shaft ends
        // at 30.
        z = lift + (t > 0.0f ? length * 0.4f : 0.0f);
    });
    Mesh shaft;
    shaft.Box(Vector3(-width * 0.5f, -width * 0.5f, lift + length * 0.4f),
              Vector3(width * 0.5f, width * 0.5f, lift + length));
    arrow.Append(shaft);
    // The game draws the pointer unlit, so its light is painted on: the
    // picture is a ramp from shade (bottom) to light (top), and each vertex
    // takes its place on it from how its normal turns to a light from above,
    // in front and to the left.
    const Vector3 light = Vector3(-0.35f, -0.45f, 0.82f).Normalized();
    // Runs after the shaft is appended, so both parts are lit. The light is fixed in the rest
    // pose, which holds only because the clip moves the arrow up and down and never turns it.
    for (Forge::ModelVertex& v : arrow.vertices) {
        v.u = 0.5f;
        // Maps the dot product from -1..1 to 0..1: a face turned to the light gets 0.95, one
        // side-on to it 0.5 and one turned away 0.05. The clamp keeps the lookup off the picture's
        // edge rows. Both vectors need unit length for this range to hold.
        v.v = std::clamp(0.5f + 0.5f * v.normal.Normalized().Dot(light), 0.05f, 0.95f);
    }
    const uint32_t tipFrames = uint32_t(k.Int("cell_tip", "frames"));
    const float tipBob = k.Float("cell_tip", "bob");
    Canvas ramp(c.textureSize, c.textureSize);
    ramp.VerticalGradient(k.Colour("cell_tip", "shade"), k.Colour("cell_tip", "light"));
    Datagen::AddGameTexture(c.tree, c.encoder, Texture("cell", "cell_tip"), ramp);
    Datagen::AddGameModel(
        c.tree, ROOT + "cell\\cell_tip.mlf",
        Datagen::KeyframedModel(arrow, tipFrames, k.Float("cell_tip", "frames_per_second"), SCENE_MODEL_FLAGS,
                                [&](uint32_t f, Mesh& m) {
                                    FrameTransform t;
                                    t.move =
                                        Vector3(0, 0, tipBob * std::sin(2.0f * PI * float(f) / float(tipFrames - 1)));
                                    Apply(m, t);
                                }),
        Texture("cell", "cell_tip"));
}

// ---- borders: direction 0 right (+x), 1 (0, -1), 2 left (-x), 3 (0, +1) ----

void Borders(Context& c)
{
    const Datagen::Choices& k = c.choices;
    // The walls' inner faces lie half a pitch from the cell's centre, on the line shared with the
    // next cell. The distance comes from the board's pitch, not from the tile's size.
    const float half = k.Float("board", "pitch") * 0.5f;
    const float thick = k.Float("border", "thickness");
    const float z0 = k.Float("border", "bottom_z"), z1 = k.Float("border", "top_z");
    Canvas wood = Datagen::SurfaceTexture(c.textureSize, k.Colour("border", "bottom"), k.Colour("border", "top"),
                                          uint32_t(k.Int("border", "seed")), 0.08f);
    Datagen::AddGameTexture(c.tree, c.encoder, Texture("board_border", "border"), wood);
    // Entry n of both arrays is the wall for direction n. Each wall runs one thickness past both
    // corners, so two neighbouring walls close the corner. With pitch 20 and thickness 2, wall 0
    // covers x 10 to 12 and y -12 to 12.
    const Vector3 mins[4] = {Vector3(half, -half - thick, z0), Vector3(-half - thick, -half - thick, z0),
                             Vector3(-half - thick, -half - thick, z0), Vector3(-half - thick, half, z0)};
    const Vector3 maxs[4] = {Vector3(half + thick, half + thick, z1), Vector3(half + thick, -half, z1),
                             Vector3(-half, half + thick, z1), Vector3(half + thick, half + thick, z1)};
    for (int n = 0; n < 4; ++n) {
        Mesh wall;
        wall.Box(mins[n], maxs[n]);
        // The number in the file name is the direction, so the arrays can't be reordered without
        // also changing which wall each name stands for.
        Datagen::AddGameModel(c.tree, ROOT + "board_border\\border_" + std::to_string(n) + ".mlf",
                              Datagen::StaticModel(wall, SCENE_MODEL_FLAGS), Texture("board_border", "border"));
    }
}

// ---- items ----

Mesh ItemMesh(const std::string& shape, float radius, float height, int rings, int segments)
{
    // Star and cube ignore height, rings and segments and take their size from radius alone. A
    // shape name that matches no test ends up as the gourd, with no error.
    if (shape == "star") {
        std::vector<float> outline;
        for (int i = 0; i < 10; ++i) {
            const float a = PI * 0.5f + 2.0f * PI * float(i) / 10.0f;
            // Even corners are the points and odd ones the notches. Ten corners 36 degrees apart,
            // starting at 90 degrees, put the first point straight up in the outline.
            const float r = (i % 2 == 0) ? radius * 1.15f : radius * 0.5f;
            outline.push_back(r * std::cos(a));
            outline.push_back(r * std::sin(a));
        }
        // Two standing star plates across each other, so the points show
        // whichever way the item turns.
        Mesh star = Datagen::Extrude(outline, -radius * 0.3f, radius * 0.3f);
        FrameTransform stand;
        stand.pitch = PI * 0.5f;
        // The lift equals the reach of the points, so the upright plate doesn't sink below z 0.
        stand.move = Vector3(0, 0, radius * 1.15f);
        Apply(star, stand);
        // Copied after the first plate has been stood up and before anything is appended, so the
        // quarter turn gives exactly one crossing plate.
        Mesh across = star;
        FrameTransform turn;
        turn.yaw = PI * 0.5f;
        Apply(across, turn);
        star.Append(across);
        return star;
    }
    if (shape == "cube") {
        Mesh cube;
        const float s = radius * 0.85f;
        // Starts at z 0 so the cube stands on the tile. A radius of 10 gives a cube 17 on each
        // side.
        cube.Box(Vector3(-s, -s, 0), Vector3(s, s, 2 * s));
        return cube;
    }
    if (shape == "gem") {
        // A crystal on three sides: from above a triangle, unlike every
        // other item whichever way it turns.
        return Datagen::Revolve(rings, 3, [&](float t, float, float& r, float& z) {
            const float waist = 0.35f;
            // Widens in a straight line to 1.35 times the radius at 35% of the height, then
            // narrows to a point at the top. Dividing by each part's own length makes both sides
            // meet at the waist.
            r = radius * 1.35f * (t < waist ? t / waist : (1.0f - t) / (1.0f - waist));
            z = height * 1.15f * t;
        });
    }
    return Datagen::Revolve(rings, segments, [&](float t, float phi, float& r, float& z) {
        if (shape == "pumpkin") {
            // A squat ball with eight ribs and a stem.
            const float a = PI * t;
            // The absolute cosine peaks eight times in a turn, and at each peak the radius drops
            // by 12%. The square root makes the grooves broad and the ribs between them narrow.
            const float ribs = 1.0f - 0.12f * std::pow(std::fabs(std::cos(4.0f * phi)), 0.5f);
            r = radius * 1.1f * std::sin(a) * ribs;
            z = height * 0.42f * (1.0f - std::cos(a));
            // Replaces the top of the ball with a thin stem that starts at the ball's full height,
            // 0.84 of height, and ends at 1.04. The stem has width only for t between 0.9 and
            // 0.999, so the ring count must be high enough to put a ring there.
            if (t > 0.9f) {
                r = radius * 0.18f * (t < 0.999f ? 1.0f : 0.0f);
                z = height * 0.84f + (t - 0.9f) * height * 2.0f;
            }
        } else {
            // gourd: a tall bottle, a wide belly under a narrow neck.
            const float neck = (t - 0.62f) / 0.12f;
            r = radius * std::pow(std::sin(PI * t), 0.6f) * (1.0f - 0.5f * std::exp(-neck * neck));
            z = height * 1.2f * t;
        }
    });
}

// One frame of the item clips: 0-10 idle bounce, 10-25 refusal shake,
// 25-40 walk hop, 40-55 rest, 55-70 selected wiggle, 71-80 appear.
FrameTransform ItemPose(uint32_t f, float height)
{
    // Starts as the rest pose, and frames 41 to 54 match no branch and return it unchanged. Shadow
    // calls this as well, so a change to a hop or swell also changes the blob under the item.
    FrameTransform t;
    if (f <= 10) {
        const float s = std::sin(PI * float(f) / 10.0f);
        // Widens while it flattens, which reads as a soft squash: at frame 5 the item is 1.08 wide
        // and 0.88 high. The sine is zero at frames 0 and 10, so the clip loops.
        t.scale = Vector3(1 + 0.08f * s, 1 + 0.08f * s, 1 - 0.12f * s);
    } else if (f <= 25) {
        // Two full swings of up to 0.45 radians, about 26 degrees, ending straight again at frame
        // 25.
        t.yaw = 0.45f * std::sin(4.0f * PI * float(f - 10) / 15.0f);
    } else if (f <= 40) {
        const float s = std::sin(PI * float(f - 25) / 15.0f);
        t.move = Vector3(0, 0, height * 0.25f * s);
        t.scale = Vector3(1, 1, 1 + 0.1f * s);
    } else if (f >= 55 && f <= 70) {
        // Selected and hinted: a hop with a swell and a twist, plain to see
        // from the top view; the ends meet, so the loop is seamless.
        const float u = float(f - 55) / 15.0f;
        const float hop = std::sin(PI * u);
        t.yaw = 0.35f * std::sin(2.0f * PI * u);
        t.move = Vector3(0, 0, height * 0.3f * hop);
        // Both ends of the loop have scale 1.06, not 1, so a selected item stays slightly larger
        // than a resting one. At the top of the hop it is 1.18 wide and 1.1 high.
        t.scale = Vector3(1.06f + 0.12f * hop, 1.06f + 0.12f * hop, 1.0f + 0.1f * hop);
    } else if (f >= 71) {
        // Grows from 5% at frame 71 to full size at frame 80. It never starts from zero, which
        // would collapse the mesh to a single point.
        const float g = 0.05f + 0.95f * Smooth(float(f - 71) / 9.0f);
        t.scale = Vector3(g, g, g);
    }
    return t;
}

void Items(Context& c)
{
    const Datagen::Choices& k = c.choices;
    const float radius = k.Float("items", "radius");
    const float height = k.Float("items", "height");
    // ItemPose has fixed frame numbers up to 80, so this needs to be at least 81 for the appear
    // clip to reach full size.
    const uint32_t frames = uint32_t(k.Int("items", "frames"));
    const float fps = k.Float("items", "frames_per_second");
    const uint32_t vanishFrames = uint32_t(k.Int("items", "vanish_frames"));
    const float vanishFps = k.Float("items", "vanish_frames_per_second");
    for (int n = 0; n < 5; ++n) {
        const std::string section = "item_" + std::to_string(n);
        // The file name depends only on the item's number; the shape comes from the item's own
        // section and may be something other than a pumpkin.
        const std::string name = "pumpkin_" + std::to_string(n);
        const Mesh mesh =
            ItemMesh(k.String(section, "shape"), radius, height, k.Int("items", "rings"), k.Int("items", "segments"));
        Canvas skin = Datagen::SurfaceTexture(c.textureSize, k.Colour(section, "bottom"), k.Colour(section, "top"),
                                              uint32_t(k.Int(section, "seed")), 0.05f);
        Datagen::AddGameTexture(c.tree, c.encoder, Texture("pumpkin", name), skin);
        Datagen::AddGameModel(c.tree, ROOT + "pumpkin\\" + name + ".mlf",
                              Datagen::KeyframedModel(mesh, frames, fps, SCENE_MODEL_FLAGS,
                                                      [&](uint32_t f, Mesh& m) { Apply(m, ItemPose(f, height)); }),
                              Texture("pumpkin", name));
        // Vanish: the item swells and flattens as it bursts, then shrinks to
        // almost nothing, so its last frame is gone even where nothing fades it.
        Datagen::AddGameModel(c.tree, ROOT + "pumpkin\\" + name + "_disapper.mlf",
                              Datagen::KeyframedModel(mesh, vanishFrames, vanishFps, Datagen::UNGROUPED_MODEL_FLAGS,
                                                      [&](uint32_t f, Mesh& m) {
                                                          const float t = float(f) / float(vanishFrames - 1);
                                                          FrameTransform pose;
                                                          // The cube of t holds the shrinking back until late:
                                                          // 0.88 is left at the halfway point and 0.03 at the
                                                          // end. Swelling therefore wins at first, with the
                                                          // width at about 1.19 halfway and 0.05 on the last
                                                          // frame.
                                                          const float gone = 1.0f - 0.97f * t * t * t;
                                                          const float wide = (1 + 0.7f * t) * gone;
                                                          pose.scale = Vector3(wide, wide, (1 - 0.6f * t) * gone);
                                                          pose.yaw = 1.5f * t;
                                                          Apply(m, pose);
                                                      }),
                              Texture("pumpkin", name));
    }
}

void Shadow(Context& c)
{
    const Datagen::Choices& k = c.choices;
    const float radius = k.Float("shadow", "radius");
    Mesh disc = Datagen::Quad(-radius, -radius, radius, radius, 0.0f);
    const uint32_t frames = uint32_t(k.Int("items", "frames"));
    const float height = k.Float("items", "height");
    const uint32_t size = uint32_t(k.Int("shadow", "size"));
    Color colour = k.Colour("shadow", "colour");
    // The setting is on a 0 to 255 scale. It goes into the blob as a grey level, because a jpg has
    // no alpha and the shader takes the opacity from this second picture.
    const float alpha = float(k.Int("shadow", "alpha")) / 255.0f;
    // The shadow shader blends through the opacity picture, so the colour is plain.
    Canvas dark(size, size, colour);
    Datagen::AddGameTexture(c.tree, c.encoder, "game_objects\\shadow\\textures\\shadow.jpg", dark);
    // The opacity picture: a soft round blob, white where the shadow is dark,
    // fading out a little inside the edge so that the picture's border (which
    // the clamped stage repeats) and its corners stay clear.
    Canvas blob(size, size, Color(0, 0, 0, 1));
    // The fade ends at 0.47 of the size from the centre, short of the edge at 0.5. In a 64 pixel
    // picture that leaves about 2 clear pixels on each side.
    blob.Disc(size * 0.5f, size * 0.5f, size * 0.3f, size * 0.47f, Color(alpha, alpha, alpha, 1));
    Datagen::AddGameTexture(c.tree, c.encoder, "game_objects\\shadow\\textures\\shadow_alpha.jpg", blob);
    // Frames follow the items' clips so the shared clip table fits; the blob
    // shrinks as the item hops.
    Forge::ModelSpec spec = Datagen::KeyframedModel(disc, frames, k.Float("items", "frames_per_second"),
                                                    Datagen::BLENDED_MODEL_FLAGS, [&](uint32_t f, Mesh& m) {
                                                        FrameTransform pose = ItemPose(f, height);
                                                        // A hop of 0.3 height gives 1 - 0.3 / 1.2 = 0.75.
                                                        // Hops must stay below 1.2 times the height, or the
                                                        // blob would shrink to nothing and then turn inside
                                                        // out.
                                                        const float s = 1.0f - pose.move.z / (height * 1.2f);
                                                        FrameTransform flat;
                                                        // Takes only the width from the item's pose. The
                                                        // lift and the height scale are left out so the
                                                        // shadow stays flat on the ground, and the turn is
                                                        // left out because it wouldn't show on a round blob.
                                                        flat.scale = Vector3(pose.scale.x * s, pose.scale.y * s, 1);
                                                        Apply(m, flat);
                                                    });
    // Added by hand instead of through AddGameModel, which takes only one texture, while this
    // shader needs the opacity picture too. The model and the shader must keep the same name apart
    // from the extension.
    c.tree.Add("data\\game_objects\\shadow\\shadow.mlf", Forge::BuildModelFile(spec));
    Forge::ShaderSpec shader = Forge::SimpleShader("game_objects\\shadow\\textures\\shadow.jpg",
                                                   "game_objects\\shadow\\textures\\shadow_alpha.jpg");
    c.tree.Add("data\\game_objects\\shadow\\shadow.srf", Forge::BuildShaderFile(shader));
}

void Bonuses(Context& c)
{
    const Datagen::Choices& k = c.choices;
    const uint32_t frames = uint32_t(k.Int("bonuses", "frames"));
    const float fps = k.Float("bonuses", "frames_per_second");
    const float lift = k.Float("bonuses", "lift");
    const float radius = k.Float("items", "radius");
    // Shared by the three bonus models. One full turn and one full bob over the clip make the last
    // frame match the first, so the count must be at least 2.
    auto spin = [&](uint32_t f, Mesh& m) {
        FrameTransform t;
        t.yaw = 2.0f * PI * float(f) / float(frames - 1);
        t.move = Vector3(0, 0, 0.8f * std::sin(2.0f * PI * float(f) / float(frames - 1)));
        Apply(m, t);
    };
    // Item destruction: a small round bomb with a fuse.
    Mesh bomb = Datagen::Revolve(8, 12, [&](float t, float, float& r, float& z) {
        r = radius * 0.55f * std::sin(PI * t);
        z = lift + radius * 0.55f * (1.0f - std::cos(PI * t));
    });
    Mesh fuse;
    // Starts a little below the ball's top so that no gap shows. With radius 10 and lift 5 the
    // ball spans z 5 to 16 and the fuse 15 to 19.5.
    fuse.Box(Vector3(-0.6f, -0.6f, lift + radius * 1.0f), Vector3(0.6f, 0.6f, lift + radius * 1.45f));
    bomb.Append(fuse);
    // Combination destruction: a ring of eight beads around the item.
    Mesh ring;
    for (int i = 0; i < 8; ++i) {
        // Each bead is built around the origin and then moved to its place, 45 degrees from the
        // last. A plain move leaves the normals right, so only the positions change.
        Mesh bead = Datagen::Revolve(5, 8, [&](float t, float, float& r, float& z) {
            r = 1.6f * std::sin(PI * t);
            z = -1.6f * std::cos(PI * t);
        });
        const float a = 2.0f * PI * float(i) / 8.0f;
        for (Forge::ModelVertex& v : bead.vertices)
            v.position += Vector3(radius * 1.3f * std::cos(a), radius * 1.3f * std::sin(a), radius * 0.9f);
        ring.Append(bead);
    }
    // Colour destruction: a spinning diamond above the item, in the item's colour.
    Mesh gem = Datagen::Revolve(2, 6, [&](float t, float, float& r, float& z) {
        r = t > 0.0f && t < 1.0f ? radius * 0.6f : 0.0f;
        z = lift + radius * 1.5f * t;
    });
    // The name serves as the settings key, the texture name and the model's file name, so renaming
    // a bonus means changing the settings file too. The mesh pointers refer to locals above and
    // are used only within this function.
    const struct {
        const char* name;
        const Mesh* mesh;
    } bonuses[3] = {{"item_destruction", &bomb}, {"combination_destruction", &ring}, {"color_destruction", &gem}};
    for (const auto& b : bonuses) {
        Canvas glow = Datagen::SurfaceTexture(c.textureSize, k.Colour("bonuses", b.name) * 0.6f,
                                              k.Colour("bonuses", b.name), uint32_t(k.Int("bonuses", "seed")), 0.04f);
        Datagen::AddGameTexture(c.tree, c.encoder, Texture("bonuses", b.name), glow);
        Datagen::AddGameModel(c.tree, ROOT + "bonuses\\" + b.name + ".mlf",
                              Datagen::KeyframedModel(*b.mesh, frames, fps, SCENE_MODEL_FLAGS, spin),
                              Texture("bonuses", b.name));
    }
    // The colour bonus pictures, one per item type (type t shows picture t + 1).
    for (int n = 1; n <= 5; ++n) {
        const std::string section = "item_" + std::to_string(n - 1);
        Canvas tint = Datagen::SurfaceTexture(c.textureSize, k.Colour(section, "bottom"), k.Colour(section, "top"),
                                              uint32_t(k.Int(section, "seed")) + 100, 0.03f);
        tint.Disc(c.textureSize * 0.5f, c.textureSize * 0.5f, c.textureSize * 0.1f, c.textureSize * 0.3f,
                  Color(1, 1, 1, 1));
        Datagen::AddGameTexture(c.tree, c.encoder,
                                "game_objects\\bonuses\\textures\\bomb_medium_0" + std::to_string(n) + ".jpg", tint);
    }
}

void VanishParticles(Context& c)
{
    const Datagen::Choices& k = c.choices;
    const uint32_t spriteSize = uint32_t(k.Int("vanish_particles", "sprite_size"));
    for (int n = 0; n < 5; ++n) {
        const std::string section = "item_" + std::to_string(n);
        KestrelEngine::ParticleParameters p;
        p.maxParticles = uint32_t(k.Int("vanish_particles", "max_particles"));
        p.cycleLength = k.Float("vanish_particles", "cycle_length");
        p.gravity = 0.5f;
        p.groundHeight = -1.0f;
        p.bounce = 0.3f;
        p.minSpeedFactor = 0.05f;
        const Color colour = k.Colour(section, "particle");
        for (int key = 0; key < KestrelEngine::PARTICLE_KEY_COUNT; ++key) {
            // Position of the key along the cycle, from 0 to 1. Emission, life and direction are
            // the same at each key; only colour, size and speed use it.
            const float t = float(key) / float(KestrelEngine::PARTICLE_KEY_COUNT - 1);
            p.emissionRate[key] = k.Float("vanish_particles", "emission");
            p.lifeCentre[key] = k.Float("vanish_particles", "life");
            p.lifeSpread[key] = 0.2f;
            p.directionCentre[key] = Vector3(0, 0, 1);
            p.directionSpread[key] = Vector3(1, 1, 0.5f);
            // The burst keeps the item's particle colour and fades by alpha alone. Halfway
            // through, alpha is 0.5, size 70% and speed 75%; at the end they are 0, 40% and 50%.
            p.colour[key] = Color(colour.r, colour.g, colour.b, 1.0f - t);
            p.size[key] = k.Float("vanish_particles", "size") * (1.0f - 0.6f * t);
            p.speedCentre[key] = k.Float("vanish_particles", "speed") * (1.0f - 0.5f * t);
            p.speedSpread[key] = 0.1f;
        }
        const std::string stem = "data\\game_objects\\particles\\pumpkin_" + std::to_string(n) + "_disappear";
        c.tree.Add(stem + ".psf", Forge::BuildParticleFile(p));
        Forge::ShaderSpec shader = Forge::SimpleShader("game_objects\\particles\\textures\\spark.tga", "32bit");
        shader.destinationBlend = 1; // additive
        c.tree.Add(stem + ".srf", Forge::BuildShaderFile(shader));
    }
    // Written once, after the loop, since the five shaders all name this one picture. It is plain
    // white, so the difference between the items comes from the particle colours.
    Canvas spark(spriteSize, spriteSize, Color(1, 1, 1, 1));
    spark.RadialAlpha(spriteSize * 0.5f, spriteSize * 0.5f, spriteSize * 0.5f);
    Datagen::AddGameTexture(c.tree, c.encoder, "game_objects\\particles\\textures\\spark.tga", spark);
}

} // namespace

// Reads the settings once and runs the six builders on one tree and one encoder. The builders pass
// nothing to each other: what has to agree, such as the frame count of items and shadow, comes
// from the same settings and from ItemPose.
DATAGEN_GENERATOR(game_objects)
{
    const Datagen::Choices choices(context.sourcesDir + "/game_objects/game_objects.txt");
    Datagen::ImageEncoder encoder;
    Context c{choices, context.tree, encoder, uint32_t(choices.Int("board", "texture_size"))};
    Cells(c);
    Borders(c);
    Items(c);
    Shadow(c);
    Bonuses(c);
    VanishParticles(c);
}
