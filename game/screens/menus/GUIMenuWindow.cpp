/*
 * Drives a menu window through opening, fading and vanishing, one step per Update. SetOpen records
 * a request, and Update grants it only while the manager's ready flag is up. The window then takes
 * the flag, plays the appear clips and fades its controls in. After a close the controls fade out,
 * the disappear clips play, and the flag is returned once the frame is hidden, so windows sharing
 * a manager follow one another. A caption plate, when wanted, adds its own wait before the appear
 * clips.
 */
#include "game/screens/menus/GUIMenuWindow.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextManager.h"
#include "engine/gui/GUIWindow.h"
#include "engine/input/Controls.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "framework/sound/SoundPlayer.h"
#include "game/data/GameData.h"
#include "game/screens/menus/GUIControl.h"
#include "game/screens/menus/GUIMenuWindowManager.h"

using namespace KestrelEngine;

namespace Vorlane {

namespace {

// An alpha below this counts as fully faded out.
const float TOLERANCE = 0.0001f;
const float MAIN_MENU_FRAME_SPEED = 42.0f;
// Above the gold line of the screen's border (its top is at y 15).
const Vector2 FOOTER_POSITION(396.0f, 19.0f);
const int32_t FOOTER_DEPTH = 10;
const int32_t CREDIT_FONT = 0;
const char* const CREDIT_LINE_KEY = "CREDIT_LINE";

} // namespace

GUIMenuWindow::GUIMenuWindow(Engine* engine, GameFramework::SoundPlayer* soundPlayer, GameData* gameData,
                             GUIMenuWindowManager* manager, int32_t frameKind, GUIWindow* parent,
                             GUIBackgroundWindow* background)
    : engine(engine), timerManager(engine->GetTimerManager()), config(engine->GetConfig()),
      controlsInput(engine->GetControls()), guiManager(engine->GetGUIManager()),
      fontManager(guiManager->GetFontManager()), textManager(guiManager->GetTextManager()), background(background),
      soundPlayer(soundPlayer), gameData(gameData), manager(manager), frameKind(frameKind)
{
    Model* frame = nullptr;
    Model* area = nullptr;
    switch (frameKind) {
    case FRAME_MAIN_MENU:
        frame = gameData->mainMenuFrameModel;
        area = gameData->mainMenuAreaModel;
        break;
    case FRAME_BIG:
        frame = gameData->bigWindowFrameModel;
        area = gameData->bigWindowAreaModel;
        break;
    case FRAME_START_GAME:
        frame = gameData->startGameFrameModel;
        area = gameData->startGameAreaModel;
        break;
    case FRAME_SMALL:
    // An unknown kind gets the small window's frame.
    default:
        frame = gameData->smallWindowFrameModel;
        area = gameData->smallWindowAreaModel;
        break;
    }
    frameControl = new GUIControl(engine, gameData, GUIControl::KIND_WINDOW, frame, frame, nullptr, area, parent);
    if (frameKind == FRAME_MAIN_MENU)
        frameControl->SetAnimationSpeed(MAIN_MENU_FRAME_SPEED);
    controls.push_back(frameControl);
    frameWindow = frameControl->GetMainWindow();
    footerWindow = guiManager->CreateGUIWindowFromModel(GUI_WINDOW_SHOWN, FOOTER_POSITION, Vector2(0.0f, 0.0f), nullptr,
                                                        frameWindow);
    footerWindow->SetDepth(FOOTER_DEPTH);
}

GUIMenuWindow::~GUIMenuWindow()
{
    // The footer was created under the frame window, so it goes before the control that holds that
    // window.
    guiManager->DestroyGUIWindow(footerWindow);
    delete frameControl;
}

void GUIMenuWindow::SetTitleKey(const std::string& key)
{
    textManager->GetText(title, key, -1);
}

// Opening is only a request, whereas closing clears open at once and leaves the fade and the clips
// to later updates.
void GUIMenuWindow::SetOpen(bool value)
{
    if (value) {
        openRequest = true;
        return;
    }
    // Only a window that was there makes the sound of leaving.
    const bool present = open || frameControl->IsVisible();
    // While the appear clips play the alpha is still 0, so UpdateFade would see no drop to zero
    // and never start the disappear clips. The frame would then stay and ready would not come
    // back; this flag forces the clips instead.
    if (open && controlColor.a < TOLERANCE && frameControl->IsVisible())
        disappearAtOnce = true;
    open = false;
    // A hide before the window opened cancels the opening.
    openRequest = false;
    if (frameKind != FRAME_MAIN_MENU && present && soundPlayer)
        soundPlayer->PlaySound(SOUND_WINDOW_DISAPPEAR);
}

bool GUIMenuWindow::IsAnyControlAnimating() const
{
    for (const GUIControl* control : controls)
        if (control->IsAnimating())
            return true;
    return false;
}

bool GUIMenuWindow::IsAcceptKeyPressed() const
{
    return open && !IsAnyControlAnimating() && controlsInput && controlsInput->IsKeyPressed("ENTER");
}

// A window that wants no plate needs just the ready flag and a request. One that wants a plate
// waits until the previous plate is closed, or reuses its own if it is still in plate mode and no
// close was asked for.
bool GUIMenuWindow::DecideOpening() const
{
    if (open || !manager->ready || !openRequest)
        return false;
    if (!plateWanted)
        return true;
    if (!plateMode && !plateCloseRequest && manager->IsCaptionPlateClosed())
        return true;
    return plateMode && !plateCloseRequest;
}

// Handles at most one plate step a frame: ask it to open, notice that it has opened, or close it
// after the window has gone.
bool GUIMenuWindow::UpdatePlate()
{
    if (!plateMode)
        return true;
    const bool plateOpen = manager->IsCaptionPlateOpen();
    if (open && !plateOpen && manager->ready) {
        // Taking ready holds back this window's appear clips, and any other opening, until the
        // plate reports that it has opened.
        manager->ready = false;
        manager->SetCaptionPlateOpen(true);
    } else if (plateOpen && manager->HasCaptionPlateOpened()) {
        // Also when the window was hidden while its plate opened: the
        // ready it took comes back, or no window could appear again.
        manager->ClearCaptionPlateOpened();
        // With ready raised again, the same Update goes on to play the appear clips if the window
        // is still open.
        manager->ready = true;
    } else if (!open && manager->ready && plateCloseRequest && plateOpen) {
        manager->SetCaptionPlateOpen(false);
        plateMode = false;
        plateCloseRequest = false;
    }
    return manager->IsCaptionPlateOpen();
}

void GUIMenuWindow::Update()
{
    const float dt = timerManager->GetFrameTime();

    // Granting the request uses it up, and the wish for a plate turns into plate mode, which lasts
    // until the plate is closed.
    if (DecideOpening()) {
        open = true;
        openRequest = false;
        if (plateWanted) {
            plateMode = true;
            plateWanted = false;
        }
    }

    // This comes before any return below, so clicks are dropped even in frames spent waiting for
    // the plate.
    if (!open)
        IgnoreControls();

    if (!UpdatePlate()) {
        UpdateFooter();
        return;
    }

    if (open) {
        // Ready still up on an open window means it has not appeared yet. Lowering it keeps this
        // block from running again next frame and stops other windows from opening meanwhile.
        if (manager->ready) {
            for (GUIControl* control : controls)
                control->PlayAppear();
            manager->ready = false;
            controlColor.a = 0.0f;
            manager->SetCaption(title);
            if (frameKind != FRAME_MAIN_MENU && soundPlayer)
                soundPlayer->PlaySound(SOUND_WINDOW_APPEAR);
        }
        // The alpha waits at 0 until the clips end, then takes a quarter of a second: a frame of
        // 0.02 s adds 0.08.
        if (!IsAnyControlAnimating())
            controlColor.a = std::min(controlColor.a + FADE_IN_SPEED * dt, 1.0f);
    }

    // Sampled before the controls update, because the frame may become hidden there; the change
    // from visible to hidden is what returns ready below.
    const bool frameWasVisible = frameControl->IsVisible();
    for (GUIControl* control : controls) {
        control->SetColor(controlColor);
        control->Update();
    }

    // The controls already have their colour for this frame, so the lowered alpha reaches them on
    // the next one.
    if (!open)
        UpdateFade(dt);
    if (!open && frameWasVisible && !frameControl->IsVisible())
        manager->ready = true;

    UpdateFooter();
}

void GUIMenuWindow::IgnoreControls()
{
    // The widgets still take the mouse while they fade out; a click then is
    // dropped before the screen reads it, and a check box it ticked is put back.
    for (GUIControl* control : controls) {
        control->GetMainWindow()->CancelHold();
        if (GUIButton* button = control->GetButton())
            button->clicked = 0;
        if (GUICheckBox* box = control->GetCheckBox(); box && box->clicked) {
            box->checked = !box->checked;
            box->clicked = 0;
        }
    }
}

// The clips start on the one frame where the alpha falls to zero. From 0.1, a frame of 0.02 s
// takes off 0.16 and clamps to 0, which counts as the drop; the next frame starts at 0 and does
// not repeat it.
void GUIMenuWindow::UpdateFade(float dt)
{
    const float before = controlColor.a;
    controlColor.a = std::max(controlColor.a - FADE_OUT_SPEED * dt, 0.0f);
    const bool dropped = before > TOLERANCE && controlColor.a < TOLERANCE;
    if (dropped || disappearAtOnce) {
        disappearAtOnce = false;
        for (GUIControl* control : controls)
            control->PlayDisappear();
    }
}

void GUIMenuWindow::UpdateFooter()
{
    // The footer has no model of its own, so its fade rides on the text.
    if (frameWindow->IsVisible() && frameWindow->GetModel()) {
        const AnimationControl* animation = frameWindow->GetModel()->GetAnimation();
        // Without an animation the frame stays 0 and the credit line is fully transparent.
        float frame = 0.0f;
        if (animation) {
            // The appear clip is read by its current frame, other clips by their first blended
            // frame plus the blend. Frame 6 gives 6 / 15 = 0.4, frame 4 with blend 0.5 gives 0.3,
            // and from frame 15 on the line is opaque.
            if (animation->GetCurrentClip() == GUIControl::CLIP_APPEAR)
                frame = animation->currentFrame;
            else
                frame = float(animation->GetFrameA()) + animation->GetBlend();
        }
        footerAlpha = std::clamp(frame / FOOTER_FADE_FRAMES, 0.0f, 1.0f);
        footerWindow->SetColor(Color(1.0f, 1.0f, 1.0f, footerAlpha));
    }
    // A hidden frame draws no footer: nothing to queue.
    if (!frameWindow->IsVisible())
        return;
    footerWindow->AddTextByKey(1, CREDIT_FONT, Vector2(0.0f, 0.0f), Color(1.0f, 1.0f, 1.0f, footerAlpha),
                               CREDIT_LINE_KEY);
}

} // namespace Vorlane
