/*
 * Runs the count that follows a finished level. Show works out the soul figures once. Update then
 * moves the mana bar from the souls before the level to the souls after it, and CountEnergy turns
 * the remaining energy into score points as soon as the bar has arrived. The manager's
 * manaCountStarted, energyCountStarted and capturedEnergy fields tie this count to the rest of the
 * screen. A click on continue starts the closing fades, and Report sets the resulting action only
 * when the frame is gone and the background fade is done.
 */
#include "game/screens/level/GUILevelCompleteWindow.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextManager.h"
#include "engine/gui/GUIWindow.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "engine/sound/Sound.h"
#include "framework/sound/SoundPlayer.h"
#include "game/data/GameData.h"
#include "game/data/LevelManager.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/menus/GUIControl.h"
#include "game/screens/level/GUIGameLogicProgress.h"
#include "game/screens/menus/GUIMenuWindowManager.h"
#include "game/screens/menus/GUIScreenParts.h"

using namespace KestrelEngine;
using GameFramework::WindowAction;

namespace Vorlane {

namespace {
// Slack for float comparisons: a fade or bar that stops a hair short of its end still counts as
// finished.
const float TOLERANCE = 0.0001f;
// Only the speed the bar is built with. Show replaces it with one that depends on the level.
const float BAR_SPEED = 0.1f;
const Vector2 TEXT_LINE_POSITION(278.0f, 154.0f);
const Vector2 TEXT_LINE_SIZE(243.0f, 0.0f);
constexpr int32_t LOWER_PICTURE_DEPTH = 2;
constexpr int32_t UPPER_PICTURE_DEPTH = 3;
constexpr int32_t ALIGN_LEFT = 4;
constexpr int32_t ALIGN_RIGHT = 8;
constexpr int32_t VALUE_FONT = 4;

// Stops the model's animation from running by itself, so the picture stays on the frame that
// SetPictureFrame picks. A picture without a model or animation just gets its depth.
void HoldPicture(GUIControl* picture, int32_t depth)
{
    GUIWindow* window = picture->GetMainWindow();
    window->SetDepth(depth);
    if (window->GetModel() && window->GetModel()->GetAnimation()) {
        AnimationControl* animation = window->GetModel()->GetAnimation();
        animation->speed = 0.0f;
        animation->loop = false;
    }
}

// Frames beyond the end fall back to the last one: with 8 frames, a request for 9 gives 7. The
// test for a count of 0 comes first because count - 1 would wrap around to a huge unsigned number.
void SetPictureFrame(GUIControl* picture, uint32_t frame)
{
    GUIWindow* window = picture->GetMainWindow();
    if (!window->GetModel() || !window->GetModel()->GetAnimation())
        return;
    AnimationControl* animation = window->GetModel()->GetAnimation();
    const uint32_t count = animation->GetFrameCount();
    animation->currentFrame = float(count == 0 ? 0 : std::min(frame, count - 1));
    animation->Update();
}

// Copying char by char into UTF-16 is correct here because to_string yields only ASCII digits.
std::u16string Decimal(uint32_t value)
{
    const std::string narrow = std::to_string(value);
    return std::u16string(narrow.begin(), narrow.end());
}
} // namespace

GUILevelCompleteWindow::GUILevelCompleteWindow(Engine* engine, GameData* gameData,
                                               GameFramework::SoundPlayer* soundPlayer, LevelManager* levelManager,
                                               ProfileManager* profileManager, GUIMenuWindowManager* manager,
                                               GUIWindow* parent)
    : GUILevelCompleteWindowBase(engine, levelManager),
      GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_BIG, parent, nullptr),
      timers(engine->GetTimerManager()), levels(levelManager), profiles(profileManager)
{
    Model* frameModel = gameData->levelCompleteFrameModel;
    frameControlOwn = new GUIControl(engine, gameData, GUIControl::KIND_WINDOW, frameModel, frameModel, nullptr,
                                     frameModel, frameWindow);
    lowerPicture = new GUIControl(engine, gameData, GUIControl::KIND_WINDOW, gameData->levelCompleteUpgradeModel,
                                  gameData->upgradeButtonModel, nullptr, nullptr, frameWindow);
    upperPicture = new GUIControl(engine, gameData, GUIControl::KIND_WINDOW, gameData->levelCompleteUpgradeModel,
                                  gameData->upgradeButtonModel, nullptr, nullptr, frameWindow);
    // The upper picture needs the greater depth value: Update fades it out to uncover the lower
    // one, which shows the next frame pair's first half.
    HoldPicture(lowerPicture, LOWER_PICTURE_DEPTH);
    HoldPicture(upperPicture, UPPER_PICTURE_DEPTH);
    textLineWindow = guiManager->CreateGUIWindowFromModel(GUI_WINDOW_SHOWN, TEXT_LINE_POSITION, TEXT_LINE_SIZE, nullptr,
                                                          frameWindow);
    continueControl = MakeButtonControl(engine, gameData, gameData->bigWindowButtonModels[0],
                                        gameData->bigButtonTemplate, frameWindow);
    continueButton = continueControl->GetButton();
    manaBar = new GUIGameLogicProgress(engine, gameData, BAR_SPEED, gameData->levelCompleteManaBackgroundModel,
                                       gameData->levelCompleteManaModel, gameData->levelCompleteManaTextAreaModel,
                                       frameWindow);
    // The list receives plain pointers. The destructor deletes the first four controls by name,
    // while the bar's frame control is reached through manaBar and must not be deleted separately.
    controls.push_back(frameControlOwn);
    controls.push_back(lowerPicture);
    controls.push_back(upperPicture);
    controls.push_back(continueControl);
    controls.push_back(manaBar->GetFrameControl());
    SetTitleKey("LEVEL_COMPLETE_TITLE");
    footerWindow->ClearFlags(GUI_WINDOW_SHOWN);
}

