// A slider with two arrow buttons that step the position, once at the press
// and again every 0.15 s while held over the arrow.
#pragma once

#include "engine/gui/GUISlider.h"

namespace KestrelEngine {

class TimerManager;

class GUIScroll : public GUISlider {
public:
    static constexpr float REPEAT_PERIOD = 0.15f;

    GUIScroll(const GUIServices& services, int32_t flags, const Vector2& position, const Vector2& size,
              const Model* modelTemplate, int32_t vertical, const Vector2& trackStart, const Vector2& trackEnd,
              uint32_t positionCount, GUIWindow* parent);
    ~GUIScroll() override;

    bool Update(const Vector2& cursor, bool down, bool pressed) override;
    bool Render() override;
    void SetColor(const Color& color) override;
    void CancelHold() override;
    // The three thumb setters delete the old thumb, so a pointer to it must not be kept across
    // them.
    void SetThumbFromFile(const Vector2& thumbSize, const std::string& modelFile) override;
    void SetThumbFromModel(const Vector2& thumbSize, const Model* modelTemplate) override;
    void SetThumbFromShader(const Vector2& thumbSize, const ShaderDescriptor* shader,
                            const Vector2& textureExtent) override;
    void SetEnabled(bool enabled) override;
    // True while the thumb or either arrow is held.
    bool IsHeld() const override;

    // Deletes the arrow it replaces, so a pointer from GetIncreaseButton is dead afterwards. The
    // button's position is relative to the bar, its parent.
    void SetIncreaseButton(const Vector2& at, const Vector2& buttonSize, const Model* modelTemplate);
    void SetDecreaseButton(const Vector2& at, const Vector2& buttonSize, const Model* modelTemplate);

    GUIButton* GetIncreaseButton() const { return increase; }
    GUIButton* GetDecreaseButton() const { return decrease; }

    // Positions moved per repeat. The ends clamp: with 10 positions and a step of 5, an increase
    // from 7 stops at 9.
    int32_t step = 1;

private:
    void MakeArrow(GUIButton*& arrow, const Vector2& at, const Vector2& buttonSize, const Model* modelTemplate);
    void ScrollThumb();

    GUIButton* increase = nullptr;
    GUIButton* decrease = nullptr;
    // Seconds until the next step, counted up from below zero; a step is due once it passes
    // 0.0001. Zero means no arrow is being held.
    float repeatTimer = 0.0f;
};

} // namespace KestrelEngine
