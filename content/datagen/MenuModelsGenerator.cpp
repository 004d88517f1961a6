// The models the game data loads for the menus, the in-game display, the
// campaign map nodes, the host character and the menu background's layers,
// authored in place in the 800 x 600 GUI space, with their shaders and
// pictures; the host's sprite sheets; the game cursor's pictures; the
// menus' particle systems; and the
// layer list background.ini. All from content/sources/game_objects/menus.txt.
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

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
using Datagen::Mesh;
using KestrelEngine::Color;
using KestrelEngine::Vector3;

constexpr float PI = 3.14159265358979f;
const std::string PICTURES = "ui\\menus\\models\\textures\\";

struct Sheet {
    uint32_t columns = 1;
    uint32_t rows = 1;
    uint32_t frames = 1;
};

// What AddMenuModel needs to build the shader: where the picture is, how it is divided and whether
// it is blended. Make turns blending off for the opaque .jpg surfaces.
struct Picture {
    std::string path; // data-relative
    Sheet sheet;
    bool blend = true;
};

float Smooth(float t)
{
    t = std::fmax(0.0f, std::fmin(1.0f, t));
    return t * t * (3.0f - 2.0f * t);
}

Color Scaled(Color c, float s)
{
    return Color(std::fmin(c.r * s, 1.0f), std::fmin(c.g * s, 1.0f), std::fmin(c.b * s, 1.0f), c.a);
}

// A bordered tile in [x0, x1) x [y0, y1) with a lighter top edge.
void Tile(Canvas& canvas, int x0, int y0, int x1, int y1, const Color& fill, const Color& edge, int width)
{
    canvas.Rect(x0, y0, x1, y1, edge);
    canvas.Rect(x0 + width, y0 + width, x1 - width, y1 - width, fill);
    canvas.Rect(x0 + width, y1 - 2 * width, x1 - width, y1 - width, Scaled(fill, 1.25f));
}

// Builds the triangle from strips one pixel thick, columns for left and right, rows for up and
// down. For a size of 28, half goes from 14 at the base to 0 at the point, so the strips shrink
// from 29 pixels to 1.
void Triangle(Canvas& canvas, int cx, int cy, int size, int direction, const Color& colour)
{
    // direction 0 left, 1 right, 2 up, 3 down: the point faces that way.
    for (int i = 0; i < size; ++i) {
        const int half = (size - i) / 2;
        // Row i = 0 is the wide base, on the side opposite the point (y grows upwards).
        const int along = (direction == 1 || direction == 2) ? -size / 2 + i : size / 2 - i;
        if (direction <= 1)
            canvas.Rect(cx + along, cy - half, cx + along + 1, cy + half + 1, colour);
        else
            canvas.Rect(cx - half, cy + along, cx + half + 1, cy + along + 1, colour);
    }
}

// Draws the pictures the menu styles name, on demand. Get has a picture made the first time it is
// asked for and answers later requests from the cache, so models can share one file. The settings
// and the tree are held by reference and must outlive the object.
class MenuArt {
public:
    MenuArt(const Datagen::Choices& k, Datagen::DataTree& tree) : k(k), tree(tree) { }

    Picture Get(const std::string& picture)
    {
        auto found = made.find(picture);
        if (found != made.end())
            return found->second;
        Picture result = Make(picture);
        made[picture] = result;
        return result;
    }

private:
    Color C(const std::string& key) const { return k.Colour("pictures", key); }

    // Four frames side by side: normal, hovered, pressed, disabled.
    Canvas ButtonSheet(const Color& base, int glyph)
    {
        // glyph is a direction for Triangle, or -1 for a plain button.
        Canvas canvas(256, 64, Color(0, 0, 0, 0));
        const float shades[4] = {1.0f, 1.35f, 0.7f, 0.0f};
        for (int i = 0; i < 4; ++i) {
            const Color fill = i == 3 ? Color(0.35f, 0.35f, 0.35f, 1) : Scaled(base, shades[i]);
            // One pixel stays clear on each side of a cell, which leaves two between neighbouring
            // frames when the texture is filtered.
            Tile(canvas, i * 64 + 1, 1, i * 64 + 63, 63, fill, C("frame_border"), 3);
            if (glyph >= 0)
                Triangle(canvas, i * 64 + 32, 32, 28, glyph, C("mark"));
        }
        return canvas;
    }

