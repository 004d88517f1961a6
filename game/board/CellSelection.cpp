/*
 * Shows the selection as markers that run through fade-in, loop and fade-out clips on pooled
 * models. The board's per-frame call to Select drives everything: it ends markers on other cells,
 * updates them all, takes back the models of dead ones and then starts a marker on a newly
 * selected cell. A marker only borrows its model, so several can fade out at once while a new one
 * fades in.
 */
#include "game/board/CellSelection.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelFlags.h"
#include "engine/scene/ModelManager.h"
#include "game/board/BoardModels.h"
#include "game/board/Cell.h"
#include "game/data/GameData.h"

namespace Vorlane {

using namespace KestrelEngine;

namespace {

void StartClip(AnimationControl* animation, int clip, bool loop)
{
    animation->SetAnimation(clip);
    animation->loop = loop;
    animation->currentFrame = 0.0f;
    animation->Play();
}

// The clip's position from 0 at its first frame to 1 at its last.
float ClipProgress(const AnimationControl* animation)
{
    // An unknown clip or one without length counts as finished, which also avoids a division by
    // zero. currentFrame counts from the clip's start: in the fade-out, 40 to 50, frame 2.5 gives
    // 2.5 / 10 = 0.25.
    auto it = animation->GetClips().find(animation->GetCurrentClip());
    if (it == animation->GetClips().end() || it->second.first == it->second.second)
        return 1.0f;
    const float span = static_cast<float>(it->second.second) - static_cast<float>(it->second.first);
    return std::clamp(animation->currentFrame / (span < 0 ? -span : span), 0.0f, 1.0f);
}

} // namespace

CellSelection::CellSelection(Engine*, Cell* cell, Model* model)
    : cell(cell), model(model), animation(model->GetAnimation())
{
    // Invisible at first, because Select creates the marker after its update loop and the first
    // fade value comes with the next call.
    model->SetColor(Color(1, 1, 1, 0));
    model->worldMatrix = cell->GetTransform();
    model->box.SetTransform(model->worldMatrix);
    model->SetFlags(ModelFlags::SHOWN);
    StartClip(animation, SelectionClip::FADE_IN, false);
}

CellSelection::~CellSelection() = default;

void CellSelection::Update()
{
    // A marker finished during its fade-in still plays that clip to the end and then fades out,
    // skipping the loop.
    if (animation->GetCurrentClip() == SelectionClip::FADE_IN && !animation->IsPlaying()) {
        if (active) {
            model->SetColor(Color(1, 1, 1, 1));
            StartClip(animation, SelectionClip::LOOP, true);
        } else {
            StartClip(animation, SelectionClip::FADE_OUT, false);
        }
    }
    if (animation->GetCurrentClip() == SelectionClip::LOOP && !active)
        StartClip(animation, SelectionClip::FADE_OUT, false);
    if (animation->GetCurrentClip() == SelectionClip::FADE_OUT && !animation->IsPlaying()) {
        alive = false;
        model->ClearFlags(ModelFlags::SHOWN);
        return;
    }
    // Read again, since the steps above may have started another clip.
    const int clip = animation->GetCurrentClip();
    if (clip == SelectionClip::FADE_IN)
        model->SetColor(Color(1, 1, 1, ClipProgress(animation)));
    else if (clip == SelectionClip::FADE_OUT)
        model->SetColor(Color(1, 1, 1, 1.0f - ClipProgress(animation)));
}

CellSelectionManager::CellSelectionManager(Engine* engine, GameData* gameData)
    : engine(engine), models(engine->GetModelManager()), gameData(gameData)
{
    for (int k = 0; k < 4; ++k)
        AddPooledModel();
}

CellSelectionManager::~CellSelectionManager()
{
    // The markers go first, as they point at pooled models. The pool lists models in use as well
    // as free ones, so each is destroyed once.
    for (CellSelection* marker : markers)
        delete marker;
    for (Model* model : pool)
        models->DestroyModel(model);
}

void CellSelectionManager::AddPooledModel()
{
    Model* model = CloneTemplate(models, gameData ? gameData->cellSelectionModel : nullptr,
                                 ModelFlags::GROUP_2 | ModelFlags::FIXED_DEPTH);
    model->sortDepth = 0.0f;
    model->ClearFlags(ModelFlags::SHOWN);
    AnimationControl* animation = model->GetAnimation();
    // Neighbouring clips share frames 10 and 40, so each one starts on the pose the last one ended
    // with.
    animation->AddAnimation(SelectionClip::FADE_IN, 0, 10);
    animation->AddAnimation(SelectionClip::LOOP, 10, 40);
    animation->AddAnimation(SelectionClip::FADE_OUT, 40, 50);
    BlendWithAlpha(model);
    pool.push_back(model);
    freeModels.push_back(model);
}

void CellSelectionManager::Select(Cell* cell)
{
    bool found = false;
    // A marker already fading on this cell is neither revived nor counted as found, so reselecting
    // the cell soon starts a second marker beside it. With a null cell every marker is finished.
    for (CellSelection* marker : markers) {
        if (marker->GetCell() == cell && marker->IsActive())
            found = true;
        else if (marker->GetCell() != cell)
            marker->Finish();
        marker->Update();
    }
    // Done before a new marker is made, so that it can take a model freed in this same call.
    for (auto it = markers.begin(); it != markers.end();) {
        if (!(*it)->IsAlive()) {
            freeModels.push_back((*it)->GetModel());
            delete *it;
            it = markers.erase(it);
        } else {
            ++it;
        }
    }
    if (cell && !found) {
        if (freeModels.empty())
            AddPooledModel();
        Model* model = freeModels.back();
        freeModels.pop_back();
        markers.push_back(new CellSelection(engine, cell, model));
    }
}

} // namespace Vorlane
