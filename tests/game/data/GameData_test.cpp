// The game-wide resources: the sample data loads every typed field without a
// warning, and the background list's edge cases (immediate entries, "_none_"
// in any case, a short file, a missing file) behave.
#include "game/data/GameData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/forge/ModelWriter.h"
#include "content/forge/ShaderWriter.h"
#include "engine/core/Error.h"
#include "engine/gui/GUIWindow.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelFlags.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ShaderUser.h"
#include "platform/files/KnownFolders.h"
#include "tests/game/data/GameDataRig.h"

using namespace Vorlane;
using KestrelEngine::Model;
using KestrelEngine::ModelFlags::GROUP_1;
using KestrelEngine::ModelFlags::GROUP_2;
using KestrelEngine::ModelFlags::LIT;

namespace {

TEST(GameDataSample, LoadsEveryResourceWithoutAWarning)
{
    // The executable's folder holds the generated sample data, so this load reads real files
    // instead of ones forged by the test. The rig is declared before the data and is therefore
    // destroyed after it, which keeps the engine alive for as long as the data exists.
    GameDataTest::HeadlessEngine rig(Platform::GetExecutableFolder());
    GameData data(rig.Get(), "en");
    // Construction alone loads nothing: pointers are null and lists are empty until Load runs.
    EXPECT_EQ(data.rootWindow, nullptr);
    EXPECT_TRUE(data.itemModels.empty());
    data.Load();
    // The rig clears the log once its engine is built, so what is collected here are the warnings
    // and errors logged since then. Comparing with an empty string makes a failure print the
    // offending lines.
    EXPECT_EQ(rig.Complaints(), "");

    // Background layers: the five lists run in step.
    ASSERT_FALSE(data.backgroundModels.empty());
    EXPECT_EQ(data.backgroundParticleSystems.size(), data.backgroundModels.size());
    // Two pauses are stored per layer, flat: layer i owns elements 2i and 2i + 1, so layer 1 has
    // elements 2 and 3.
    EXPECT_EQ(data.backgroundPauses.size(), 2 * data.backgroundModels.size());
    EXPECT_EQ(data.backgroundEntryIndices.size(), data.backgroundModels.size());
    EXPECT_EQ(data.backgroundThresholds.size(), data.backgroundModels.size());

    EXPECT_EQ(data.characterModels.size(), 3u);
    EXPECT_EQ(data.characterSheets.size(), 3u);
    EXPECT_EQ(data.borderModels.size(), 4u);
    for (const auto* list : {&data.itemModels, &data.itemVanishModels})
        EXPECT_EQ(list->size(), size_t(GameData::ITEM_TYPES));
    EXPECT_EQ(data.shadowShaders.size(), 5u);
    EXPECT_EQ(data.colorBonusShaders.size(), 5u);
    EXPECT_EQ(data.itemVanishParticleSystems.size(), 5u);
    // Five equal but separate shadow uses.
    EXPECT_NE(data.shadowShaders[0], data.shadowShaders[1]);
    // The line before compares pointers and this one compares contents, so together they show
    // copies and not one shader listed five times.
    EXPECT_TRUE(data.shadowShaders[0]->Equals(*data.shadowShaders[4]));
    // Shadows fade through their opacity image; the colour bonus pictures are opaque.
    EXPECT_TRUE(data.shadowShaders[0]->IsAlphaBlended());
    EXPECT_EQ(data.shadowShaders[0]->GetSourceBlend(), KestrelEngine::BlendFactor::SrcAlpha);
    EXPECT_EQ(data.shadowShaders[0]->GetDestinationBlend(), KestrelEngine::BlendFactor::InvSrcAlpha);
    // Masking leaves just the mipmap bit, so other flags on the stage do not matter to the check.
    EXPECT_EQ(data.shadowShaders[0]->GetStage(0).flags & KestrelEngine::ShaderStage::FLAG_MIPMAP,
              KestrelEngine::ShaderStage::FLAG_MIPMAP);
    EXPECT_FALSE(data.colorBonusShaders[0]->IsAlphaBlended());
    // The colour bonus of type t shows picture t + 1.
    EXPECT_EQ(data.colorBonusShaders[0]->GetStage(0).diffuseName,
              "game_objects\\bonuses\\textures\\bomb_medium_01.jpg");
    EXPECT_EQ(data.colorBonusShaders[4]->GetStage(0).diffuseName,
              "game_objects\\bonuses\\textures\\bomb_medium_05.jpg");
    EXPECT_EQ(data.itemModels[3]->GetName(), "game_objects\\pumpkin\\pumpkin_3.mlf");
    EXPECT_GE(data.itemModels[0]->GetAnimation()->GetFrameCount(), 81u);

    // Vanish models draw after the scene, unlit and blended (a group-1 bit
    // left beside the group-2 one would still draw them with the scene).
    for (Model* model : data.itemVanishModels) {
        // Masking with both group bits and comparing with one of them demands that the first is
        // clear as well as that the second is set.
        EXPECT_EQ(model->GetFlags() & (GROUP_1 | GROUP_2), GROUP_2);
        EXPECT_EQ(model->GetFlags() & LIT, 0u);
        EXPECT_TRUE(model->GetShaderUser()->IsAlphaBlended());
        EXPECT_EQ(model->GetShaderUser()->GetSourceBlend(), KestrelEngine::BlendFactor::SrcAlpha);
        EXPECT_EQ(model->GetShaderUser()->GetDestinationBlend(), KestrelEngine::BlendFactor::InvSrcAlpha);
    }

    // The blended shadow draws after the cells under it and leaves the depth alone.
    EXPECT_EQ(data.shadowModel->GetFlags() & (GROUP_1 | GROUP_2), GROUP_2);
    EXPECT_NE(data.shadowModel->GetFlags() & KestrelEngine::ModelFlags::Z_WRITE_OFF, 0u);
    EXPECT_EQ(data.shadowModel->GetFlags() & LIT, 0u);

    ASSERT_NE(data.rootWindow, nullptr);
    ASSERT_NE(data.inGameWindow, nullptr);
    EXPECT_EQ(data.inGameWindow->GetParent(), data.rootWindow);
    EXPECT_EQ(data.inGameWindow->GetDepth(), 100);

    // A few fields of every group, each its own file.
    const std::vector<const Model*> some = {data.cellModel,
                                            data.cellSelectionModel,
                                            data.lockedCellModel,
                                            data.lockedCellDestructionModel,
                                            data.cellHintModel,
                                            data.shadowModel,
                                            data.colorDestructionBonusModel,
                                            data.speechBubbleModels[3],
                                            data.backgroundTextAreaModel,
                                            data.mainMenuButtonModels[6],
                                            data.mainMenuButtonTemplate.textArea,
                                            data.gameLogicButtons[GameData::CLOSE_BUTTON].selectionArea,
                                            data.verticalScrollBar.decreaseButton,
                                            data.mapPathCheckPointModel,
                                            data.gameLogicHardwareModels[6],
                                            data.levelCompleteManaTextAreaModel};
    // ASSERT stops the test at the first null, because some of these models are dereferenced just
    // below.
    for (const Model* model : some)
        ASSERT_NE(model, nullptr);
    // A non-null pointer would not show that two fields had swapped files, so a button and a
    // scroll bar part are also checked by path.
    EXPECT_EQ(data.gameLogicButtons[GameData::CLOSE_BUTTON].selectionArea->GetName(),
              "ui\\menus\\models\\controls\\button_game_logic_close_selection_area.mlf");
    EXPECT_EQ(data.verticalScrollBar.decreaseButton->GetName(),
              "ui\\menus\\models\\controls\\scroll_v_button_decrease.mlf");
    // The bar fills have two frames: full, then empty.
    EXPECT_EQ(data.gameLogicManaModel->GetAnimation()->GetFrameCount(), 2u);
    for (auto* system : {data.cursorTrailParticleSystem, data.cursorClickParticleSystem, data.layerRevealParticleSystem,
                         data.soulCollectionParticleSystem, data.soulProgressParticleSystem})
        ASSERT_NE(system, nullptr);
    EXPECT_EQ(data.layerRevealParticleSystem->GetName(), "ui\\menus\\particles\\upgrade.psf");
}

// Each test gets a new fixture and so an empty installation folder. A test writes the files it
// wants first and calls Load afterwards; whatever it does not write is missing for that load.
class GameDataListTest : public ::testing::Test {
protected:
    // The text is written as it stands, so a test controls the count, the line ends and any
    // damage. The rig puts the data folder in front of the name and turns the backslashes round.
    void Background(const std::string& text) const { rig.WriteData("ui\\menus\\background\\background.ini", text); }
    // The item models of those types; the game cannot start without them.
    void Items(const std::vector<int>& types = {0, 1, 2, 3, 4}) const
    {
        // A type left out of the list gets neither its model nor its shader file. With {0, 1, 2,
        // 4}, pumpkin_3 is absent altogether.
        for (int n : types) {
            const std::string stem = "game_objects\\pumpkin\\pumpkin_" + std::to_string(n);
            rig.WriteData(stem + ".mlf",
                          Forge::BuildModelFile(Forge::KeyframedBoxModel(KestrelEngine::Vector3(-1, -1, 0),
                                                                         KestrelEngine::Vector3(1, 1, 2), 81, 10)));
            rig.WriteData(stem + ".srf", Forge::BuildShaderFile(Forge::ShaderSpec()));
        }
    }

