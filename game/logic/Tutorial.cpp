/*
 * Runs at most one tutorial track at a time as a row of numbered steps. Each Update adds the frame
 * time to stepTime and advances the running track; then, if the level is still going and nothing
 * runs, TryStart scans the board and picks the next track whose profile flag is set. The tracks
 * share step, stepTime and one pointer model, and NextStep restarts the clock, so a wait is
 * measured from the start of its step. A track that reaches its end clears its flag and saves the
 * profile; one cut short by the end of the level does neither.
 */
#include "game/logic/Tutorial.h"

#include <algorithm>

#include "engine/core/Color.h"
#include "engine/Engine.h"
#include "engine/core/TimerManager.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelFlags.h"
#include "engine/scene/ModelManager.h"
#include "game/board/Board.h"
#include "game/board/BoardModels.h"
#include "game/board/Bonus.h"
#include "game/board/Cell.h"
#include "game/board/Item.h"
#include "game/logic/CameraControl.h"
#include "game/logic/Character.h"
#include "game/data/GameData.h"
#include "game/data/LevelManager.h"
#include "game/logic/Profile.h"
#include "game/logic/ProfileManager.h"

namespace Vorlane {

using namespace KestrelEngine;

namespace {

// Floats below this count as zero, both for the level's remaining time and for the pointer's faded
// alpha.
constexpr float NO_TIME = 0.0001f;
constexpr uint32_t POINTER_FLAGS_ON = ModelFlags::GROUP_2 | ModelFlags::TWO_PASSES;
constexpr uint32_t POINTER_FLAGS_OFF = ModelFlags::LIT | ModelFlags::SHOWN;

// Indexed by track minus TRACK_LOCKED_ITEM, so the order must follow the Track enum: TRACK_BONUS_1
// is 4, and 4 - 2 = 2 picks the third key.
const char* const CELL_TRACK_KEYS[] = {
    "CHARACTER_TUTORIAL_WEB_ITEM_0",
    "CHARACTER_TUTORIAL_BONUS0_0",
    "CHARACTER_TUTORIAL_BONUS1_0",
    "CHARACTER_TUTORIAL_BONUS2_0",
};

} // namespace

// The current profile is looked up once here; a later change of profile does not reach this
// object.
Tutorial::Tutorial(Engine* engine_, ProfileManager* profileManager_, GameData* gameData_, Character* character_,
                   CameraControl* cameraControl_, Board* board_, const Level* level_)
    : timers(engine_->GetTimerManager()), modelManager(engine_->GetModelManager()),
      profile(profileManager_ ? profileManager_->GetCurrentGameProfile() : nullptr), gameData(gameData_),
      character(character_), cameraControl(cameraControl_), board(board_), level(level_)
{
    pointer = CloneTemplate(modelManager, gameData ? gameData->cellHintModel : nullptr, 0);
    pointer->SetFlags(POINTER_FLAGS_ON);
    // SHOWN is among the cleared flags, so the pointer stays hidden until ShowPointer sets it.
    pointer->ClearFlags(POINTER_FLAGS_OFF);
    BlendWithAlpha(pointer);
    pointerAnimation = pointer->GetAnimation();
    if (pointerAnimation)
        pointerAnimation->loop = true;
}

Tutorial::~Tutorial()
{
    modelManager->DestroyModel(pointer);
}

// TryStart is called only while no track runs, so at most one entry is set and the first hit is
// the answer.
Tutorial::Track Tutorial::GetRunningTrack() const
{
    for (int t = 0; t < TRACK_COUNT; ++t)
        if (running[t])
            return static_cast<Track>(t);
    return TRACK_NONE;
}

Cell* Tutorial::GetTarget(Track track) const
{
    switch (track) {
    case TRACK_LOCKED_ITEM: return lockedTarget;
    case TRACK_BONUS_0:
    case TRACK_BONUS_1:
    case TRACK_BONUS_2: return bonusTargets[track - TRACK_BONUS_0];
    default: return nullptr;
    }
}

// Tracks and flags are numbered differently (TRACK_CAMERA is 1, its flag is 9), hence a table and
// not an offset. The -1 is out of range for the profile, whose GetFlag then returns false and
// whose SetFlag does nothing.
int Tutorial::ProfileFlagOf(Track track)
{
    switch (track) {
    case TRACK_SWAP: return FLAG_TUTORIAL_SWAP;
    case TRACK_CAMERA: return FLAG_TUTORIAL_CAMERA;
    case TRACK_LOCKED_ITEM: return FLAG_TUTORIAL_LOCKED_ITEM;
    case TRACK_BONUS_0: return FLAG_TUTORIAL_BONUS_0;
    case TRACK_BONUS_1: return FLAG_TUTORIAL_BONUS_1;
    case TRACK_BONUS_2: return FLAG_TUTORIAL_BONUS_2;
    default: return -1;
    }
}

void Tutorial::Update()
{
    // Taken before Advance, so a camera track that ends in this very frame is still recognised
    // below.
    const Track track = GetRunningTrack();
    if (track != TRACK_NONE) {
        stepTime += timers->GetFrameTime();
        Advance();
    }

    // A won or lost level drops the running track; its flag stays set.
    if (board->soulsCollected == board->soulsTarget || board->timeLeft < NO_TIME) {
        // The step that normally ends the demonstration will no longer be reached, so it is ended
        // here.
        if (track == TRACK_CAMERA)
            cameraControl->EndCameraDemonstration();
        std::fill(std::begin(running), std::end(running), false);
        return;
    }
    // Asks for the running track again, because Advance may just have ended it; the next one can
    // then start in the same frame.
    if (board->soulsCollected < board->soulsTarget && board->timeLeft > NO_TIME && GetRunningTrack() == TRACK_NONE)
        TryStart();
}

void Tutorial::Advance()
{
    switch (GetRunningTrack()) {
    case TRACK_SWAP: AdvanceSwap(); break;
    case TRACK_CAMERA: AdvanceCamera(); break;
    case TRACK_LOCKED_ITEM:
    case TRACK_BONUS_0:
    case TRACK_BONUS_1:
    case TRACK_BONUS_2: AdvanceCellTrack(GetRunningTrack()); break;
    default: break;
    }
}

// Steps 0 to 3 introduce the swap, 4 and 5 point at the two cells of a possible move, 6 waits for
// a match, and 7 to 13 praise it and finish the talk.
void Tutorial::AdvanceSwap()
{
    // A match made before the tutorial asks for it goes straight to the praise.
    if (step < 6 && board->destroyedThisFrame > 0) {
        // Step 6 is handled by the switch below in this same call, where destroyedThisFrame is
        // still above zero, so the praise starts at once.
        step = 6;
        stepTime = 0.0f;
        HidePointer();
    }
    const uint32_t moves = board->GetMoveCount();
    switch (step) {
    case 0:
        if (stepTime > FIRST_WAIT) {
            Say("CHARACTER_TUTORIAL_MAKE_SWAP_0", 9.0f);
            NextStep();
        }
        break;
    case 2:
    case 10:
        if (stepTime > PAUSE) {
            Say(step == 2 ? "CHARACTER_TUTORIAL_MAKE_SWAP_1" : "CHARACTER_TUTORIAL_MAKE_SWAP_6", 9.0f);
            NextStep();
        }
        break;
    case 1:
    case 3:
    case 9:
    case 11:
        if (SpeechEnded())
            NextStep();
        break;
    case 4:
        if (stepTime > PAUSE) {
            Say("CHARACTER_TUTORIAL_MAKE_SWAP_2", 30.0f);
            // The last move is shown, but only when there are at least two: with three moves it is
            // index 2. With fewer, no pointer appears and step 5 moves on.
            if (moves >= 2)
                ShowPointer(board->GetMoveFirstCell(moves - 1));
            NextStep();
        }
        break;
    case 5:
        SetPointerAlpha(std::min(stepTime, 1.0f));
        // The count is tested again because the board may have changed since step 4; moves is
        // unsigned, so moves - 1 would wrap at zero.
        if (moves < 2) {
            NextStep();
        } else if (const Cell* first = board->GetMoveFirstCell(moves - 1); first && first->IsSelected()) {
            // Once the first cell is selected, the pointer jumps to the move's second cell and
            // fades in again during step 6.
            SetPointerAlpha(0.0f);
            ShowPointer(board->GetMoveSecondCell(moves - 1));
            Say("CHARACTER_TUTORIAL_MAKE_SWAP_3", 30.0f);
            NextStep();
        }
        break;
    case 6:
        SetPointerAlpha(std::min(stepTime, 1.0f));
        if (board->destroyedThisFrame > 0) {
            Say("CHARACTER_TUTORIAL_MAKE_SWAP_4", 9.0f);
            NextStep();
        }
        break;
    case 7:
        // Fades out over one second: 0.25 seconds into the step the alpha is 0.75.
        SetPointerAlpha(std::max(1.0f - stepTime, 0.0f));
        if (SpeechEnded())
            NextStep();
        break;
    case 8:
        if (stepTime > PAUSE) {
            HidePointer();
            Say("CHARACTER_TUTORIAL_MAKE_SWAP_5", 9.0f);
            NextStep();
        }
        break;
    case 12:
        if (stepTime > PAUSE) {
            Say("CHARACTER_TUTORIAL_MAKE_SWAP_7", 4.0f);
            NextStep();
        }
        break;
    case 13:
        if (SpeechEnded())
            EndTrack();
        break;
    default: EndTrack(); break;
    }
}

void Tutorial::AdvanceCamera()
{
    switch (step) {
    case 0:
        if (stepTime > FIRST_WAIT) {
            Say("CHARACTER_TUTORIAL_CAMERA_0", 10.0f);
            NextStep();
        }
        break;
    case 1: {
        // One turn at a radian per second after a two-second pause.
        const float angle = std::max(stepTime - 2.0f, 0.0f);
        // At a stepTime of 5 the angle is 3 radians; the turn is complete after about 8.28
        // seconds.
        if (angle > FULL_TURN) {
            cameraControl->demonstrationAngle = 0.0f;
            NextStep();
        } else {
            cameraControl->demonstrationAngle = angle;
        }
        break;
    }
    case 2:
        if (SpeechEnded())
            NextStep();
        break;
    case 3:
        if (stepTime > PAUSE) {
            Say("CHARACTER_TUTORIAL_CAMERA_1", 10.0f);
            NextStep();
        }
        break;
    case 4:
        if (stepTime > 2.0f)
            NextStep();
        break;
    case 5: {
        // Shown, never stored: the player's saved view is not the tutorial's.
        const int32_t type = cameraControl->GetCameraType();
        // Types 1 and 2 count as three-dimensional, and the opposite kind is demonstrated: type 2
        // switches to 0, type 0 to 1.
        viewWasThreeDimensional = type == 1 || type == 2;
        cameraControl->DemonstrateCameraType(viewWasThreeDimensional ? 0 : 1);
        NextStep();
        break;
    }
    case 6:
        if (stepTime > 4.0f) {
            cameraControl->EndCameraDemonstration();
            NextStep();
        }
        break;
    case 7:
        if (SpeechEnded())
            EndTrack();
        break;
    default: EndTrack(); break;
    }
}

// Shared by the locked item and the bonus tracks: wait, speak with the pointer on the target, fade
// the pointer out, end.
void Tutorial::AdvanceCellTrack(Track track)
{
    Cell* target = GetTarget(track);
    switch (step) {
    case 0:
        if (stepTime > (track == TRACK_LOCKED_ITEM ? FIRST_WAIT : BONUS_WAIT)) {
            // Tested again because the target may have changed during the wait. If it no longer
            // fits, nothing is said or shown, but the later steps still run.
            if (TestTarget(track)) {
                Say(CELL_TRACK_KEYS[track - TRACK_LOCKED_ITEM], 12.0f);
                ShowPointer(target);
            }
            NextStep();
        }
        break;
    case 1:
        SetPointerAlpha(std::min(stepTime, 1.0f));
        // Moves on early when the target stops fitting, so the pointer does not linger on a cell
        // that has changed.
        if (SpeechEnded() || !TestTarget(track))
            NextStep();
        break;
    case 2: {
        const float alpha = std::max(1.0f - stepTime, 0.0f);
        SetPointerAlpha(alpha);
        if (alpha < NO_TIME)
            NextStep();
        break;
    }
    default: EndTrack(); break;
    }
}

// Tells whether the target still holds what its track explains: a lock, or a bonus whose kind
// equals the track's offset, such as kind 1 for TRACK_BONUS_1.
bool Tutorial::TestTarget(Track track) const
{
    const Cell* target = GetTarget(track);
    if (!target)
        return false;
    if (track == TRACK_LOCKED_ITEM)
        return target->IsLocked();
    const Item* item = board->GetItem(target);
    const Bonus* bonus = item ? item->GetBonus() : nullptr;
    return bonus && static_cast<int32_t>(bonus->GetKind()) == track - TRACK_BONUS_0;
}

void Tutorial::TryStart()
{
    // A later match overwrites an earlier one, so the last fitting cell in the board's order
    // becomes the target.
    for (Cell* cell : board->GetCells()) {
        if (cell->IsLocked())
            lockedTarget = cell;
        const Item* item = board->GetItem(cell);
        if (const Bonus* bonus = item ? item->GetBonus() : nullptr) {
            const int32_t kind = static_cast<int32_t>(bonus->GetKind());
            if (kind >= 0 && kind < 3)
                bonusTargets[kind] = cell;
        }
    }
    for (int t = 0; t < TRACK_COUNT; ++t) {
        const Track track = static_cast<Track>(t);
        if (!profile || !profile->GetFlag(ProfileFlagOf(track)))
            continue;
        bool ready = true;
        // The camera track needs a level whose index is not 0, the swap track needs nothing, and
        // the others need a target cell.
        if (track == TRACK_CAMERA)
            ready = level && level->levelIndex != 0;
        else if (track != TRACK_SWAP)
            ready = GetTarget(track) != nullptr;
        if (!ready)
            continue;
        running[t] = true;
        step = 0;
        stepTime = 0.0f;
        if (character)
            character->SetPraiseEnabled(false);
        return;
    }
    // Reached when no track could start, which gives the character its praise back.
    if (character)
        character->SetPraiseEnabled(true);
}

void Tutorial::EndTrack()
{
    // Read before the array is cleared, or it would already be TRACK_NONE and no flag would be
    // reset.
    const Track track = GetRunningTrack();
    std::fill(std::begin(running), std::end(running), false);
    if (track != TRACK_NONE && profile) {
        profile->SetFlag(ProfileFlagOf(track), false);
        profile->Save();
    }
}

void Tutorial::NextStep()
{
    ++step;
    stepTime = 0.0f;
}

void Tutorial::Say(const char* key, float duration)
{
    if (character)
        character->Say(key, 0.0f, duration);
}

// Without a character a speech counts as ended, since steps waiting for it would otherwise never
// pass.
bool Tutorial::SpeechEnded() const
{
    return !character || character->IsSpeechHidden();
}

// Places the pointer on the cell, fully transparent so that the calling track can fade it in. The
// box is moved along with the matrix to keep the two in step. A null cell leaves the pointer as it
// was.
void Tutorial::ShowPointer(const Cell* cell)
{
    if (!cell)
        return;
    pointer->SetFlags(ModelFlags::SHOWN);
    SetPointerAlpha(0.0f);
    pointer->worldMatrix = cell->GetTransform();
    pointer->box.SetTransform(pointer->worldMatrix);
    if (pointerAnimation)
        pointerAnimation->Play();
}

void Tutorial::HidePointer()
{
    pointer->ClearFlags(ModelFlags::SHOWN);
}

void Tutorial::SetPointerAlpha(float alpha)
{
    pointerAlpha = alpha;
    pointer->SetColor(Color(1.0f, 1.0f, 1.0f, alpha));
}

} // namespace Vorlane
