/*
 * Runs the in-level display: buttons, level name, score, mana and energy bars, soul effects and
 * optional statistics. ShowLevel takes the board and camera and resets the bars. Update then works
 * in a fixed order: alpha, controls, bar targets, bars, clicks, texts, effects and last the
 * window's action. Controls, bars and texts share displayColour, so its alpha fades them together.
 * The board is only read here, and is held from ShowLevel to Hide. After a win, the count flags of
 * the menu window manager decide when the bars drain.
 */
#include "game/screens/level/GUIGameLogicWindow.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/BoundingBox.h"
#include "engine/core/Config.h"
#include "engine/Engine.h"
#include "engine/core/MathTolerance.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextManager.h"
#include "engine/gui/GUIWindow.h"
#include "engine/input/Controls.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelFlags.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleSystemManager.h"
#include "framework/core/GameLogicBase.h"
#include "framework/core/Level.h"
#include "game/board/Board.h"
#include "game/logic/CameraControl.h"
#include "game/data/GameData.h"
#include "game/logic/GameLogic.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/level/GUICollectionOfManaEffect.h"
#include "game/screens/menus/GUIControl.h"
#include "game/screens/level/GUIGameLogicProgress.h"
#include "game/screens/menus/GUIMenuWindowManager.h"

using namespace KestrelEngine;
using GameFramework::GameLogicBase;
using GameFramework::WindowAction;

