// A window that turns the left mouse button into a click: normal, hovered,
// pressed and disabled pictures, a hover and a click sound, and a clicked
// flag for the one frame of a release over it.
#pragma once

#include "engine/gui/GUIWindow.h"

namespace KestrelEngine {

class GUISoundManager;

enum GUIButtonState : int32_t {
    GUI_BUTTON_NORMAL = 0,
    GUI_BUTTON_HOVERED = 1,
    GUI_BUTTON_PRESSED = 2,
    GUI_BUTTON_DISABLED = 3,
};

class GUIButton : public GUIWindow {
public:
    GUIButton(const GUIServices& services, int32_t flags, const Vector2& position, const Vector2& size,
              const ShaderDescriptor* shader, GUIWindow* parent, const Vector2& textureExtent);
    GUIButton(const GUIServices& services, int32_t flags, const Vector2& position, const Vector2& size,
              const std::string& modelFile, GUIWindow* parent);
    GUIButton(const GUIServices& services, int32_t flags, const Vector2& position, const Vector2& size,
              const Model* modelTemplate, GUIWindow* parent);
    ~GUIButton() override;

    bool Update(const Vector2& cursor, bool down, bool pressed) override;
    bool Render() override;
    void UpdateVisibility() override;
    void CancelHold() override;
    virtual void SetEnabled(bool enabled);
    virtual uint32_t GetFrameIndex() const;

    bool IsEnabled() const { return state != GUI_BUTTON_DISABLED; }
    bool IsHeld() const { return held != 0; }
    int32_t GetState() const { return state; }

    // Read (clicked) and set (sound ids) directly by owners.
    uint8_t clicked = 0;
    int32_t hoverSoundId = 0;
    int32_t clickSoundId = 1;

protected:
    int32_t state = GUI_BUTTON_NORMAL;
    uint8_t held = 0;
    uint8_t hoveredLastFrame = 1;
};

class GUICheckBox : public GUIButton {
public:
    GUICheckBox(const GUIServices& services, int32_t flags, const Vector2& position, const Vector2& size,
                const Model* modelTemplate, GUIWindow* parent);
    ~GUICheckBox() override;

    bool Update(const Vector2& cursor, bool down, bool pressed) override;
    uint32_t GetFrameIndex() const override;

    uint8_t checked = 0;
};

} // namespace KestrelEngine
