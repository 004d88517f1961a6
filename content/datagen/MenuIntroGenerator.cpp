// The menu background's intro elements: the frame round the screen, the
// studio logo, the title mount, each language's title file with its pieces,
// the caption plate with its opening, and the two pictures of the small
// publisher logo. From content/sources/menus/intro.txt, the plate also from
// the caption area in content/sources/game_objects/menus.txt. The layer list
// and the layers themselves come with the game's other menu models.
#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/datagen/Canvas.h"
#include "content/datagen/Choices.h"
#include "content/datagen/GameArt.h"
#include "content/datagen/Generator.h"
#include "content/datagen/ImageEncoder.h"
#include "content/datagen/MeshKit.h"
#include "content/datagen/TextSources.h"
#include "content/forge/FontBuilder.h"
#include "content/forge/TextFileWriter.h"

namespace {

using Datagen::Canvas;
using Datagen::Mesh;
using KestrelEngine::Color;
using KestrelEngine::Vector3;

const std::string MODELS = "ui\\menus\\models\\background\\";
const std::string TEXTURES = "ui\\menus\\models\\background\\textures\\";
const float SPEED = 25.0f;

// Left, bottom, right and top, with y growing upwards. GUI units for the models, picture pixels
// for the small logo's plate.
struct Box {
    float x0, y0, x1, y1;
};

Box ReadBox(const Datagen::Choices& k, const std::string& section, const std::string& key)
{
    const std::vector<float> v = k.Floats(section, key);
    if (v.size() != 4)
        throw std::runtime_error("[" + section + "] " + key + " needs four numbers");
    return {v[0], v[1], v[2], v[3]};
}

float Smooth(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Grows about the centre from `from` of its size (x and y apart) to full
// size on the last frame.
Forge::ModelSpec Growing(const Mesh& mesh, uint32_t frames, float fromX, float fromY)
{
    const Vector3 lo = mesh.Min(), hi = mesh.Max();
    const Vector3 centre((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, 0.0f);
    return Datagen::KeyframedModel(mesh, frames, SPEED, Datagen::GUI_MODEL_FLAGS, [&](uint32_t f, Mesh& m) {
        // Frame 0 gives 0 and the last frame gives exactly 1. The divisor is the last frame's
        // index, so at least two frames are needed.
        const float t = Smooth(float(f) / float(frames - 1));
        Datagen::FrameTransform move;
        move.pivot = centre;
        // A start of 1 leaves that axis at full size throughout. From 0.05, the halfway point
        // gives 0.05 + 0.95 * 0.5 = 0.525.
        move.scale = Vector3(fromX + (1.0f - fromX) * t, fromY + (1.0f - fromY) * t, 1.0f);
        for (Forge::ModelVertex& v : m.vertices)
            move.Apply(v);
    });
}

// A tile with a border and a lighter band along its top.
Canvas Plate(uint32_t w, uint32_t h, const Color& fill, const Color& edge, int border)
{
    Canvas c(w, h, Color(0, 0, 0, 0));
    c.Rect(0, 0, int(w), int(h), edge);
    c.Rect(border, border, int(w) - border, int(h) - border, fill);
    const Color light(std::min(fill.r * 1.4f, 1.0f), std::min(fill.g * 1.4f, 1.0f), std::min(fill.b * 1.4f, 1.0f), 1);
    c.Rect(border, int(h) - 2 * border, int(w) - border, int(h) - border, light);
    return c;
}

// Block letters, five columns by seven rows, top row first.
const std::map<char, std::vector<const char*>> LETTERS = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'V', {"#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."}},
};

// The word in block letters, outlined, on a clear picture.
Canvas Word(const std::string& word, const Color& fill, const Color& outline)
{
    // Sizes in pixels, except gap, which counts cells: a letter is 30 wide and 42 high, with 12
    // between letters. Half the margin, 2 pixels, shows as outline on each side.
    const int cell = 6, gap = 2, margin = 4;
    const int letterWidth = 5 * cell;
    const uint32_t w = 512, h = 64;
    Canvas c(w, h, Color(0, 0, 0, 0));
    // There is no gap after the last letter. Five letters take 5 * 42 - 12 = 198 pixels, so left
    // is 157; top is 53, which leaves 11 rows free above and below.
    const int total = int(word.size()) * (letterWidth + gap * cell) - gap * cell;
    const int left = (int(w) - total) / 2;
    const int top = int(h) - (int(h) - 7 * cell) / 2;
    // The outlines of the whole word go down before the fill; in one pass a block's outline would
    // paint over neighbouring blocks already filled.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < word.size(); ++i) {
            // A character without a pattern leaves an empty slot, because positions come from the
            // index in the word.
            auto found = LETTERS.find(word[i]);
            if (found == LETTERS.end())
                continue;
            const int x0 = left + int(i) * (letterWidth + gap * cell);
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col) {
                    if (found->second[size_t(row)][col] != '#')
                        continue;
                    // Pattern row 0 is the top but the canvas counts upwards: row 0 covers 47 to
                    // 53 and row 6 covers 11 to 17.
                    const int x = x0 + col * cell, y = top - (row + 1) * cell;
                    if (pass == 0)
                        c.Rect(x - margin / 2, y - margin / 2, x + cell + margin / 2, y + cell + margin / 2, outline);
                    else
                        c.Rect(x, y, x + cell, y + cell, fill);
                }
        }
    }
    return c;
}

