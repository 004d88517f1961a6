/*
 * Draws a bar whose fill glides towards a target value instead of jumping. The fill is an animated
 * model held still, and Update picks the animation frame that matches the current value. Show sets
 * the starting value directly, and later updates move it at a limited speed. The fill's bounding
 * box is also offered to effects that need to aim at the bar.
 */
#include "game/screens/level/GUIGameLogicProgress.h"

#include <algorithm>

#include "engine/core/BoundingBox.h"
#include "engine/Engine.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Vector2.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "game/screens/menus/GUIControl.h"

using namespace KestrelEngine;

namespace Vorlane {

namespace {

// Has static lifetime because GetFillBoundingBox returns it by reference when there is no fill
// model.
const BoundingBox EMPTY_BOX;

} // namespace

GUIGameLogicProgress::GUIGameLogicProgress(Engine* engine, GameData* gameData, float speed, Model* background,
                                           Model* fill, Model* textArea, GUIWindow* parent)
    : speed(speed), guiManager(engine->GetGUIManager()), timerManager(engine->GetTimerManager()), parent(parent)
{
    frameControl =
        new GUIControl(engine, gameData, GUIControl::KIND_WINDOW, background, background, nullptr, nullptr, parent);
    frameControl->SetAnimationSpeed(FRAME_ANIMATION_SPEED);

    fillWindow = guiManager->CreateGUIWindowFromModel(GUI_WINDOW_SHOWN | GUI_WINDOW_VERTEX_COLORS, Vector2(),
                                                      Vector2(1.0f, 1.0f), fill, parent);
    fillWindow->SetDepth(FILL_DEPTH);
    fillModel = fillWindow->GetModel();
    fillAnimation = fillModel ? fillModel->GetAnimation() : nullptr;
    if (fillAnimation) {
        // Only the frame the value asks for is shown.
        fillAnimation->speed = 0.0f;
        fillAnimation->loop = false;
    }

    const Vector2 areaPosition = textArea ? GUIControl::GetModelPosition(textArea) : Vector2();
    const Vector2 areaSize = textArea ? GUIControl::GetModelSize(textArea) : Vector2();
    textAreaWindow = guiManager->CreateGUIWindowFromModel(GUI_WINDOW_SHOWN, areaPosition, areaSize, nullptr, parent);
    textAreaWindow->SetDepth(TEXT_AREA_DEPTH);
}

GUIGameLogicProgress::~GUIGameLogicProgress()
{
    guiManager->DestroyGUIWindow(fillWindow);
    guiManager->DestroyGUIWindow(textAreaWindow);
    delete frameControl;
}

void GUIGameLogicProgress::Show(float newValue)
{
    // Takes effect without a glide; the next Update moves on from here.
    value = newValue;
    fillWindow->SetFlags(GUI_WINDOW_SHOWN);
    textAreaWindow->SetFlags(GUI_WINDOW_SHOWN);
}

void GUIGameLogicProgress::Hide()
{
    // Only the fill and the text area are switched off; the surrounding frame control is left as
    // it is.
    fillWindow->ClearFlags(GUI_WINDOW_SHOWN);
    textAreaWindow->ClearFlags(GUI_WINDOW_SHOWN);
}

void GUIGameLogicProgress::Update(const Color& colour, float target)
{
    // While the parent is hidden the value stands still, and the glide goes on from there
    // afterwards.
    if (!parent || !parent->IsVisible())
        return;
    fillWindow->SetColor(colour);
    const float step = speed * timerManager->GetFrameTime();
    // Clamping to the target prevents overshoot: with speed 0.5 and a 0.1 s frame the step is
    // 0.05, so 0.50 on its way to 0.52 stops at 0.52 instead of 0.55.
    if (target <= value)
        value = std::max(value - step, target);
    else
        value = std::min(value + step, target);
    // The animation runs from full to empty: value 1 selects frame 0, 0.25 selects 0.75 and 0
    // selects 1. The clamp to 0..1 applies to the frame only; value itself may lie outside.
    if (fillAnimation)
        fillAnimation->currentFrame = 1.0f - std::min(std::max(value, 0.0f), 1.0f);
}

// Returns a reference to the model's own box, not a copy, so it must not be kept beyond the life
// of this bar.
const BoundingBox& GUIGameLogicProgress::GetFillBoundingBox() const
{
    return fillModel ? fillModel->box : EMPTY_BOX;
}

} // namespace Vorlane