// Takes the parts down in reverse order of creation. This runs before the base class destructors,
// so frameWindow, the parent of these parts, has not yet been torn down by its own class.
GUILevelCompleteWindow::~GUILevelCompleteWindow()
{
    delete manaBar;
    delete continueControl;
    guiManager->DestroyGUIWindow(textLineWindow);
    delete upperPicture;
    delete lowerPicture;
    delete frameControlOwn;
}

// With 120 souls in the stage, 30 souls give 0.25. The test for 0 avoids a division that would put
// NaN into the bar, its speed and the counted numbers.
float GUILevelCompleteWindow::StageShare(uint32_t souls) const
{
    return stageSouls == 0 ? 0.0f : float(souls) / float(stageSouls);
}

// Levels are numbered from 0, so in a stage of 5 levels the last one is level 4.
bool GUILevelCompleteWindow::IsLastOfStage() const
{
    return levels->GetLevelCount(levelPosition.stage) == levelPosition.level + 1;
}

// The order matters: stageSouls, soulsBefore and levelSouls must be set before the StageShare
// calls that place the bar and set its speed.
void GUILevelCompleteWindow::Show(const GameFramework::LevelPosition& position, float levelSeconds)
{
    GUILevelCompleteWindowBase::Show(position, levelSeconds);
    SetOpen(true);
    plateWanted = true;
    closing = false;
    // Each stage owns two neighbouring frames. Stage 3 uses frame 6 below and frame 7 above.
    SetPictureFrame(lowerPicture, 2 * position.stage);
    SetPictureFrame(upperPicture, 2 * position.stage + 1);
    const Level* level = levels->GetLevel(position.stage, position.level);
    // A missing level or a target of 0 or less counts as no souls, which keeps a negative number
    // out of the unsigned arithmetic.
    levelSouls = level && level->soulsTarget > 0 ? uint32_t(level->soulsTarget) : 0;
    stageSouls = uint32_t(std::max(levels->GetStageSouls(position.stage), 0));
    soulsUpTo = uint32_t(std::max(levels->GetSoulsUpTo(position.stage, position.level), 0));
    // The running total includes this level: 50 souls up to here with 20 in the level leave 30
    // before it. The comparison prevents an unsigned wrap if the total is smaller than the level's
    // own figure.
    soulsBefore = soulsUpTo >= levelSouls ? soulsUpTo - levelSouls : 0;
    manaBar->Show(StageShare(soulsBefore));
    // Both the distance to fill and the speed grow with the level's share, so their ratio stays 1
    // / MANA_SPEED for small and large levels alike. A share of 0.25 gives a speed of 0.1125.
    manaBar->speed = StageShare(levelSouls) * MANA_SPEED;
    energyTimer = 0.0f;
    energyPointsCounted = 0;
}

