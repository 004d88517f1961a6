// The logos screen's pictures: data\splash2.jpg (shown first, the publisher's
// ring and star) and data\splash1.jpg (the studio's moth), each drawn in the
// 800 x 600 screen it is stretched over; and data\common\empty.tga, the white
// picture the black screen behind them is tinted from. From
// content/sources/screens/splash.txt.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/datagen/Canvas.h"
#include "content/datagen/Choices.h"
#include "content/datagen/Generator.h"
#include "content/datagen/ImageEncoder.h"
#include "content/forge/FontBuilder.h"
#include "content/forge/TextFileWriter.h"

namespace {

using Datagen::Canvas;
using KestrelEngine::Color;

constexpr float PI = 3.14159265358979f;
constexpr float SCREEN_W = 800.0f;
constexpr float SCREEN_H = 600.0f;

// Clamping t lets callers pass raw ratios and distances: t of 0 or less gives a, 1 or more gives
// b. Alpha is blended like the other channels.
Color Mix(const Color& a, const Color& b, float t)
{
    t = std::min(std::max(t, 0.0f), 1.0f);
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

// Coverage of an edge at signed distance d (negative inside), over about one
// screen unit, so shapes get soft borders.
float Inside(float d)
{
    // A distance of -0.5 or less gives 1, the edge itself 0.5, and 0.5 or more gives 0.
    return std::min(std::max(0.5f - d, 0.0f), 1.0f);
}

// Paints every pixel from its place on the screen (x right, y up).
void Paint(Canvas& canvas, const std::function<Color(float, float, const Color&)>& shade)
{
    // Shapes are given in screen units, so the picture's own size changes the detail but not the
    // layout. On a canvas 400 wide sx is 2, and the centre of pixel 0 lies at x = 1. The shade
    // function receives the pixel's present colour, which is how successive calls build up layers.
    const float sx = SCREEN_W / float(canvas.Width());
    const float sy = SCREEN_H / float(canvas.Height());
    for (uint32_t py = 0; py < canvas.Height(); ++py)
        for (uint32_t px = 0; px < canvas.Width(); ++px)
            canvas.Set(px, py, shade((float(px) + 0.5f) * sx, (float(py) + 0.5f) * sy, canvas.Get(px, py)));
}

// Beyond reach the colour stays at outer, through Mix's clamp. In Publisher the corner (0, 0) is
// about 525 from the centre with a reach of 520, so it is fully outer.
void RadialBackground(Canvas& canvas, float cx, float cy, float reach, const Color& inner, const Color& outer)
{
    Paint(canvas,
          [&](float x, float y, const Color&) { return Mix(inner, outer, std::hypot(x - cx, y - cy) / reach); });
}

// Signed distance to an ellipse turned by angle, roughly in screen units.
float EllipseDistance(float x, float y, float cx, float cy, float rx, float ry, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    const float dx = x - cx, dy = y - cy;
    // The point is turned into the ellipse's own axes and divided by the radii, which makes the
    // outline a unit circle. Scaling back by the smaller radius is exact along the short axis and
    // too small along the long one. With radii 11 and 68, one unit outside gives 1 at the side but
    // about 0.16 at the end, so the soft border is wider there.
    const float u = (dx * c + dy * s) / rx, v = (-dx * s + dy * c) / ry;
    return (std::sqrt(u * u + v * v) - 1.0f) * std::min(rx, ry);
}

// The picture's caption: a line of words in a DejaVu face, centred on the
// screen with its middle at height y, about `size` screen units high.
class Caption {
public:
    Caption(const std::string& fontFile, const std::string& text, float size)
        : text(Forge::Utf8ToUtf16(text)),
          atlas(Forge::BuildFontAtlas(fontFile, uint32_t(std::lround(size * DETAIL)), this->text))
    { }

    // The line is first assembled as a mask of coverage values and then painted through it in one
    // pass, so neighbouring glyphs cannot blend the colour twice where they overlap.
    void Draw(Canvas& canvas, float y, const Color& colour) const
    {
        // The glyphs' coverage laid out left to right, DETAIL cells a screen unit.
        std::vector<const Forge::FontGlyph*> line;
        // Glyphs are taken in text order, and a character the atlas lacks is dropped without
        // leaving a gap. The pointers stay valid because the atlas is a member that Draw does not
        // change.
        for (char16_t ch : text)
            for (const Forge::FontGlyph& g : atlas.glyphs)
                if (g.character == ch)
                    line.push_back(&g);
        const int h = int(atlas.cellHeight);
        float total = 0.0f;
        for (const Forge::FontGlyph* g : line)
            total += g->aspect * float(h);
        // The fractional width is rounded up and given a spare column. This also keeps w at 1 or
        // more when no glyph was found.
        const int w = int(std::ceil(total)) + 1;
        std::vector<float> cover(size_t(w) * size_t(h), 0.0f);
        float pen = 0.0f;
        for (const Forge::FontGlyph* g : line) {
            // The glyph's place in the atlas is stored as fractions of the atlas size, so 0.25 in
            // an atlas 512 wide is column 128.
            const int u0 = int(std::lround(g->u * float(atlas.width)));
            const int v0 = int(std::lround(g->v * float(atlas.height)));
            const int gw = int(std::lround(g->width * float(atlas.width)));
            for (int gy = 0; gy < h; ++gy)
                for (int gx = 0; gx < gw; ++gx) {
                    const int px = int(pen) + gx;
                    // A glyph's cells may reach past its advance, and at the end of the line that
                    // would write into the next row of the mask.
                    if (px >= w)
                        continue;
                    const float a = float(atlas.rgba[(size_t(v0 + gy) * atlas.width + size_t(u0 + gx)) * 4 + 3]);
                    float& c = cover[size_t(gy) * size_t(w) + size_t(px)];
                    // Keeping the larger value stops the empty margin of one glyph from erasing
                    // the edge of the glyph before it.
                    c = std::max(c, a / 255.0f);
                }
            pen += g->aspect * float(h);
        }
        const float x0 = 0.5f * (SCREEN_W - total / DETAIL), y0 = y - 0.5f * float(h) / DETAIL;
        Paint(canvas, [&](float x, float py, const Color& under) {
            // Rounding must go down, not towards zero: a plain cast would turn -0.3 into cell 0
            // and smear the first column and row outside the mask.
            const int cx = int(std::floor((x - x0) * DETAIL)), cy = int(std::floor((py - y0) * DETAIL));
            if (cx < 0 || cy < 0 || cx >= w || cy >= h)
                return under;
            return Mix(under, colour, cover[size_t(cy) * size_t(w) + size_t(cx)]);
        });
    }

private:
    static constexpr float DETAIL = 2.0f;
    // Must stay declared before atlas. Members are initialised in this order, and the atlas is
    // built from this->text.
    std::u16string text;
    Forge::FontAtlas atlas;
};

bool InStar(float x, float y, float cx, float cy, float outer, float inner)
{
    // Ten corners, alternating outer and inner, the first pointing up.
    float px[10], py[10];
    // Corners are 36 degrees apart: corner 0 lies at 90 degrees on the outer radius, corner 1 at
    // 126 degrees on the inner one.
    for (int i = 0; i < 10; ++i) {
        const float r = (i % 2 == 0) ? outer : inner;
        const float a = PI / 2.0f + float(i) * PI / 5.0f;
        px[i] = cx + r * std::cos(a);
        py[i] = cy + r * std::sin(a);
    }
    bool in = false;
    // Counts the edges crossed by a ray towards +x; an odd count means inside. The first test must
    // stay in front, since it rules out level edges, for which the division would be by zero.
    for (int i = 0, j = 9; i < 10; j = i++)
        if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i])
            in = !in;
    return in;
}

