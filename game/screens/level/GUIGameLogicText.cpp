/*
 * Animates a short block of text from its age alone: Update adds the frame time, derives size,
 * opacity and height from the sum, and queues each line on the layer. The text never deletes
 * itself; once its life is over it only reports so through IsAlive.
 */
#include "game/screens/level/GUIGameLogicText.h"

#include <algorithm>

#include "engine/core/Color.h"
#include "engine/Engine.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"

namespace Vorlane {

using namespace KestrelEngine;

GUIGameLogicText::GUIGameLogicText(Engine* engine, const Vector2& position, const std::u16string& text,
                                   GUIWindow* layer)
    : timerManager(engine->GetTimerManager()), guiManager(engine->GetGUIManager()),
      fontManager(guiManager ? guiManager->GetFontManager() : nullptr), position(position), layer(layer)
{
    // Every line feed closes a line; what follows the last one is a line
    // only when it is not empty.
    std::u16string line;
    for (char16_t c : text) {
        if (c == u'\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty())
        lines.push_back(line);
}

GUIGameLogicText::~GUIGameLogicText() = default;

void GUIGameLogicText::Update()
{
    age += timerManager->GetFrameTime();

    const float s = std::min(age, GROW_TIME) / GROW_TIME;
    const float fontSize = FULL_SIZE * s;
    float alpha = s;
    float rise = 0.0f;
    if (age > GROW_TIME)
        rise = RISE_SPEED * (age - GROW_TIME);
    // Replaces the grow-in alpha once fading starts: at age 1.45 it is 1 - 0.25 / 0.5 = 0.5. The
    // min keeps it from going below 0 on a long frame.
    if (age > FADE_START)
        alpha = 1.0f - std::min(age - FADE_START, FADE_TIME) / FADE_TIME;
    if (age > LIFE_TIME)
        alive = false;

    if (!layer)
        return;
    const GUIFont* font = fontManager ? fontManager->GetFont(FONT) : nullptr;
    const float n = float(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const float width = font ? font->MeasureText(lines[i], 0.0f, fontSize).x : 0.0f;
        // Centres each line on x and the block on y, first line highest. With two lines at size 22
        // the offsets from the risen centre are 0 and -22.
        const Vector2 offset(position.x - width / 2.0f,
                             position.y + rise - fontSize * n / 2.0f + (n - 1.0f - float(i)) * fontSize);
        layer->AddText(0, FONT, offset, Color(1.0f, 1.0f, 1.0f, alpha), lines[i], 0.0f, fontSize);
    }
}

} // namespace Vorlane