// Clearing closing keeps a later Update from reporting an action for a window that was hidden from
// outside. Points already added to the score are written out here too.
void GUILevelCompleteWindow::Hide()
{
    GUILevelCompleteWindowBase::Hide();
    closing = false;
    SaveBonus();
}

// Cheap to call repeatedly, as CountEnergy does in each frame without new points: the profile is
// written only if points were added since the last save.
void GUILevelCompleteWindow::SaveBonus()
{
    GameFramework::ProfileBase* profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    if (bonusUnsaved && profile)
        profile->Save();
    bonusUnsaved = false;
}

// Clearing closing makes this run once per close. The manager's two flags are reset so that the
// next level's count starts afresh.
void GUILevelCompleteWindow::Report()
{
    closing = false;
    action = IsLastOfStage() ? WindowAction::Upgrade : WindowAction::Map;
    manager->manaCountStarted = false;
    manager->energyCountStarted = false;
    SaveBonus();
}

void GUILevelCompleteWindow::Update()
{
    GUILevelCompleteWindowBase::Update();
    GUIMenuWindow::Update();
    // An invisible frame means either that the window is not in use or that it has faded out after
    // continue. Only the second case has closing set, and it still waits for the background before
    // reporting.
    if (!frameWindow->IsVisible()) {
        if (closing && manager->IsBackgroundFadeDone())
            Report();
        return;
    }
    const bool lastOfStage = IsLastOfStage();
    const float alpha = GetFade();

    // Aiming at the bar's own value holds it still. The real target applies only once the window
    // has fully faded in, so the player sees the count from its start.
    float target = manaBar->GetValue();
    if (alpha + TOLERANCE > 1.0f) {
        manager->manaCountStarted = true;
        target = StageShare(soulsUpTo);
    }
    const float before = manaBar->GetValue();
    manaBar->Update(controlColor, target);
    GameFramework::SoundPlayer* sounds = GUIMenuWindow::soundPlayer;
    const bool manaPlaying = sounds && sounds->GetSoundState(SOUND_CHARGE_MANA) == SoundState::Playing;
    // The charge sound follows the bar's movement in this frame. It is started only when not
    // already playing and stopped once the bar rests.
    if (std::fabs(manaBar->GetValue() - before) > TOLERANCE) {
        if (sounds && !manaPlaying)
            sounds->PlaySound(SOUND_CHARGE_MANA);
    } else if (manaPlaying) {
        sounds->StopSound(SOUND_CHARGE_MANA);
    }

    // A cross-fade driven by the bar: at a value of 0.25 in a fully shown window the upper picture
    // has alpha 0.75, and at a full bar only the lower one remains.
    lowerPicture->GetMainWindow()->SetColor(Color(1.0f, 1.0f, 1.0f, alpha));
    upperPicture->GetMainWindow()->SetColor(Color(1.0f, 1.0f, 1.0f, (1.0f - manaBar->GetValue()) * alpha));

    // The test of closing keeps a second click during the fade-out from starting the fades again.
    if (continueButton && continueButton->clicked && !closing) {
        SetOpen(false);
        if (lastOfStage) {
            manager->UpdateProgress();
            manager->FadeToLayers();
            manager->RequestLayerReveal();
        } else {
            manager->FadeToMenu();
        }
        closing = true;
        closingToLayers = lastOfStage;
        // Skips the rest of both counts. The bar is put at its end, which makes p 1 below, and the
        // large timer leaves capturedEnergy as the only limit on the energy count.
        manaBar->Show(StageShare(soulsUpTo));
        energyTimer = ENERGY_TIMER_END;
    }

    // A level without souls counts as filled.
    const float share = StageShare(levelSouls);
    // Progress through this level alone. With 100 souls in the stage, 30 before the level and 20
    // in it, a bar value of 0.4 gives (0.4 - 0.3) / 0.2 = 0.5.
    const float p = share > 0.0f ? (manaBar->GetValue() - StageShare(soulsBefore)) / share : 1.0f;
    // Each soul is displayed as 10 points, so the example above shows 300 + 100 = 400 out of 1000.
    // TOLERANCE keeps truncation from ending one point short, and the lower bound of 0 keeps a
    // negative float out of the unsigned conversion.
    const uint32_t shown = soulsBefore * 10 + uint32_t(std::max(float(levelSouls) * 10.0f * (p + TOLERANCE), 0.0f));
    const std::u16string manaText =
        textManager->GetText("GAME_LOGIC_MANNA") + u" (" + Decimal(shown) + u" / " + Decimal(stageSouls * 10) + u")";
    if (manaBar->GetTextAreaWindow())
        manaBar->GetTextAreaWindow()->AddText(ALIGN_CENTRED, BODY_FONT, Vector2(0.0f, 0.0f), controlColor, manaText);

    CountEnergy(p);

    continueButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, Vector2(0.0f, 0.0f), controlColor,
                                 lastOfStage ? "LEVEL_COMPLETE_UPGRADE" : "CONTINUE");
}