    void IconGlyph(Canvas& canvas, int cx, int cy, const std::string& glyph)
    {
        const Color mark = C("mark");
        if (glyph == "minimize") {
            canvas.Rect(cx - 14, cy - 16, cx + 14, cy - 9, mark);
        } else if (glyph == "maximize") {
            // A solid block, then its inside painted over in a darker button colour. That leaves 5
            // pixels at the sides and the bottom and 9 at the top, like a window with a title bar.
            canvas.Rect(cx - 15, cy - 13, cx + 15, cy + 15, mark);
            canvas.Rect(cx - 10, cy - 8, cx + 10, cy + 6, Scaled(C("small_button"), 0.8f));
        } else if (glyph == "fullscreen") {
            for (int sx : {-1, 1})
                for (int sy : {-1, 1}) {
                    // Four corner brackets, each from one flat and one upright arm, 12 long and 5
                    // thick, pointing inwards. min and max put the bounds in order, since the arm
                    // runs left on one side and right on the other: for sx = 1 it spans cx + 4 to
                    // cx + 16.
                    const int x = cx + sx * 16, y = cy + sy * 16;
                    canvas.Rect(std::min(x, x - sx * 12), std::min(y, y - sy * 5), std::max(x, x - sx * 12) + 1,
                                std::max(y, y - sy * 5) + 1, mark);
                    canvas.Rect(std::min(x, x - sx * 5), std::min(y, y - sy * 12), std::max(x, x - sx * 5) + 1,
                                std::max(y, y - sy * 12) + 1, mark);
                }
        } else if (glyph == "close") {
            for (int d = -14; d <= 14; ++d) {
                canvas.Rect(cx + d - 3, cy + d - 3, cx + d + 3, cy + d + 3, mark);
                canvas.Rect(cx + d - 3, cy - d - 3, cx + d + 3, cy - d + 3, mark);
            }
        } else {
            throw std::runtime_error("menus.txt: unknown icon " + glyph);
        }
    }

    // A stroke of round dabs from (ax, ay) to (bx, by).
    static void Stroke(Canvas& canvas, float ax, float ay, float bx, float by, float width, const Color& colour)
    {
        // Dabs are less than a pixel apart, so the stroke has no gaps. The + 1 also keeps the
        // division below valid when both ends coincide.
        const int steps = int(std::hypot(bx - ax, by - ay)) + 1;
        for (int i = 0; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            canvas.Disc(ax + (bx - ax) * t, ay + (by - ay) * t, width * 0.5f - 1.0f, width * 0.5f, colour);
        }
    }

    // The map node's frames, one 64-pixel cell each: 0 reached and open (a
    // gold ring), 1 won (a green disc with a tick), 2 hovered (lit), 3 the
    // selected level (a gold disc in a white ring, with a dot), 4 beyond the
    // furthest level (a grey disc with a padlock), 5 the shadow.
    Canvas NodeSheet()
    {
        // Eight cells wide with six used; the last two stay clear. Make's sheet of {8, 1, 6} has
        // to agree.
        Canvas canvas(512, 64, Color(0, 0, 0, 0));
        const Color gold = C("node"), mark = C("mark"), dark(0.1f, 0.08f, 0.12f, 1);
        const Color white(1, 1, 1, 1);
        for (int f = 0; f < 6; ++f) {
            const float cx = float(f * 64 + 32), cy = 32;
            switch (f) {
            case 0:
                // The discs of a cell go from large to small, so what shows of a larger one is the
                // ring round the next.
                canvas.Disc(cx, cy, 21, 23, dark);
                canvas.Disc(cx, cy, 17, 19, gold);
                canvas.Disc(cx, cy, 10, 11, Scaled(gold, 0.3f));
                break;
            case 1:
                canvas.Disc(cx, cy, 21, 23, dark);
                canvas.Disc(cx, cy, 18, 20, Color(0.3f, 0.62f, 0.28f, 1));
                Stroke(canvas, cx - 10, cy + 1, cx - 3, cy - 7, 6, white);
                Stroke(canvas, cx - 3, cy - 7, cx + 11, cy + 9, 6, white);
                break;
            case 2:
                canvas.Disc(cx, cy, 25, 28, white);
                canvas.Disc(cx, cy, 20, 22, Scaled(gold, 1.4f));
                canvas.Disc(cx, cy, 5, 7, white);
                break;
            case 3:
                canvas.Disc(cx, cy, 28, 31, white);
                canvas.Disc(cx, cy, 23, 25, dark);
                canvas.Disc(cx, cy, 19, 21, Scaled(gold, 1.25f));
                canvas.Disc(cx, cy, 6, 8, mark);
                break;
            case 4: {
                const Color grey(0.42f, 0.42f, 0.48f, 1);
                canvas.Disc(cx, cy, 19, 21, dark);
                canvas.Disc(cx, cy, 16, 18, grey);
                // A padlock: the shackle's ring, its body over the ring's foot.
                canvas.Disc(cx, cy + 3, 7, 8, dark);
                // Grey inside the dark disc turns it into a ring; the body drawn next hides its
                // lower part, and the last small rectangle is the keyhole.
                canvas.Disc(cx, cy + 3, 3, 4, grey);
                canvas.Rect(int(cx) - 9, int(cy) - 11, int(cx) + 9, int(cy) + 2, dark);
                canvas.Rect(int(cx) - 2, int(cy) - 7, int(cx) + 2, int(cy) - 2, grey);
                break;
            }
            default: canvas.Disc(cx, cy, 18, 23, Color(0, 0, 0, 0.6f)); break;
            }
        }
        return canvas;
    }

