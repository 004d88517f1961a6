/*
 * Shows a campaign map node as a model window with a shadow window, and takes the mouse through a
 * hit button parented to the node window. The state number is also the frame number drawn on the
 * node, while hovering puts another frame over it without changing the state. Changing the
 * check-point look replaces both windows but keeps the button, so visibility, colours and parent
 * are carried across by hand. Clicks are not handled here; the owner polls for them.
 */
#include "game/screens/menus/GUIMapElement.h"

#include "engine/core/BoundingBox.h"
#include "engine/Engine.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "engine/scene/ShaderUser.h"
#include "game/data/GameData.h"
#include "tools/GUIDoubleClickDetecter.h"

using namespace KestrelEngine;

namespace Vorlane {

namespace {

void SetShown(GUIWindow* window, bool shown)
{
    if (!window)
        return;
    if (shown)
        window->SetFlags(GUI_WINDOW_SHOWN);
    else
        window->ClearFlags(GUI_WINDOW_SHOWN);
}

// The window is made without the shown flag, so it stays hidden until SetShown turns it on.
GUIWindow* MakePlacedWindow(GUIManager* gui, const Model* model, GUIWindow* parent, int32_t depth,
                            const Matrix4& placement)
{
    GUIWindow* window = gui->CreateGUIWindowFromModel(GUI_WINDOW_VERTEX_COLORS, Vector2(0.0f, 0.0f),
                                                      Vector2(1.0f, 1.0f), model, parent);
    window->SetDepth(depth);
    // The matrix puts the model where it is seen; the window must not move it.
    window->autoPlace = 0;
    if (Model* own = window->GetModel()) {
        own->worldMatrix = placement;
        // The box must follow the same matrix as the model, since the constructor derives the hit
        // area from it.
        own->box.SetTransform(placement);
    }
    return window;
}

} // namespace

// Only a path node has a second model; the other kinds give the same one for either look.
Model* GUIMapElement::ModelFor(const GameData* gameData, int32_t kind, bool checkPointLook)
{
    switch (kind) {
    case KIND_START: return gameData->mapStartModel;
    case KIND_FINISH: return gameData->mapFinishModel;
    case KIND_CHECK_POINT: return gameData->mapCheckPointModel;
    case KIND_PATH: return checkPointLook ? gameData->mapPathCheckPointModel : gameData->mapPathModel;
    default: return nullptr;
    }
}

// A missing window or model, or one with a single frame, is left as it is. The frame number is not
// checked against the frame count, so callers must pass one the model has.
void GUIMapElement::ShowFrame(GUIWindow* window, int32_t frame)
{
    Model* model = window ? window->GetModel() : nullptr;
    if (!model)
        return;
    ShaderUser* user = model->GetShaderUser();
    AnimationControl* animation = model->GetAnimation();
    if (user && user->GetStageCount() >= 1 && user->GetStage(0).frameCount > 1)
        user->animationTime[0] = float(frame);
    else if (animation && animation->GetFrameCount() > 1)
        animation->currentFrame = float(frame);
}

GUIMapElement::GUIMapElement(Engine* engine, GameData* gameData, GameTools::GUIDoubleClickDetecter* detecter,
                             int32_t kind, const Matrix4& placement, uint32_t stage, uint32_t level, GUIWindow* parent)
    : guiManager(engine->GetGUIManager()), messageManager(engine->GetMessageManager()), gameData(gameData),
      detecter(detecter), parent(parent), placement(placement), kind(kind), stage(stage), level(level)
{
    // The windows come first: the button below needs the node's box for its size and the node
    // window as its parent.
    CreateWindows(ModelFor(gameData, kind, false));

    Vector2 position, size;
    if (const Model* own = nodeWindow->GetModel()) {
        // The box's centre and half extents become a corner and a full size: centre (100, 50) with
        // half extents (20, 10) gives position (80, 40) and size (40, 20).
        position = Vector2(own->box.centre.x - own->box.halfExtent.x, own->box.centre.y - own->box.halfExtent.y);
        size = Vector2(own->box.halfExtent.x * 2.0f, own->box.halfExtent.y * 2.0f);
    }
    hitButton = guiManager->CreateButton(0, position, size, nullptr, nodeWindow);
    if (detecter)
        detecter->AddButton(hitButton);
}

GUIMapElement::~GUIMapElement()
{
    // The detecter drops the button while it still exists, so it is not left with a dangling
    // pointer.
    if (detecter)
        detecter->RemoveButton(hitButton);
    DestroyWindows();
    guiManager->DestroyButton(hitButton);
}

void GUIMapElement::CreateWindows(const Model* model)
{
    nodeWindow = MakePlacedWindow(guiManager, model, parent, NODE_DEPTH, placement);
    const Matrix4 shift = Matrix4::MakeTranslation(Vector3(SHADOW_OFFSET_X, SHADOW_OFFSET_Y, 0.0f));
    shadowWindow = MakePlacedWindow(guiManager, model, parent, SHADOW_DEPTH, shift * placement);
    // The shadow keeps this frame for good; state and hover changes touch the node window alone.
    ShowFrame(shadowWindow, FRAME_SHADOW);
}

// Other methods use these pointers unchecked, so CreateWindows must follow before the element is
// used again.
void GUIMapElement::DestroyWindows()
{
    guiManager->DestroyGUIWindow(nodeWindow);
    guiManager->DestroyGUIWindow(shadowWindow);
    nodeWindow = nullptr;
    shadowWindow = nullptr;
}

// The value is drawn directly as a frame: STATE_SELECTED shows frame 3 and leaves the button
// enabled, STATE_AHEAD shows frame 4 and disables it. A locked node changes its frame but its
// button stays disabled. A node ahead keeps the alpha it was last given; the other states return
// to full alpha.
void GUIMapElement::SetState(int32_t value)
{
    state = value;
    ShowFrame(nodeWindow, state);
    if (!locked)
        hitButton->SetEnabled(state < STATE_AHEAD);
    if (state < STATE_AHEAD)
        SetAlpha(1.0f);
}

void GUIMapElement::SetVisible(bool value)
{
    SetShown(nodeWindow, value);
    SetShown(shadowWindow, value);
    SetShown(hitButton, value);
    // Showing also ends a lock and enables the button whatever the state is, so a state that
    // should disable it has to be set after this call.
    if (value) {
        locked = false;
        hitButton->SetEnabled(true);
    }
}

void GUIMapElement::SetAlpha(float alpha)
{
    const Color colour(1.0f, 1.0f, 1.0f, alpha);
    nodeWindow->SetColor(colour);
    shadowWindow->SetColor(colour);
}

// The lock outlasts state changes; only SetVisible(true) lifts it.
void GUIMapElement::Lock()
{
    locked = true;
    hitButton->SetEnabled(false);
}

// Needs calling regularly, as it both sets the hover frame and puts the state's frame back once
// the mouse has left. Selected and ahead nodes keep the frame from SetState and never count as
// hovered.
void GUIMapElement::UpdateHover(bool allowed)
{
    hovered = false;
    if (state == STATE_SELECTED || state == STATE_AHEAD)
        return;
    if (hitButton->IsHovered() && !locked && allowed) {
        ShowFrame(nodeWindow, FRAME_HOVERED);
        hovered = true;
    } else {
        ShowFrame(nodeWindow, state);
    }
}

// The button object survives the swap, so its registration with the detecter stays valid. New
// windows start hidden and on no particular state, which is why flags, colours and frame are saved
// and applied again.
void GUIMapElement::SetCheckPointLook(bool on)
{
    if (on == checkPointLook)
        return;
    // The flags, not the effective visibility: the parent may be hidden now.
    const bool nodeShown = (nodeWindow->GetFlags() & GUI_WINDOW_SHOWN) != 0;
    const bool shadowShown = (shadowWindow->GetFlags() & GUI_WINDOW_SHOWN) != 0;
    const Color nodeColour = nodeWindow->GetColor();
    const Color shadowColour = shadowWindow->GetColor();
    // The hit button leaves the old node window before that is destroyed.
    hitButton->SetParent(parent);
    DestroyWindows();
    CreateWindows(ModelFor(gameData, kind, on));
    ShowFrame(nodeWindow, state);
    SetShown(nodeWindow, nodeShown);
    SetShown(shadowWindow, shadowShown);
    nodeWindow->SetColor(nodeColour);
    shadowWindow->SetColor(shadowColour);
    hitButton->SetParent(nodeWindow);
    checkPointLook = on;
}

bool GUIMapElement::IsVisible() const
{
    return (nodeWindow->GetFlags() & GUI_WINDOW_SHOWN) != 0;
}

bool GUIMapElement::IsClicked() const
{
    return hitButton->clicked != 0;
}

// A lock blocks double clicks except on the selected node: locked in state 3 still asks the
// detecter, locked in state 1 does not. A node ahead, or one without a detecter, answers false.
bool GUIMapElement::IsDoubleClicked() const
{
    return (!locked || state == STATE_SELECTED) && state != STATE_AHEAD && detecter &&
           detecter->IsDoubleClickedOn(hitButton);
}

} // namespace Vorlane