Color Brighter(const Color& c, float s)
{
    return Color(std::min(c.r * s, 1.0f), std::min(c.g * s, 1.0f), std::min(c.b * s, 1.0f), c.a);
}

// [x0, x1) x [y0, y1) with corners of the given radius.
void RoundedRect(Canvas& c, int x0, int y0, int x1, int y1, int radius, const Color& colour)
{
    // Two overlapping bars form a cross that leaves a radius-sized square open at each corner; the
    // four discs, centred on the inner corners of those squares, round them off. The radius must
    // fit twice into both sides.
    c.Rect(x0 + radius, y0, x1 - radius, y1, colour);
    c.Rect(x0, y0 + radius, x1, y1 - radius, colour);
    for (float cx : {float(x0 + radius), float(x1 - radius)})
        for (float cy : {float(y0 + radius), float(y1 - radius)})
            c.Disc(cx, cy, float(radius) - 1.0f, float(radius), colour);
}

// A small moth seen from above: two wings a side, an eye on each upper wing,
// a slim body and two feelers.
void Moth(Canvas& c, float cx, float cy, const Color& wing, const Color& body, float s = 1.0f)
{
    const Color eye = Brighter(body, 1.6f);
    // Mirrors one wing side about cx. s scales the offsets and sizes, except the radii of the
    // feelers' dabs, which are the same at any scale.
    for (float side : {-1.0f, 1.0f}) {
        c.Disc(cx + side * 14 * s, cy + 8 * s, 10 * s, 13 * s, wing);
        c.Disc(cx + side * 20 * s, cy + 12 * s, 7 * s, 9 * s, wing);
        c.Disc(cx + side * 10 * s, cy - 12 * s, 7 * s, 9 * s, wing);
        c.Disc(cx + side * 16 * s, cy + 12 * s, 2 * s, 4 * s, eye);
        for (int i = 0; i <= 10; ++i) {
            const float t = float(i) / 10.0f;
            // The square of t bends the feeler outwards: at s = 1 it runs from 2 across and 18 up
            // to 11 across and 30 up, in eleven dabs.
            c.Disc(cx + side * (2 + 9 * t * t) * s, cy + (18 + 12 * t) * s, 0.6f, 1.4f, body);
        }
    }
    c.Rect(int(cx - 2 * s), int(cy - 20 * s), int(cx + 2 * s), int(cy + 18 * s), body);
    c.Disc(cx, cy + 18 * s, 2 * s, 4 * s, body);
}

