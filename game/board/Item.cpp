/*
 * An item is a small state machine around two models: the main one, and one shown while it
 * vanishes. Requests such as MoveTo, ShowHint and StartDestruction set a state and a clip, and
 * Update advances them frame by frame until the item is idle again or no longer alive.
 * displayPosition is where the item is drawn; position catches up with it when a walk ends. Reset
 * prepares an item for reuse but keeps its models, which the first Appear creates.
 */
#include "game/board/Item.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MathTolerance.h"
#include "engine/Engine.h"
#include "engine/core/Matrix4.h"
#include "engine/core/Random.h"
#include "engine/core/TimerManager.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelFlags.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleSystemManager.h"
#include "game/board/Bonus.h"
#include "game/board/BoardModels.h"
#include "game/data/GameData.h"

namespace Vorlane {

using namespace KestrelEngine;

namespace {

constexpr float PI = 3.14159265f;
constexpr float TWO_PI = 6.2831855f;
constexpr float TURN_RATE = 3.2f;   // a turn ends within 1 / 3.2 s
constexpr float WALK_SPEED = 90.0f; // units per second

void PlayClip(AnimationControl* animation, int32_t clip, float fps, bool loop)
{
    animation->SetAnimation(clip);
    animation->speed = fps;
    animation->loop = loop;
    animation->currentFrame = 0.0f;
    animation->Play();
}

} // namespace

Item::Item(Engine* engine, GameData* gameData, int32_t type)
    : timers(engine->GetTimerManager()), models(engine->GetModelManager()),
      particleSystems(engine->GetParticleSystemManager()), gameData(gameData), type(type)
{
    Reset();
}

Item::~Item()
{
    models->DestroyModel(model);
    models->DestroyModel(destructionModel);
    particleSystems->DestroyParticleSystem(particles);
}

// Also run by the constructor, when there are no models yet. The bonus pointer is dropped without
// destroying the bonus, which BonusManager owns. The item stays busy until its appearance is over.
void Item::Reset()
{
    position = displayPosition = Vector3();
    yaw = targetYaw = turnTime = 0.0f;
    state = ItemState::Idle;
    alive = true;
    active = justAppeared = lockedLook = false;
    selected = false;
    busy = true;
    marked = false;
    idleWait = 0.0f;
    bonus = nullptr;
    if (model)
        model->ClearFlags(ModelFlags::SHOWN);
    // The last destruction left this model faded out, so it is made opaque again.
    if (destructionModel) {
        destructionModel->ClearFlags(ModelFlags::SHOWN);
        destructionModel->SetColor(Color(1, 1, 1, 1));
    }
    if (particles) {
        particles->emitting = false;
        particles->cycleTime = 0.0f;
    }
}

void Item::CreateModels()
{
    // A recycled item keeps its models, so only its first appearance pays for the cloning.
    if (model)
        return;
    model = CloneTemplate(models, gameData ? TypeEntry(gameData->itemModels, type) : nullptr, ModelFlags::LIT);
    destructionModel = CloneTemplate(models, gameData ? TypeEntry(gameData->itemVanishModels, type) : nullptr,
                                     ModelFlags::LIT | ModelFlags::TWO_PASSES);

    // Both models centred on the main model's box in x and y.
    const Vector3 m = model->box.centre;
    // A box centred at (2, 3, 1) is shifted by (-2, -3, 0). The height stays as modelled, and
    // turns then go about the middle of the item.
    const Matrix4 centring = Matrix4::MakeTranslation(Vector3(-m.x, -m.y, 0.0f));
    for (Model* each : {model, destructionModel}) {
        each->worldMatrix = centring * each->worldMatrix;
        each->baseMatrix = each->worldMatrix;
        each->box.SetTransform(each->worldMatrix);
        each->ClearFlags(ModelFlags::SHOWN);
    }

    AnimationControl* main = model->GetAnimation();
    main->AddAnimation(ItemClip::IDLE, 0, 10);
    main->AddAnimation(ItemClip::REFUSAL, 10, 25);
    main->AddAnimation(ItemClip::WALK, 25, 40);
    main->AddAnimation(ItemClip::SELECTED, 55, 70);
    main->AddAnimation(ItemClip::APPEAR, 71, 80);
    // The same frames as SELECTED under their own id. With a shared id UpdateSelectedLook would
    // take a hint for a selection that has ended and cut it short.
    main->AddAnimation(ItemClip::HINT, 55, 70);
    destructionModel->GetAnimation()->AddAnimation(ItemClip::DESTRUCTION, 0, 15);

    // A type without a particle system leaves particles null, so each use checks for it.
    ParticleSystem* source = gameData ? TypeEntry(gameData->itemVanishParticleSystems, type) : nullptr;
    if (source) {
        particles = particleSystems->CloneParticleSystem(*source);
        particles->loop = false;
        particles->emitting = false;
        particles->cycleTime = 0.0f;
        particles->SetVisible(true);
    }
}

void Item::SetBonus(Bonus* value)
{
    bonus = value;
    // An item waiting to appear is not updated; its bonus would be drawn at
    // the origin until then.
    if (bonus)
        bonus->SetTransform(Matrix4::MakeTranslation(active ? displayPosition : position));
}

AnimationControl* Item::GetAnimation() const
{
    return model ? model->GetAnimation() : nullptr;
}

void Item::Appear()
{
    CreateModels();
    model->SetFlags(ModelFlags::SHOWN);
    PlayClip(model->GetAnimation(), ItemClip::APPEAR, 9.0f, false);
    yaw = RandomFloat(0.0f, TWO_PI);
    displayPosition = position;
    state = ItemState::Appearing;
    active = true;
    justAppeared = true;
}

bool Item::IsReady() const
{
    // A recycled item waiting to appear keeps its old clip: it is not ready.
    if (!active || state == ItemState::Appearing || !model)
        return false;
    const int32_t clip = model->GetAnimation()->GetCurrentClip();
    // The clip decides here, not the state: an item still settling after a walk already has its
    // idle clip and counts as ready.
    return clip == ItemClip::IDLE || clip == ItemClip::SELECTED || clip == ItemClip::HINT;
}

void Item::MoveTo(const Vector3& destination)
{
    target = destination;
    if (state == ItemState::Appearing) {
        position = target;
        return;
    }
    // A new target during a walk only redirects it; the facing chosen at the start is kept.
    if (state == ItemState::Moving)
        return;
    if (model) {
        AnimationControl* animation = model->GetAnimation();
        animation->SetAnimation(ItemClip::WALK);
        animation->loop = true;
        // The walk clip is set but held, since UpdateMoving turns the item first. Having this clip
        // already makes IsReady false.
        animation->Stop();
    }
    state = ItemState::Moving;
    turnTime = 0.0f;
    const Vector3 d = target - displayPosition;
    // Faces along the longer axis, with ties going to y. Yaw 0 looks along +y and grows
    // counter-clockwise: (0, 5) gives 0, (-5, 0) gives PI / 2, (0, -5) gives PI and (5, 0) gives 3
    // PI / 2.
    if (std::fabs(d.x) <= std::fabs(d.y))
        targetYaw = d.y <= 0.0f ? PI : 0.0f;
    else
        targetYaw = d.x <= 0.0f ? PI / 2.0f : 4.712389f;
    // Takes the way through zero when it is shorter: from yaw 0.5 to 4.71 is a turn of 4.21, but
    // to 4.71 - 6.28 = -1.57 only 2.07.
    if (std::fabs(yaw - targetYaw + TWO_PI) < std::fabs(yaw - targetYaw))
        targetYaw -= TWO_PI;
}

void Item::PlayRefusal()
{
    if (!IsReady())
        return;
    PlayClip(model->GetAnimation(), ItemClip::REFUSAL, 18.0f, false);
    state = ItemState::Refusing;
}

void Item::ShowHint()
{
    if (!IsReady())
        return;
    PlayClip(model->GetAnimation(), ItemClip::HINT, 20.0f, false);
    state = ItemState::Hinting;
    hintRepeats = 0;
}

void Item::StartDestruction()
{
    if (!model || !model->IsShown()) {
        // Never appeared: nothing to show, recycled at the next manager update.
        alive = false;
        return;
    }
    model->ClearFlags(ModelFlags::SHOWN);
    destructionModel->SetFlags(ModelFlags::SHOWN);
    PlayClip(destructionModel->GetAnimation(), ItemClip::DESTRUCTION, 35.0f, false);
    // An item destroyed in the middle of a walk vanishes where it is drawn, not where it set out.
    position = displayPosition;
    state = ItemState::Destroying;
    if (particles) {
        particles->cycleTime = 0.0f;
        particles->emitting = true;
    }
}

// Leaves the idle clip stopped at the start of a random wait; UpdateIdleLook plays it when the
// wait is over. The short wait, used after appearing, can be as little as 0 s, the other is at
// least 4 s.
void Item::StartIdle(bool shortWait)
{
    if (model) {
        AnimationControl* animation = model->GetAnimation();
        animation->SetAnimation(ItemClip::IDLE);
        animation->speed = 3.5f;
        animation->loop = false;
        animation->Stop();
    }
    idleWait = shortWait ? RandomFloat(0.0f, 14.0f) : RandomFloat(4.0f, 18.0f);
}

void Item::Place(Model* which)
{
    // Read from right to left: base placement, turn, move. Turning after the move would swing the
    // item around the origin, and starting from baseMatrix keeps frames from adding up.
    which->worldMatrix =
        Matrix4::MakeTranslation(displayPosition) * Matrix4::MakeRotationZ(yaw + PI / 2.0f) * which->baseMatrix;
    which->box.SetTransform(which->worldMatrix);
}

void Item::Turn(float dt)
{
    turnTime += dt;
    const float t = std::min(turnTime * TURN_RATE, 1.0f);
    // Blends from the current yaw, not from the starting one, so the turn speeds up. With dt 0.1,
    // t is 0.32, 0.64, 0.96 and 1, and the share left is 0.68, 0.245, 0.01 and 0. At t = 1 the
    // target is met exactly, which ends the turn. turnTime has to be zeroed before each new turn.
    yaw = (1.0f - t) * yaw + t * targetYaw;
}

void Item::Update()
{
    if (!active || !model)
        return;
    const float dt = timers->GetFrameTime();
    justAppeared = false;
    AnimationControl* animation = model->GetAnimation();

    switch (state) {
    case ItemState::Appearing: UpdateAppearing(animation); break;
    case ItemState::Destroying: UpdateDestroying(); break;
    case ItemState::Refusing: UpdateRefusing(animation); break;
    case ItemState::Hinting: UpdateHinting(animation); break;
    case ItemState::Moving: UpdateMoving(animation, dt); break;
    case ItemState::Settling: UpdateSettling(dt); break;
    // An idle item does not move, so its model keeps the matrix of the last Place.
    case ItemState::Idle: break;
    }

    // Runs after the state step, so a selected item whose clip has just become idle starts the
    // selected clip in the same frame, and UpdateIdleLook then leaves it alone.
    UpdateSelectedLook(animation);
    UpdateIdleLook(animation, dt);

    // The main model is no longer placed during destruction, so its box still marks where the item
    // last stood.
    if (particles)
        particles->SetPosition(model->box.centre);
    if (bonus)
        bonus->SetTransform(Matrix4::MakeTranslation(displayPosition));
}

void Item::UpdateAppearing(AnimationControl* animation)
{
    if (!animation->IsPlaying()) {
        state = ItemState::Idle;
        StartIdle(true);
        // The item is released for play unless it has been marked in the meantime.
        busy = marked;
    }
    Place(model);
}

void Item::UpdateDestroying()
{
    AnimationControl* vanish = destructionModel->GetAnimation();
    if (!vanish->IsPlaying()) {
        state = ItemState::Idle;
        alive = false;
        return;
    }
    Place(destructionModel);
    const float f = vanish->currentFrame;
    // Opaque up to frame 7, then gone by frame 14, just before the clip ends at 15: frame 10.5
    // gives 1 - 3.5 / 7 = 0.5.
    const float alpha = std::clamp(1.0f - std::max(f - 7.0f, 0.0f) / 7.0f, 0.0f, 1.0f);
    destructionModel->SetColor(Color(1, 1, 1, alpha));
}

void Item::UpdateRefusing(AnimationControl* animation)
{
    if (!animation->IsPlaying()) {
        state = ItemState::Idle;
        StartIdle(false);
    }
    Place(model);
}

void Item::UpdateHinting(AnimationControl* animation)
{
    if (!animation->IsPlaying()) {
        // Two repeats after the first run, so a hint plays three times.
        if (hintRepeats < 2) {
            animation->currentFrame = 0.0f;
            animation->Play();
            ++hintRepeats;
        } else {
            state = ItemState::Idle;
            StartIdle(false);
        }
    }
    Place(model);
}

// Turns toward the target first, then walks there one step clip at a time;
// at the target it settles with a small random turn.
void Item::UpdateMoving(AnimationControl* animation, float dt)
{
    if (std::fabs(yaw - targetYaw) > MATH_TOLERANCE) {
        Turn(dt);
        Place(model);
        return;
    }
    // The clip is stopped either before the walk has begun or once the target is reached; the
    // distance tells which.
    if (!animation->IsPlaying()) {
        if ((target - displayPosition).Length() > MATH_TOLERANCE) {
            animation->speed = 37.5f;
            animation->currentFrame = 0.0f;
            animation->Play();
        } else {
            yaw = targetYaw;
            state = ItemState::Settling;
            StartIdle(false);
            // Only now does position take the new place; until here it kept the one the walk
            // started from.
            displayPosition = position = target;
            targetYaw = yaw + RandomFloat(0.0f, PI / 2.0f);
            turnTime = 0.0f;
        }
    }
    // The state is checked again because the block above may have just ended the walk.
    if (state == ItemState::Moving && animation->IsPlaying()) {
        const Vector3 old = displayPosition;
        const Vector3 next = old + (target - old).Normalized() * (dt * WALK_SPEED);
        // Prevents overshooting: at dt 0.02 a step is 1.8 units, so with 1 unit left the item
        // lands on the target. Pausing the clip lets the next update begin the settling.
        if (target.IsBetween(old, next)) {
            displayPosition = target;
            animation->Pause();
        } else {
            displayPosition = next;
        }
    }
    Place(model);
}

void Item::UpdateSettling(float dt)
{
    if (std::fabs(yaw - targetYaw) > MATH_TOLERANCE) {
        Turn(dt);
    } else {
        yaw = targetYaw;
        state = ItemState::Idle;
    }
    Place(model);
}

// A selected item loops the selected clip once its idle clip is done, and
// goes back to idle when the selection ends.
void Item::UpdateSelectedLook(AnimationControl* animation)
{
    const int32_t clip = animation->GetCurrentClip();
    if (clip == ItemClip::IDLE && selected && !animation->IsPlaying()) {
        PlayClip(animation, ItemClip::SELECTED, 20.0f, true);
    } else if (clip == ItemClip::SELECTED && !selected) {
        // The current round plays out instead of being cut off, and the idle clip follows once it
        // has stopped.
        animation->loop = false;
        if (!animation->IsPlaying())
            StartIdle(false);
    }
}

// An idle item plays its idle clip again after a random wait.
void Item::UpdateIdleLook(AnimationControl* animation, float dt)
{
    if (animation->GetCurrentClip() != ItemClip::IDLE || lockedLook)
        return;
    idleWait -= dt;
    if (idleWait < 0.0f) {
        // A new wait is drawn even if the clip is still playing, in which case this turn is
        // skipped.
        idleWait = RandomFloat(4.0f, 18.0f);
        if (!animation->IsPlaying()) {
            animation->currentFrame = 0.0f;
            animation->Play();
        }
    }
}

} // namespace Vorlane