namespace Vorlane {

namespace {

const char* const WINDOW_CHANGE_MODE = "v_window_change_mode";
const char* const SHOW_STATISTICS = "d_show_statistics";
const float BAR_LABEL_ANGLE = 1.5707964f;
const float MANA_PARTICLES_DEPTH_OFFSET = 1.1f;
const float MANA_PARTICLES_INSET = 5.0f;
// Start value for the nearest-sample search in ManaTarget; it has to exceed the distance of the
// sample being looked for, or the search would fall back to the newest one.
const float SEARCH_START_DISTANCE = 10000.0f;
const int32_t ALIGN_TOP_LEFT = 0;
const int32_t ALIGN_CENTRED = 3;
const int32_t ALIGN_LEFT_MIDDLE = 6;
const int32_t ALIGN_RIGHT_MIDDLE = 10;
const int32_t FONT_STATISTICS = 0;
const int32_t FONT_LABEL = 1;
const int32_t FONT_BAR_LABEL = 4;
const int32_t FONT_VALUE = 6;
// Indices into decorations, not models: these two pieces are hidden together with the energy bar
// in relax mode.
const int32_t HIDDEN_ENERGY_DECORATIONS[2] = {3, 4};

// key is looked up in the text manager for the caption, and offset is the line's place in the
// statistics window. The order of the table has to match the numbers array in UpdateStatistics.
struct StatisticsLine {
    const char* key;
    Vector2 offset;
};
// Right of the souls pillar and its capitals (x 8-60), left of the board.
const StatisticsLine STATISTICS_LINES[3] = {
    {"FPS", Vector2(70.0f, 512.0f)},
    {"MODELS_COUNT", Vector2(70.0f, 497.0f)},
    {"TRIANGLES_COUNT", Vector2(70.0f, 481.0f)},
};

// Changes only the shown flag and accepts null, so callers need not test the window first.
void SetShown(GUIWindow* window, bool shown)
{
    if (!window)
        return;
    if (shown)
        window->SetFlags(GUI_WINDOW_SHOWN);
    else
        window->ClearFlags(GUI_WINDOW_SHOWN);
}

// A missing button counts as not clicked.
bool Clicked(const GUIButton* button)
{
    return button && button->clicked != 0;
}

} // namespace

GUIGameLogicWindow::GUIGameLogicWindow(Engine* engine, ProfileManager* profileManager, GameData* gameData,
                                       GUIMenuWindowManager* menuWindowManager)
    : GUIGameLogicWindowBase(engine, profileManager), gameConfig(engine->GetConfig()),
      timerManager(engine->GetTimerManager()), modelManager(engine->GetModelManager()),
      particleSystemManager(engine->GetParticleSystemManager()), guiManager(engine->GetGUIManager()),
      fontManager(guiManager->GetFontManager()), textManager(guiManager->GetTextManager()),
      controls(engine->GetControls()), gameData(gameData), menuWindowManager(menuWindowManager)
{
    GUIWindow* inGameWindow = gameData->inGameWindow;
    const Vector2 zero;
    const Vector2 unit(1.0f, 1.0f);
    // Created without the shown flag, so the display stays hidden until ShowLevel sets it. The
    // panel hangs under this window and the controls under the panel, so this one flag governs
    // them all.
    rootWindow = guiManager->CreateGUIWindowFromModel(0, zero, zero, nullptr, inGameWindow);
    panelWindow = guiManager->CreateGUIWindowFromModel(GUI_WINDOW_SHOWN, zero, zero, nullptr, rootWindow);
    controlWindow = guiManager->CreateGUIWindowFromModel(GUI_WINDOW_SHOWN, zero, zero, nullptr, panelWindow);
    // Hangs beside the root window, not under it, so the root's shown flag does not reach it.
    statisticsWindow = guiManager->CreateGUIWindowFromModel(GUI_WINDOW_SHOWN, zero, zero, nullptr, inGameWindow);
    statisticsWindow->SetDepth(STATISTICS_DEPTH);
    backgroundWindow = guiManager->CreateGUIWindowFromModel(GUI_WINDOW_SHOWN, zero, unit,
                                                            gameData->gameLogicBackgroundModel, panelWindow);
    // Nothing plays the panel's clip: a panel authored with one rests in its
    // end pose, as the display's other frames do once shown.
    if (Model* panel = backgroundWindow->GetModel())
        if (AnimationControl* clip = panel->GetAnimation(); clip && clip->GetFrameCount() > 1)
            clip->currentFrame = float(clip->GetFrameCount() - 1);

    const GameData::ButtonTemplate& small = gameData->smallButtonTemplate;
    const GameData::ButtonTemplate* own = gameData->gameLogicButtons;
    menuControl = MakeControl(GUIControl::KIND_BUTTON, gameData->gameLogicMenuButtonModel, small.button,
                              small.selectionArea, small.textArea);
    menuButton = menuControl->GetButton();
    const GameData::ButtonTemplate& mode = own[GameData::MODE_BUTTON];
    viewControl = MakeControl(GUIControl::KIND_BUTTON, gameData->gameLogicModeButtonModel, mode.button,
                              mode.selectionArea, mode.textArea);
    viewButton = viewControl->GetButton();
    const GameData::ButtonTemplate& minimize = own[GameData::MINIMIZE_BUTTON];
    minimizeControl = MakeControl(GUIControl::KIND_BUTTON, gameData->gameLogicMinimizeButtonModel, minimize.button,
                                  minimize.selectionArea, minimize.textArea);
    minimizeButton = minimizeControl->GetButton();
    // The windowed and fullscreen check boxes share the shapes of the maximize template and differ
    // only in their animated model. ShowLevel picks one of them for the level.
    const GameData::ButtonTemplate& maximize = own[GameData::MAXIMIZE_BUTTON];
    windowedControl = MakeControl(GUIControl::KIND_CHECK_BOX, gameData->gameLogicMaximizeWindowButtonModel,
                                  maximize.button, maximize.selectionArea, maximize.textArea);
    windowedCheckBox = windowedControl->GetCheckBox();
    fullscreenControl = MakeControl(GUIControl::KIND_CHECK_BOX, gameData->gameLogicMaximizeFullscreenButtonModel,
                                    maximize.button, maximize.selectionArea, maximize.textArea);
    fullscreenCheckBox = fullscreenControl->GetCheckBox();
    const GameData::ButtonTemplate& close = own[GameData::CLOSE_BUTTON];
    closeControl = MakeControl(GUIControl::KIND_BUTTON, gameData->gameLogicCloseButtonModel, close.button,
                               close.selectionArea, close.textArea);
    closeButton = closeControl->GetButton();

    levelTitleWindow = MakeAreaWindow(gameData->gameLogicLevelNameTitleTextAreaModel);
    levelControl = MakeControl(GUIControl::KIND_WINDOW, gameData->gameLogicLevelNameModel,
                               gameData->gameLogicLevelNameModel, nullptr, gameData->gameLogicLevelNameTextAreaModel);
    levelWindow = levelControl->GetMainWindow();
    scoreTitleWindow = MakeAreaWindow(gameData->gameLogicScoreTitleTextAreaModel);
    scoreControl = MakeControl(GUIControl::KIND_WINDOW, gameData->gameLogicScoreModel, gameData->gameLogicScoreModel,
                               nullptr, gameData->gameLogicScoreTextAreaModel);
    scoreWindow = scoreControl->GetMainWindow();

    manaBar =
        new GUIGameLogicProgress(engine, gameData, BAR_SPEED, gameData->gameLogicManaBackgroundModel,
                                 gameData->gameLogicManaModel, gameData->gameLogicManaTextAreaModel, controlWindow);
    energyBar =
        new GUIGameLogicProgress(engine, gameData, BAR_SPEED, gameData->gameLogicEnergyBackgroundModel,
                                 gameData->gameLogicEnergyModel, gameData->gameLogicEnergyTextAreaModel, controlWindow);
    for (int32_t i = 0; i < DECORATIONS; ++i)
        decorations[size_t(i)] = guiManager->CreateGUIWindowFromModel(
            GUI_WINDOW_SHOWN, zero, unit, gameData->gameLogicHardwareModels[i], controlWindow);

    // Holds the controls that every level uses. The two mode check boxes and the energy bar's
    // frame are left out because they depend on the window mode and on relax mode; the methods
    // that loop over this list handle them separately.
    fadedControls = {menuControl,  viewControl,  minimizeControl,           closeControl,
                     levelControl, scoreControl, manaBar->GetFrameControl()};

    // The particle system is optional. The clone belongs to this window, which moves it and
    // switches its emission without touching the template in the game data.
    if (gameData->soulProgressParticleSystem) {
        manaParticles = particleSystemManager->CloneParticleSystem(*gameData->soulProgressParticleSystem);
        manaParticles->cycleTime = 0.0f;
        manaParticles->loop = true;
        manaParticles->SetVisible(true);
        if (Model* model = manaParticles->GetModel()) {
            model->SetFlags(ModelFlags::FIXED_DEPTH);
            // Sort depth is set by hand, relative to the control window, and is not updated
            // afterwards.
            model->sortDepth = controlWindow->GetZ() - MANA_PARTICLES_DEPTH_OFFSET;
        }
    }
}

GUIGameLogicWindow::~GUIGameLogicWindow()
{
    guiManager->DestroyGUIWindow(rootWindow);
    guiManager->DestroyGUIWindow(panelWindow);
    guiManager->DestroyGUIWindow(controlWindow);
    guiManager->DestroyGUIWindow(statisticsWindow);
    // fadedControls holds second copies of several of these pointers, so it must not be deleted
    // through as well. The button and check box pointers were obtained from the controls and are
    // not freed here.
    for (GUIControl* control : {menuControl, viewControl, minimizeControl, windowedControl, fullscreenControl,
                                closeControl, levelControl, scoreControl})
        delete control;
    delete manaBar;
    delete energyBar;
    for (GUICollectionOfManaEffect* effect : soulEffects)
        delete effect;
    soulEffects.clear();
    guiManager->DestroyGUIWindow(levelTitleWindow);
    guiManager->DestroyGUIWindow(scoreTitleWindow);
    guiManager->DestroyGUIWindow(backgroundWindow);
    for (GUIWindow* decoration : decorations)
        guiManager->DestroyGUIWindow(decoration);
    particleSystemManager->DestroyParticleSystem(manaParticles);
}

// Parents the control to controlWindow, which must therefore exist before the first call. The
// caller owns the result.
GUIControl* GUIGameLogicWindow::MakeControl(int32_t kind, Model* animation, Model* shape, Model* hitArea,
                                            Model* textArea)
{
    return new GUIControl(engine, gameData, kind, animation, shape, hitArea, textArea, controlWindow);
}

// Makes a window without a model, used only to place text. A null area gives a window of default
// position and size instead of failing, so callers can queue text on it without a test.
GUIWindow* GUIGameLogicWindow::MakeAreaWindow(Model* area)
{
    const Vector2 position = area ? GUIControl::GetModelPosition(area) : Vector2();
    const Vector2 size = area ? GUIControl::GetModelSize(area) : Vector2();
    return guiManager->CreateGUIWindowFromModel(GUI_WINDOW_SHOWN, position, size, nullptr, controlWindow);
}

// ---- showing and hiding ----------------------------------------------------

void GUIGameLogicWindow::Show(GameLogicBase* logic)
{
    // A logic that is not a GameLogic, or is null, gives no board, no camera and relax off; the
    // methods below treat the missing board and camera as normal cases.
    auto* level = dynamic_cast<GameLogic*>(logic);
    ShowLevel(logic, level ? level->GetBoard() : nullptr, level ? level->GetCameraControl() : nullptr,
              level && level->relaxMode);
}

void GUIGameLogicWindow::ShowLevel(GameLogicBase* logic, Board* levelBoard, CameraControl* levelCamera, bool relaxMode)
{
    GUIGameLogicWindowBase::Show(logic);
    SetShown(rootWindow, true);
    board = levelBoard;
    cameraControl = levelCamera;
    relax = relaxMode;
    shown = true;

    for (GUIControl* control : fadedControls)
        control->PlayAppear();
    GUIControl* modeControl = fullscreen ? fullscreenControl : windowedControl;
    currentModeCheckBox = fullscreen ? fullscreenCheckBox : windowedCheckBox;
    modeControl->PlayAppear();
    // Checked stands for windowed and unchecked for fullscreen. Update reads a click back by the
    // same rule, so both places must change together.
    if (currentModeCheckBox)
        currentModeCheckBox->checked = fullscreen ? 0 : 1;
    if (!relax)
        energyBar->GetFrameControl()->PlayAppear();

    // Starts the display fully transparent. Update raises the alpha only after the appear
    // animations started above have ended.
    displayColour.a = 0.0f;
    // Show sets the value at once, so the bar does not slide over from where the previous level
    // left it.
    manaBar->Show(ManaFraction());
    if (relax) {
        energyBar->Hide();
        SetShown(energyBar->GetFrameControl()->GetMainWindow(), false);
        for (int32_t index : HIDDEN_ENERGY_DECORATIONS)
            SetShown(decorations[size_t(index)], false);
    } else {
        energyBar->Show(EnergyFraction());
        for (int32_t index : HIDDEN_ENERGY_DECORATIONS)
            SetShown(decorations[size_t(index)], true);
    }

    // A won level leaves the bars at their counting speeds, so the normal speed has to be restored
    // for the next one.
    manaBar->speed = BAR_SPEED;
    energyBar->speed = BAR_SPEED;
    // The samples and their clock are reset together. With the clock alone back at 0, old samples
    // would lie in its future and no new one would be taken until it had passed them.
    manaHistory.fill(ManaSample());
    newestSample = 0;
    historyClock = 0.0f;
    SetActive(true);
}

// Drops the shown flag but leaves displayColour as it is: later Update calls lower the alpha and
// clear the root's shown flag, so they must go on after this. With the board gone both fractions
// read 0 and no soul effects start; with the camera gone a click on the view button does nothing.
void GUIGameLogicWindow::Hide()
{
    GUIGameLogicWindowBase::Hide();
    shown = false;
    // Hidden, the display no longer updates its sparks: they stop here, or
    // they would go on where they were until the next level.
    if (manaParticles)
        manaParticles->emitting = false;
    for (GUICollectionOfManaEffect* effect : soulEffects)
        effect->Stop();
    cameraControl = nullptr;
    board = nullptr;
}

// Disables only the menu, view and close buttons. Minimizing and changing the window mode stay
// available while the display is inactive.
void GUIGameLogicWindow::SetActive(bool isActive)
{
    GUIGameLogicWindowBase::SetActive(isActive);
    for (GUIButton* button : {menuButton, viewButton, closeButton})
        if (button)
            button->SetEnabled(isActive);
}

// ---- reading the level -----------------------------------------------------

GUIControl* GUIGameLogicWindow::CurrentModeControl() const
{
    // Goes by the check box chosen in ShowLevel and not by the fullscreen flag, which a click
    // changes at once. The control that appeared is thus also the one that is updated and
    // disappears.
    if (!currentModeCheckBox)
        return nullptr;
    return currentModeCheckBox == fullscreenCheckBox ? fullscreenControl : windowedControl;
}

bool GUIGameLogicWindow::HasEnergyBar() const
{
    // Needs a level as well as relax off, so the energy frame is not updated before a game logic
    // is set.
    return gameLogic && !relax;
}

// Checks both mode controls and the energy frame whatever the current mode, so a single running
// animation holds back the fade-in.
bool GUIGameLogicWindow::AnyControlAnimating() const
{
    for (const GUIControl* control : fadedControls)
        if (control->IsAnimating())
            return true;
    return windowedControl->IsAnimating() || fullscreenControl->IsAnimating() ||
           energyBar->GetFrameControl()->IsAnimating();
}

bool GUIGameLogicWindow::AnyControlVisible() const
{
    for (const GUIControl* control : fadedControls)
        if (control->IsVisible())
            return true;
    return windowedControl->IsVisible() || fullscreenControl->IsVisible() || energyBar->GetFrameControl()->IsVisible();
}

// A level with no souls to collect has reached its target.
float GUIGameLogicWindow::ManaFraction() const
{
    // Without a board the bar is empty. The zero target is caught first because it would divide by
    // zero; otherwise 30 souls of 120 give 0.25. The quotient is not clamped here.
    if (!board)
        return 0.0f;
    if (board->soulsTarget == 0)
        return 1.0f;
    return float(board->soulsCollected) / float(board->soulsTarget);
}

// A level without a time limit has no energy to show.
float GUIGameLogicWindow::EnergyFraction() const
{
    // Written as a negated comparison so that a NaN limit is rejected along with zero and negative
    // ones.
    if (!board || !(board->timeLimit > 0.0f))
        return 0.0f;
    return board->timeLeft / board->timeLimit;
}

bool GUIGameLogicWindow::IsTopView() const
{
    if (!cameraControl)
        return false;
    const int32_t type = cameraControl->GetCameraType();
    // Type 0 is a top view outright; type 2 counts as one only while its view value is 0 within
    // the tolerance.
    return type == 0 || (type == 2 && std::fabs(cameraControl->GetViewValue()) <= MATH_TOLERANCE);
}

// Call it once per frame: besides returning the target it advances the history clock, may store a
// sample and, in a won level, sets the bar's value and speed.
float GUIGameLogicWindow::ManaTarget(float dt)
{
    if (gameLogic && gameLogic->GetState() == GameLogicBase::STATE_WON) {
        // Full at once; the level-complete screen then counts it down.
        if (menuWindowManager && menuWindowManager->manaCountStarted)
            return 0.0f;
        manaBar->Show(1.0f);
        manaBar->speed = WON_MANA_SPEED;
        return 1.0f;
    }
    historyClock += dt;
    // The history is a ring: a new sample overwrites the oldest. Its length times the sampling
    // interval has to cover the lag, or the wanted sample would be gone before it is needed.
    if (historyClock - manaHistory[newestSample].time > MANA_SAMPLE_SECONDS) {
        newestSample = (newestSample + 1) % MANA_HISTORY;
        manaHistory[newestSample] = {historyClock, ManaFraction()};
    }
    // The souls of 1.1 s ago, when the flying souls reach the bar.
    uint32_t nearest = newestSample;
    float distance = SEARCH_START_DISTANCE;
    // Finds the sample whose time plus the lag is closest to now. With the clock at 5.0 the wanted
    // time is 3.9, so a sample from 3.85 (distance 0.05) beats one from 4.05 (distance 0.15). On a
    // tie the lower index stays.
    for (uint32_t i = 0; i < MANA_HISTORY; ++i) {
        const float d = std::fabs(historyClock - (manaHistory[i].time + MANA_LAG));
        if (d < distance) {
            distance = d;
            nearest = i;
        }
    }
    return manaHistory[nearest].fraction;
}

// Must run before the energy bar's own update, because on the first counting frame it records the
// bar's value before any of it has drained.
float GUIGameLogicWindow::EnergyTarget()
{
    if (gameLogic && gameLogic->GetState() == GameLogicBase::STATE_WON && menuWindowManager &&
        menuWindowManager->energyCountStarted) {
        energyBar->speed = WON_ENERGY_SPEED;
        // The level-complete screen caps the energy bonus by what was left.
        if (menuWindowManager->capturedEnergy < MATH_TOLERANCE)
            menuWindowManager->capturedEnergy = energyBar->GetValue();
        return 0.0f;
    }
    return EnergyFraction();
}

// ---- the frame -------------------------------------------------------------

void GUIGameLogicWindow::Update()
{
    GUIGameLogicWindowBase::Update();
    const float dt = timerManager->GetFrameTime();
    const bool modePending = !gameConfig->IsDone(WINDOW_CHANGE_MODE);
    // While a mode change is pending the box is held at the requested mode, whatever the check box
    // itself did in the meantime.
    if (modePending && currentModeCheckBox)
        currentModeCheckBox->checked = fullscreen ? 0 : 1;

    // The fade-in waits until no control is animating; the min stops the alpha at 1 however long
    // the frame was.
    if (shown && !AnyControlAnimating())
        displayColour.a = std::min(displayColour.a + FADE_IN_RATE * dt, 1.0f);
    const bool visibleBefore = AnyControlVisible();

    GUIControl* modeControl = CurrentModeControl();
    for (GUIControl* control : fadedControls) {
        control->SetColor(displayColour);
        control->Update();
    }
    if (modeControl) {
        modeControl->SetColor(displayColour);
        modeControl->Update();
    }
    if (HasEnergyBar()) {
        energyBar->GetFrameControl()->SetColor(displayColour);
        energyBar->GetFrameControl()->Update();
    }

    if (!shown) {
        const float before = displayColour.a;
        displayColour.a = std::max(displayColour.a - FADE_OUT_RATE * dt, 0.0f);
        // True only on the frame in which the alpha crosses the tolerance, so the disappear
        // animations start once and are not restarted every frame. Falling from 0.05 to 0 triggers
        // it; the next frame begins at 0 and does not.
        if (before > MATH_TOLERANCE && displayColour.a < MATH_TOLERANCE) {
            for (GUIControl* control : fadedControls)
                control->PlayDisappear();
            if (modeControl)
                modeControl->PlayDisappear();
            if (HasEnergyBar())
                energyBar->GetFrameControl()->PlayDisappear();
        }
        if (visibleBefore || AnyControlVisible())
            SetShown(rootWindow, false);
    }
    // Everything below needs a visible display: bars, clicks, texts, effects and actions. The
    // statistics stop here too, although their window is not under the root.
    if (!rootWindow->IsVisible())
        return;

    // Both targets are fetched before the bars move, since these calls may also set a bar's value
    // or speed.
    const float manaTarget = ManaTarget(dt);
    const float energyTarget = EnergyTarget();
    // Read after ManaTarget, so the jump to a full bar in a won level does not count as movement
    // and only the bar's own sliding makes sparks.
    const float manaBefore = manaBar->GetValue();
    manaBar->Update(displayColour, manaTarget);
    energyBar->Update(displayColour, energyTarget);
    if (manaParticles) {
        manaParticles->emitting = std::fabs(manaBar->GetValue() - manaBefore) > MATH_TOLERANCE;
        PlaceManaParticles();
    }

    // Read before the click is handled: from the top view a click asks for camera type 1, from any
    // other for type 0. QueueTexts gets the same value, so the new label follows a frame later at
    // the earliest.
    const bool topView = IsTopView();
    if (Clicked(viewButton) && cameraControl)
        cameraControl->SetCameraType(topView ? 1 : 0);
    if (Clicked(minimizeButton))
        MinimizeWindow();
    // The new mode is stored and saved first, then the change is marked as not done, which is what
    // modePending tests at the top of Update.
    if (currentModeCheckBox && currentModeCheckBox->clicked) {
        fullscreen = currentModeCheckBox->checked == 0;
        gameConfig->GetEngineVariables().v_fullscreen = fullscreen;
        gameConfig->Save();
        gameConfig->SetDone(WINDOW_CHANGE_MODE, false);
    }

    QueueTexts(topView);
    UpdateStatistics();
    // New effects start only while active, but running ones are updated either way and finish
    // their course. Starting before the loop gives a new effect its first update in the same
    // frame.
    if (active)
        StartSoulEffects();
    for (GUICollectionOfManaEffect* effect : soulEffects)
        effect->Update();

    // Later tests overwrite earlier ones, so if several inputs fall in one frame the game menu
    // wins over pause, and pause over exit.
    if (active) {
        if (Clicked(closeButton))
            action = WindowAction::Exit;
        if (controls->IsKeyPressed("SPACE") || controls->IsKeyPressed("P"))
            action = WindowAction::Pause;
        if (controls->IsKeyPressed("ESCAPE") || Clicked(menuButton))
            action = WindowAction::GameMenu;
    }
}

// Has to follow the mana bar's update, as it reads the fill's box to find the current top edge.
void GUIGameLogicWindow::PlaceManaParticles()
{
    // The emitter sits on the fill's top edge, so the souls spark where the
    // bar grows.
    const BoundingBox& fill = manaBar->GetFillBoundingBox();
    // The top is the lower edge plus twice the half height: with worldMin.y 100 and half height 40
    // it is 180, and the inset makes the corner's y 185.
    const Vector3 corner(fill.worldMin.x + MANA_PARTICLES_INSET,
                         fill.worldMin.y + 2.0f * fill.halfExtent.y + MANA_PARTICLES_INSET, 0.0f);
    // Taken before Set overwrites the box, so the emitter keeps its size and only moves.
    const Vector3 size = manaParticles->box.worldMax - manaParticles->box.worldMin;
    manaParticles->emitterShape = 1;
    manaParticles->box.Set(corner, corner + size);
}

// Runs every frame, since texts are queued and not kept. The view button names the view it would
// switch to, not the current one.
void GUIGameLogicWindow::QueueTexts(bool topView)
{
    const Vector2 zero;
    if (menuButton)
        menuButton->AddTextByKey(ALIGN_CENTRED, FONT_LABEL, zero, displayColour, "GAME_LOGIC_MENU");
    if (viewButton)
        viewButton->AddTextByKey(ALIGN_CENTRED, FONT_LABEL, zero, displayColour,
                                 topView ? "GAME_LOGIC_3D" : "GAME_LOGIC_2D");
    levelTitleWindow->AddTextByKey(ALIGN_LEFT_MIDDLE, FONT_LABEL, zero, displayColour, "GAME_LOGIC_LEVEL");
    if (gameLogic && gameLogic->GetLevel()) {
        const GameFramework::Level* level = gameLogic->GetLevel();
        // Both indices count from 0 and are shown from 1: stage 0, level 4 reads "1-5".
        levelWindow->AddText(ALIGN_RIGHT_MIDDLE, FONT_VALUE, zero, displayColour,
                             UnsignedToWString(level->stageIndex + 1) + u"-" +
                                 UnsignedToWString(level->levelIndex + 1));
    }
    scoreTitleWindow->AddTextByKey(ALIGN_LEFT_MIDDLE, FONT_LABEL, zero, displayColour, "GAME_LOGIC_SCORE");
    scoreWindow->AddText(ALIGN_RIGHT_MIDDLE, FONT_VALUE, zero, displayColour,
                         UnsignedToWString(static_cast<uint32_t>(GetTotalScore())));
    manaBar->GetTextAreaWindow()->AddTextByKey(ALIGN_CENTRED, FONT_BAR_LABEL, zero, displayColour, "GAME_LOGIC_MANNA",
                                               -1, BAR_LABEL_ANGLE);
    energyBar->GetTextAreaWindow()->AddTextByKey(ALIGN_CENTRED, FONT_BAR_LABEL, zero, displayColour,
                                                 "GAME_LOGIC_ENERGY", -1, BAR_LABEL_ANGLE);
}

void GUIGameLogicWindow::UpdateStatistics()
{
    if (!gameConfig->GetBool(SHOW_STATISTICS))
        return;
    const std::u16string numbers[3] = {
        IntToWString(timerManager->GetFramesPerSecond()),
        UnsignedToWString(modelManager->GetDrawnModels()),
        UnsignedToWString(modelManager->GetDrawnTriangles()),
    };
    // Uses opaque white instead of displayColour, so the statistics do not fade with the display.
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    for (int i = 0; i < 3; ++i)
        statisticsWindow->AddText(ALIGN_TOP_LEFT, FONT_STATISTICS, STATISTICS_LINES[i].offset, white,
                                  textManager->GetText(STATISTICS_LINES[i].key) + u": " + numbers[i]);
}

// Starts one effect for each point listed by the board. The list is neither cleared nor remembered
// here, so a point still in it on the next frame would start another effect.
void GUIGameLogicWindow::StartSoulEffects()
{
    if (!board)
        return;
    for (const Vector2& point : board->destroyedScreenPositions) {
        GUICollectionOfManaEffect* effect = nullptr;
        // Reuses the first free effect and allocates only if there is none: three points with two
        // free effects add one. This relies on Start making an effect no longer free, or the next
        // point would take the same one. The pool never shrinks before the destructor.
        for (GUICollectionOfManaEffect* candidate : soulEffects)
            if (candidate->IsFree()) {
                effect = candidate;
                break;
            }
        if (!effect) {
            effect = new GUICollectionOfManaEffect(engine, gameData, manaBar, controlWindow);
            soulEffects.push_back(effect);
        }
        effect->Start(point);
    }
}

} // namespace Vorlane