// A line of text from a glyph atlas holding its characters: the line's cell
// bottom at y, left-aligned at x and squeezed to at most `width` pixels.
void Print(Canvas& c, const Forge::FontAtlas& atlas, const std::u16string& text, int x, int y, int width,
           const Color& colour)
{
    // Characters missing from the atlas are dropped and take no room, in the width measured below
    // as well as in the drawing.
    std::vector<Forge::FontGlyph> line;
    for (char16_t ch : text)
        for (const Forge::FontGlyph& g : atlas.glyphs)
            if (g.character == ch)
                line.push_back(g);
    float total = 0;
    for (const Forge::FontGlyph& g : line)
        total += g.aspect * float(atlas.cellHeight);
    // A line that is too long is narrowed, and a short one is not widened: 200 pixels in a width
    // of 150 give 0.75, applied to glyph columns and pen steps alike.
    const float squeeze = total > float(width) ? float(width) / total : 1.0f;
    float pen = float(x);
    for (const Forge::FontGlyph& g : line) {
        // The atlas stores fractions of its size. Rounding matters, since a product such as
        // 31.9999 cut to 31 would start one column too early.
        const int u0 = int(std::lround(g.u * float(atlas.width))), v0 = int(std::lround(g.v * float(atlas.height)));
        const int w = int(std::lround(g.width * float(atlas.width))), h = int(atlas.cellHeight);
        for (int gy = 0; gy < h; ++gy)
            for (int gx = 0; gx < w; ++gx) {
                // The atlas's alpha serves as coverage; the colour comes from the caller. Rising
                // atlas rows go onto rising canvas rows, so both count from the bottom of the
                // cell.
                const float a = float(atlas.rgba[(size_t(v0 + gy) * atlas.width + size_t(u0 + gx)) * 4 + 3]) / 255.0f;
                const int px = int(pen + float(gx) * squeeze), py = y + gy;
                if (a > 0 && px >= 0 && py >= 0 && px < int(c.Width()) && py < int(c.Height()))
                    c.Blend(uint32_t(px), uint32_t(py), colour, a);
            }
        // The step uses the glyph's aspect, not the width of the copied cell, and the pen stays
        // fractional so that rounding does not add up along the line.
        pen += g.aspect * float(atlas.cellHeight) * squeeze;
    }
}

// Draws the intro's pictures and builds the models that show them. The public methods don't depend
// on one another's results and can run in any order; they share the settings, the output tree and
// one encoder. The settings and the tree are held by reference and must outlive the object.
class IntroArt {
public:
    IntroArt(const Datagen::Choices& k, Datagen::DataTree& tree) : k(k), tree(tree) { }

    void Frame()
    {
        const Box r = ReadBox(k, "frame", "rect");
        const float t = k.Float("frame", "thickness");
        Mesh mesh;
        mesh.Append(Datagen::Quad(r.x0, r.y0, r.x1, r.y0 + t));         // bottom
        mesh.Append(Datagen::Quad(r.x0, r.y1 - t, r.x1, r.y1));         // top
        mesh.Append(Datagen::Quad(r.x0, r.y0 + t, r.x0 + t, r.y1 - t)); // left
        mesh.Append(Datagen::Quad(r.x1 - t, r.y0 + t, r.x1, r.y1 - t)); // right
        const uint32_t frames = uint32_t(k.Int("frame", "frames"));
        const float cx = (r.x0 + r.x1) * 0.5f, cy = (r.y0 + r.y1) * 0.5f;
        // Each bar slides in from beyond its edge.
        const Forge::ModelSpec spec =
            Datagen::KeyframedModel(mesh, frames, SPEED, Datagen::GUI_MODEL_FLAGS, [&](uint32_t f, Mesh& m) {
                // Two thicknesses out on the first frame, none on the last: for a thickness of 10,
                // from 20 units down to 0.
                const float away = 2.0f * t * (1.0f - Smooth(float(f) / float(frames - 1)));
                // Relies on a Quad having four vertices, appended one bar after another.
                for (size_t q = 0; q < m.vertices.size(); q += 4) {
                    float mx = 0, my = 0;
                    for (size_t i = q; i < q + 4; ++i) {
                        mx += m.vertices[i].position.x * 0.25f;
                        my += m.vertices[i].position.y * 0.25f;
                    }
                    // Compares the bar's offset from the centre in proportion to the frame's
                    // shape. In an 800 x 600 frame with bars of 10, the bottom bar has 295 against
                    // 0 and is level; the left bar has 0 against 296 and is upright.
                    const bool horizontal = std::fabs(my - cy) > std::fabs(mx - cx) * (r.y1 - r.y0) / (r.x1 - r.x0);
                    for (size_t i = q; i < q + 4; ++i) {
                        if (horizontal)
                            m.vertices[i].position.y += my > cy ? away : -away;
                        else
                            m.vertices[i].position.x += mx > cx ? away : -away;
                    }
                }
            });
        const std::string texture = TEXTURES + "frame.tga";
        Canvas picture = Plate(64, 64, k.Colour("frame", "colour"), k.Colour("frame", "edge"), 6);
        Datagen::AddGameTexture(tree, encoder, texture, picture);
        Datagen::AddGuiModel(tree, MODELS + "frame.mlf", spec, texture, true);
    }

