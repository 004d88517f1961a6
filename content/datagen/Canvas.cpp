/*
 * Paints RGBA pictures in memory, four bytes a pixel, with row 0 at the bottom. The drawing
 * methods end in Set(), which clamps and rounds float colours to bytes and ignores positions
 * outside the canvas. Calls work on what earlier ones left, so their order shapes the picture.
 */
#include "content/datagen/Canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Datagen {

using KestrelEngine::Color;

namespace {

// Clamps first, so overshooting sums cannot wrap around: 1.2 gives 255, and 0.5 gives 128.
uint8_t ToByte(float v)
{
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// An S-curve, flat at both ends: 0.25 gives 0.0625 * 2.5 = 0.156.
float Smooth(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

} // namespace

Canvas::Canvas(uint32_t width, uint32_t height, const Color& fill) : width(width), height(height)
{
    // Checked before the buffer is allocated.
    if (width == 0 || height == 0 || width > 4096 || height > 4096)
        throw std::invalid_argument("canvas size out of range");
    rgba.resize(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            Set(x, y, fill);
}

Canvas::Canvas(uint32_t width, uint32_t height, std::vector<uint8_t> pixels)
    : width(width), height(height), rgba(std::move(pixels))
{
    // Tests the member, since the parameter has already been moved from.
    if (width == 0 || height == 0 || rgba.size() != size_t(width) * height * 4)
        throw std::invalid_argument("canvas pixels do not match the size");
}

// Unlike Set() it does not check the position, so the caller must stay inside the canvas.
Color Canvas::Get(uint32_t x, uint32_t y) const
{
    const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

void Canvas::Set(uint32_t x, uint32_t y, const Color& c)
{
    if (x >= width || y >= height)
        return;
    uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void Canvas::Blend(uint32_t x, uint32_t y, const Color& c, float coverage)
{
    if (x >= width || y >= height)
        return;
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    const Color old = Get(x, y);
    // Colour moves towards c by a, from 0.2 to 0.6 for c = 1 and a = 0.5. Alpha keeps the larger
    // value, so blending never makes a pixel more transparent.
    Set(x, y,
        Color(old.r + (c.r - old.r) * a, old.g + (c.g - old.g) * a, old.b + (c.b - old.b) * a, std::max(old.a, a)));
}

void Canvas::VerticalGradient(const Color& bottom, const Color& top)
{
    for (uint32_t y = 0; y < height; ++y) {
        // A single row takes the bottom colour instead of dividing by zero.
        const float t = height > 1 ? float(y) / float(height - 1) : 0.0f;
        const Color c(bottom.r + (top.r - bottom.r) * t, bottom.g + (top.g - bottom.g) * t,
                      bottom.b + (top.b - bottom.b) * t, bottom.a + (top.a - bottom.a) * t);
        for (uint32_t x = 0; x < width; ++x)
            Set(x, y, c);
    }
}

void Canvas::Border(uint32_t thickness, const Color& colour)
{
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            if (x < thickness || y < thickness || x + thickness >= width || y + thickness >= height)
                Set(x, y, colour);
}

void Canvas::Noise(uint32_t seed, float amount)
{
    // The same seed repeats the same grain, and 0 acts as 1.
    uint32_t state = seed ? seed : 1u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24) * 2.0f - 1.0f; // -1..1
    };
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const Color c = Get(x, y);
            const float n = next() * amount; // one shift for all channels keeps the hue
            Set(x, y, Color(c.r + n, c.g + n, c.b + n, c.a));
        }
}

void Canvas::Disc(float cx, float cy, float inner, float outer, const Color& colour)
{
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            if (d >= outer)
                continue;
            // Full coverage up to inner, then a soft fall to nothing at outer. The division is
            // reached only when inner < d < outer, so equal radii give a hard edge.
            const float coverage = d <= inner ? 1.0f : 1.0f - Smooth((d - inner) / (outer - inner));
            Blend(x, y, colour, coverage);
        }
}

void Canvas::RadialAlpha(float cx, float cy, float radius)
{
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            // Distance from the pixel's centre as a fraction of the radius, which must not be
            // zero. The old alpha is replaced: 0.5 at half the radius, 0 from the radius outwards.
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) / radius;
            Color c = Get(x, y);
            c.a = 1.0f - Smooth(d);
            Set(x, y, c);
        }
}

void Canvas::Arrow(uint32_t size, const Color& fill, const Color& outline)
{
    // The classic pointer as a polygon, x right and r down from the tip, in
    // fractions of the size.
    static const float shape[][2] = {{0.0f, 0.0f},   {0.0f, 0.78f},  {0.19f, 0.61f}, {0.34f, 0.95f},
                                     {0.47f, 0.89f}, {0.32f, 0.56f}, {0.56f, 0.56f}};
    const int n = int(sizeof(shape) / sizeof(shape[0]));
    const float scale = float(size) - 1.0f;
    auto inside = [&](int x, int r) {
        if (x < 0 || r < 0 || x >= int(size) || r >= int(size))
            return false;
        // The tip pixel is the hot spot: always part of the arrow. Elsewhere
        // the left column is tested at its edge, the polygon's own side.
        if (x == 0 && r == 0)
            return true;
        const float px = float(x) + (x == 0 ? 0.0f : 0.5f);
        const float py = float(r) + 0.5f;
        bool in = false;
        for (int i = 0, j = n - 1; i < n; j = i++) {
            const float xi = shape[i][0] * scale, yi = shape[i][1] * scale;
            const float xj = shape[j][0] * scale, yj = shape[j][1] * scale;
            // Even-odd rule: each polygon side crossed flips the result. The first test also rules
            // out horizontal sides, whose yj - yi would be zero.
            if ((yi > py) != (yj > py) && px <= (xj - xi) * (py - yi) / (yj - yi) + xi)
                in = !in;
        }
        return in;
    };
    for (int r = 0; r < int(size); ++r)
        for (int x = 0; x < int(size); ++x) {
            if (!inside(x, r))
                continue;
            // A pixel with any of its four neighbours outside the shape belongs to the outline.
            const bool edge = !inside(x - 1, r) || !inside(x + 1, r) || !inside(x, r - 1) || !inside(x, r + 1);
            // Rows count down from the tip but the canvas counts up, so they are flipped. Rows
            // below the canvas are skipped, as the subtraction would wrap.
            if (height > uint32_t(r))
                Set(uint32_t(x), height - 1 - uint32_t(r), edge ? outline : fill);
        }
}

// x1 and y1 are exclusive: x from -2 to 3 fills columns 0 to 2. Reversed corners draw nothing.
void Canvas::Rect(int x0, int y0, int x1, int y1, const Color& colour)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, int(width));
    y1 = std::min(y1, int(height));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            Set(uint32_t(x), uint32_t(y), colour);
}

} // namespace Datagen
