// Stand-alone pictures from content/sources/samples/gui.txt: the console's
// background (ui\console\console.jpg) and the GUI samples under
// data\samples\gui\ (a panel, button and check-box sheets, a cursor), TGA
// where the alpha matters.
#include <algorithm>
#include <string>

#include "content/datagen/Canvas.h"
#include "content/datagen/Choices.h"
#include "content/datagen/Generator.h"
#include "content/datagen/ImageEncoder.h"

namespace {

using Datagen::Canvas;
using KestrelEngine::Color;

// A raised frame: lit on the top and left, shaded on the bottom and right.
void Bevel(Canvas& canvas, int x0, int y0, int x1, int y1, int width, const Color& light, const Color& shade)
{
    canvas.Rect(x0, y1 - width, x1, y1, light);         // top (rows grow upward)
    canvas.Rect(x0, y0, x0 + width, y1, light);         // left
    canvas.Rect(x0, y0, x1, y0 + width, shade);         // bottom
    canvas.Rect(x1 - width, y0, x1, y1 - width, shade); // right
}

// Frames side by side from the left, each a bevelled tile of its colour; a
// checked row adds a mark in the middle. Rows grow upward, so the first row
// of a sheet is at the top.
void Tiles(Canvas& canvas, const Datagen::Choices& choices, int row, bool checked)
{
    const int frame = choices.Int("button", "frame");
    const int top = int(canvas.Height()) - row * frame;
    const char* const states[] = {"normal", "hovered", "pressed", "disabled"};
    for (int i = 0; i < 4; ++i) {
        const Color c = choices.Colour("button", states[i]);
        const int x0 = i * frame;
        canvas.Rect(x0 + 2, top - frame + 2, x0 + frame - 2, top - 2, c);
        const bool pressed = i == 2;
        Bevel(canvas, x0 + 2, top - frame + 2, x0 + frame - 2, top - 2, 3, pressed ? c * 0.5f : c * 1.4f,
              pressed ? c * 1.4f : c * 0.5f);
        if (checked)
            canvas.Disc(float(x0) + frame * 0.5f, float(top) - frame * 0.5f, frame * 0.18f, frame * 0.24f,
                        choices.Colour("button", "mark"));
    }
}

Color Opaque(Color c)
{
    c.r = std::min(c.r, 1.0f);
    c.g = std::min(c.g, 1.0f);
    c.b = std::min(c.b, 1.0f);
    c.a = 1.0f;
    return c;
}

} // namespace

DATAGEN_GENERATOR(textures)
{
    const Datagen::Choices choices(context.sourcesDir + "/samples/gui.txt");
    Datagen::ImageEncoder encoder;

    const uint32_t consoleSize = uint32_t(choices.Int("console", "size"));
    Canvas console(consoleSize, consoleSize);
    console.VerticalGradient(choices.Colour("console", "bottom"), choices.Colour("console", "top"));
    console.Noise(uint32_t(choices.Int("console", "seed")), choices.Float("console", "noise"));
    context.tree.Add("data\\ui\\console\\console.jpg", encoder.Encode(console, 24, "console.jpg"));

    const int panelSize = choices.Int("panel", "size");
    Canvas panel{uint32_t(panelSize), uint32_t(panelSize), choices.Colour("panel", "fill")};
    Bevel(panel, 0, 0, panelSize, panelSize, choices.Int("panel", "bevel"), choices.Colour("panel", "light"),
          choices.Colour("panel", "shade"));
    context.tree.Add("data\\samples\\gui\\panel.tga", encoder.Encode(panel, 32, "panel.tga"));

    const uint32_t frame = uint32_t(choices.Int("button", "frame"));
    Canvas button(frame * 4, frame, Color(0, 0, 0, 0));
    Tiles(button, choices, 0, false);
    context.tree.Add("data\\samples\\gui\\button.tga", encoder.Encode(button, 32, "button.tga"));
    Canvas checkBox(frame * 4, frame * 2, Color(0, 0, 0, 0));
    Tiles(checkBox, choices, 0, false);
    Tiles(checkBox, choices, 1, true);
    context.tree.Add("data\\samples\\gui\\check_box.tga", encoder.Encode(checkBox, 32, "check_box.tga"));

    const uint32_t cursorSize = uint32_t(choices.Int("cursor", "size"));
    Canvas cursor(cursorSize, cursorSize, Color(0, 0, 0, 0));
    cursor.Arrow(cursorSize, Opaque(choices.Colour("cursor", "fill")), Opaque(choices.Colour("cursor", "outline")));
    context.tree.Add("data\\samples\\gui\\cursor.tga", encoder.Encode(cursor, 32, "cursor.tga"));
}