    void StudioLogo()
    {
        const Box r = ReadBox(k, "studio_logo", "rect");
        Canvas c(256, 128, Color(0, 0, 0, 0));
        const Color wing = k.Colour("studio_logo", "wing"), body = k.Colour("studio_logo", "body");
        c.Disc(84, 70, 0, 46, wing);
        c.Disc(172, 70, 0, 46, wing);
        c.Disc(96, 34, 0, 26, wing);
        c.Disc(160, 34, 0, 26, wing);
        c.Rect(120, 14, 136, 112, body);
        c.Disc(128, 112, 0, 10, body);
        const std::string texture = TEXTURES + "studio_logo.tga";
        Datagen::AddGameTexture(tree, encoder, texture, c);
        Datagen::AddGuiModel(
            tree, MODELS + "logo_brightmoth.mlf",
            Growing(Datagen::Quad(r.x0, r.y0, r.x1, r.y1), uint32_t(k.Int("studio_logo", "frames")), 0.05f, 1.0f),
            texture, true);
    }

    void Title(const std::vector<std::string>& languages)
    {
        const uint32_t frames = uint32_t(k.Int("title", "frames"));
        const Box mount = ReadBox(k, "title", "mount");
        const std::string mountTexture = TEXTURES + "title_mount.tga";
        Datagen::AddGameTexture(tree, encoder, mountTexture,
                                Plate(128, 32, k.Colour("title", "mount_colour"), k.Colour("title", "mount_edge"), 3));
        Datagen::AddGuiModel(tree, MODELS + "mount_title.mlf",
                             Growing(Datagen::Quad(mount.x0, mount.y0, mount.x1, mount.y1), frames, 0.02f, 0.6f),
                             mountTexture, true);

        const Box word = ReadBox(k, "title", "rect");
        const std::string wordTexture = TEXTURES + "title_word.tga";
        // One word picture serves every language; the models made per language below differ in
        // file name alone.
        Datagen::AddGameTexture(
            tree, encoder, wordTexture,
            Word(k.String("title", "word"), k.Colour("title", "letters"), k.Colour("title", "outline")));
        // A thin underline below the word, the title's second piece; blended
        // like the word, so it fades with the title when the realm is shown.
        const std::string lineTexture = TEXTURES + "title_line.tga";
        Canvas line(64, 8, k.Colour("title", "letters"));
        Datagen::AddGameTexture(tree, encoder, lineTexture, line);
        for (const std::string& code : languages) {
            const std::string stem = MODELS + "title_" + code;
            // A UTF-8 byte order mark, a comment and the number of pieces. The 2 must match the
            // models _0 and _1 added below.
            tree.Add("data\\" + stem + ".ini", std::string("\xEF\xBB\xBF// pieces of the title\r\n2\r\n"));
            Datagen::AddGuiModel(tree, stem + "_0.mlf",
                                 Growing(Datagen::Quad(word.x0, word.y0, word.x1, word.y1), frames, 0.1f, 0.1f),
                                 wordTexture, true);
            // Three units high, from 4 to 1 below the word, and 20 shorter at both ends. It starts
            // with no width at full height and so spreads out from the middle.
            Datagen::AddGuiModel(
                tree, stem + "_1.mlf",
                Growing(Datagen::Quad(word.x0 + 20, word.y0 - 4, word.x1 - 20, word.y0 - 1), frames, 0.0f, 1.0f),
                lineTexture, true);
        }
    }

    // Around the caption's text area, wherever the menu models put it.
    void CaptionPlate(const Datagen::Choices& menuModels)
    {
        // A model line goes on after its rectangle, so four words are the minimum here, while the
        // margin must be exactly two numbers: x, then y.
        const std::vector<std::string> area = menuModels.Words("models", "background\\text_area.mlf");
        const std::vector<float> margin = k.Floats("plate", "margin");
        if (area.size() < 4 || margin.size() != 2)
            throw std::runtime_error("the caption's text area or the plate's margin is malformed");
        const Box r{std::stof(area[0]) - margin[0], std::stof(area[1]) - margin[1], std::stof(area[2]) + margin[0],
                    std::stof(area[3]) + margin[1]};
        const uint32_t frames = uint32_t(k.Int("plate", "frames"));
        const std::string texture = TEXTURES + "caption_plate.tga";
        Datagen::AddGameTexture(tree, encoder, texture,
                                Plate(128, 16, k.Colour("plate", "colour"), k.Colour("plate", "edge"), 2));
        const Forge::ModelSpec opening = Growing(Datagen::Quad(r.x0, r.y0, r.x1, r.y1), frames, 0.04f, 0.5f);
        Datagen::AddGuiModel(tree, MODELS + "text_appear.mlf", opening, texture, true);
        Datagen::AddGuiModel(tree, MODELS + "text.mlf", opening, texture, true);
    }

