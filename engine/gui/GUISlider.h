// A window with a thumb dragged along a straight track to one of a fixed
// number of positions; the thumb is a button that covers the whole track, so
// a press anywhere on it grabs the thumb.
#pragma once

#include "engine/gui/GUIWindow.h"

namespace KestrelEngine {

class GUIButton;
class GUISoundManager;

enum GUISliderState : int32_t {
    GUI_SLIDER_NORMAL = 0,
    GUI_SLIDER_HOVERED = 1,
    GUI_SLIDER_DISABLED = 2,
};

class GUISlider : public GUIWindow {
public:
    GUISlider(const GUIServices& services, int32_t flags, const Vector2& position, const Vector2& size,
              const Model* modelTemplate, int32_t vertical, const Vector2& trackStart, const Vector2& trackEnd,
              uint32_t positionCount, GUIWindow* parent);
    ~GUISlider() override;

    bool Update(const Vector2& cursor, bool down, bool pressed) override;
    bool Render() override;
    void SetColor(const Color& color) override;
    void UpdateVisibility() override;
    void CancelHold() override;
    virtual void SetThumbFromFile(const Vector2& thumbSize, const std::string& modelFile);
    virtual void SetThumbFromModel(const Vector2& thumbSize, const Model* modelTemplate);
    virtual void SetThumbFromShader(const Vector2& thumbSize, const ShaderDescriptor* shader,
                                    const Vector2& textureExtent);
    virtual void SetEnabled(bool enabled);
    virtual bool IsHeld() const;

    uint32_t SetPosition(uint32_t value);
    void SetPositionCount(uint32_t count);
    bool IsEnabled() const { return state != GUI_SLIDER_DISABLED; }
    int32_t GetState() const { return state; }
    uint32_t GetPositionCount() const { return positionCount; }
    GUIButton* GetThumb() const { return thumb; }
    const Vector2& GetThumbSize() const { return thumbSize; }

    // Read directly by screens every frame.
    uint32_t position = 0;
    // Set directly for a list that starts at the top.
    uint8_t reversed = 0;
    // Where the track is measured from, in the slider's frame, less half the
    // thumb size: zero for a thumb drawn from the slider's origin; an owner
    // whose thumb model is authored in place sets the offset of that model's
    // centre, so the thumb's centre follows the cursor.
    Vector2 trackOrigin;

protected:
    // Thumb and arrow flags: shown, with vertex colours when the slider has them.
    int32_t PartFlags() const;
    void AdoptThumb(GUIButton* newThumb);

    int32_t state = GUI_SLIDER_NORMAL;
    int32_t vertical;
    Vector2 trackStart;
    Vector2 trackEnd;
    Vector2 thumbSize;
    uint32_t positionCount = 2;
    GUIButton* thumb = nullptr;
};

} // namespace KestrelEngine