    // Picks the drawing by name, exact names and prefixes in one chain, writes it to the tree and
    // returns its description. Many colours come from the key of the same name, and a picture cut
    // into button, check or node frames sets its sheet to match the cells drawn. An unknown name
    // throws before anything is written.
    Picture Make(const std::string& name)
    {
        Picture p;
        p.path = PICTURES + name + ".tga";
        Canvas canvas(8, 8, Color(0, 0, 0, 0));
        if (name == "map") {
            // The campaign map's window, drawn with the road through its nodes
            // by the map's generator.
            p.path = PICTURES + "map.tga";
            // Returns before AddGameTexture: the models get the path, and the file itself is left
            // to the map's generator, or two generators would write it.
            return p;
        }
        if (name == "clear") {
            // nothing drawn: an invisible area
        } else if (name == "frame" || name == "panel") {
            canvas = Canvas(128, 128, Color(0, 0, 0, 0));
            Tile(canvas, 0, 0, 128, 128, C(name), C(name + "_border"), name == "frame" ? 4 : 6);
        } else if (name == "mana" || name == "energy" || name == "track" || name == "hardware" || name == "figure") {
            p.path = PICTURES + name + ".jpg";
            p.blend = false;
            canvas = Datagen::SurfaceTexture(64, Scaled(C(name), 0.6f), C(name), 5000 + uint32_t(name.size()), 0.04f);
        } else if (name == "button" || name == "main_button" || name == "small_button") {
            canvas = ButtonSheet(C(name), -1);
            p.sheet = {4, 1, 4};
        } else if (name.rfind("icon_", 0) == 0) {
            // The window buttons of the in-game display, each with its glyph.
            canvas = ButtonSheet(C("small_button"), -1);
            for (int i = 0; i < 4; ++i)
                IconGlyph(canvas, i * 64 + 32, 32, name.substr(5));
            p.sheet = {4, 1, 4};
        } else if (name.rfind("arrow_", 0) == 0) {
            // Numbers as Triangle expects them; any other arrow_ name counts as down.
            const int direction = name == "arrow_left" ? 0 : name == "arrow_right" ? 1 : name == "arrow_up" ? 2 : 3;
            canvas = ButtonSheet(C("arrow"), direction);
            p.sheet = {4, 1, 4};
        } else if (name == "check") {
            // Frames 0-2 unchecked normal, hovered, pressed; 3-5 checked; 6, 7 disabled.
            canvas = Canvas(256, 128, Color(0, 0, 0, 0));
            for (int f = 0; f < 8; ++f) {
                // Frames run left to right from the top row, while y grows upwards: frames 0 to 3
                // hang from y = 128, 4 to 7 from 64. Frame 4 is thus at the left of the lower row,
                // checked and hovered.
                const int x = (f % 4) * 64, top = 128 - (f / 4) * 64;
                const bool checked = (f >= 3 && f <= 5) || f == 7;
                // Maps both groups of three onto the same shades; 6 and 7 share the disabled one
                // and differ by the mark.
                const int state = f <= 2 ? f : f <= 5 ? f - 3 : 3;
                const float shades[4] = {1.0f, 1.35f, 0.7f, 0.5f};
                Tile(canvas, x + 4, top - 60, x + 60, top - 4, Scaled(C("check"), shades[state]), C("frame_border"), 4);
                if (checked)
                    canvas.Disc(float(x + 32), float(top - 32), 10, 16, C("mark"));
            }
            p.sheet = {4, 2, 8};
        } else if (name == "node") {
            canvas = NodeSheet();
            p.sheet = {8, 1, 6};
        } else if (name == "stage") {
            // Two cells per stage (forest tree, crypt arch, tower), dim below and lit
            // above; the model's frames pick a cell by their texture coordinates.
            canvas = Canvas(512, 128, Color(0, 0, 0, 0));
            for (int stage = 0; stage < 3; ++stage)
                for (int lit = 0; lit < 2; ++lit) {
                    // Cells are 128 x 64, a quarter and a half of the picture, which MenuModel's
                    // "stage_picture" frames count on. The last quarter stays clear.
                    const int x = stage * 128, y = lit * 64, cx = x + 64;
                    const Color plate = lit ? Scaled(C("button"), 1.3f) : Color(0.18f, 0.18f, 0.22f, 1);
                    const Color mark = lit ? Color(1.0f, 0.82f, 0.3f, 1) : Color(0.45f, 0.45f, 0.5f, 1);
                    Tile(canvas, x + 2, y + 2, x + 126, y + 62, plate, C("frame_border"), 3);
                    if (stage == 0) {
                        canvas.Rect(cx - 4, y + 10, cx + 4, y + 24, mark);
                        for (int row = 0; row < 28; ++row)
                            canvas.Rect(cx - (28 - row) / 2 - 4, y + 22 + row, cx + (28 - row) / 2 + 4, y + 23 + row,
                                        mark);
                    } else if (stage == 1) {
                        canvas.Rect(cx - 18, y + 10, cx + 18, y + 38, mark);
                        canvas.Disc(float(cx), float(y + 38), 0, 18, mark);
                        canvas.Rect(cx - 8, y + 10, cx + 8, y + 32, plate);
                    } else {
                        canvas.Rect(cx - 10, y + 10, cx + 10, y + 44, mark);
                        for (int b = 0; b < 3; ++b)
                            canvas.Rect(cx - 12 + b * 9, y + 44, cx - 6 + b * 9, y + 52, mark);
                        canvas.Rect(cx - 3, y + 28, cx + 3, y + 36, plate);
                    }
                }
        } else if (name == "bubble") {
            canvas = Canvas(128, 64, Color(0, 0, 0, 0));
            Tile(canvas, 0, 0, 128, 64, C("bubble"), Color(0.85f, 0.7f, 0.4f, 1), 3);
        } else if (name.rfind("layer_", 0) == 0) {
            canvas = Layer(name);
        } else {
            throw std::runtime_error("menus.txt: unknown picture " + name);
        }
        Datagen::AddGameTexture(tree, encoder, p.path, canvas);
        return p;
    }

