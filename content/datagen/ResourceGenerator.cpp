// The window's pictures beside the executable (outside the data folder, so
// never packed): resources\cursor1000.bmp, the pointer, and
// resources\icon101.bmp, the window icon. Magenta is transparent; the
// cursor's hot spot is its top-left pixel, where the arrow's tip is.
#include <algorithm>
#include <cmath>

#include "content/datagen/Canvas.h"
#include "content/datagen/Choices.h"
#include "content/datagen/Generator.h"
#include "content/datagen/ImageEncoder.h"

DATAGEN_GENERATOR(resources)
{
    const Datagen::Choices choices(context.sourcesDir + "/samples/gui.txt");
    Datagen::ImageEncoder encoder;
    const uint32_t size = uint32_t(choices.Int("resources", "size"));
    const KestrelEngine::Color transparent = choices.Colour("resources", "transparent");

    Datagen::Canvas cursor(size, size, transparent);
    cursor.Arrow(size, choices.Colour("resources", "cursor_fill"), choices.Colour("resources", "cursor_outline"));
    context.tree.Add("resources\\cursor1000.bmp", encoder.Encode(cursor, 24, "cursor1000.bmp"));

    // A gem: a diamond shaded from its lit upper left to its dark lower right.
    Datagen::Canvas icon(size, size, transparent);
    const KestrelEngine::Color light = choices.Colour("resources", "icon_light");
    const KestrelEngine::Color dark = choices.Colour("resources", "icon_dark");
    const float c = float(size) * 0.5f;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const float dx = float(x) + 0.5f - c;
            const float dy = float(y) + 0.5f - c;
            if (std::abs(dx) + std::abs(dy) > c - 1.0f)
                continue;
            const float t = std::min(1.0f, std::max(0.0f, (dx - dy) / (2.0f * c) + 0.5f));
            icon.Set(x, y, light * (1.0f - t) + dark * t);
        }
    context.tree.Add("resources\\icon101.bmp", encoder.Encode(icon, 24, "icon101.bmp"));
}
