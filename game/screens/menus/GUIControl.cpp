/*
 * Builds one GUI widget of a chosen kind from authored models, and runs its appear and disappear
 * clips. The constructor creates the main window and, for an animated window, button or check box,
 * also settles which window plays the clips; a button or check box gets a second window for that.
 * PlayAppear and PlayDisappear only start a clip, so Update must be called regularly to notice its
 * end and swap the windows. A widget without an animated window plays no clips: Update shows or
 * hides it by the alpha of its colour.
 */
#include "game/screens/menus/GUIControl.h"

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/core/Matrix4.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Vector3.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIScroll.h"
#include "engine/gui/GUITextManager.h"
#include "engine/gui/GUIWindow.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelFlags.h"
#include "game/data/GameData.h"

using namespace KestrelEngine;

namespace Vorlane {

namespace {

// Serves two ends: it keeps a frame position just under the last frame index, and it is the alpha
// at or below which a widget without clips is hidden.
const float TOLERANCE = 0.0001f;
const int32_t EDIT_FONT = 6;
const int32_t WELCOME_FONT = 1;
const uint32_t EDIT_MAX_LENGTH = 20;
const float EDIT_VISIBLE_WIDTH = 300.0f;
const Vector2 EDIT_TEXT_OFFSET(28.0f, 4.0f);
const float EDIT_WIDTH_MARGIN = 25.0f;

// A missing model or animation counts as 0 frames. The callers test for more than 1, so such a
// model and a single-frame one are both treated as still.
uint32_t FrameCount(const Model* model)
{
    return model && model->GetAnimation() ? model->GetAnimation()->GetFrameCount() : 0;
}

Vector2 XY(const Vector3& v)
{
    return Vector2(v.x, v.y);
}

void Show(GUIWindow* window, bool shown)
{
    if (!window)
        return;
    if (shown)
        window->SetFlags(GUI_WINDOW_SHOWN);
    else
        window->ClearFlags(GUI_WINDOW_SHOWN);
}

} // namespace

Vector2 GUIControl::GetModelPosition(const Model* model)
{
    return model ? XY(model->box.worldMin) : Vector2();
}

Vector2 GUIControl::GetModelSize(const Model* model)
{
    return model ? XY(model->box.halfExtent) * 2.0f : Vector2();
}

// The font and text managers are taken from guiManager, which works because the header declares
// guiManager before them: members are initialised in declaration order, not in the order of this
// list.
GUIControl::GUIControl(Engine* engine, GameData* gameData, int32_t kind, Model* animationModel, Model* shapeModel,
                       Model* hitAreaModel, Model* textAreaModel, GUIWindow* parent)
    : messageManager(engine->GetMessageManager()), modelManager(engine->GetModelManager()),
      guiManager(engine->GetGUIManager()), fontManager(guiManager->GetFontManager()),
      textManager(guiManager->GetTextManager()), gameData(gameData), kind(kind)
{
    const bool animated = FrameCount(animationModel) > 1;
    const int32_t plainFlags = animated ? 0 : GUI_WINDOW_VERTEX_COLORS;
    const Vector2 origin(0.0f, 0.0f);
    const Vector2 unit(1.0f, 1.0f);

    switch (kind) {
    case KIND_WINDOW:
        mainWindow = guiManager->CreateGUIWindowFromModel(plainFlags, origin, unit, shapeModel, parent);
        break;
    case KIND_BUTTON:
        button = guiManager->CreateButton(plainFlags, origin, unit, shapeModel, parent);
        mainWindow = button;
        break;
    case KIND_SCROLL_H:
    case KIND_SCROLL_V:
        CreateScrollBar(kind == KIND_SCROLL_V, shapeModel, parent);
        mainWindow = scroll;
        break;
    case KIND_CHECK_BOX:
        checkBox = guiManager->CreateCheckBox(GUI_WINDOW_VERTEX_COLORS, origin, unit, shapeModel, parent);
        mainWindow = checkBox;
        break;
    case KIND_EDIT_BOX:
        CreateEditBox(shapeModel, parent);
        mainWindow = editBox;
        break;
    // An unknown kind is logged and becomes a plain window. The member has to be corrected through
    // this->kind, since the parameter hides it and the tests below read the member.
    default:
        messageManager->LogError("Unknown control kind " + std::to_string(kind));
        mainWindow = guiManager->CreateGUIWindowFromModel(plainFlags, origin, unit, shapeModel, parent);
        this->kind = KIND_WINDOW;
        break;
    }

    // A frame is measured in its end pose, the pose it rests in once shown.
    Model* own = mainWindow->GetModel();
    if (this->kind == KIND_WINDOW && FrameCount(own) > 1) {
        // With 16 frames this is 15 - 0.0001, so 14.9999. The pose has to be set before
        // basePosition is read at the end of the constructor.
        own->GetAnimation()->currentFrame = float(FrameCount(own) - 1) - TOLERANCE;
        const bool wasShown = own->IsShown();
        own->SetFlags(ModelFlags::SHOWN);
        own->Update(false);
        if (!wasShown)
            own->ClearFlags(ModelFlags::SHOWN);
    }

    // Scroll bars and edit boxes take the still path below even when their animation model has
    // several frames.
    const bool clipKind = this->kind == KIND_WINDOW || this->kind == KIND_BUTTON || this->kind == KIND_CHECK_BOX;
    if (clipKind && animated) {
        // A plain window plays the clips itself, so both pointers name one window. The destructor,
        // Update and PlayDisappear all have to allow for that.
        if (this->kind == KIND_WINDOW)
            animatedWindow = mainWindow;
        else
            animatedWindow = guiManager->CreateGUIWindowFromModel(0, origin, unit, animationModel, parent);
        Model* clipModel = animatedWindow->GetModel();
        if (clipModel) {
            AnimationControl* animation = clipModel->GetAnimation();
            // With 16 frames, last is 15: the appear clip runs from 0 to 15 and the disappear clip
            // from 15 to 0. Looping is off because Update waits for IsPlaying() to turn false.
            const uint32_t last = animation->GetFrameCount() - 1;
            animation->AddAnimation(CLIP_APPEAR, 0, last);
            animation->AddAnimation(CLIP_DISAPPEAR, last, 0);
            animation->loop = false;
            animation->speed = DEFAULT_SPEED;
        }
    } else {
        // Moves the shape to where the animation model stands: with the animation model at x 300
        // and the shape at x 260, the offset is 40.
        const Vector2 offset = GetModelPosition(animationModel) - GetModelPosition(shapeModel);
        mainWindow->position = offset;
        // With autoPlace off, as CreateScrollBar leaves it, the offset is also applied to the
        // model's matrix. The box is transformed again so that it agrees with the matrix when
        // basePosition is read.
        if (!mainWindow->autoPlace && own) {
            own->worldMatrix = Matrix4::MakeTranslation(Vector3(offset.x, offset.y, 0.0f)) * own->worldMatrix;
            own->box.SetTransform(own->worldMatrix);
        }
    }

    if (hitAreaModel) {
        mainWindow->hitRectEnabled = 1;
        mainWindow->hitRectOffset = GetModelPosition(hitAreaModel);
        mainWindow->hitRectSize = GetModelSize(hitAreaModel);
    }
    if (textAreaModel) {
        mainWindow->textRectEnabled = 1;
        mainWindow->textRectOffset = GetModelPosition(textAreaModel);
        mainWindow->textRectSize = GetModelSize(textAreaModel);
    }

    basePosition = GetModelPosition(mainWindow->GetModel());
    // Compares pointers, so only a control built on the template's button model itself becomes a
    // follower, not one built on a copy. A true value also guarantees that gameData is set, which
    // PlaceFollower relies on.
    followsMainMenuButton = gameData && shapeModel && shapeModel == gameData->mainMenuButtonTemplate.button;
}

void GUIControl::CreateScrollBar(bool vertical, Model* shapeModel, GUIWindow* parent)
{
    // Track positions are relative to the thumb model. For a vertical bar with the thumb at y 100
    // and 20 high, thumbMin at 100 and the far edge of thumbMax at 300, the track runs from 0 to
    // 300 - 100 - 20 = 180. The thumb's size is taken off so that its far edge, not its origin,
    // stops at the marker.
    const GameData::ScrollBarModels& parts = vertical ? gameData->verticalScrollBar : gameData->horizontalScrollBar;
    const Vector2 thumbAt = GetModelPosition(parts.thumb);
    const Vector2 thumbSize = GetModelSize(parts.thumb);
    const Vector2 trackStart = GetModelPosition(parts.thumbMin) - thumbAt;
    const Vector2 reach = (parts.thumbMax ? XY(parts.thumbMax->box.worldMax) : Vector2()) - thumbAt;
    Vector2 trackEnd = trackStart;
    if (vertical)
        trackEnd.y = reach.y - thumbSize.y;
    else
        trackEnd.x = reach.x - thumbSize.x;

    scroll = guiManager->CreateScroll(GUI_WINDOW_VERTEX_COLORS, Vector2(0.0f, 0.0f), GetModelSize(shapeModel),
                                      shapeModel, vertical ? 1 : 0, trackStart, trackEnd, 2, parent);
    scroll->autoPlace = 0;
    scroll->SetThumbFromModel(Vector2(1.0f, 1.0f), parts.thumb);
    // The track is relative to the thumb model, which lies where it is drawn:
    // the cursor is measured from that model's centre, not the bar's origin.
    scroll->trackOrigin = thumbAt + (thumbSize - Vector2(1.0f, 1.0f)) * 0.5f;
    if (GUIButton* thumb = scroll->GetThumb()) {
        thumb->hitRectEnabled = 1;
        thumb->hitRectOffset = thumbAt;
        const Vector2 low = parts.thumbMin ? XY(parts.thumbMin->box.worldMin) : Vector2();
        const Vector2 high = parts.thumbMax ? XY(parts.thumbMax->box.worldMax) : Vector2();
        thumb->hitRectSize = high - low;
    }

    // The vertical bar's arrows are placed by the opposite markers: its
    // increase arrow (down) raises the position.
    Model* decreaseArrow = vertical ? gameData->arrowUpButtonModel : gameData->arrowLeftButtonModel;
    Model* increaseArrow = vertical ? gameData->arrowDownButtonModel : gameData->arrowRightButtonModel;
    Model* decreaseMarker = vertical ? parts.increaseButton : parts.decreaseButton;
    Model* increaseMarker = vertical ? parts.decreaseButton : parts.increaseButton;
    const Vector2 unit(1.0f, 1.0f);
    scroll->SetDecreaseButton(Vector2(0.0f, 0.0f), unit, decreaseArrow);
    scroll->SetIncreaseButton(Vector2(0.0f, 0.0f), unit, increaseArrow);
    const struct {
        GUIButton* arrow;
        Model* model;
        Model* marker;
    } arrows[2] = {{scroll->GetDecreaseButton(), decreaseArrow, decreaseMarker},
                   {scroll->GetIncreaseButton(), increaseArrow, increaseMarker}};
    for (const auto& a : arrows) {
        if (!a.arrow)
            continue;
        // The shift from where the arrow was authored to its marker: an arrow model at x 10 with
        // its marker at x 250 moves by 240.
        a.arrow->position = GetModelPosition(a.marker) - GetModelPosition(a.model);
        a.arrow->hitRectEnabled = 1;
        a.arrow->hitRectOffset = GetModelPosition(a.model);
        a.arrow->hitRectSize = GetModelSize(a.model);
    }
}

// Limits the name's width by two rooms, the caption line beside the welcome text and the field
// itself, and takes the smaller. With a text area of 500 and a welcome text of 180, the first is
// 500 - 180 + 25 = 345. In a field 300 wide with a caret of 10, the second is 300 - 56 - 10 = 234,
// so 234 is used.
void GUIControl::CreateEditBox(Model* shapeModel, GUIWindow* parent)
{
    std::u16string welcome;
    textManager->GetText(welcome, "MAIN_MENU_WELCOME", -1);
    welcome += u", !";
    float textWidth = 0.0f;
    if (const GUIFont* font = fontManager->GetFont(WELCOME_FONT))
        textWidth = font->MeasureText(welcome, 0.0f, -1.0f).x;
    const float areaWidth = gameData && gameData->backgroundTextAreaModel
                                ? 2.0f * gameData->backgroundTextAreaModel->box.halfExtent.x
                                : 0.0f;
    float maximumWidth = areaWidth - textWidth + EDIT_WIDTH_MARGIN;
    // A welcome text wider than the caption line would leave no room at all.
    if (maximumWidth <= 0.0f) {
        messageManager->LogWarning("The profile name field has no room beside the welcome text; its width is kept at " +
                                   std::to_string(int(MIN_TEXT_WIDTH)));
        maximumWidth = MIN_TEXT_WIDTH;
    }
    // Nor may the name leave the field: it starts the text offset in, keeps as
    // much clear of the field's far end, and leaves room for the caret.
    if (shapeModel) {
        float caretWidth = 0.0f;
        if (const GUIFont* font = fontManager->GetFont(EDIT_FONT))
            caretWidth = font->MeasureText(u"_", 0.0f, -1.0f).x;
        const float fieldRoom = GetModelSize(shapeModel).x - 2.0f * EDIT_TEXT_OFFSET.x - caretWidth;
        // A field too narrow for its offsets and caret still counts as MIN_TEXT_WIDTH: at a width
        // of 60 and a caret of 10, the room of -6 becomes 32.
        maximumWidth = std::min(maximumWidth, std::max(fieldRoom, MIN_TEXT_WIDTH));
    }
    editBox =
        guiManager->CreateEditBox(GUI_WINDOW_SHOWN | GUI_WINDOW_VERTEX_COLORS, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f),
                                  shapeModel, EDIT_FONT, Color(1.0f, 1.0f, 1.0f, 1.0f), EDIT_TEXT_OFFSET,
                                  EDIT_MAX_LENGTH, maximumWidth, EDIT_VISIBLE_WIDTH, '_', parent);
}

