// A headless level: the board rig's engine, templates and fixtures, plus the
// camera file, the camera variables the game registers, a profile, the
// level record and the level logic that owns the board. Frames run in the
// game's order (engine begin, level logic, cameras and models, sounds).
#pragma once

#include "tests/game/board/BoardRig.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Config.h"
#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraManager.h"
#include "engine/scene/ParticleSystemManager.h"
#include "game/logic/CameraControl.h"
#include "game/logic/Character.h"
#include "game/logic/GameLogic.h"
#include "game/data/LevelManager.h"
#include "game/logic/Profile.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/level/GUIGameLogicTextManager.h"

namespace LevelTest {

using namespace KestrelEngine;
using namespace Vorlane;
using BoardTest::BoardRig;

class LevelRig : public BoardRig {
protected:
    // Camera numbers in world units of the rig's 2-unit cells.
    static constexpr float H0 = 40.0f, S0 = 0.0f, H1 = 30.0f, S1 = 0.0f, R1 = 25.0f;

    void SetUp() override
    {
        BoardRig::SetUp();
        Config* config = engine->GetConfig();
        config->Register("g_camera_type", VariableType::Int, false, true, &cameraType, "1", false);
        config->Register("g_camera_value", VariableType::Float, false, true, &cameraValue, "1", false);
        profiles = std::make_unique<ProfileManager>(engine->GetMessageManager(), engine->GetFileManager(), sounds.get(),
                                                    dir.Win());
        profile = static_cast<Profile*>(profiles->GetOrCreateProfile(u"Tester"));
        profiles->SelectProfile(profile, false);
        levelRecord.stageIndex = 0;
        levelRecord.levelIndex = 1;
        levelRecord.boardName = "test";
        levelRecord.cameraFileName = "test_camera";
        levelRecord.itemTypeCount = 5;
        levelRecord.environmentName = "none";
        levelRecord.soulsTarget = 100;
        levelRecord.timeLimit = 600;
        stageRecord.levelCount = 3;
        WriteCamera("40 0 30 0 25");
    }

    void TearDown() override
    {
        // The logic owns the board and its managers; the board rig only borrowed them.
        if (logic) {
            board.release();
            items.release();
            bonuses.release();
            logic.reset();
        }
        character.reset();
        profiles.reset();
        Config* config = engine->GetConfig();
        config->Unregister("g_camera_type");
        config->Unregister("g_camera_value");
        BoardRig::TearDown();
    }

    void WriteCamera(const std::string& numbers)
    {
        dir.WriteFile("data/boards/test_camera.ini", "// h0 s0 h1 s1 r1\n" + numbers + "\n");
    }

    // A host without figures or bubbles of its own (the rig's game data has
    // none): its speech and praise state still run.
    void MakeCharacter()
    {
        character =
            std::make_unique<Character>(engine.get(), nullptr, profiles.get(), sounds.get(), data.get(), nullptr);
    }

    // The level's board from a grid, then the logic over it. The board rig's
    // helpers (Arrange, Settle, Click) work on the logic's board.
    void StartLevel(const std::vector<std::string>& grid, uint32_t seed = 7)
    {
        LoadLevel(Forge::BoardFromGrid(grid, PITCH));
        SetRandomSeed(seed);
        logic = std::make_unique<GameLogic>(engine.get(), profiles.get(), sounds.get(), data.get(), level.get(),
                                            &stageRecord, &levelRecord, 3, character.get(), [this](GUIWindow* parent) {
                                                return std::make_unique<GUIGameLogicTextManager>(engine.get(), parent);
                                            });
        board.reset(logic->GetBoard());
        items.reset(logic->GetItemManager());
        bonuses.reset(logic->GetBonusManager());
        LogicFrame();
        Played();
    }

    void LogicFrame(double seconds = 0.1)
    {
        Platform::AdvanceManualClock(static_cast<uint64_t>(seconds * 1e9 + 0.5));
        engine->BeginFrame();
        // The game updates the host before the level logic.
        if (character)
            character->Update();
        logic->Update();
        engine->GetCameraManager()->Update();
        engine->GetParticleSystemManager()->Update();
        const ObjectManager<Model>& models = engine->GetModelManager()->GetModels();
        for (std::size_t i = 0; i < models.GetSlotCount(); ++i)
            if (Model* model = models.GetSlot(i))
                model->Update(true);
        if (engine->GetSoundManager())
            engine->GetSoundManager()->Update(true);
        engine->GetControls()->ClearPressedKeys();
    }

    // Frames until the predicate holds or the limit is reached.
    template <typename Predicate>
    bool LogicFramesUntil(Predicate done, int limit = 2000, double seconds = 0.1)
    {
        for (int k = 0; k < limit; ++k) {
            if (done())
                return true;
            LogicFrame(seconds);
        }
        return done();
    }

    // The cursor over a cell as the level's camera shows it (its world turn included).
    void HoverTurned(const Cell* cell)
    {
        Camera* camera = engine->GetCameraManager()->GetDefaultCamera();
        const Vector3 world = camera->GetTransformB() * cell->GetBoundingBox().centre;
        Vector2 pixel;
        engine->GetCameraManager()->WorldToScreen(pixel, camera, world);
        Window* window = engine->GetWindow();
        const float y = static_cast<float>(window->GetHeight()) - pixel.y;
        engine->GetControls()->SetCursorPosition(Vector2(std::round(pixel.x), std::round(y)));
    }

    void ClickTurned(const Cell* cell)
    {
        HoverTurned(cell);
        Mouse(true);
        LogicFrame();
        Mouse(false);
        LogicFrame();
    }

    bool LoggedText(const std::string& fragment) const
    {
        MessageManager* log = engine->GetMessageManager();
        for (unsigned i = 0; i < log->GetRecordCount(); ++i)
            if (log->GetRecord(i).text.find(fragment) != std::string::npos)
                return true;
        return false;
    }

    int32_t cameraType = 1;
    float cameraValue = 1.0f;
    std::unique_ptr<ProfileManager> profiles;
    Profile* profile = nullptr;
    Vorlane::Level levelRecord;
    Vorlane::Stage stageRecord;
    std::unique_ptr<Character> character; // null unless made
    std::unique_ptr<GameLogic> logic;
};

} // namespace LevelTest
