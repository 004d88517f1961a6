// The sample boards seen through their camera files: at both ends of the
// view (top view and three-dimensional view) every cell and the top of every
// item lies on screen, drawn on Mesa with the level's environment around it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "engine/core/Matrix4.h"
#include "engine/core/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraManager.h"
#include "engine/render/Light.h"
#include "engine/render/LightManager.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelManager.h"
#include "game/LookRig.h"
#include "game/data/GameLogicData.h"
#include "game/data/LevelManager.h"

using namespace KestrelEngine;
using Vorlane::GameLogicData;

namespace {

const float ITEM_TOP = 16.0f; // the items' height above a cell's top face, with their hop

struct CameraFile {
    float h0 = 0, s0 = 0, h1 = 0, s1 = 0, r1 = 0;
};

// The board camera's pose at view value t, with the board's pivot moved to
// the origin: eye (r, 0, h), turned by pitch about x after a quarter turn
// about z, the world shifted by s along x.
float PlaceCamera(Camera* camera, const CameraFile& file, float t)
{
    const float r = file.r1 * t;
    const float h = (1 - t) * file.h0 + t * file.h1;
    const float pitch = r == 0 ? 0.0f : std::fabs(r) / std::sqrt(r * r + h * h);
    Quaternion orientation = Quaternion(0, 0, 0, 1) * Quaternion::FromAxisAngle(Vector3(1, 0, 0), pitch) *
                             Quaternion::FromAxisAngle(Vector3(0, 0, 1), 1.5707964f);
    orientation.Normalise();
    camera->SetPosition(Vector3(r, 0, h));
    camera->SetOrientation(orientation);
    camera->SetNear(50.0f);
    camera->SetFar(2000.0f);
    return (1 - t) * file.s0 + t * file.s1;
}

TEST(GameLogicDataLook, EveryBoardFitsTheScreenInBothViews)
{
    LookTest::LookRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.Start(640, 480));
    Engine* engine = rig.engine.get();
    Vorlane::LevelManager levels(engine);
    CameraManager* cameras = engine->GetCameraManager();
    Camera* camera = cameras->GetDefaultCamera();
    const char* keep = std::getenv("KESTREL_KEEP_PICTURES");

    for (uint32_t s = 0; s < levels.GetStageCount(); ++s)
        for (uint32_t l = 0; l < levels.GetStage(s)->levelCount; ++l) {
            const Vorlane::Level* level = levels.GetLevel(s, l);
            GameLogicData data(engine, "en", levels.GetStage(s), level);
            data.Load();
            std::unique_ptr<FileTextual> text(
                engine->GetFileManager()->OpenTextual("data\\boards\\" + level->cameraFileName + ".ini", false));
            CameraFile file;
            file.h0 = text->ReadFloat();
            file.s0 = text->ReadFloat();
            file.h1 = text->ReadFloat();
            file.s1 = text->ReadFloat();
            file.r1 = text->ReadFloat();

            // The pivot: the middle of the cells' boxes (tiles 19 wide, 4 deep).
            Vector3 low(1e9f, 1e9f, -4), high(-1e9f, -1e9f, 0);
            for (const Vorlane::BoardCellRecord* cell : data.cellRecords) {
                const Vector3 p = cell->position + cell->offset;
                low = Vector3(std::fmin(low.x, p.x - 9.5f), std::fmin(low.y, p.y - 9.5f), -4);
                high = Vector3(std::fmax(high.x, p.x + 9.5f), std::fmax(high.y, p.y + 9.5f), 0);
            }
            const Vector3 pivot = (low + high) * 0.5f;
            for (float t : {0.0f, 1.0f}) {
                const float shift = PlaceCamera(camera, file, t);
                cameras->Update();
                for (const Vorlane::BoardCellRecord* cell : data.cellRecords)
                    for (float z : {-4.0f, ITEM_TOP}) {
                        const Vector3 world =
                            cell->position + cell->offset + Vector3(0, 0, z) - pivot + Vector3(shift, 0, 0);
                        Vector2 at;
                        cameras->WorldToScreen(at, camera, world);
                        EXPECT_TRUE(at.x > 0 && at.x < 640 && at.y > 0 && at.y < 480)
                            << level->boardName << " at view " << t << ": cell (" << cell->column << ", " << cell->row
                            << ") is drawn at " << at.x << ", " << at.y;
                    }
            }
            if (!keep || s != levels.GetStageCount() - 1 || l != 0)
                continue;
            // A picture of this board for a person to look at.
            ModelManager* models = engine->GetModelManager();
            LightManager* lights = engine->GetLightManager();
            lights->SetAmbientColor(Color(0.21f, 0.21f, 0.21f, 0.21f));
            Light* light = lights->CreateLight();
            light->type = LightType::Point;
            light->position = Vector3(0, 0, 200) - pivot;
            light->direction = Vector3(0, 0, -1);
            light->attenuation0 = 1.1f;
            light->enabled = true;
            const float shift = PlaceCamera(camera, file, 1.0f);
            const Matrix4 toView = Matrix4::MakeTranslation(Vector3(shift, 0, 0) - pivot);
            for (Model* model : data.environmentModels) {
                Model* copy = models->CloneModel(*model, nullptr, 0);
                copy->worldMatrix = toView;
                copy->box.SetTransform(copy->worldMatrix);
            }
            int n = 0;
            for (const Vorlane::BoardCellRecord* cell : data.cellRecords) {
                const Matrix4 at = toView * Matrix4::MakeTranslation(cell->position + cell->offset);
                Model* tile = models->LoadModel("game_objects\\cell\\cell.mlf", nullptr, 0);
                tile->worldMatrix = at;
                tile->box.SetTransform(at);
                Model* item =
                    models->LoadModel("game_objects\\pumpkin\\pumpkin_" + std::to_string(n++ % 5) + ".mlf", nullptr, 0);
                item->worldMatrix = at;
                item->box.SetTransform(at);
            }
            rig.Frames(3, 0);
            rig.Capture("board");
        }
    EXPECT_EQ(rig.Complaints(), "");
}

} // namespace
