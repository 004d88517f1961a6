// A headless board for the rule tests: an Engine over the recording Direct3D
// fake, scripted DirectInput and the null sound output, on the manual clock;
// the game's templates made in the test by the forge writers; a board file
// from a text grid, loaded through the level data; then frames in the game's
// order (engine begin, board, items, bonuses, engine end).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/forge/BoardWriter.h"
#include "content/forge/ModelWriter.h"
#include "content/forge/WavWriter.h"
#include "engine/Engine.h"
#include "engine/core/Random.h"
#include "support/TempFolder.h"
#include "support/TestSettings.h"
#include "engine/core/Window.h"
#include "engine/gui/GUIManager.h"
#include "engine/input/Controls.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraManager.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelFlags.h"
#include "engine/scene/ModelManager.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "framework/core/ScoreKeeper.h"
#include "framework/sound/SoundPlayer.h"
#include "game/board/Board.h"
#include "game/data/GameSounds.h"
#include "game/board/Bonus.h"
#include "game/board/Cell.h"
#include "game/board/Item.h"
#include "game/board/ItemManager.h"
#include "game/board/CellSelection.h"
#include "game/board/Shadow.h"
#include "game/logic/Character.h"
#include "game/data/GameData.h"
#include "game/data/GameLogicData.h"
#include "game/screens/level/GUIGameLogicText.h"
#include "game/screens/level/GUIGameLogicTextManager.h"
#include "platform/ddraw/fake/FakeDirectDraw.h"
#include "platform/dinput/DirectInput.h"
#include "platform/dinput/fake/FakeDirectInput.h"
#include "platform/dsound/DirectSoundTesting.h"
#include "platform/win32/Clock.h"

namespace BoardTest {

using namespace KestrelEngine;
using namespace Vorlane;

// The clock turns manual and the fakes are installed before the Engine.
struct Platforms {
    Platforms()
    {
        Platform::UseManualClock(5000ull * 1000000);
        Platform::SetSoundOutputKind(Platform::SoundOutputKind::Null);
    }
    ~Platforms()
    {
        Platform::SetSoundOutputKind(Platform::SoundOutputKind::Sdl);
        Platform::UseRealClock();
    }
    Platform::FakeDirectDraw fake;
    Platform::FakeDirectInput input;
};

class BoardRig : public ::testing::Test {
protected:
    static constexpr float PITCH = 2.0f;

    BoardRig() : inputOverride(&platforms.input) { }

    void SetUp() override
    {
        // The fake clears in software: keep the screen small.
        engine = std::make_unique<Engine>(TestSupport::TestEngineSettings(
            dir, 320, 240, TestSupport::SettingsFiles::InInstallFolder("Board", "board")));
        engine->GetGUIManager()->SetScreenSize(800.0f, 600.0f);
        sounds = std::make_unique<GameFramework::SoundPlayer>(engine.get(), 1.0f, 1.0f);
        dir.WriteFile("data/tick.wav", Forge::BuildWav({}, Forge::PcmBytes(std::vector<int16_t>(20000, 100))));
        for (int32_t id = GameSounds::BAD_SWAP; id <= GameSounds::SWAP; ++id)
            sounds->AddSound(id, "tick.wav", false, 1);
        MakeTemplates();
    }

    void TearDown() override
    {
        board.reset();
        floating.reset();
        character.reset();
        items.reset();
        bonuses.reset();
        level.reset();
        data.reset();
        sounds.reset();
        engine.reset();
    }

    // --- fixtures -----------------------------------------------------------

    Model* Template(const std::string& name, uint32_t frames, const Vector3& min, const Vector3& max)
    {
        const std::string file = "board_test\\" + name + ".mlf";
        dir.WriteFile("data/board_test/" + name + ".mlf",
                      Forge::BuildModelFile(frames > 1 ? Forge::KeyframedBoxModel(min, max, frames, 25.0f)
                                                       : Forge::StaticBoxModel(min, max)));
        Model* model = engine->GetModelManager()->LoadModelUnmanaged(file, nullptr, ModelFlags::COLORED);
        data->AddUnnamedModel(model);
        return model;
    }