    Canvas Layer(const std::string& name)
    {
        Canvas canvas(256, 256, Color(0, 0, 0, 0));
        if (name == "layer_sky") {
            canvas.VerticalGradient(Color(0.10f, 0.08f, 0.22f, 1), Color(0.02f, 0.02f, 0.08f, 1));
            for (int i = 0; i < 40; ++i) {
                // Stars from fixed multiples, so that each run draws the same sky. Star 3 is at x
                // = 291 % 256 = 35, y = 120 + 159 % 136 = 143; none lies below 120.
                const int x = (i * 97) % 256, y = 120 + (i * 53) % 136;
                canvas.Rect(x, y, x + 2, y + 2, Color(1, 1, 0.9f, 1));
            }
        } else if (name == "layer_hills") {
            for (int x = 0; x < 256; ++x) {
                const float h = 150.0f + 40.0f * std::sin(float(x) * 0.03f) + 20.0f * std::sin(float(x) * 0.11f);
                canvas.Rect(x, 0, x + 1, int(h), Color(0.08f, 0.16f, 0.10f, 1));
            }
        } else if (name == "layer_moon") {
            canvas.Disc(128, 128, 70, 100, Color(1.0f, 0.95f, 0.75f, 1));
        } else if (name == "layer_castle") {
            const Color stone(0.12f, 0.10f, 0.16f, 1);
            canvas.Rect(30, 0, 226, 120, stone);
            for (int t = 0; t < 3; ++t) {
                // Towers stand at 30, 108 and 186 and are 40 wide, so the outer ones end flush
                // with the wall at 30 and 226.
                const int x = 30 + t * 78;
                canvas.Rect(x, 0, x + 40, 200, stone);
                for (int b = 0; b < 3; ++b)
                    canvas.Rect(x + b * 14, 200, x + b * 14 + 8, 214, stone);
            }
            canvas.Rect(110, 40, 146, 90, Color(0.9f, 0.7f, 0.3f, 1));
        } else if (name == "layer_pennants") {
            // A pole and a swallow-tailed pennant over each of the castle's three towers.
            const Color pole(0.10f, 0.08f, 0.12f, 1), cloth(0.85f, 0.18f, 0.12f, 1), trim(1.0f, 0.8f, 0.3f, 1);
            for (int t = 0; t < 3; ++t) {
                // Pole centres at 50, 128 and 206 match the middles of the castle's towers. The
                // two layers line up if their models use the same rectangle; move towers and poles
                // together.
                const int x = 48 + t * 78;
                canvas.Rect(x, 0, x + 4, 240, pole);
                for (int i = 0; i < 46; ++i) {
                    // i counts away from the pole. The cloth narrows with it, and past 32 a notch
                    // opens in the middle: at 20, half is 22 and notch 0; at 33 they are 14 and 1.
                    // Integer division rounds down.
                    const int half = 30 * (46 - i) / 46 + 6, notch = i > 32 ? 20 * (i - 32) / 14 : 0;
                    canvas.Rect(x + 4 + i, 200 - half, x + 5 + i, 200 - notch, cloth);
                    canvas.Rect(x + 4 + i, 200 + notch, x + 5 + i, 200 + half, cloth);
                }
                canvas.Rect(x + 4, 197, x + 40, 203, trim);
            }
        } else {
            // Any other layer_ name ends up here and gets three spires.
            const Color stone(0.16f, 0.10f, 0.20f, 1);
            for (int s = 0; s < 3; ++s) {
                const int cx = 50 + s * 78;
                for (int y = 0; y < 230; ++y) {
                    // Straight up to 150, then tapering to a point at 230: at y = 190, half is 16
                    // * 40 / 80 = 8.
                    const int half = y < 150 ? 16 : 16 * (230 - y) / 80;
                    canvas.Rect(cx - half, y, cx + half, y + 1, stone);
                }
            }
        }
        return canvas;
    }

    const Datagen::Choices& k;
    Datagen::DataTree& tree;
    Datagen::ImageEncoder encoder;
    std::map<std::string, Picture> made;
};

struct Rect {
    float x0, y0, x1, y1;
};

