/*
 * Types a line of text by moving a fractional character counter with frame time. While the shown
 * text equals the target the counter grows; once SetText changes the target, the counter shrinks
 * over the old text, and at zero the new text takes its place. Update must run every frame, since
 * it also queues the visible part on the window.
 */
#include "tools/GUITextPrinter.h"

#include "engine/Engine.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextManager.h"
#include "engine/gui/GUIWindow.h"

using namespace KestrelEngine;

namespace GameTools {

namespace {
// Lets the counter end slightly above the text length, so that cutting it to an integer still
// yields the last character.
const float TOLERANCE = 0.0001f;
}

GUITextPrinter::GUITextPrinter(Engine* engine, GUIWindow* window, int32_t alignment, float speed, int32_t fontId,
                               const Vector2& offset, const Color& colour)
    : timerManager(engine->GetTimerManager()), guiManager(engine->GetGUIManager()),
      fontManager(guiManager ? guiManager->GetFontManager() : nullptr),
      textManager(guiManager ? guiManager->GetTextManager() : nullptr), window(window), alignment(alignment),
      speed(speed), fontId(fontId), offset(offset), colour(colour)
{ }

GUITextPrinter::~GUITextPrinter() = default;

void GUITextPrinter::SetText(const std::u16string& text)
{
    // Setting the same finished text again keeps it done; any other text clears the flag until
    // Update has caught up.
    done = done && text == target;
    target = text;
}

void GUITextPrinter::SetTextKey(const std::string& key)
{
    std::u16string text;
    if (textManager)
        textManager->GetText(text, key, -1);
    SetText(text);
}

void GUITextPrinter::SetColor(const Color& value)
{
    colour = value;
}

void GUITextPrinter::Clear()
{
    // Both texts go at once, so nothing is erased step by step and the printer is done
    // immediately.
    target.clear();
    shown.clear();
    counter = 0.0f;
    done = true;
}

void GUITextPrinter::Update()
{
    if (!window)
        return;
    const float step = timerManager->GetFrameTime() * speed;
    const std::u16string* whole;
    if (target == shown) {
        counter += step;
        whole = &target;
        const float limit = float(target.size()) + TOLERANCE;
        if (counter > limit)
            counter = limit;
    } else {
        counter -= step;
        whole = &shown;
        if (counter < TOLERANCE) {
            counter = 0.0f;
            // For "abc" replaced by "xy" the counter runs from 3 down to 0, and only then does
            // "xy" become the shown text. Typing begins with the next Update, when both texts are
            // equal.
            shown = target;
        }
    }

    // Placing the whole text once aligned and once not, then drawing the
    // visible part unaligned at the difference, keeps its start fixed while
    // it grows or shrinks. The offset is added back so an axis without an
    // alignment bit keeps it.
    Vector2 at = offset;
    if (fontManager) {
        const Vector2 aligned = fontManager->GetTextPosition(alignment, fontId, window, offset, 0.0f, *whole);
        const Vector2 plain = fontManager->GetTextPosition(0, fontId, window, offset, 0.0f, *whole);
        at = aligned - plain + offset;
    }
    // Only whole characters show: a counter of 2.7 gives two.
    size_t count = counter > 0.0f ? size_t(counter) : 0;
    if (count > whole->size())
        count = whole->size();
    visible.assign(*whole, 0, count);
    if (!visible.empty())
        window->AddText(0, fontId, at, colour, visible, 0.0f, -1.0f);
    done = visible == target;
}

} // namespace GameTools
