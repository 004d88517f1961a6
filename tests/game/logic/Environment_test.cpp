// The level's scene around a headless board: border pieces on every open
// edge, the environment's models and effects with their flags and sort
// depths, the lights, effects that follow their carriers, and a clean
// release of everything.
#include "game/logic/Environment.h"

#include "content/forge/ParticleWriter.h"
#include "engine/render/Light.h"
#include "engine/render/LightManager.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteGroup.h"
#include "tests/game/logic/LevelRig.h"

namespace LevelTest {
namespace {

using Forge::EnvironmentRecordSpec;

// Builds an Environment on a loaded level and board and compares what it adds to the engine with
// what the records ask for. A test writes its model and particle files, calls Build for the board,
// then LoadEnvironment if it has records, then Make. The environment is given raw pointers to the
// board and the level, so both must exist before Make and stay until it is released. Its scene
// models list the border pieces first and the record models after them, and the index arithmetic
// in the tests relies on that.
class EnvironmentTest : public LevelRig {
protected:
    void SetUp() override
    {
        LevelRig::SetUp();
        // One template per direction, named after it, so that a piece's name tells which direction
        // it was made for.
        for (int d = 0; d < 4; ++d)
            data->borderModels.push_back(
                Template("border" + std::to_string(d), 1, Vector3(-1, -1, 0), Vector3(1, 1, 0.2f)));
    }
    void TearDown() override
    {
        // Released ahead of the rig, whose engine, level and board the environment was given.
        environment.reset();
        LevelRig::TearDown();
    }

    void Make()
    {
        // The assignment builds the new environment before it drops an old one, so a test that
        // makes several resets it in between.
        environment = std::make_unique<Environment>(engine.get(), &stageRecord, &levelRecord, data.get(), level.get(),
                                                    board.get());
    }

    void WriteModel(const std::string& name, const Forge::ModelSpec& spec)
    {
        dir.WriteFile("data/environments/test/models/" + name + ".mlf", Forge::BuildModelFile(spec));
    }
    // The box is written for both shapes. In these tests an effect of shape 1 follows its carrier
    // with its box, one of shape 0 with its position.
    void WriteParticles(const std::string& name, int32_t shape)
    {
        ParticleParameters p;
        p.emitterShape = shape;
        p.boxMin = Vector3(-3, -2, -1);
        p.boxMax = Vector3(3, 2, 1);
        dir.WriteFile("data/environments/test/particles/" + name + ".psf", Forge::BuildParticleFile(p));
    }
    // Writes the record file and loads it into the level. The environment is built from what the
    // level holds, so this has to come before Make.
    void LoadEnvironment(const std::vector<EnvironmentRecordSpec>& records)
    {
        dir.WriteFile("data/environments/test/environment.ini", Forge::BuildEnvironmentFile(records));
        level->LoadEnvironment("test");
    }

