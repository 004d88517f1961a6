/*
 * Edits and draws one line of text in a window. Each update takes at most one typed key while the
 * box is active, and passes it on as a character or as an editing key. These change the text and
 * the caret and then adjust firstVisible, the index where the drawn part begins. The update then
 * queues as much text as fits the visible width, and the blinking caret over it. Widths are
 * measured by the font, so without one the update does nothing beyond the base window's.
 */
#include "engine/gui/GUIEditBox.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Timer.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUISoundManager.h"
#include "engine/input/Controls.h"

namespace KestrelEngine {

namespace {

// Virtual-key codes, which overlap with characters: 46 is Delete here but also the full stop. The
// kind that comes with a typed key tells the two apart.
constexpr uint16_t KEY_BACKSPACE = 8;
constexpr uint16_t KEY_END = 35;
constexpr uint16_t KEY_HOME = 36;
constexpr uint16_t KEY_LEFT = 37;
constexpr uint16_t KEY_RIGHT = 39;
constexpr uint16_t KEY_INSERT = 45;
constexpr uint16_t KEY_DELETE = 46;

} // namespace

GUIEditBox::GUIEditBox(const GUIServices& services, int32_t flags, const Vector2& position, const Vector2& size,
                       const Model* modelTemplate, int32_t fontId, const Color& textColor, const Vector2& textOffset,
                       uint32_t maximumLength, float maximumTextWidth, float visibleWidth, int32_t caretCharacter,
                       GUIWindow* parent)
    : GUIWindow(services, flags, position, size, modelTemplate, parent), fontId(fontId),
      font(services.fonts && fontId != -1 ? services.fonts->GetFont(fontId) : nullptr), textColor(textColor),
      textOffset(textOffset), caretString(1, char16_t(caretCharacter)),
      maximumLength(std::max<uint32_t>(maximumLength, 1)), maximumTextWidth(maximumTextWidth),
      visibleWidth(visibleWidth)
{ }

GUIEditBox::~GUIEditBox() = default;

float GUIEditBox::Width(const std::u16string& part) const
{
    // The negative size makes the font measure at its own current size, the one it also prints
    // with.
    return font ? font->MeasureText(part, 0.0f, -1.0f).x : 0.0f;
}

int32_t GUIEditBox::LastCaret() const
{
    // The caret may stand after the last character until the text is full, then it rests on the
    // last one. With a maximum of 10, a length of 4 gives 4 and a length of 10 gives 9.
    return std::min(Length(), int32_t(maximumLength) - 1);
}

void GUIEditBox::SetText(const std::u16string& value)
{
    text = value;
    caret = LastCaret();
    firstVisible = 0;
    ScrollToCaret();
}

bool GUIEditBox::CanInsert(char16_t character) const
{
    if (text.size() + 1 > maximumLength)
        return false;
    return Width(text + character) <= maximumTextWidth;
}

// Scrolls only to the right, one character at a time, until the text up to the caret and the caret
// itself fit. To move the view left, lower firstVisible first.
void GUIEditBox::ScrollToCaret()
{
    // Never past the caret, however narrow the view.
    while (firstVisible < caret &&
           Width(text.substr(size_t(firstVisible), size_t(caret - firstVisible)) + caretString) > visibleWidth)
        ++firstVisible;
}

void GUIEditBox::AdvanceCaret()
{
    const int32_t c0 = caret;
    const int32_t f0 = firstVisible;
    // The caret is put at the end for a moment to find fE, the first start from which the end of
    // the text is in view. It limits the jump below.
    caret = LastCaret();
    firstVisible = 0;
    ScrollToCaret();
    const int32_t fE = firstVisible;
    caret = std::min(c0 + 1, int32_t(maximumLength) - 1);
    const int32_t from = std::min(f0, Length());
    // Includes the character under the new caret, so the view moves before that character would be
    // cut off. With a start of 0, fE of 3 and the caret at 12, a jump goes to 3 rather than 5.
    const std::u16string shown = text.substr(size_t(from), size_t(std::max(caret - from + 1, 0)));
    // The jump never passes the end of the text, nor the caret itself.
    firstVisible = Width(shown + caretString) <= visibleWidth ? f0 : std::min({f0 + VIEW_JUMP, fE, caret});
}

void GUIEditBox::BackOff()
{
    // Steps back by VIEW_JUMP so that some text left of the caret comes into view: a start of 8
    // becomes 3. The scroll then moves right again if the caret no longer fits.
    firstVisible = std::max(firstVisible - VIEW_JUMP, 0);
    ScrollToCaret();
}

// Returns true only if the text changed, which decides the key sound; caret moves and the
// overwrite switch return false.
bool GUIEditBox::HandleKey(uint16_t value)
{
    switch (value) {
    case KEY_INSERT: overwrite = !overwrite; return false;
    case KEY_DELETE:
        if (caret < Length()) {
            text.erase(size_t(caret), 1);
            return true;
        }
        return false;
    case KEY_BACKSPACE:
        if (caret <= 0)
            return false;
        if (caret + 1 == Length() && Length() >= int32_t(maximumLength)) {
            // A full text's caret rests on its last character: remove that one.
            text.erase(size_t(caret), 1);
        } else {
            text.erase(size_t(caret - 1), 1);
            --caret;
            // At or before the view's start: a caret advance may have put the
            // view's start on the caret, so one step left would hide it.
            if (caret <= firstVisible)
                BackOff();
        }
        return true;
    case KEY_LEFT:
        if (caret > 0) {
            --caret;
            if (caret <= firstVisible)
                BackOff();
        }
        return false;
    case KEY_RIGHT:
        if (caret < Length())
            AdvanceCaret();
        return false;
    case KEY_HOME:
        caret = 0;
        firstVisible = 0;
        return false;
    case KEY_END:
        caret = LastCaret();
        ScrollToCaret();
        return false;
    default: return false;
    }
}

bool GUIEditBox::HandleCharacter(char16_t character)
{
    // A space is accepted even without a glyph, because the font gives it a width of its own.
    if (!font->HasGlyph(character) && character != u' ')
        return false;
    const bool atEnd = caret >= Length();
    if (!overwrite) {
        if (!CanInsert(character))
            return false;
        if (atEnd)
            text.push_back(character);
        else
            text.insert(size_t(caret), 1, character);
    } else {
        // Replacing a character leaves the length alone, so the limits are consulted only when
        // overwriting at the end, where the text grows.
        if (atEnd && !CanInsert(character))
            return false;
        if (atEnd)
            text.push_back(character);
        else
            text[size_t(caret)] = character;
    }
    if (caret < Length())
        AdvanceCaret();
    return true;
}

bool GUIEditBox::Update(const Vector2& cursor, bool down, bool pressed)
{
    if (!GUIWindow::Update(cursor, down, pressed) || !font)
        return false;
    Color color = textColor;
    color.a *= GetColor().a;

    bool changed = false;
    uint16_t value = 0;
    uint8_t kind = 0;
    if (active && services.controls && services.controls->GetTypedKey(value, kind))
        changed = kind == 1 ? HandleCharacter(char16_t(value)) : HandleKey(value);

    // substr throws on a start past the end, and deletions can leave firstVisible beyond the
    // shortened text.
    const int32_t from = std::min(firstVisible, Length());
    std::u16string shown = text.substr(size_t(from));
    if (Width(shown) > visibleWidth) {
        // n stops at the first prefix that is too wide, so n - 1 characters are kept: if 7 fit,
        // the loop ends at 8. If not even one fits, nothing is shown.
        size_t n = 1;
        while (n <= shown.size() && Width(shown.substr(0, n)) <= visibleWidth)
            ++n;
        shown.resize(n - 1);
    }
    AddText(0, fontId, textOffset, color, shown, 0.0f, -1.0f);

    const double now =
        services.timers && services.timers->GetMainTimer() ? services.timers->GetMainTimer()->GetTime() : 0.0;
    // The caret is on in even periods and off in odd ones: shown from 0 to 0.4, hidden to 0.8.
    // Without a timer the time stays 0 and the caret shows steadily.
    if (active && (int64_t(std::floor(now / CARET_PERIOD)) % 2) == 0) {
        const int32_t upTo = std::max(std::min(caret, Length()) - from, 0);
        const float x = textOffset.x + Width(text.substr(size_t(from), size_t(upTo)));
        AddText(0, fontId, Vector2(x, textOffset.y), color, caretString, 0.0f, -1.0f);
    }
    if (changed && services.sounds)
        services.sounds->Play(GUI_SOUND_EDIT_BOX_KEY);
    return true;
}

} // namespace KestrelEngine
