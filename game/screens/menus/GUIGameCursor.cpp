/*
 * Registers the pointer shape and runs two particle effects at the cursor point. The constructor
 * needs only the engine; the effects are added later by AttachParticles, so the other methods test
 * for null pointers until then. SetTrailEnabled and SetVisible both write the trail's emitting
 * flag, while Update moves the trail and restarts the burst on a click. Both effects are clones
 * that belong to this object, and its destructor hands them back to the particle manager.
 */
#include "game/screens/menus/GUIGameCursor.h"

#include "engine/core/Config.h"
#include "engine/Engine.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/gui/GUIManager.h"
#include "engine/input/Controls.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelFlags.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleSystemManager.h"
#include "engine/scene/ShaderDescriptor.h"
#include "game/data/GameData.h"

using namespace KestrelEngine;

namespace Vorlane {

namespace {

const char* const CUSTOM_CURSOR_VARIABLE = "ui_custom_cursor";
const char* const CLICK_KEY = "MOUSE1";

// Returns null when the game data has no such effect. Otherwise the caller owns the clone and must
// destroy it through the manager.
ParticleSystem* CloneInFront(ParticleSystemManager* manager, const ParticleSystem* source, bool loop)
{
    if (!source)
        return nullptr;
    ParticleSystem* system = manager->CloneParticleSystem(*source);
    if (Model* model = system->GetModel()) {
        model->SetFlags(ModelFlags::FIXED_DEPTH);
        model->sortDepth = GUIGameCursor::PARTICLE_SORT_DEPTH;
    }
    system->loop = loop;
    system->SetVisible(true);
    return system;
}

} // namespace

GUIGameCursor::GUIGameCursor(Engine* engine)
    : GUIGameCursorBase(engine), particleSystemManager(engine->GetParticleSystemManager()),
      gameControls(engine->GetControls())
{
    // Every run starts with the Windows cursor; the player may switch later.
    config->Set(CUSTOM_CURSOR_VARIABLE, "0");
    customCursorInUse = false;

    ShaderDescriptor shader(0);
    MakeShaderDescriptor(shader, "ui\\cursors\\cursor.jpg", "ui\\cursors\\cursor_alpha.jpg", true);
    GUICursor* cursor = guiManager->CreateCursor(shader, CURSOR_SIZE);
    AddCursor(CURSOR_ID, CURSOR_RESOURCE, cursor);
    SetCursor(CURSOR_ID);
}

GUIGameCursor::~GUIGameCursor()
{
    particleSystemManager->DestroyParticleSystem(trail);
    particleSystemManager->DestroyParticleSystem(clickBurst);
}

void GUIGameCursor::AttachParticles(GameData* gameData)
{
    // One existing clone is enough to turn a second call away, so a clone is not overwritten and
    // lost.
    if (!gameData || trail || clickBurst)
        return;
    trail = CloneInFront(particleSystemManager, gameData->cursorTrailParticleSystem, true);
    clickBurst = CloneInFront(particleSystemManager, gameData->cursorClickParticleSystem, false);
    // SetTrailEnabled may have been called before the trail existed, so the stored setting is
    // applied to the new clone here.
    SetTrailEnabled(trailEnabled);
}

void GUIGameCursor::SetTrailEnabled(bool enabled)
{
    trailEnabled = enabled;
    if (trail)
        trail->emitting = enabled;
}

// Leaves trailEnabled untouched, so showing the cursor again brings back the player's earlier
// trail setting.
void GUIGameCursor::SetVisible(bool visible)
{
    GUIGameCursorBase::SetVisible(visible);
    if (trail)
        trail->emitting = visible && trailEnabled;
}

bool GUIGameCursor::Update()
{
    const Vector2 point = guiManager->GetCursorPosition();
    if (trailEnabled && trail)
        trail->SetPosition(Vector3(point.x + TRAIL_OFFSET_X, point.y + TRAIL_OFFSET_Y, 0.0f));
    // The burst also depends on trailEnabled, so switching the trail off silences both effects.
    if (trailEnabled && clickBurst && gameControls->IsKeyPressed(CLICK_KEY)) {
        clickBurst->SetPosition(Vector3(point.x, point.y, 0.0f));
        // The burst does not loop; going back to time zero restarts it even when the previous one
        // is still running.
        clickBurst->cycleTime = 0.0f;
        clickBurst->emitting = true;
    }
    return GUIGameCursorBase::Update();
}

} // namespace Vorlane