    // "logo_0" and the highlighted "logo_1", each with its opacity picture:
    // the studio's moth on a rounded plate with its name beside it.
    void SmallLogo(const std::string& fontFile)
    {
        const Color plate = k.Colour("small_logo", "badge"), rimColour = k.Colour("small_logo", "rim");
        const Color wing = k.Colour("studio_logo", "wing"), body = k.Colour("studio_logo", "body");
        const Color text = k.Colour("small_logo", "mark");
        const std::u16string name = Forge::Utf8ToUtf16(k.String("small_logo", "name"));
        const std::u16string line = Forge::Utf8ToUtf16(k.String("small_logo", "line"));
        // The plate's place in the picture, whose lower left corner is the
        // logo's place on the screen; the moth on its left, the name beside.
        const Box r = ReadBox(k, "small_logo", "plate");
        const int x0 = int(r.x0), y0 = int(r.y0), x1 = int(r.x1), y1 = int(r.y1);
        const int h = y1 - y0;
        // The layout below is measured for a plate 86 pixels high and scaled to the real one: at
        // 43 pixels s is 0.5, and the font sizes of 30 and 20 become 15 and 10.
        const float s = float(h) / 86.0f;
        const Forge::FontAtlas big = Forge::BuildFontAtlas(fontFile, uint32_t(std::lround(30 * s)), name);
        const Forge::FontAtlas small = Forge::BuildFontAtlas(fontFile, uint32_t(std::lround(20 * s)), line);
        // The moth's wings reach to 38 + 29 = 67 from the plate's left edge, so text starting at
        // 72 clears them; 10 stay free on the right. These figures scale with s.
        const int textX = x0 + int(std::lround(72 * s)), textWidth = x1 - textX - int(std::lround(10 * s));
        for (int lit = 0; lit < 2; ++lit) {
            const float glow = lit ? 1.35f : 1.0f;
            // JPEG has no alpha, so the shape goes into a second picture: black around the plate,
            // white on it.
            Canvas picture(256, 128, Color(0, 0, 0, 1));
            Canvas opacity(256, 128, Color(0, 0, 0, 1));
            const int rim = std::max(2, int(std::lround(3 * s)));
            RoundedRect(picture, x0, y0, x1, y1, int(std::lround(12 * s)), Brighter(rimColour, glow));
            // The inner radius is the outer one less the rim, 12 - 3 = 9 before scaling, which
            // keeps the rim even round the corners.
            RoundedRect(picture, x0 + rim, y0 + rim, x1 - rim, y1 - rim, int(std::lround(9 * s)),
                        Brighter(plate, glow));
            RoundedRect(opacity, x0, y0, x1, y1, int(std::lround(12 * s)), Color(1, 1, 1, 1));
            Moth(picture, float(x0) + 38 * s, float(y0) + 41 * s, Brighter(wing, glow), body, s);
            Print(picture, big, name, textX, y0 + int(std::lround(38 * s)), textWidth, Brighter(text, glow));
            Print(picture, small, line, textX + 2, y0 + int(std::lround(14 * s)), textWidth, Brighter(wing, glow));
            const std::string stem = "logo_" + std::to_string(lit);
            tree.Add("data\\" + stem + ".jpg", encoder.Encode(picture, 24, stem + ".jpg"));
            tree.Add("data\\" + stem + "_alpha.jpg", encoder.Encode(opacity, 24, stem + "_alpha.jpg"));
        }
    }

private:
    const Datagen::Choices& k;
    Datagen::DataTree& tree;
    // Kept for the object's life, so its scratch folder is made once for all the pictures.
    Datagen::ImageEncoder encoder;
};

} // namespace

DATAGEN_GENERATOR(menu_intro)
{
    const Datagen::Choices k(context.sourcesDir + "/menus/intro.txt");
    // Language codes come from the text sources, so a language added there gets its title without
    // a change here.
    std::vector<std::string> codes;
    for (const Datagen::TextLanguage& language : Datagen::ReadTextSources(context.sourcesDir))
        codes.push_back(language.code);
    IntroArt art(k, context.tree);
    art.Frame();
    art.StudioLogo();
    art.Title(codes);
    art.CaptionPlate(Datagen::Choices(context.sourcesDir + "/game_objects/menus.txt"));
    const Datagen::Choices fonts(context.sourcesDir + "/fonts/fonts.txt");
    art.SmallLogo(fonts.String("fonts", "folder") + "/" + k.String("small_logo", "font"));
}
