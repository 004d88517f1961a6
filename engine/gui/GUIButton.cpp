/*
 * Runs buttons and check boxes from the cursor and mouse state given to each update. A press over
 * the button starts a hold, and the release ends it, setting clicked only if the cursor is over
 * the button at that moment. The state chosen on the way doubles as the picture number, which
 * Render passes to the shader or the model animation. The check box builds on this: it flips its
 * mark on the base class's click and maps state and mark to a picture of its own.
 */
#include "engine/gui/GUIButton.h"

#include "engine/gui/GUISoundManager.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "engine/scene/ShaderUser.h"

namespace KestrelEngine {

GUIButton::GUIButton(const GUIServices& services, int32_t flags, const Vector2& position, const Vector2& size,
                     const ShaderDescriptor* shader, GUIWindow* parent, const Vector2& textureExtent)
    : GUIWindow(services, flags, position, size, shader, parent, textureExtent)
{ }

GUIButton::GUIButton(const GUIServices& services, int32_t flags, const Vector2& position, const Vector2& size,
                     const std::string& modelFile, GUIWindow* parent)
    : GUIWindow(services, flags, position, size, modelFile, parent)
{ }

GUIButton::GUIButton(const GUIServices& services, int32_t flags, const Vector2& position, const Vector2& size,
                     const Model* modelTemplate, GUIWindow* parent)
    : GUIWindow(services, flags, position, size, modelTemplate, parent)
{ }

GUIButton::~GUIButton() = default;

bool GUIButton::Update(const Vector2& cursor, bool down, bool pressed)
{
    // Cleared before the early return, so a click lasts one update even if the button is disabled
    // straight after.
    clicked = 0;
    if (!GUIWindow::Update(cursor, down, pressed) || state == GUI_BUTTON_DISABLED)
        return false;
    if (hovered && pressed && !held) {
        held = 1;
        if (services.sounds)
            services.sounds->Play(clickSoundId);
    }
    if (held) {
        if (down) {
            // Dragging off a held button only shows it as normal; dragging back presses it again,
            // as the hold lasts until release.
            state = hovered ? GUI_BUTTON_PRESSED : GUI_BUTTON_NORMAL;
        } else {
            clicked = hovered;
            held = 0;
        }
    }
    // Tested afresh rather than as an else: a release just above clears held, and that same frame
    // must already show hovered or normal.
    if (!held) {
        state = hovered ? GUI_BUTTON_HOVERED : GUI_BUTTON_NORMAL;
        // hoveredLastFrame starts at 1, so a button that appears under the cursor makes no hover
        // sound on its first update.
        if (hovered && !hoveredLastFrame && services.sounds)
            services.sounds->Play(hoverSoundId);
    }
    hoveredLastFrame = hovered;
    return true;
}

bool GUIButton::Render()
{
    if (!GUIWindow::Render())
        return false;
    if (!model)
        return true;
    const uint32_t frame = GetFrameIndex();
    ShaderUser* user = GetShaderUser();
    AnimationControl* animation = model->GetAnimation();
    // A shader whose first stage has several frames takes precedence; the model's animation is
    // used only without one.
    if (user && user->GetStageCount() >= 1 && user->GetStage(0).frameCount > 1)
        user->animationTime[0] = float(frame);
    else if (animation && animation->GetFrameCount() > 1)
        animation->currentFrame = float(frame);
    return true;
}

void GUIButton::UpdateVisibility()
{
    const bool wasVisible = visible != 0;
    GUIWindow::UpdateVisibility();
    // A hold does not outlive the button being hidden: no click comes of it.
    if (!visible)
        held = 0;
    // Drops a hovered or pressed look left from before hiding. Disabled must survive, since state
    // is the only record of it.
    if (!wasVisible && visible && state != GUI_BUTTON_DISABLED)
        state = GUI_BUTTON_NORMAL;
}

void GUIButton::CancelHold()
{
    held = 0;
    if (state == GUI_BUTTON_PRESSED)
        state = GUI_BUTTON_NORMAL;
}

void GUIButton::SetEnabled(bool enabled)
{
    // Repeating the current setting leaves a hold in progress untouched.
    if (enabled == IsEnabled())
        return;
    held = 0;
    state = enabled ? GUI_BUTTON_NORMAL : GUI_BUTTON_DISABLED;
}

uint32_t GUIButton::GetFrameIndex() const
{
    return uint32_t(state);
}

GUICheckBox::GUICheckBox(const GUIServices& services, int32_t flags, const Vector2& position, const Vector2& size,
                         const Model* modelTemplate, GUIWindow* parent)
    : GUIButton(services, flags, position, size, modelTemplate, parent)
{
    hoverSoundId = GUI_SOUND_CHECK_BOX_HOVER;
    clickSoundId = GUI_SOUND_CHECK_BOX_CLICK;
}

GUICheckBox::~GUICheckBox() = default;

bool GUICheckBox::Update(const Vector2& cursor, bool down, bool pressed)
{
    if (!GUIButton::Update(cursor, down, pressed))
        return false;
    if (clicked)
        checked = !checked;
    return true;
}

uint32_t GUICheckBox::GetFrameIndex() const
{
    // Rows are states, columns unchecked and checked: hovered (1) and checked gives frame 4,
    // disabled (3) and unchecked gives 6.
    static const uint32_t FRAMES[4][2] = {{0, 3}, {1, 4}, {2, 5}, {6, 7}};
    const int32_t s = state >= 0 && state <= 3 ? state : 0;
    return FRAMES[s][checked ? 1 : 0];
}

} // namespace KestrelEngine