    void MakeTemplates()
    {
        data = std::make_unique<GameData>(engine.get(), "en");
        const Vector3 itemMin(-0.6f, -0.6f, 0.0f), itemMax(0.6f, 0.6f, 1.2f);
        data->cellModel = Template("cell", 1, Vector3(-1, -1, -0.5f), Vector3(1, 1, 0.5f));
        data->cellSelectionModel = Template("select", 51, Vector3(-1, -1, 0), Vector3(1, 1, 0.1f));
        data->lockedCellModel = Template("lock", 11, Vector3(-1, -1, 0), Vector3(1, 1, 0.2f));
        data->lockedCellDestructionModel = Template("unlock", 11, Vector3(-1, -1, 0), Vector3(1, 1, 0.2f));
        for (int t = 0; t < GameData::ITEM_TYPES; ++t) {
            data->itemModels.push_back(Template("item" + std::to_string(t), 81, itemMin, itemMax));
            data->itemVanishModels.push_back(Template("vanish" + std::to_string(t), 16, itemMin, itemMax));
        }
        data->shadowModel = Template("shadow", 81, Vector3(-0.5f, -0.5f, 0), Vector3(0.5f, 0.5f, 0.01f));
        data->itemDestructionBonusModel = Template("bonus0", 5, Vector3(-0.3f, -0.3f, 1), Vector3(0.3f, 0.3f, 1.5f));
        data->combinationDestructionBonusModel =
            Template("bonus1", 5, Vector3(-0.3f, -0.3f, 1), Vector3(0.3f, 0.3f, 1.5f));
        data->colorDestructionBonusModel = Template("bonus2", 5, Vector3(-0.3f, -0.3f, 1), Vector3(0.3f, 0.3f, 1.5f));
    }

    // A board from a grid ('o' cell, 'x' locked, '.' hole; top row first),
    // written as a board file and read through the level data.
    void Build(const std::vector<std::string>& grid, int32_t types = 5, uint32_t seed = 7, bool untimed = false,
               uint32_t souls = 100, uint32_t seconds = 600)
    {
        BuildSpec(Forge::BoardFromGrid(grid, PITCH), types, seed, untimed, souls, seconds);
    }

    void BuildSpec(const Forge::BoardSpec& spec, int32_t types = 5, uint32_t seed = 7, bool untimed = false,
                   uint32_t souls = 100, uint32_t seconds = 600)
    {
        LoadLevel(spec);
        MakeBoard(types, seed, untimed, souls, seconds);
    }

    void LoadLevel(const Forge::BoardSpec& spec)
    {
        dir.WriteFile("data/boards/test.vlf", Forge::BuildBoardFile(spec));
        level = std::make_unique<GameLogicData>(engine.get(), "en", nullptr, nullptr);
        level->LoadBoard("test");
    }

    void MakeBoard(int32_t types = 5, uint32_t seed = 7, bool untimed = false, uint32_t souls = 100,
                   uint32_t seconds = 600)
    {
        SetRandomSeed(seed);
        // The level logic's score table.
        const int32_t points[] = {10, 150, 250, 500, 1000};
        for (int32_t id = 0; id < 5; ++id)
            score.RegisterPoints(id, points[id]);
        bonuses = std::make_unique<BonusManager>(engine.get(), data.get());
        items = std::make_unique<ItemManager>(engine.get(), types, data.get(), bonuses.get());
        if (!character)
            character = std::make_unique<Character>(engine.get(), nullptr, nullptr, nullptr, data.get(), nullptr);
        if (!floating)
            floating = std::make_unique<GUIGameLogicTextManager>(engine.get(), nullptr);
        board = std::make_unique<Board>(engine.get(), sounds.get(), data.get(), level.get(), character.get(), &score,
                                        bonuses.get(), items.get(), floating.get(), untimed, souls, seconds);
        // The camera looks straight down on the board's middle.
        const Vector3 centre = board->GetBoardBox().centre;
        Camera* camera = engine->GetCameraManager()->GetDefaultCamera();
        camera->SetPosition(Vector3(centre.x, centre.y, 60.0f));
        Frame();
        Played();
    }

    // Replaces every item by one of the type the grid names (digits, top row
    // first; any other character leaves the cell empty), shown and settled.
    void Arrange(const std::vector<std::string>& types)
    {
        for (Cell* cell : board->GetCells()) {
            items->ReleaseItem(board->GetItem(cell));
            board->SetItem(cell, nullptr);
            const std::string& line = types[types.size() - 1 - static_cast<std::size_t>(cell->GetRow())];
            const char c = static_cast<std::size_t>(cell->GetColumn()) < line.size() ? line[cell->GetColumn()] : ' ';
            if (c < '0' || c > '9')
                continue;
            Item* item = items->GetItem(c - '0');
            item->SetPosition(cell->GetItemPosition());
            if (cell->IsLocked())
                item->SetLockedLook(true);
            item->Appear();
            board->SetItem(cell, item);
        }
        board->FindMoves(); // as in play: the moves of the board as it now stands
        Settle();
    }

    // Replaces the item of a cell by a new one of the type, appearing from now.
    Item* Fresh(Cell* cell, int32_t type)
    {
        Item* item = items->GetItem(type);
        items->ReleaseItem(board->GetItem(cell));
        item->SetPosition(cell->GetItemPosition());
        board->SetItem(cell, item);
        item->Appear();
        return item;
    }