Canvas Publisher(const Datagen::Choices& k, const std::string& fontFile)
{
    const std::string s = "publisher";
    Canvas canvas(uint32_t(k.Int(s, "width")), uint32_t(k.Int(s, "height")));
    const float cx = 400.0f, cy = 340.0f;
    RadialBackground(canvas, cx, cy, 520.0f, k.Colour(s, "inner"), k.Colour(s, "outer"));
    const float radius = k.Float(s, "ring_radius"), width = k.Float(s, "ring_width");
    const float star = k.Float(s, "star_radius");
    const Color ring = k.Colour(s, "ring"), ringShade = k.Colour(s, "ring_shade"), starColour = k.Colour(s, "star");
    Paint(canvas, [&](float x, float y, const Color& under) {
        const float d = std::hypot(x - cx, y - cy);
        Color out = under;
        // Lit from the upper left.
        const float light = 0.5f + 0.5f * ((cx - x) + (y - cy)) / (1.414f * std::max(d, 1.0f));
        // The light value is 1 towards the upper left, 0 towards the lower right and 0.5 halfway
        // between; the lower limit on d avoids dividing by zero at the centre. The ring is a band
        // around the radius: radius 150 and width 20 cover distances from 140 to 160.
        out = Mix(out, Mix(ringShade, ring, light), Inside(std::fabs(d - radius) - 0.5f * width));
        if (InStar(x, y, cx, cy, star, star * 0.42f))
            out = Mix(starColour, ring, d / star * 0.5f);
        return out;
    });
    Caption(fontFile, k.String(s, "caption"), k.Float(s, "caption_size"))
        .Draw(canvas, k.Float(s, "caption_y"), k.Colour(s, "caption_colour"));
    // The noise comes after the caption so that the lettering gets the same grain as the picture.
    canvas.Noise(uint32_t(k.Int(s, "seed")), 0.015f);
    return canvas;
}

