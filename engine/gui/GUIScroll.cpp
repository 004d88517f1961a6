/*
 * Adds two arrow buttons to the slider and turns holding one into timed position steps. Update
 * lets the slider handle its thumb first, then updates the arrows and feeds the frame time to the
 * repeat timer while one is held under the cursor. Each thumb setter runs the slider's version and
 * then puts the scroll bar's own depth and sounds on the new thumb. Enabling, colour and hold
 * cancelling are passed on to the arrows in the same way.
 */
#include "engine/gui/GUIScroll.h"

#include <algorithm>

#include "engine/core/TimerManager.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUISoundManager.h"

namespace KestrelEngine {

GUIScroll::GUIScroll(const GUIServices& services, int32_t flags, const Vector2& position, const Vector2& size,
                     const Model* modelTemplate, int32_t vertical, const Vector2& trackStart, const Vector2& trackEnd,
                     uint32_t positionCount, GUIWindow* parent)
    : GUISlider(services, flags, position, size, modelTemplate, vertical, trackStart, trackEnd, positionCount, parent)
{
    // The slider's constructor could only reach its own setter.
    GUIScroll::SetThumbFromModel(Vector2(0.0f, 0.0f), nullptr);
    // Both arrows are made here, even without a template, because Update and Render use them
    // without a null check.
    SetIncreaseButton(Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f), nullptr);
    SetDecreaseButton(Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f), nullptr);
}

GUIScroll::~GUIScroll()
{
    delete increase;
    increase = nullptr;
    delete decrease;
    decrease = nullptr;
}

void GUIScroll::ScrollThumb()
{
    // The slider gives each new thumb its own sounds, so this has to run after every replacement.
    thumb->SetDepth(2);
    thumb->hoverSoundId = GUI_SOUND_SCROLL_THUMB_HOVER;
    thumb->clickSoundId = GUI_SOUND_SCROLL_THUMB_CLICK;
}

void GUIScroll::SetThumbFromFile(const Vector2& thumbSize, const std::string& modelFile)
{
    GUISlider::SetThumbFromFile(thumbSize, modelFile);
    ScrollThumb();
}

void GUIScroll::SetThumbFromModel(const Vector2& thumbSize, const Model* modelTemplate)
{
    GUISlider::SetThumbFromModel(thumbSize, modelTemplate);
    ScrollThumb();
}

void GUIScroll::SetThumbFromShader(const Vector2& thumbSize, const ShaderDescriptor* shader,
                                   const Vector2& textureExtent)
{
    GUISlider::SetThumbFromShader(thumbSize, shader, textureExtent);
    ScrollThumb();
}

void GUIScroll::MakeArrow(GUIButton*& arrow, const Vector2& at, const Vector2& buttonSize, const Model* modelTemplate)
{
    // The field is nulled before the new button is built; if that throws, it doesn't keep a
    // pointer to the freed one.
    delete arrow;
    arrow = nullptr;
    arrow = new GUIButton(services, PartFlags(), at, buttonSize, modelTemplate, this);
    arrow->hoverSoundId = GUI_SOUND_SCROLL_ARROW_HOVER;
    arrow->clickSoundId = GUI_SOUND_SCROLL_ARROW_CLICK;
    // A new button doesn't know the bar's state, so one made while the bar is disabled has to be
    // switched off here.
    if (!IsEnabled())
        arrow->SetEnabled(false);
}

void GUIScroll::SetIncreaseButton(const Vector2& at, const Vector2& buttonSize, const Model* modelTemplate)
{
    MakeArrow(increase, at, buttonSize, modelTemplate);
}

void GUIScroll::SetDecreaseButton(const Vector2& at, const Vector2& buttonSize, const Model* modelTemplate)
{
    MakeArrow(decrease, at, buttonSize, modelTemplate);
}

void GUIScroll::SetEnabled(bool enabled)
{
    if (enabled == IsEnabled())
        return;
    GUISlider::SetEnabled(enabled);
    if (increase)
        increase->SetEnabled(enabled);
    if (decrease)
        decrease->SetEnabled(enabled);
}

bool GUIScroll::IsHeld() const
{
    return GUISlider::IsHeld() || (increase && increase->IsHeld()) || (decrease && decrease->IsHeld());
}

void GUIScroll::CancelHold()
{
    GUISlider::CancelHold();
    if (increase)
        increase->CancelHold();
    if (decrease)
        decrease->CancelHold();
    // Back to zero, so that the next press steps at once and doesn't wait out the old period.
    repeatTimer = 0.0f;
}

void GUIScroll::SetColor(const Color& color)
{
    GUISlider::SetColor(color);
    if (increase)
        increase->SetColor(color);
    if (decrease)
        decrease->SetColor(color);
}

bool GUIScroll::Update(const Vector2& cursor, bool down, bool pressed)
{
    // False means the bar is hidden or disabled, or its thumb's update failed; the arrows are then
    // skipped.
    if (!GUISlider::Update(cursor, down, pressed)) {
        repeatTimer = 0.0f;
        return false;
    }
    increase->Update(cursor, down, pressed);
    decrease->Update(cursor, down, pressed);
    // Sliding off a held arrow stops the stepping and clears the timer; returning to it while
    // still held steps at once.
    const bool inc = increase->IsHeld() && increase->IsHovered();
    const bool dec = decrease->IsHeld() && decrease->IsHovered();
    if (!inc && !dec) {
        repeatTimer = 0.0f;
        return true;
    }
    // Without a timer manager nothing is added and the arrows don't step.
    repeatTimer += services.timers ? services.timers->GetFrameTime() : 0.0f;
    // Signed steps, clamped at both ends: a decrease at 0 stays at 0.
    const int64_t last = int64_t(positionCount) - 1;
    // With 0.016 s frames the press steps at once and leaves -0.134; nine frames later the timer
    // is at 0.010 and steps again. A single 0.4 s frame gives three steps, passing 0.25 and 0.10
    // and ending at -0.05.
    while (repeatTimer > 0.0001f) {
        repeatTimer -= REPEAT_PERIOD;
        if (inc)
            SetPosition(uint32_t(std::min<int64_t>(int64_t(position) + step, last)));
        if (dec)
            SetPosition(uint32_t(std::max<int64_t>(int64_t(position) - step, 0)));
    }
    return true;
}

bool GUIScroll::Render()
{
    if (!GUISlider::Render())
        return false;
    increase->Render();
    decrease->Render();
    return true;
}

} // namespace KestrelEngine