    // The types on the board in the same form (' ' for an empty cell or hole).
    std::vector<std::string> Types() const
    {
        std::vector<std::string> out(board->GetHeight(), std::string(board->GetWidth(), ' '));
        for (const Cell* cell : board->GetCells()) {
            const Item* item = board->GetItem(cell);
            if (item)
                out[board->GetHeight() - 1 - cell->GetRow()][cell->GetColumn()] =
                    static_cast<char>('0' + item->GetType());
        }
        return out;
    }

    // --- frames -------------------------------------------------------------

    // The engine's end of frame without the drawing: the fake clears and
    // draws in software, which would cost far more than the rules. Models
    // advance their animations as the draw pass does, the cameras follow,
    // the queued sounds
    // start and the pressed keys clear.
    void Frame(double seconds = 0.1)
    {
        Platform::AdvanceManualClock(static_cast<uint64_t>(seconds * 1e9 + 0.5));
        engine->BeginFrame();
        if (board)
            board->Update();
        if (items)
            items->Update();
        if (bonuses)
            bonuses->Update();
        engine->GetCameraManager()->Update();
        const ObjectManager<Model>& models = engine->GetModelManager()->GetModels();
        for (std::size_t i = 0; i < models.GetSlotCount(); ++i)
            if (Model* model = models.GetSlot(i))
                model->Update(true);
        if (engine->GetSoundManager())
            engine->GetSoundManager()->Update(true);
        engine->GetControls()->ClearPressedKeys();
    }

    // One whole engine frame, drawing included.
    void DrawnFrame(double seconds = 0.1)
    {
        Platform::AdvanceManualClock(static_cast<uint64_t>(seconds * 1e9 + 0.5));
        engine->BeginFrame();
        if (board)
            board->Update();
        if (items)
            items->Update();
        if (bonuses)
            bonuses->Update();
        engine->EndFrame(0);
        platforms.fake.ClearLog(); // the fake records every device call; nobody here reads them
    }

    // Frames until nothing is pending, moving or appearing.
    bool Settle(int limit = 600)
    {
        for (int k = 0; k < limit; ++k) {
            if (Calm())
                return true;
            Frame();
        }
        return Calm();
    }

    bool Calm() const
    {
        if (!board->GetPendingGroups().empty())
            return false;
        for (const Item* item : board->GetItems())
            if (item &&
                (!item->IsReady() || item->GetState() == ItemState::Moving || item->GetState() == ItemState::Settling))
                return false;
        return true;
    }

    // --- input --------------------------------------------------------------

    void Hover(const Cell* cell)
    {
        const Vector2 gui = board->GetCellScreenPosition(cell);
        Window* window = engine->GetWindow();
        const float x = gui.x / 800.0f * static_cast<float>(window->GetWidth());
        const float y =
            static_cast<float>(window->GetHeight()) - gui.y / 600.0f * static_cast<float>(window->GetHeight());
        engine->GetControls()->SetCursorPosition(Vector2(std::round(x), std::round(y)));
    }
    // The cursor over no cell: the window's corner.
    void HoverNothing() { engine->GetControls()->SetCursorPosition(Vector2(1.0f, 1.0f)); }
    void Mouse(bool down) { platforms.input.mouse.SetButton(0, down); }
    // Press and release over the cell, one frame each.
    void Click(const Cell* cell)
    {
        Hover(cell);
        Mouse(true);
        Frame();
        Mouse(false);
        Frame();
    }

    Cell* At(int32_t column, int32_t row) const { return board->GetCell(column, row); }

    // The board's sound ids started since the last call.
    std::set<int32_t> Played()
    {
        std::set<int32_t> ids;
        for (GameFramework::SoundInstance* instance : sounds->GetSoundInstances()) {
            if (instance->voice->GetState() == SoundState::Playing) {
                ids.insert(instance->soundId);
                instance->voice->Stop();
            }
        }
        return ids;
    }

    // Every item pointer once at most, and each placed item active or waiting.
    ::testing::AssertionResult ItemsConsistent() const
    {
        std::set<const Item*> seen;
        for (const Item* item : board->GetItems()) {
            if (!item)
                continue;
            if (!seen.insert(item).second)
                return ::testing::AssertionFailure() << "an item sits in two cells";
            if (!item->IsAlive() || item->GetState() == ItemState::Destroying)
                return ::testing::AssertionFailure() << "a destroyed item is still placed";
        }
        return ::testing::AssertionSuccess();
    }

    Platforms platforms;
    Platform::ScopedDirectInputOverride inputOverride;
    TempFolder dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<GameFramework::SoundPlayer> sounds;
    std::unique_ptr<GameData> data;
    std::unique_ptr<GameLogicData> level;
    GameFramework::ScoreKeeper score{0};
    std::unique_ptr<BonusManager> bonuses;
    std::unique_ptr<ItemManager> items;
    std::unique_ptr<Character> character;
    std::unique_ptr<GUIGameLogicTextManager> floating;
    std::unique_ptr<Board> board;
};

} // namespace BoardTest
