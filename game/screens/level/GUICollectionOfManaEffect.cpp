/*
 * Moves one particle emitter along a quadratic curve from a board point to the top edge of the
 * mana bar's fill. Start places the emitter and turns emission on, Update advances it by the frame
 * time, and both Stop and the end of the flight turn emission off without removing particles
 * already in the air. IsFree therefore waits for the finished flag and for a live count of zero
 * before the object counts as reusable.
 */
#include "game/screens/level/GUICollectionOfManaEffect.h"

#include "engine/core/BoundingBox.h"
#include "engine/Engine.h"
#include "engine/core/QuadraticBezier.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Vector3.h"
#include "engine/gui/GUIWindow.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelFlags.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleSystemManager.h"
#include "game/data/GameData.h"
#include "game/screens/level/GUIGameLogicProgress.h"

namespace Vorlane {

using namespace KestrelEngine;

GUICollectionOfManaEffect::GUICollectionOfManaEffect(Engine* engine, GameData* gameData, GUIGameLogicProgress* bar,
                                                     GUIWindow* window)
    : timerManager(engine->GetTimerManager()), particleSystemManager(engine->GetParticleSystemManager()), bar(bar)
{
    if (gameData && gameData->soulCollectionParticleSystem)
        particleSystem = particleSystemManager->CloneParticleSystem(*gameData->soulCollectionParticleSystem);
    // Without a particle system the effect still keeps its timer and flags; IsFree then depends on
    // finished alone.
    if (!particleSystem)
        return;
    // Fixed just in front of the display's window, whatever the particles' depth.
    if (Model* model = particleSystem->GetModel()) {
        model->SetFlags(ModelFlags::FIXED_DEPTH);
        model->sortDepth = (window ? window->GetZ() : GUIWindow::DEFAULT_Z) - 1.0f;
    }
    particleSystem->emitting = false;
    particleSystem->loop = true;
    particleSystem->SetVisible(true);
}

GUICollectionOfManaEffect::~GUICollectionOfManaEffect()
{
    particleSystemManager->DestroyParticleSystem(particleSystem);
}

bool GUICollectionOfManaEffect::IsFree() const
{
    return finished && (!particleSystem || particleSystem->liveCount == 0);
}

void GUICollectionOfManaEffect::Start(const Vector2& point)
{
    startPoint = point;
    time = 0.0f;
    finished = false;
    if (particleSystem) {
        particleSystem->SetPosition(Vector3(point.x, point.y, 0.0f));
        particleSystem->emitting = true;
    }
}

void GUICollectionOfManaEffect::Stop()
{
    finished = true;
    if (particleSystem)
        particleSystem->emitting = false;
}

void GUICollectionOfManaEffect::Update()
{
    if (finished)
        return;
    time += timerManager->GetFrameTime();
    // Clamping makes the last step land exactly on the curve's end: 1.19 s plus a 0.05 s frame
    // gives 1.24, cut to 1.2, so the curve parameter is 1. The position below is still set in this
    // frame.
    if (time > FLIGHT_TIME) {
        time = FLIGHT_TIME;
        if (particleSystem)
            particleSystem->emitting = false;
        finished = true;
    }

    // The middle of the fill's top edge, read every frame so it follows the bar.
    Vector2 end = startPoint;
    if (bar) {
        const BoundingBox& box = bar->GetFillBoundingBox();
        end = Vector2(box.centre.x, box.centre.y + box.halfExtent.y);
    }
    // The control point is tied to the end point, so the bend moves with the bar: an end at (300,
    // 200) puts it at (120, 450).
    const Vector2 control(end.x + CONTROL_X, end.y + CONTROL_Y);
    const Vector2 at = QuadraticBezier(startPoint, control, end, time / FLIGHT_TIME);
    if (particleSystem)
        particleSystem->SetPosition(Vector3(at.x, at.y, 0.0f));
}

} // namespace Vorlane