// The first rectangle places the model; further ones (a plate in two pieces)
// add quads that share its picture and its animation.
Forge::ModelSpec MenuModel(const std::vector<Rect>& rects, const std::string& style, uint32_t frames,
                           float& framesPerSecond)
{
    // rects must hold at least one entry. framesPerSecond is an output, set on each path through
    // the function; 0 marks a model that does not play by itself.
    const float x0 = rects[0].x0, y0 = rects[0].y0, x1 = rects[0].x1, y1 = rects[0].y1;
    Mesh quad = Datagen::Quad(x0, y0, x1, y1);
    float left = x0, bottom = y0, right = x1, top = y1;
    for (size_t i = 1; i < rects.size(); ++i) {
        quad.Append(Datagen::Quad(rects[i].x0, rects[i].y0, rects[i].x1, rects[i].y1));
        left = std::min(left, rects[i].x0);
        bottom = std::min(bottom, rects[i].y0);
        right = std::max(right, rects[i].x1);
        top = std::max(top, rects[i].y1);
    }
    // The middle of all rectangles together, so that a plate in pieces grows as one.
    const Vector3 centre(0.5f * (left + right), 0.5f * (bottom + top), 0);
    // Tested before the frame count, because a fill has two frames whatever the model line says.
    if (style == "fill_v" || style == "fill_h" || style == "fill_energy") {
        // Frame 0 full, frame 1 empty; the game shows value v at frame 1 - v.
        framesPerSecond = 0;
        return Datagen::KeyframedModel(quad, 2, 0, Datagen::GUI_MODEL_FLAGS, [&](uint32_t f, Mesh& m) {
            if (f == 0)
                return;
            // Pulls the far edge back to half a unit from the near one and leaves the near edge
            // where it is. That sliver keeps the quad from collapsing to nothing. fill_h empties
            // towards the left, the other two towards the bottom.
            for (Forge::ModelVertex& v : m.vertices) {
                if (style == "fill_h")
                    v.position.x = std::fmin(v.position.x, x0 + 0.5f);
                else
                    v.position.y = std::fmin(v.position.y, y0 + 0.5f);
            }
        });
    }
    // Past this test frames is at least 2, which the divisions by frames - 1 below depend on.
    if (frames <= 1) {
        framesPerSecond = 0;
        return Datagen::StaticModel(quad, Datagen::GUI_MODEL_FLAGS);
    }
    if (style == "stage_picture") {
        // Frame 2s shows stage s dim, frame 2s + 1 lit: a cell of the stage sheet each.
        framesPerSecond = 0;
        return Datagen::KeyframedModel(quad, frames, 0, Datagen::GUI_MODEL_FLAGS, [](uint32_t f, Mesh& m) {
            // Squeezes the quad's 0..1 coordinates into one cell. Frame 3 gives stage 1, lit: u
            // from 0.25 to 0.5 and v from 0.5 to 1.
            for (Forge::ModelVertex& v : m.vertices) {
                v.u = 0.25f * (float(f / 2) + v.u);
                v.v = 0.5f * (float(f % 2) + v.v);
            }
        });
    }
    if (style == "node") {
        // One still frame per node look; the map shows the frame of the node's state.
        framesPerSecond = 0;
        // The shape is the same in all frames; the look changes through the cell of the node
        // sheet, for which AddMenuModel sets up the shader.
        return Datagen::KeyframedModel(quad, frames, 0, Datagen::GUI_MODEL_FLAGS, [](uint32_t, Mesh&) {});
    }
    if (style == "bubble") {
        framesPerSecond = 25;
        return Datagen::KeyframedModel(quad, frames, framesPerSecond, Datagen::GUI_MODEL_FLAGS,
                                       [&](uint32_t f, Mesh& m) {
                                           // The left edge stays put while the right one moves
                                           // from 60 units out to x1: for a bubble 260 wide, the
                                           // width is 60, then 160 halfway, then 260.
                                           const float t = float(f) / float(frames - 1);
                                           const float right = x0 + 60.0f + (x1 - x0 - 60.0f) * t;
                                           for (Forge::ModelVertex& v : m.vertices)
                                               if (v.position.x > x0)
                                                   v.position.x = right;
                                       });
    }
    if (style.rfind("layer_", 0) == 0) {
        // A slow sway that ends where it began, so the loop is seamless.
        framesPerSecond = 8;
        return Datagen::KeyframedModel(quad, frames, framesPerSecond, Datagen::GUI_MODEL_FLAGS,
                                       [&](uint32_t f, Mesh& m) {
                                           // One full sine period over the frames, 3 units up and
                                           // down; dividing by frames - 1 brings the last frame
                                           // back to the first.
                                           const float dy = 3.0f * std::sin(2.0f * PI * float(f) / float(frames - 1));
                                           for (Forge::ModelVertex& v : m.vertices)
                                               v.position.y += dy;
                                       });
    }
    // Appear: growing from the middle to full size on the last frame.
    framesPerSecond = 32;
    return Datagen::KeyframedModel(quad, frames, framesPerSecond, Datagen::GUI_MODEL_FLAGS, [&](uint32_t f, Mesh& m) {
        const float s = 0.2f + 0.8f * Smooth(float(f) / float(frames - 1));
        Datagen::FrameTransform t;
        t.pivot = centre;
        t.scale = Vector3(s, s, 1);
        for (Forge::ModelVertex& v : m.vertices)
            t.Apply(v);
    });
}

void AddMenuModel(Datagen::DataTree& tree, const std::string& path, Forge::ModelSpec spec, const Picture& picture,
                  float framesPerSecond)
{
    spec.framesPerSecond = framesPerSecond;
    tree.Add("data\\" + path, Forge::BuildModelFile(spec));
    // A .tga carries its own alpha and passes "32bit"; a blended picture of another type would
    // name itself. Pictures with blend off pass neither.
    const bool alpha = picture.path.compare(picture.path.size() - 4, 4, ".tga") == 0;
    Forge::ShaderSpec shader = Forge::SimpleShader(picture.path, picture.blend ? (alpha ? "32bit" : picture.path) : "");
    // A sheet needs the stage told how to cut it; a single picture keeps what SimpleShader set.
    if (picture.sheet.frames > 1) {
        Forge::ShaderStageSpec& stage = shader.stages[0];
        stage.animationMode = 1;
        stage.frameCount = picture.sheet.frames;
        stage.columns = picture.sheet.columns;
        stage.rows = picture.sheet.rows;
        stage.framesPerSecond = 0; // the widget picks the frame
    }
    std::string shaderPath = path;
    // Swaps the last three characters, so frame.mlf gets frame.srf beside it. The path has to end
    // in a three-letter extension.
    shaderPath.replace(shaderPath.size() - 3, 3, "srf");
    tree.Add("data\\" + shaderPath, Forge::BuildShaderFile(shader));
}

