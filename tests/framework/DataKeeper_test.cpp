// Registering resources by name: duplicates logged and destroyed, generated
// names that follow the map's size, the base load's defaults, counter
// expansion, and everything released with the keeper.
#include "framework/core/DataKeeper.h"

#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleSystemManager.h"
#include "engine/scene/ShaderDescriptor.h"
#include "engine/scene/ShaderManager.h"
#include "engine/scene/SpriteGroup.h"
#include "tests/framework/EngineRig.h"

using namespace GameFramework;
using namespace KestrelEngine;

namespace {

// Registers models, shader users and particle systems with a DataKeeper and checks what it keeps,
// refuses and gives back. Box, System and User each make a new object on the running engine, and
// the Add methods take it over whether they accept it or not, so the tests never free one. Each
// keeper is local to its test and is therefore gone before TearDown destroys the engine it works
// on. The shader manager's user count shows from outside whether uses were returned.
class DataKeeperTest : public FrameworkTest::EngineRig {
protected:
    void SetUp() override
    {
        EngineRig::SetUp();
        StartEngine();
        engine->GetMessageManager()->ClearRecords();
    }
    Model* Box() const
    {
        return engine->GetModelManager()->CreateBoxModelUnmanaged(Vector3(-1, -1, -1), Vector3(1, 1, 1), nullptr,
                                                                  nullptr, 0);
    }
    ParticleSystem* System() const
    {
        return engine->GetParticleSystemManager()->CreateParticleSystemUnmanaged(nullptr);
    }
    ShaderUser* User() const { return engine->GetShaderManager()->CreateShaderUser(ShaderDescriptor(0u)); }
};

TEST_F(DataKeeperTest, DuplicatesAreLoggedAndDestroyedAndTheFirstStays)
{
    DataKeeper keeper(engine.get(), "en");
    // Held so that the map can be shown to keep this very object and not the later one.
    Model* first = Box();
    EXPECT_TRUE(keeper.AddModel("tree", first));
    EXPECT_FALSE(keeper.AddModel("tree", Box()));
    EXPECT_TRUE(Logged("(DataKeeper::AddModel): Model \"tree\" is duplicated"));
    ASSERT_EQ(keeper.GetModels().size(), 1u);
    EXPECT_EQ(keeper.GetModels().at("tree"), first);

    // Two uses are created below but the count may rise by one only, which proves that the refused
    // one was released and not just left out of the map.
    const uint32_t usersBefore = engine->GetShaderManager()->GetUserCount();
    EXPECT_TRUE(keeper.AddShaderUser("glow", User()));
    EXPECT_FALSE(keeper.AddShaderUser("glow", User()));
    EXPECT_TRUE(Logged("(DataKeeper::AddShaderUser): Shader User \"glow\" is duplicated"));
    EXPECT_EQ(engine->GetShaderManager()->GetUserCount(), usersBefore + 1) << "the refused use went back";

    EXPECT_TRUE(keeper.AddParticleSystem("fire", System()));
    EXPECT_FALSE(keeper.AddParticleSystem("fire", System()));
    EXPECT_TRUE(Logged("(DataKeeper::AddParticleSystem): Particle System \"fire\" is duplicated"));
    EXPECT_EQ(keeper.GetParticleSystems().size(), 1u);
}

// A generated name is 123456789 plus the current size of its map. The three systems meet sizes 0,
// 1 and 2; the unnamed model comes second, after "named", and so gets 123456790.
TEST_F(DataKeeperTest, GeneratedNamesFollowTheSizeOfEachMap)
{
    DataKeeper keeper(engine.get(), "en");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(keeper.AddUnnamedParticleSystem(System()));
    std::vector<std::string> names;
    for (const auto& entry : keeper.GetParticleSystems())
        names.push_back(entry.first);
    EXPECT_EQ(names, (std::vector<std::string>{"123456789", "123456790", "123456791"}));

    EXPECT_TRUE(keeper.AddModel("named", Box()));
    EXPECT_TRUE(keeper.AddUnnamedModel(Box()));
    EXPECT_EQ(keeper.GetModels().count("123456790"), 1u) << "named entries count";
    EXPECT_TRUE(keeper.AddUnnamedShaderUser(User()));
    EXPECT_EQ(keeper.GetShaderUsers().count("123456789"), 1u) << "each map counts on its own";

    // Null is refused under a generated name as well as a given one and leaves no entry, so the
    // size stays at 2.
    EXPECT_FALSE(keeper.AddUnnamedModel(nullptr));
    EXPECT_FALSE(keeper.AddModel("none", nullptr));
    EXPECT_EQ(keeper.GetModels().size(), 2u);
    EXPECT_EQ(DataKeeper::GeneratedName(0), "123456789");
}

TEST_F(DataKeeperTest, BaseLoadMakesHiddenDefaultsAndReportsUnreadableResourceLists)
{
    const uint32_t usersBefore = engine->GetShaderManager()->GetUserCount();
    {
        // The inner scope ends the keeper while the engine still runs, so that the user count can
        // be read after its release.
        DataKeeper keeper(engine.get(), "ru");
        EXPECT_EQ(keeper.GetDefaultModel(), nullptr);
        // No such file is written, so the list cannot be read; the load reports it and still makes
        // the defaults.
        keeper.GetResourceFiles().push_back("data\\ui\\menus\\res.xml");
        keeper.StartLoad();
        ASSERT_NE(keeper.GetDefaultShaderUser(), nullptr);
        ASSERT_NE(keeper.GetDefaultModel(), nullptr);
        ASSERT_NE(keeper.GetDefaultSpriteGroup(), nullptr);
        ASSERT_NE(keeper.GetDefaultParticleSystem(), nullptr);
        EXPECT_FALSE(keeper.GetDefaultSpriteGroup()->IsVisible());
        EXPECT_FALSE(keeper.GetDefaultParticleSystem()->IsVisible());
        EXPECT_TRUE(Logged("data\\ui\\menus\\res.xml"));
        keeper.AddUnnamedShaderUser(User());
        // The use added just above accounts for one, so more than one extra means that the base
        // load holds uses of its own.
        EXPECT_GT(engine->GetShaderManager()->GetUserCount(), usersBefore + 1);
    }
    EXPECT_EQ(engine->GetShaderManager()->GetUserCount(), usersBefore) << "the keeper gave every use back";
}

// Needs no engine, because ExpandCounter is called on the class and works on its arguments alone.
TEST(DataKeeperCounters, ExpansionTable)
{
    struct Case {
        const char* text;
        std::vector<std::string> names;
        std::vector<uint32_t> values;
        const char* expected;
    };
    // Names and values pair up by position. A digit after the name is the width: %row3% with 4
    // gives 004, while %col% with 12 stays 12. Repeated counters are replaced at each place; an
    // unknown name or a missing closing percent sign leaves the text as it was.
    const Case cases[] = {
        {"tree_%i2%.mlf", {"i"}, {7}, "tree_07.mlf"},
        {"tree_%i%.mlf", {"i"}, {7}, "tree_7.mlf"},
        {"tree_%i%.mlf", {}, {}, "tree_%i%.mlf"},
        {"a%i%_b%i%", {"i"}, {3}, "a3_b3"},
        {"%row3%x%col%", {"row", "col"}, {4, 12}, "004x12"},
        {"open_%i2", {"i"}, {5}, "open_%i2"},
        {"none", {"i"}, {5}, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DataKeeper::ExpandCounter(c.text, c.names, c.values), c.expected);
    }
}

} // namespace
