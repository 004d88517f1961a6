// A one-line text entry: takes the frame's typed character or editing key,
// keeps the text with a caret and a horizontally scrolled visible part, and
// draws both through the window's text queue with a blinking caret.
#pragma once

#include "engine/gui/GUIWindow.h"

namespace KestrelEngine {

class Controls;
class GUIFont;
class GUISoundManager;
class TimerManager;

class GUIEditBox : public GUIWindow {
public:
    static constexpr float CARET_PERIOD = 0.4f;
    static constexpr int32_t VIEW_JUMP = 5;

    GUIEditBox(const GUIServices& services, int32_t flags, const Vector2& position, const Vector2& size,
               const Model* modelTemplate, int32_t fontId, const Color& textColor, const Vector2& textOffset,
               uint32_t maximumLength, float maximumTextWidth, float visibleWidth, int32_t caretCharacter,
               GUIWindow* parent);
    ~GUIEditBox() override;

    bool Update(const Vector2& cursor, bool down, bool pressed) override;

    void SetText(const std::u16string& value);
    bool CanInsert(char16_t character) const;
    void ScrollToCaret();

    int32_t GetCaret() const { return caret; }
    int32_t GetFirstVisible() const { return firstVisible; }
    bool IsOverwrite() const { return overwrite != 0; }
    GUIFont* GetFont() const { return font; }

    // Read directly by screens; the console switches active.
    std::u16string text;
    uint8_t active = 1;

private:
    float Width(const std::u16string& part) const;
    int32_t Length() const { return int32_t(text.size()); }
    int32_t LastCaret() const;
    void AdvanceCaret();
    void BackOff();
    bool HandleKey(uint16_t value);
    bool HandleCharacter(char16_t character);

    int32_t fontId;
    GUIFont* font;
    Color textColor;
    Vector2 textOffset;
    std::u16string caretString;
    uint32_t maximumLength;
    float maximumTextWidth;
    float visibleWidth;
    uint8_t overwrite = 0;
    int32_t caret = 0;
    int32_t firstVisible = 0;
};

} // namespace KestrelEngine