// The host's sprite sheets: a pumpkin-headed figure per cell, posed by the
// clip the cell belongs to (the game's frame ranges of each figure), so
// that idling, hopping, waving, shaking the head, talking and sinking read
// apart; the opacity picture is its outline.
struct HostPose {
    // The defaults are the resting figure; PoseOf changes what a clip needs.
    float dx = 0, dy = 0; // head and body offset in cell pixels
    float shrink = 1;     // head size
    int mouth = 3;        // mouth height
    int smile = 0;        // +1 corners up, -1 down
    int arm = 0;          // 0 none, 1 right arm raised, 2 both raised
    float armLift = 0;    // how far the raised arm reaches
};

// The pose of a sheet cell; t runs 0..1 through its clip.
HostPose PoseOf(int set, int index)
{
    // Cells first to last, both included. The tables cover their sheets without gaps, 0 to 63 for
    // set 1 and 0 to 31 for the others, as HostSheets draws them.
    struct Range {
        int first, last;
        int kind;
    };
    // kinds: 0 idle, 1 hop, 2 big hop, 3 jump, 4 shake, 5 sink, 6 talk, 7 wave, 8 bow
    static const Range game[] = {{0, 8, 0},   {9, 14, 1},  {15, 22, 2}, {23, 30, 3},
                                 {31, 37, 4}, {38, 45, 0}, {46, 55, 5}, {56, 63, 6}};
    static const Range dialog[] = {{0, 13, 0}, {14, 31, 7}};
    static const Range menu[] = {{0, 7, 0}, {8, 19, 7}, {20, 31, 8}};
    const Range* ranges = set == 1 ? game : set == 2 ? dialog : menu;
    const int count = set == 1 ? 8 : set == 2 ? 2 : 3;
    Range r = ranges[0];
    for (int i = 0; i < count; ++i)
        if (index >= ranges[i].first && index <= ranges[i].last)
            r = ranges[i];
    // Cell 12 of set 1 is in the hop 9 to 14: t = 3 / 5 = 0.6, which lifts the figure by 4 *
    // sin(0.6 PI) = 3.8. A clip of one cell would get 0 rather than a division by zero.
    const float t = r.last > r.first ? float(index - r.first) / float(r.last - r.first) : 0.0f;
    const float wave = std::sin(2.0f * PI * t);
    HostPose p;
    switch (r.kind) {
    // A whole sine period, so the idle clip ends in the pose it began with.
    case 0: p.dy = 1.5f * wave; break;
    case 1:
        // Half a period: up from the ground and back to it. The bigger hops do the same with more
        // height.
        p.dy = 4.0f * std::sin(PI * t);
        p.smile = 1;
        p.mouth = 4;
        break;
    case 2:
        p.dy = 7.0f * std::sin(PI * t);
        p.smile = 1;
        p.mouth = 5;
        p.arm = 2;
        p.armLift = 6;
        break;
    case 3:
        p.dy = 10.0f * std::sin(PI * t);
        p.smile = 1;
        p.mouth = 6;
        p.arm = 2;
        p.armLift = 10;
        break;
    case 4:
        p.dx = 4.0f * std::sin(4.0f * PI * t);
        p.smile = -1;
        p.mouth = 2;
        break;
    case 5:
        // Runs one way, without a return: on the last cell the figure is 10 pixels lower and its
        // head at 65 percent.
        p.dy = -10.0f * t;
        p.shrink = 1.0f - 0.35f * t;
        p.smile = -1;
        p.mouth = 2;
        break;
    // The absolute value opens the mouth three times in the clip, between 2 and 7 pixels high.
    case 6: p.mouth = 2 + int(5.0f * std::fabs(std::sin(3.0f * PI * t))); break;
    case 7:
        p.arm = 1;
        p.armLift = 4.0f + 6.0f * std::fabs(std::sin(2.0f * PI * t));
        p.smile = 1;
        p.mouth = 4;
        break;
    case 8:
        p.dx = 3.0f * std::sin(PI * t);
        p.dy = -4.0f * std::sin(PI * t);
        p.smile = 1;
        break;
    }
    return p;
}