// mainWindow is an alias of the typed widget, so each widget goes to its own destroy call once.
// The animated window is destroyed separately only when it is a second window; otherwise one
// window would be destroyed twice.
GUIControl::~GUIControl()
{
    if (animatedWindow && animatedWindow != mainWindow)
        guiManager->DestroyGUIWindow(animatedWindow);
    if (button)
        guiManager->DestroyButton(button);
    else if (scroll)
        guiManager->DestroyScroll(scroll);
    else if (checkBox)
        guiManager->DestroyCheckBox(checkBox);
    else if (editBox)
        guiManager->DestroyEditBox(editBox);
    else
        guiManager->DestroyGUIWindow(mainWindow);
}

void GUIControl::Update()
{
    // Here the colour decides visibility anew on each call, so a shown flag set elsewhere lasts
    // only until the next Update.
    if (!animatedWindow) {
        const bool shown = colour.a > TOLERANCE;
        Show(mainWindow, shown);
        if (shown)
            mainWindow->SetColor(colour);
        return;
    }
    const AnimationControl* animation =
        animatedWindow->GetModel() ? animatedWindow->GetModel()->GetAnimation() : nullptr;
    if (animation) {
        const int32_t clip = animation->GetCurrentClip();
        // The hand-over at the end of the appear clip: the clip window goes and the real widget
        // takes its place. A plain window is both at once, cannot be visible and hidden together,
        // and so simply rests on its final pose.
        if (animatedWindow->IsVisible() && clip == CLIP_APPEAR && !animation->IsPlaying() && !mainWindow->IsVisible()) {
            Show(animatedWindow, false);
            Show(mainWindow, true);
            // Puts the widget where the clip ended: if the clip's model stands at x 320 and
            // basePosition.x is 300, the widget is shifted by 20.
            if (animatedWindow != mainWindow)
                mainWindow->position = GetModelPosition(animatedWindow->GetModel()) - basePosition;
        } else if (clip == CLIP_DISAPPEAR && !animation->IsPlaying() && animatedWindow->IsVisible()) {
            Show(animatedWindow, false);
        }
    }
    if (followsMainMenuButton)
        PlaceFollower();
}

