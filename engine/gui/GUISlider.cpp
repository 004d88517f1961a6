/*
 * Maps a cursor held on a track to one of a fixed number of positions, and a position back to a
 * place for the thumb. Update turns the cursor's distance along the track into a fraction and
 * rounds it to a position; Render reverses that to place the thumb's model. The thumb is a button
 * owned by the slider, and its hold is what lets the cursor move the position. Both directions
 * apply the reversed flag, so they must be changed together.
 */
#include "engine/gui/GUISlider.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUISoundManager.h"
#include "engine/scene/Model.h"
#include "engine/scene/ShaderUser.h"

namespace KestrelEngine {

// A count below 2 becomes 2, so positionCount - 1, the divisor in Render, is at least 1.
GUISlider::GUISlider(const GUIServices& services, int32_t flags, const Vector2& position, const Vector2& size,
                     const Model* modelTemplate, int32_t vertical, const Vector2& trackStart, const Vector2& trackEnd,
                     uint32_t positionCount, GUIWindow* parent)
    : GUIWindow(services, flags, position, size, modelTemplate, parent), vertical(vertical), trackStart(trackStart),
      trackEnd(trackEnd), positionCount(positionCount > 2 ? positionCount : 2)
{
    GUISlider::SetThumbFromModel(Vector2(0.0f, 0.0f), nullptr);
    SetPosition(0);
}

GUISlider::~GUISlider()
{
    delete thumb;
    thumb = nullptr;
}

int32_t GUISlider::PartFlags() const
{
    return GUI_WINDOW_SHOWN | (flags & GUI_WINDOW_VERTEX_COLORS);
}

void GUISlider::AdoptThumb(GUIButton* newThumb)
{
    thumb = newThumb;
    // Render places the thumb's model itself, from the slider's position.
    thumb->autoPlace = 0;
    thumb->hoverSoundId = GUI_SOUND_SLIDER_THUMB_HOVER;
    thumb->clickSoundId = GUI_SOUND_SLIDER_THUMB_CLICK;
    if (!IsEnabled())
        thumb->SetEnabled(false);
}

void GUISlider::SetThumbFromFile(const Vector2& newThumbSize, const std::string& modelFile)
{
    delete thumb;
    thumb = nullptr;
    thumbSize = newThumbSize;
    // The button's rectangle covers the whole track and not just the visible thumb: a track from x
    // 10 to 110 with a thumb 20 wide makes it 120 wide.
    AdoptThumb(new GUIButton(services, PartFlags(), trackStart, (trackEnd - trackStart) + thumbSize, modelFile, this));
    SetPosition(position);
}

void GUISlider::SetThumbFromModel(const Vector2& newThumbSize, const Model* modelTemplate)
{
    delete thumb;
    thumb = nullptr;
    thumbSize = newThumbSize;
    AdoptThumb(
        new GUIButton(services, PartFlags(), trackStart, (trackEnd - trackStart) + thumbSize, modelTemplate, this));
}

void GUISlider::SetThumbFromShader(const Vector2& newThumbSize, const ShaderDescriptor* shader,
                                   const Vector2& textureExtent)
{
    delete thumb;
    thumb = nullptr;
    thumbSize = newThumbSize;
    AdoptThumb(new GUIButton(services, PartFlags(), trackStart, (trackEnd - trackStart) + thumbSize, shader, this,
                             textureExtent));
    SetPosition(position);
}

uint32_t GUISlider::SetPosition(uint32_t value)
{
    position = std::min(value, positionCount - 1);
    return position;
}

void GUISlider::SetPositionCount(uint32_t count)
{
    if (count == positionCount)
        return;
    // Going from 10 positions to 4 while at 7 pulls the position back to 3.
    positionCount = count > 2 ? count : 2;
    SetPosition(position);
}

void GUISlider::SetEnabled(bool enabled)
{
    if (enabled == IsEnabled())
        return;
    // State is set before the thumb is told, and AdoptThumb reads it again for thumbs made later.
    state = enabled ? GUI_SLIDER_NORMAL : GUI_SLIDER_DISABLED;
    if (thumb)
        thumb->SetEnabled(enabled);
}

bool GUISlider::IsHeld() const
{
    return thumb && thumb->IsHeld();
}

void GUISlider::CancelHold()
{
    if (thumb)
        thumb->CancelHold();
}

void GUISlider::SetColor(const Color& color)
{
    GUIWindow::SetColor(color);
    if (thumb)
        thumb->SetColor(color);
}

void GUISlider::UpdateVisibility()
{
    const bool wasVisible = visible != 0;
    GUIWindow::UpdateVisibility();
    // A hover state left from before the slider was hidden is dropped when it reappears; a
    // disabled slider stays disabled.
    if (!wasVisible && visible && state != GUI_SLIDER_DISABLED)
        state = GUI_SLIDER_NORMAL;
}

bool GUISlider::Update(const Vector2& cursor, bool down, bool pressed)
{
    if (!GUIWindow::Update(cursor, down, pressed))
        return false;
    // The thumb is updated before the state is tested, so a disabled slider's thumb still gets its
    // update although the result is false.
    if (!thumb || !thumb->Update(cursor, down, pressed) || state == GUI_SLIDER_DISABLED)
        return false;
    state = hovered ? GUI_SLIDER_HOVERED : GUI_SLIDER_NORMAL;
    if (!thumb->IsHeld())
        return true;
    const Vector2 origin = GetAbsolutePosition() + trackOrigin;
    // Half the thumb's size is taken off so that the thumb's centre, not its edge, follows the
    // cursor.
    const float along = vertical ? cursor.y - origin.y - trackStart.y - thumbSize.y * 0.5f
                                 : cursor.x - origin.x - trackStart.x - thumbSize.x * 0.5f;
    float d = vertical ? trackEnd.y - trackStart.y : trackEnd.x - trackStart.x;
    // A track whose ends coincide would otherwise divide by zero.
    if (d < 1.0f)
        d = 1.0f;
    float t = std::clamp(along / d, 0.0f, 1.0f);
    if (reversed)
        t = 1.0f - t;
    // Rounds to the nearest position, halves upward. With 5 positions, a cursor 40 along a track
    // of 100 gives 0.4 * 4 = 1.6, so position 2.
    const float e = float(positionCount - 1) * t;
    const float whole = std::floor(e);
    SetPosition(uint32_t(e - whole < 0.5f ? whole : whole + 1.0f));
    return true;
}

bool GUISlider::Render()
{
    if (!GUIWindow::Render())
        return false;
    if (thumb) {
        if (Model* thumbModel = thumb->GetModel()) {
            // Position 1 of 5 gives 0.25, which is 25 along a track of 100, or 75 when reversed.
            float f = float(position) / float(positionCount - 1);
            if (reversed)
                f = 1.0f - f;
            const Vector2 p = trackStart + (trackEnd - trackStart) * f;
            PlaceModel(thumbModel, GetAbsolutePosition() + p, thumbSize);
        }
        thumb->Render();
    }
    // Hands the state to the shader as its animation time, so the slider's look can follow it.
    if (ShaderUser* user = GetShaderUser())
        user->animationTime[0] = float(state);
    return true;
}

} // namespace KestrelEngine