void HostSheets(Datagen::DataTree& tree, const Color& skin)
{
    Datagen::ImageEncoder encoder;
    // Rows of eight cells: 64 for set 1 and 32 for sets 2 and 3, the counts PoseOf's ranges are
    // made for.
    const struct {
        int set;
        int rows;
    } sets[3] = {{1, 8}, {2, 4}, {3, 4}};
    const Color dark(0.12f, 0.05f, 0, 1), stem(0.2f, 0.5f, 0.1f, 1), cloak(0.3f, 0.2f, 0.45f, 1);
    const Color white(1, 1, 1, 1);
    for (const auto& s : sets) {
        const int cell = 64;
        Canvas colour(8 * cell, uint32_t(s.rows * cell), Color(0, 0, 0, 1));
        Canvas opacity(8 * cell, uint32_t(s.rows * cell), Color(0, 0, 0, 1));
        for (int r = 0; r < s.rows; ++r)
            for (int c = 0; c < 8; ++c) {
                const int index = r * 8 + c;
                const HostPose pose = PoseOf(s.set, index);
                // Sheet cell 0 is at the top left; rows grow downward in the sheet.
                const float x = float(c * cell) + 32.0f + pose.dx;
                // The canvas counts rows from the bottom, so the sheet's first row gets the
                // highest y: in set 1, row 0 has its resting head centre at 7 * 64 + 28 = 476.
                const float y = float((s.rows - 1 - r) * cell) + 28.0f + pose.dy;
                const int bottom = (s.rows - 1 - r) * cell + 1;
                const float head = 15.0f * pose.shrink;
                const int ix = int(x), iy = int(y);
                // Cloak from the head down to the cell's floor (kept inside the cell).
                const int cloakTop = iy - int(head) + 2, cloakBottom = std::max(bottom, iy - int(head) - 16);
                // The same rectangles go on both canvases, so that colour and opacity cannot drift
                // apart.
                for (Canvas* canvas : {&colour, &opacity}) {
                    const Color& body = canvas == &colour ? cloak : white;
                    canvas->Rect(ix - 8, cloakBottom, ix + 8, cloakTop, body);
                    // Raised arms reach up beside the head.
                    const int reach = iy - int(head) + 4 + int(pose.armLift);
                    // An arm is a short bar out from the shoulder and an upright one to reach. A
                    // value of 2 adds the mirrored arm to the first.
                    if (pose.arm >= 1) {
                        canvas->Rect(ix + 8, cloakTop - 6, ix + 20, cloakTop - 2, body);
                        canvas->Rect(ix + 16, cloakTop - 6, ix + 20, reach, body);
                    }
                    if (pose.arm >= 2) {
                        canvas->Rect(ix - 20, cloakTop - 6, ix - 8, cloakTop - 2, body);
                        canvas->Rect(ix - 20, cloakTop - 6, ix - 16, reach, body);
                    }
                }
                // The head comes after the cloak and covers its upper end; the face follows on top
                // of it.
                colour.Disc(x, y, head, head + 4.0f, skin);
                colour.Rect(ix - 3, iy + int(head) - 2, ix + 3, iy + int(head) + 5, stem);
                const int eye = int(6.0f * pose.shrink);
                colour.Rect(ix - 4 - eye, iy + 4, ix - 4, iy + 9, dark);
                colour.Rect(ix + 4, iy + 4, ix + 4 + eye, iy + 9, dark);
                const int half = int(9.0f * pose.shrink);
                // Splitting the height with one half rounded down and the other up gives exactly
                // pose.mouth rows: 3 becomes 1 below and 2 above, 4 becomes 2 and 2.
                colour.Rect(ix - half, iy - 8 - pose.mouth / 2, ix + half, iy - 8 + (pose.mouth + 1) / 2, dark);
                if (pose.smile != 0) {
                    const int up = pose.smile > 0 ? 1 : -1;
                    colour.Rect(ix - half - 3, iy - 8 + up * 2, ix - half, iy - 8 + up * 2 + 3, dark);
                    colour.Rect(ix + half, iy - 8 + up * 2, ix + half + 3, iy - 8 + up * 2 + 3, dark);
                }
                // One pixel wider than the painted head, so its edge is not cut off.
                opacity.Disc(x, y, head + 2.0f, head + 5.0f, white);
                opacity.Rect(ix - 3, iy + int(head) - 2, ix + 3, iy + int(head) + 5, white);
            }
        const std::string stemName = "ui\\menus\\textures\\jacko_set" + std::to_string(s.set);
        Datagen::AddGameTexture(tree, encoder, stemName + ".jpg", colour);
        Datagen::AddGameTexture(tree, encoder, stemName + "_alpha.jpg", opacity);
    }
}

// The game's own cursor: an arrow whose tip is the picture's top-left
// pixel, with its outline as the opacity picture.
void GameCursor(Datagen::DataTree& tree, const Color& fill, const Color& outline)
{
    Datagen::ImageEncoder encoder;
    Canvas colour(64, 64, Color(0, 0, 0, 1));
    // Both arrows have the same size, and the mask's outline is white too, so the coloured outline
    // stays visible.
    colour.Arrow(64, fill, outline);
    Canvas opacity(64, 64, Color(0, 0, 0, 1));
    opacity.Arrow(64, Color(1, 1, 1, 1), Color(1, 1, 1, 1));
    Datagen::AddGameTexture(tree, encoder, "ui\\cursors\\cursor.jpg", colour);
    Datagen::AddGameTexture(tree, encoder, "ui\\cursors\\cursor_alpha.jpg", opacity);
}