    std::unique_ptr<Environment> environment;
};

struct BorderCase {
    const char* name;
    std::vector<std::string> grid;
    std::size_t pieces;
};

TEST_F(EnvironmentTest, EveryOpenEdgeGetsItsBorderPieceOnTheCell)
{
    // An edge is open where a cell has no neighbour: the full square has 3 on each of its 4 sides,
    // 12 in all, and the hole adds the 4 edges facing it, which gives 16.
    const BorderCase cases[] = {
        {"single cell", {"o"}, 4},
        {"full square", {"ooo", "ooo", "ooo"}, 12},
        {"square with a hole", {"ooo", "o.o", "ooo"}, 16},
    };
    for (const BorderCase& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.grid);
        Make();
        ASSERT_EQ(environment->GetBorderCount(), c.pieces);
        ASSERT_EQ(environment->GetSceneModels().size(), c.pieces);
        // Pieces are listed cell by cell, with directions 0 to 3 within a cell. k moves on at open
        // edges alone, so a missing piece would shift those after it.
        std::size_t k = 0;
        for (const Cell* cell : board->GetCells()) {
            for (int d = 0; d < 4; ++d) {
                if (board->GetNeighbour(cell, d))
                    continue;
                const Model* piece = environment->GetSceneModels()[k++];
                EXPECT_EQ(piece->GetName(), data->borderModels[d]->GetName());
                EXPECT_TRUE(piece->worldMatrix == cell->GetTransform());
                EXPECT_TRUE(piece->box.worldMatrix == cell->GetTransform());
                EXPECT_TRUE(piece->GetFlags() & ModelFlags::GROUP_2);
                // With neither culling mode set, a border piece is drawn from both sides.
                EXPECT_FALSE(piece->GetFlags() & (ModelFlags::CULL_CLOCKWISE | ModelFlags::CULL_COUNTER_CLOCKWISE));
            }
        }
        // The environment goes first because it was given the board's pointer.
        environment.reset();
        board.reset();
        items.reset();
        bonuses.reset();
    }
}

TEST_F(EnvironmentTest, RecordsBecomeModelsAndEffectsWithTheirFlagsDepthsAndLights)
{
    WriteModel("ground", Forge::StaticBoxModel(Vector3(-50, -50, -2), Vector3(50, 50, -1)));
    WriteModel("tree", Forge::KeyframedBoxModel(Vector3(-1, -1, 0), Vector3(1, 1, 5), 8, 10.0f));
    WriteModel("carrier", Forge::KeyframedBoxModel(Vector3(10, 0, 0), Vector3(12, 2, 2), 8, 10.0f));
    WriteParticles("dust", 1);
    WriteParticles("sparks", 0);
    Build({"ooo", "ooo"});
    // The first flag asks for lighting, the second for the fixed-depth layer. Both spellings of
    // "_none_" mean no effect, while a record that names an effect turns its model into a carrier.
    LoadEnvironment({{"ground", false, true, false, "_none_"},
                     {"ground", true, true, false, "_NONE_"},
                     {"tree", true, false, true, "_none_"},
                     {"carrier", true, false, false, "dust"},
                     {"carrier", true, false, false, "sparks"}});
    // Counted once the level's models are loaded, so that the difference comes from the
    // environment alone.
    const std::size_t modelsBefore = engine->GetModelManager()->GetModels().GetCount();
    LightManager* lights = engine->GetLightManager();
    const std::size_t lightsBefore = lights->GetLiveSlots().size();
    Make();

    const std::vector<Model*>& scene = environment->GetSceneModels();
    // Five records give three scene models, the two grounds and the tree. The carriers are kept in
    // a list of their own.
    ASSERT_EQ(scene.size(), environment->GetBorderCount() + 3);
    const Model* layered0 = scene[environment->GetBorderCount()];
    const Model* layered1 = scene[environment->GetBorderCount() + 1];
    const Model* tree = scene[environment->GetBorderCount() + 2];
    const uint32_t layer = ModelFlags::GROUP_2 | ModelFlags::Z_WRITE_OFF | ModelFlags::FIXED_DEPTH;
    EXPECT_EQ(layered0->GetFlags() & layer, layer);
    EXPECT_FLOAT_EQ(layered0->sortDepth, 100000.0f);
    // The depth drops by 0.01 per record, which keeps the layers in record order. A float near
    // 100000 moves in steps of about 0.008, so a much smaller drop would be lost.
    EXPECT_FLOAT_EQ(layered1->sortDepth, 100000.0f - 0.01f);
    EXPECT_FALSE(layered0->GetFlags() & ModelFlags::LIT);
    // The lit record keeps the flag its loaded model has instead of forcing it on.
    EXPECT_EQ(layered1->GetFlags() & ModelFlags::LIT, level->environmentModels[1]->GetFlags() & ModelFlags::LIT);
    EXPECT_EQ(tree->GetFlags() & layer, 0u);
    ASSERT_NE(tree->GetAnimation(), nullptr);
    EXPECT_TRUE(tree->GetAnimation()->IsPlaying());
    EXPECT_TRUE(tree->GetAnimation()->loop);

    ASSERT_EQ(environment->GetEffects().size(), 2u);
    ASSERT_EQ(environment->GetCarriers().size(), 2u);
    for (std::size_t e = 0; e < 2; ++e) {
        const ParticleSystem* effect = environment->GetEffects()[e];
        EXPECT_TRUE(effect->emitting);
        EXPECT_TRUE(effect->loop);
        EXPECT_EQ(effect->GetModel()->GetFlags() & layer, layer);
        // What counts is the record's index, not the effect's: the carriers are records 3 and 4,
        // which gives drops of 0.03 and 0.04.
        EXPECT_FLOAT_EQ(effect->GetModel()->sortDepth, 100000.0f - static_cast<float>(3 + e) * 0.01f);
        EXPECT_TRUE(environment->GetCarriers()[e]->GetAnimation()->IsPlaying());
    }
    // Borders and the three scene models are drawn; the carriers are not.
    EXPECT_EQ(engine->GetModelManager()->GetModels().GetCount(), modelsBefore + scene.size() + 2);

    // The ambient light and one point light 200 above the board's centre.
    EXPECT_FLOAT_EQ(lights->GetAmbientColor().r, 0.21f);
    EXPECT_FLOAT_EQ(lights->GetAmbientColor().a, 0.21f);
    ASSERT_EQ(environment->GetLights().size(), 1u);
    const Light* light = environment->GetLights()[0];
    const Vector3 centre = board->GetBoardBox().centre;
    EXPECT_TRUE(light->enabled);
    EXPECT_EQ(light->type, LightType::Point);
    EXPECT_NEAR(light->position.x, centre.x, 1e-5f);
    EXPECT_NEAR(light->position.z, centre.z + 200.0f, 1e-5f);
    EXPECT_FLOAT_EQ(light->direction.z, -1.0f);
    EXPECT_FLOAT_EQ(light->attenuation0, 1.1f);
    EXPECT_FLOAT_EQ(light->attenuation1, 0.0f);
    EXPECT_FLOAT_EQ(light->attenuation2, 0.0f);

    environment.reset();
    EXPECT_EQ(engine->GetModelManager()->GetModels().GetCount(), modelsBefore);
    EXPECT_EQ(lights->GetLiveSlots().size(), lightsBefore);
}

TEST_F(EnvironmentTest, EffectsFollowTheirCarriersUnlessHidden)
{
    WriteModel("carrier", Forge::KeyframedBoxModel(Vector3(10, 0, 0), Vector3(12, 2, 2), 8, 10.0f));
    WriteParticles("dust", 1);
    WriteParticles("sparks", 0);
    Build({"oo"});
    LoadEnvironment({{"carrier", true, false, false, "dust"},
                     {"carrier", true, false, false, "sparks"},
                     {"carrier", true, false, false, "sparks"}});
    Make();
    ParticleSystem* box = environment->GetEffects()[0];
    ParticleSystem* point = environment->GetEffects()[1];
    ParticleSystem* hidden = environment->GetEffects()[2];
    hidden->SetVisible(false);
    // Taken before the first move: following shifts the box's centre and must leave its size
    // alone.
    const Vector3 half = box->box.halfExtent;

    Vector3 first;
    for (int k = 0; k < 5; ++k) {
        // Frame moves the carriers on and Update then brings the effects to their centres, so the
        // comparison needs this order.
        Frame();
        environment->Update();
        const Vector3 centre = environment->GetCarriers()[0]->box.centre;
        if (k == 0)
            first = centre;
        EXPECT_NEAR(box->box.centre.x, centre.x, 1e-4f);
        EXPECT_NEAR(box->box.centre.z, centre.z, 1e-4f);
        EXPECT_NEAR(box->box.halfExtent.x, half.x, 1e-4f);
        EXPECT_NEAR(box->box.halfExtent.y, half.y, 1e-4f);
        EXPECT_NEAR(point->position.x, environment->GetCarriers()[1]->box.centre.x, 1e-4f);
        EXPECT_NEAR(point->position.y, environment->GetCarriers()[1]->box.centre.y, 1e-4f);
    }
    // The carrier moved along its key frames, and the hidden effect stayed put.
    EXPECT_GT(environment->GetCarriers()[0]->box.centre.x, first.x + 0.5f);
    // The carrier's box starts between 10 and 12 in x, so an effect that followed it would be well
    // away from 0.
    EXPECT_FLOAT_EQ(hidden->position.x, 0.0f);
}

} // namespace
} // namespace LevelTest