    // As a fixture member the engine outlives the GameData that each test makes as a local.
    GameDataTest::HeadlessEngine rig;
};

TEST_F(GameDataListTest, ImmediateEntriesAreLeftToTheBackgroundAndNoneIsCaseBlind)
{
    // After a comment line and the count, an entry has six words: model, particle system, two
    // pauses, the immediate flag and the threshold. Moon has flag 1 and is left out; sky and
    // castle have 0 and are kept.
    Background("// layers\r\n3\r\n"
               "sky _none_ 1.5 2.5 0 0\r\n"
               "moon glow 0 0 1 0\r\n"
               "castle _NoNe_ 3 4 0 2\r\n");
    Items();
    GameData data(rig.Get(), "en");
    data.Load();
    ASSERT_EQ(data.backgroundModels.size(), 2u);
    // No background model file is written here, yet each kept entry still has a model named after
    // its first word. Unlike an item model, a missing layer model does not stop the load.
    EXPECT_EQ(data.backgroundModels[0]->GetName(), "ui\\menus\\background\\models\\sky.mlf");
    EXPECT_EQ(data.backgroundModels[1]->GetName(), "ui\\menus\\background\\models\\castle.mlf");
    // An entry without particles still takes a slot, a null one, so the same index means the same
    // layer in each list.
    EXPECT_EQ(data.backgroundParticleSystems, (std::vector<KestrelEngine::ParticleSystem*>{nullptr, nullptr}));
    EXPECT_EQ(data.backgroundPauses, (std::vector<float>{1.5f, 2.5f, 3.0f, 4.0f}));
    // Indices count the entries of the file, left-out ones included: castle is the second layer
    // kept but has index 2, not 1.
    EXPECT_EQ(data.backgroundEntryIndices, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(data.backgroundThresholds, (std::vector<int32_t>{0, 2}));
}

TEST_F(GameDataListTest, AllImmediateLeavesTheListsEmptyAndTheLoadGoesOn)
{
    // The count may also be the very first line, with no comment before it.
    Background("2\r\nsky _none_ 0 0 1 0\r\nmoon glow 0 0 1 0\r\n");
    Items();
    GameData data(rig.Get(), "en");
    data.Load();
    EXPECT_TRUE(data.backgroundModels.empty());
    EXPECT_TRUE(data.backgroundParticleSystems.empty());
    EXPECT_TRUE(data.backgroundPauses.empty());
    // The item models and this particle system are filled by the same Load, so finding them shows
    // that it did not stop at the empty background lists.
    EXPECT_EQ(data.itemModels.size(), 5u);
    EXPECT_NE(data.soulProgressParticleSystem, nullptr);
}

TEST_F(GameDataListTest, AMissingItemModelIsFatalAndNamesTheFile)
{
    // That kind of item would be invisible on the board: no level could be played.
    Background("0");
    Items({0, 1, 2, 4});
    GameData data(rig.Get(), "en");
    // The exception is caught by hand because its text is checked too, which EXPECT_THROW would
    // not do.
    try {
        data.Load();
        FAIL() << "the load went on without an item model";
    } catch (const KestrelEngine::FatalError& error) {
        EXPECT_EQ(error.GetText(), "The item model \"data\\game_objects\\pumpkin\\pumpkin_3.mlf\" is missing");
    }
    // The error is logged as well as thrown, and just once.
    EXPECT_EQ(rig.Count(KestrelEngine::MessageType::Fatal), 1u);
}

TEST_F(GameDataListTest, AListCutShortLoadsTheEntriesItHasAndNoMore)
{
    // A corrupt count must neither hang the start-up nor reserve gigabytes.
    // The third entry lacks its last words: it is not loaded either.
    Background("2000000000\r\nsky _none_ 0 1 0 0\r\ncastle _none_ 3\r\n");
    Items();
    GameData data(rig.Get(), "en");
    data.Load();
    ASSERT_EQ(data.backgroundModels.size(), 1u);
    EXPECT_EQ(data.backgroundEntryIndices, (std::vector<int32_t>{0}));
}

TEST_F(GameDataListTest, AMissingListIsFatal)
{
    // Neither helper is called, so there is no list file at all. That differs from a list with a
    // count of zero, which is accepted.
    GameData data(rig.Get(), "en");
    EXPECT_THROW(data.Load(), KestrelEngine::FatalError);
    EXPECT_EQ(rig.Count(KestrelEngine::MessageType::Fatal), 1u);
}

} // namespace