// Needs both animatedWindow and gameData. Update calls it only past its early return and only for
// followers, so both are set.
void GUIControl::PlaceFollower()
{
    mainWindow->position =
        GetModelPosition(animatedWindow->GetModel()) - GetModelPosition(gameData->mainMenuButtonTemplate.button);
}

// Shows just the clip window; Update brings in the main window when the clip ends. A follower's
// main window is shown at once, because it moves along with the clip.
void GUIControl::PlayAppear()
{
    if (!animatedWindow)
        return;
    Show(animatedWindow, true);
    if (followsMainMenuButton)
        Show(mainWindow, true);
    if (AnimationControl* animation =
            animatedWindow->GetModel() ? animatedWindow->GetModel()->GetAnimation() : nullptr) {
        animation->SetAnimation(CLIP_APPEAR);
        animation->currentFrame = 0.0f;
        animation->Play();
    }
}

void GUIControl::PlayDisappear()
{
    if (!animatedWindow)
        return;
    // The hiding must come before the showing below: for a plain window both calls act on the same
    // window, and the reverse order would leave it hidden throughout the clip.
    if (!followsMainMenuButton)
        Show(mainWindow, false);
    Show(animatedWindow, true);
    if (AnimationControl* animation =
            animatedWindow->GetModel() ? animatedWindow->GetModel()->GetAnimation() : nullptr) {
        animation->SetAnimation(CLIP_DISAPPEAR);
        animation->currentFrame = 0.0f;
        animation->Play();
    }
}

bool GUIControl::IsAnimating() const
{
    if (!animatedWindow || !animatedWindow->GetModel())
        return false;
    const AnimationControl* animation = animatedWindow->GetModel()->GetAnimation();
    return animation && animation->GetCurrentClip() == CLIP_APPEAR && animation->IsPlaying();
}

// Stays true while a disappear clip runs, since the clip window is shown until Update sees the
// clip end.
bool GUIControl::IsVisible() const
{
    if (animatedWindow && animatedWindow->IsVisible())
        return true;
    return mainWindow && mainWindow->IsVisible();
}

// Replaces DEFAULT_SPEED for the clips; a control without an animated window ignores the call.
void GUIControl::SetAnimationSpeed(float framesPerSecond)
{
    if (animatedWindow && animatedWindow->GetModel())
        animatedWindow->GetModel()->GetAnimation()->speed = framesPerSecond;
}

} // namespace Vorlane
