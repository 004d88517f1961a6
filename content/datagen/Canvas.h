// A picture drawn by code for the sample textures: RGBA bytes, rows
// bottom-up like the engine's Image, with the few strokes the generators use
// (gradients, borders, noise, discs, glyph-like marks). Noise comes from its
// own seeded generator, so the same calls always give the same pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"

namespace Datagen {

class Canvas {
public:
    Canvas(uint32_t width, uint32_t height, const KestrelEngine::Color& fill = KestrelEngine::Color(0, 0, 0, 1));
    // Takes pixels made elsewhere (a font atlas); throws when the size is off.
    Canvas(uint32_t width, uint32_t height, std::vector<uint8_t> rgba);

    uint32_t Width() const { return width; }
    uint32_t Height() const { return height; }
    const std::vector<uint8_t>& Rgba() const { return rgba; }

    KestrelEngine::Color Get(uint32_t x, uint32_t y) const;
    void Set(uint32_t x, uint32_t y, const KestrelEngine::Color& colour);
    // Blends the colour over the pixel by its alpha times coverage, keeping
    // the stronger alpha of the two.
    void Blend(uint32_t x, uint32_t y, const KestrelEngine::Color& colour, float coverage = 1.0f);

    // From the bottom row's colour to the top row's.
    void VerticalGradient(const KestrelEngine::Color& bottom, const KestrelEngine::Color& top);
    // A frame of the given thickness inside the edges.
    void Border(uint32_t thickness, const KestrelEngine::Color& colour);
    // Each channel moved by up to +-amount (0..1), alpha untouched.
    void Noise(uint32_t seed, float amount);
    // A soft disc: full colour inside inner, fading to nothing at outer (pixels).
    void Disc(float cx, float cy, float inner, float outer, const KestrelEngine::Color& colour);
    // Alpha of every pixel set from a radial fall-off around the centre, 1 at
    // the centre and 0 at radius and beyond.
    void RadialAlpha(float cx, float cy, float radius);
    // A pointer arrow whose tip is the top-left pixel,
    // with a one-pixel outline. Size is the arrow's height in pixels.
    void Arrow(uint32_t size, const KestrelEngine::Color& fill, const KestrelEngine::Color& outline);
    // A filled rectangle [x0, x1) x [y0, y1), clipped.
    void Rect(int x0, int y0, int x1, int y1, const KestrelEngine::Color& colour);

private:
    uint32_t width;
    uint32_t height;
    std::vector<uint8_t> rgba;
};

} // namespace Datagen