void MenuParticles(Datagen::DataTree& tree, const Datagen::Choices& k)
{
    Datagen::ImageEncoder encoder;
    // White, so that the colour of a system comes from its own keys below; the alpha falls off
    // around the centre.
    Canvas spark(32, 32, Color(1, 1, 1, 1));
    spark.RadialAlpha(16, 16, 16);
    Datagen::AddGameTexture(tree, encoder, "ui\\menus\\particles\\textures\\spark.tga", spark);
    for (const std::string& name : k.Keys("particles")) {
        std::vector<std::string> fields;
        std::stringstream in(k.String("particles", name));
        std::string field;
        while (std::getline(in, field, '|'))
            fields.push_back(field);
        // In order: colour as three numbers up to 255, emission rate, life, speed and size.
        if (fields.size() != 5)
            throw std::runtime_error("menus.txt: [particles] " + name + " needs five fields");
        std::stringstream colourText(fields[0]);
        float rgb[3] = {1, 1, 1};
        colourText >> rgb[0] >> rgb[1] >> rgb[2];
        KestrelEngine::ParticleParameters p;
        p.maxParticles = 150;
        p.cycleLength = 1.0f;
        p.gravityOn = false;
        p.groundOn = false;
        p.killWhenSlow = false;
        // The system stays the same over its keys but for two values: the alpha goes from 1 to 0
        // and the size to half, so a size of 8 ends at 4.
        for (int key = 0; key < KestrelEngine::PARTICLE_KEY_COUNT; ++key) {
            const float t = float(key) / float(KestrelEngine::PARTICLE_KEY_COUNT - 1);
            p.emissionRate[key] = std::stof(fields[1]);
            p.lifeCentre[key] = std::stof(fields[2]);
            p.lifeSpread[key] = std::stof(fields[2]) * 0.3f;
            p.directionCentre[key] = Vector3(0, 1, 0);
            p.directionSpread[key] = Vector3(1, 1, 0);
            p.colour[key] = Color(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f - t);
            p.speedCentre[key] = std::stof(fields[3]);
            p.speedSpread[key] = std::stof(fields[3]) * 0.5f;
            p.size[key] = std::stof(fields[4]) * (1.0f - 0.5f * t);
        }
        const std::string stem = "data\\ui\\menus\\" + name;
        tree.Add(stem + ".psf", Forge::BuildParticleFile(p));
        Forge::ShaderSpec shader = Forge::SimpleShader("ui\\menus\\particles\\textures\\spark.tga", "32bit");
        shader.destinationBlend = 1; // additive
        tree.Add(stem + ".srf", Forge::BuildShaderFile(shader));
    }
}

std::vector<uint8_t> BackgroundList(const Datagen::Choices& k)
{
    std::vector<std::string> entries;
    std::stringstream in(k.String("background", "entries"));
    std::string entry;
    while (std::getline(in, entry, '|'))
        entries.push_back(entry);
    // Count first, then one line per entry; the count comes from the list, so the two agree.
    std::string text = "\xEF\xBB\xBF// model particles pause_min pause_max immediate threshold\r\n" +
                       std::to_string(entries.size()) + "\r\n";
    for (std::string& e : entries) {
        // Trims the spaces around the separators. An entry needs at least one other character, as
        // substr throws when nothing is found.
        const size_t first = e.find_first_not_of(' '), last = e.find_last_not_of(' ');
        text += e.substr(first, last - first + 1) + "\r\n";
    }
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace

// Reads a model line, builds the mesh and its motion from the style, and adds model and shader,
// with the picture drawn when a style first needs it. The style name is used twice: MenuModel
// takes the motion from it and [styles] the picture. The sheets, cursor, particles and layer list
// follow and need nothing from the models.
DATAGEN_GENERATOR(menu_models)
{
    const Datagen::Choices k(context.sourcesDir + "/game_objects/menus.txt");
    MenuArt art(k, context.tree);
    for (const std::string& file : k.Keys("models")) {
        std::stringstream in(k.String("models", file));
        std::vector<Rect> rects(1);
        std::string style;
        uint32_t frames = 1;
        in >> rects[0].x0 >> rects[0].y0 >> rects[0].x1 >> rects[0].y1 >> style;
        if (!in || !k.Has("styles", style))
            throw std::runtime_error("menus.txt: bad model line " + file);
        std::string word;
        // What follows the style may come in any order: "12 + 60 10 90 30" sets 12 frames and adds
        // a second rectangle. A word that does not start with a number makes stoul throw.
        while (in >> word) {
            if (word == "+") {
                Rect r{};
                if (!(in >> r.x0 >> r.y0 >> r.x1 >> r.y1))
                    throw std::runtime_error("menus.txt: bad extra rectangle in " + file);
                rects.push_back(r);
            } else {
                frames = uint32_t(std::stoul(word));
            }
        }
        // Keys that begin with the ui folder are complete paths, for models outside the menus' own
        // folder.
        const std::string path = file.rfind("ui\\", 0) == 0 ? file : "ui\\menus\\models\\" + file;
        float framesPerSecond = 0;
        const Forge::ModelSpec spec = MenuModel(rects, style, frames, framesPerSecond);
        AddMenuModel(context.tree, path, spec, art.Get(k.String("styles", style)), framesPerSecond);
    }
    HostSheets(context.tree, k.Colour("pictures", "figure"));
    GameCursor(context.tree, k.Colour("pictures", "cursor"), k.Colour("pictures", "cursor_outline"));
    MenuParticles(context.tree, k);
    context.tree.Add("data\\ui\\menus\\background\\background.ini", BackgroundList(k));
}