// Called by Update in each frame in which the frame window is visible, with p as the progress of
// the soul count. In relax mode there is no energy bonus, so no text appears and no points are
// added.
void GUILevelCompleteWindow::CountEnergy(float p)
{
    if (std::fabs(p - 1.0f) < TOLERANCE && !relax) {
        energyTimer += timers->GetFrameTime();
        // Happens once per count, ENERGY_DELAY after the bar has arrived. capturedEnergy is
        // emptied before the flag is raised, so a value left over from an earlier level can't be
        // paid out.
        if (energyTimer >= ENERGY_DELAY && !manager->energyCountStarted) {
            manager->capturedEnergy = 0.0f;
            manager->energyCountStarted = true;
        }
    }
    // The line fades in between 0.5 and 1 second: a timer of 0.75 gives alpha 0.5. When closing,
    // the timer may stand at ENERGY_TIMER_END, so the window's own fade is used instead.
    float a = std::clamp((energyTimer - ENERGY_DELAY) * 2.0f, 0.0f, 1.0f);
    if (!IsOpen())
        a = GetFade();
    const Color colour(1.0f, 1.0f, 1.0f, a);
    uint32_t delta = 0;
    if (!relax) {
        textLineWindow->AddTextByKey(ALIGN_LEFT, BODY_FONT, Vector2(0.0f, 0.0f), colour, "LEVEL_COMPLETE_ENERGY_BONUS");
        // Time sets the pace and capturedEnergy the ceiling. With a maximum bonus of 1000, a timer
        // of 2.5 allows 0.7, or about 700 points, but a captured energy of 0.2 holds the result at
        // 200.
        const float e = std::min(std::max(energyTimer - ENERGY_DELAY, 0.0f) * ENERGY_SPEED, manager->capturedEnergy);
        const uint32_t points = uint32_t(std::max(float(energyBonusMax) * e, 0.0f));
        // Only the growth since the previous frame goes to the score: 350 after 340 adds 10. The
        // comparison avoids an unsigned wrap when the count has dropped.
        delta = points > energyPointsCounted ? points - energyPointsCounted : 0;
        energyPointsCounted = points;
        textLineWindow->AddText(ALIGN_RIGHT, VALUE_FONT, Vector2(0.0f, 0.0f), colour, Decimal(points));
    } else {
        energyPointsCounted = 0;
    }
    GameFramework::SoundPlayer* sounds = GUIMenuWindow::soundPlayer;
    const bool scorePlaying = sounds && sounds->GetSoundState(SOUND_CHARGE_SCORE) == SoundState::Playing;
    GameFramework::ProfileBase* profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    if (delta > 0) {
        if (profile) {
            // The sum is formed in unsigned arithmetic, where passing the maximum is defined to
            // wrap, unlike a signed addition.
            profile->SetScore(int32_t(uint32_t(profile->GetScore()) + delta));
            bonusUnsaved = true;
        }
        if (sounds && !scorePlaying)
            sounds->PlaySound(SOUND_CHARGE_SCORE);
    } else {
        if (scorePlaying)
            sounds->StopSound(SOUND_CHARGE_SCORE);
        // The count has come to rest: the bonus is written now, not on a later
        // save.
        SaveBonus();
    }
}

} // namespace Vorlane