Canvas Studio(const Datagen::Choices& k, const std::string& fontFile)
{
    const std::string s = "studio";
    Canvas canvas(uint32_t(k.Int(s, "width")), uint32_t(k.Int(s, "height")));
    const float cx = 400.0f, cy = 330.0f;
    RadialBackground(canvas, cx, cy, 480.0f, k.Colour(s, "inner"), k.Colour(s, "outer"));
    const Color glow = k.Colour(s, "glow"), wing = k.Colour(s, "wing"), edge = k.Colour(s, "wing_edge");
    const Color body = k.Colour(s, "body");
    const float span = k.Float(s, "wing_span");
    Paint(canvas, [&](float x, float y, const Color& under) {
        const float d = std::hypot(x - cx, y - cy);
        // The glow is strongest at the centre, at 0.55, and fades to nothing at 1.3 times the
        // span. It is mixed in before the wings, so it shows around them.
        Color out = Mix(under, glow, 0.55f * std::max(0.0f, 1.0f - d / (1.3f * span)));
        // Mirrored: one side is enough.
        const float mx = cx + std::fabs(x - cx);
        // A positive angle makes the upper wing rise away from the body, and the negative one
        // below makes the lower wing droop.
        const float upper = EllipseDistance(mx, y, cx + 0.5f * span, cy + 35.0f, 0.56f * span, 0.33f * span, 0.45f);
        const float lower = EllipseDistance(mx, y, cx + 0.33f * span, cy - 45.0f, 0.36f * span, 0.24f * span, -0.5f);
        const float wingDistance = std::min(upper, lower);
        // From 0.5 outwards Inside returns 0, so skipping these pixels changes nothing.
        if (wingDistance < 0.5f) {
            // Darker towards the rim, with an eye spot on each upper wing.
            const float rim = std::min(std::max(-wingDistance / 14.0f, 0.0f), 1.0f);
            // The rim value is 0 at the outline and reaches 1 at 14 units inside it, so a point 7
            // units in is an even mix.
            Color w = Mix(edge, wing, rim);
            const float eye = std::hypot(mx - (cx + 0.62f * span), y - (cy + 48.0f));
            // The wide dark disc has to go on before the small one in the wing colour, or it would
            // cover it.
            w = Mix(w, edge, Inside(eye - 18.0f));
            w = Mix(w, wing, Inside(eye - 8.0f));
            out = Mix(out, w, Inside(wingDistance));
        }
        out = Mix(out, body, Inside(EllipseDistance(x, y, cx, cy, 11.0f, 68.0f, 0.0f)));
        // Two feelers curving out from the head.
        for (float side : {-1.0f, 1.0f}) {
            const float t = (y - (cy + 60.0f)) / 50.0f;
            if (t >= 0.0f && t <= 1.0f) {
                // The feeler starts 6 units from the middle and curves out to 36 over 50 units of
                // height, passing 13.5 halfway. It begins at cy + 60, inside the body's top at cy
                // + 68, so it joins the head without a gap.
                const float fx = cx + side * (6.0f + 30.0f * t * t);
                out = Mix(out, body, Inside(std::fabs(x - fx) - 1.5f));
            }
        }
        return out;
    });
    Caption(fontFile, k.String(s, "caption"), k.Float(s, "caption_size"))
        .Draw(canvas, k.Float(s, "caption_y"), k.Colour(s, "caption_colour"));
    canvas.Noise(uint32_t(k.Int(s, "seed")), 0.015f);
    return canvas;
}

} // namespace

DATAGEN_GENERATOR(splash)
{
    const Datagen::Choices k(context.sourcesDir + "/screens/splash.txt");
    const Datagen::Choices fonts(context.sourcesDir + "/fonts/fonts.txt");
    // The folder comes from the shared font list and the face from splash.txt; both captions use
    // this one file.
    const std::string fontFile = fonts.String("fonts", "folder") + "/" + k.String("caption", "font");
    Datagen::ImageEncoder encoder;
    context.tree.Add("data\\splash2.jpg", encoder.Encode(Publisher(k, fontFile), 24, "splash2.jpg"));
    context.tree.Add("data\\splash1.jpg", encoder.Encode(Studio(k, fontFile), 24, "splash1.jpg"));
    const uint32_t size = uint32_t(k.Int("empty", "size"));
    const Canvas white(size, size, Color(1.0f, 1.0f, 1.0f, 1.0f));
    context.tree.Add("data\\common\\empty.tga", encoder.Encode(white, 32, "empty.tga"));
}
