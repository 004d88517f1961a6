// The base load's resource lists: loops with their counters, named models and
// shaders with their attributes, group prefixes, the language filter, and
// lists that are missing, malformed or nested without end.
#include <string>

#include "engine/core/MessageManager.h"
#include "engine/render/RenderStates.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "engine/scene/ShaderUser.h"
#include "framework/core/DataKeeper.h"
#include "tests/framework/EngineRig.h"

using namespace GameFramework;
using namespace KestrelEngine;

namespace {

// Writes XML resource lists into the temporary install folder, lets a DataKeeper load them on a
// running engine, and compares what ends up in its maps. Load covers the single-list case: write
// the file, register its path, start the load. The tests join the map's keys into one string, so
// the expected text stands in key order and not in the order of the list, and an entry too many
// shows as clearly as a missing one. Failures are looked for in the message log.
class DataKeeperResourcesTest : public FrameworkTest::EngineRig {
protected:
    void SetUp() override
    {
        EngineRig::SetUp();
        StartEngine();
        // Drops the start-up messages, so that Logged can match only what comes after.
        engine->GetMessageManager()->ClearRecords();
    }
    // Writes the list under the install folder and loads a keeper with it.
    void Load(DataKeeper& keeper, const std::string& relative, const std::string& xml)
    {
        // Only the copy used to write the file gets forward slashes; the keeper is given the path
        // with its backslashes.
        std::string host = relative;
        for (char& c : host)
            if (c == '\\')
                c = '/';
        dir.WriteFile(host, xml);
        // The path has to be registered before StartLoad, which works through this list.
        keeper.GetResourceFiles().push_back(relative);
        keeper.StartLoad();
    }
    // Gives null for an unknown key, so a test can assert on it instead of dereferencing the end
    // of the map.
    const Model* ModelOf(const DataKeeper& keeper, const std::string& key) const
    {
        auto found = keeper.GetModels().find(key);
        return found == keeper.GetModels().end() ? nullptr : found->second;
    }
};

// The count is the bound where the counter stops, not a number of passes: start 2 and count 5 give
// 2, 3 and 4, and start 5 with count 5 gives nothing. Without attributes the counter is called i
// and starts at 0. A negative start or count gives no pass. %i2% pads to two digits, hence
// tree_02, while %i% in the file name stays 2.
TEST_F(DataKeeperResourcesTest, LoopsRepeatTheirChildrenWithExpandedCounters)
{
    DataKeeper keeper(engine.get(), "en");
    Load(keeper, "data\\ui\\menus\\res.xml",
         "<loop counter=\"i\" start=\"2\" count=\"5\">\r\n"
         "  <model name=\"tree_%i2%\" file_name=\"trees\\tree_%i%.mlf\" />\r\n"
         "  <loop counter=\"j\" count=\"2\"><model name=\"c%i%_%j%\" /></loop>\r\n"
         "</loop>\r\n"
         "<loop start=\"5\" count=\"5\"><model name=\"never\" /></loop>\r\n"
         "<loop count=\"1\"><model name=\"default_%i%\" /></loop>\r\n"
         "<loop start=\"-3\" count=\"2\"><model name=\"negative_start_%i%\" /></loop>\r\n"
         "<loop count=\"-1\"><model name=\"negative_count_%i%\" /></loop>\r\n");
    std::string keys;
    for (const auto& entry : keeper.GetModels())
        keys += entry.first + " ";
    EXPECT_EQ(keys, "c2_0 c2_1 c3_0 c3_1 c4_0 c4_1 default_0 tree_02 tree_03 tree_04 ");
    ASSERT_NE(ModelOf(keeper, "tree_03"), nullptr);
    // The files do not exist: the boxes carry the path they were loaded from.
    EXPECT_EQ(ModelOf(keeper, "tree_03")->GetName(), "ui\\menus\\trees\\tree_3.mlf");
    // A model without file_name gets a placeholder name, still under the list's own folder without
    // the leading data.
    EXPECT_EQ(ModelOf(keeper, "c2_0")->GetName(), "ui\\menus\\unknown_file_name");
}

// Enclosing elements become the key's prefix, as in menu/icons/star, but the resources root adds
// none. The language must match exactly, so EN is dropped for en, and it is checked on the model
// itself: the ru on the group does not stop kept. A model inside a sound element and one with an
// empty name are left out.
TEST_F(DataKeeperResourcesTest, ModelAttributesGroupPrefixesAndTheLanguageFilter)
{
    DataKeeper keeper(engine.get(), "en");
    Load(keeper, "data\\res.xml",
         "<resources>\r\n"
         "  <model name=\"plain\" file_name=\"a.mlf\" />\r\n"
         "  <model name=\"lit\" file_name=\"a.mlf\" color_verticies=\"1\" animation_speed=\"12.5\" />\r\n"
         "  <menu><icons><model name=\"star\" /></icons></menu>\r\n"
         "  <model name=\"english\" language=\"en\" />\r\n"
         "  <model name=\"russian\" language=\"ru\" />\r\n"
         "  <model name=\"upper\" language=\"EN\" />\r\n"
         "  <group language=\"ru\"><model name=\"kept\" /></group>\r\n"
         "  <sound name=\"noise\"><model name=\"inside\" /></sound>\r\n"
         "  <model name=\"\" />\r\n"
         "</resources>\r\n");
    std::string keys;
    for (const auto& entry : keeper.GetModels())
        keys += entry.first + " ";
    EXPECT_EQ(keys, "english group/kept lit menu/icons/star plain ");
    EXPECT_EQ(ModelOf(keeper, "plain")->GetName(), "a.mlf") << "a list directly in data\\ has no base path";
    EXPECT_EQ(ModelOf(keeper, "plain")->GetFlags() & 0x20u, 0u);
    EXPECT_EQ(ModelOf(keeper, "lit")->GetFlags() & 0x20u, 0x20u);
    EXPECT_FLOAT_EQ(ModelOf(keeper, "lit")->GetAnimation()->speed, 12.5f);
    EXPECT_TRUE(keeper.GetShaderUsers().empty());
}

// The first shader sets its attributes explicitly: net_size "4 2" becomes 4 columns and 2 rows,
// and clamp 0 becomes wrapping. The second shows the fallbacks: an unknown animation type counts
// as none, with a grid of 1 by 1.
TEST_F(DataKeeperResourcesTest, ShadersTakeTheirStageFromTheAttributes)
{
    DataKeeper keeper(engine.get(), "en");
    Load(keeper, "data\\fx\\res.xml",
         "<shader name=\"glow\" diffuse_file_name=\"glow.tga\" opacity_file_name=\"32bit\" clamp=\"0\"\r\n"
         "        animation_type=\"net\" net_size=\"4 2\" frame_count=\"8\" animation_speed=\"12\" />\r\n"
         "<shader name=\"mask\" diffuse_file_name=\"m.tga\" opacity_file_name=\"m_a.tga\"\r\n"
         "        animation_type=\"odd\" />\r\n");
    // Fatal on purpose, since at() below would throw for a missing shader.
    ASSERT_EQ(keeper.GetShaderUsers().size(), 2u);
    const ShaderStage& glow = keeper.GetShaderUsers().at("glow")->GetStage(0);
    EXPECT_EQ(glow.diffuseName, "fx\\glow.tga");
    // "32bit" passed as it stands: the image's own alpha, no opacity file.
    EXPECT_EQ(glow.opacityName, "");
    // Blending is on although no opacity file is named.
    EXPECT_TRUE(keeper.GetShaderUsers().at("glow")->IsAlphaBlended());
    EXPECT_EQ(glow.addressU, TextureAddress::Wrap);
    EXPECT_EQ(glow.animationMode, 1u);
    EXPECT_EQ(glow.columns, 4u);
    EXPECT_EQ(glow.rows, 2u);
    EXPECT_EQ(glow.frameCount, 8u);
    EXPECT_FLOAT_EQ(glow.framesPerSecond, 12.0f);

    const ShaderStage& mask = keeper.GetShaderUsers().at("mask")->GetStage(0);
    EXPECT_EQ(mask.diffuseName, "fx\\m.tga");
    EXPECT_EQ(mask.opacityName, "fx\\m_a.tga");
    EXPECT_EQ(mask.addressU, TextureAddress::Clamp) << "clamped unless told otherwise";
    EXPECT_EQ(mask.animationMode, 0u);
    EXPECT_EQ(mask.columns, 1u);
    EXPECT_EQ(mask.rows, 1u);
}

// Neither the malformed list nor the missing one ends the load: b.xml comes after both, and its
// model is there.
TEST_F(DataKeeperResourcesTest, BadListsAreLoggedAndWhatWasReadStillLoads)
{
    DataKeeper keeper(engine.get(), "en");
    dir.WriteFile("data/a.xml", "<model name=\"first\" />\r\n<model name=\"second\" x='1' x='2' />\r\n");
    dir.WriteFile("data/b.xml", "<model name=\"third\" />");
    // The middle path is never written, which makes it the missing list.
    keeper.GetResourceFiles() = {"data\\a.xml", "data\\missing.xml", "data\\b.xml"};
    keeper.StartLoad();
    EXPECT_TRUE(Logged("XML format error at line 2: code 7"));
    EXPECT_TRUE(Logged("missing.xml"));
    std::string keys;
    for (const auto& entry : keeper.GetModels())
        keys += entry.first + " ";
    EXPECT_EQ(keys, "first second third ") << "second was created before its repeated attribute";
}

// The 5000 elements are opened and never closed, and the model sits beneath them all. The descent
// stops at the limit of 256, so the model is never reached and the failure is a log entry.
TEST_F(DataKeeperResourcesTest, EndlessNestingIsCutOffWithAnError)
{
    std::string xml;
    for (int i = 0; i < 5000; ++i)
        xml += "<g>";
    xml += "<model name=\"deep\" />";
    DataKeeper keeper(engine.get(), "en");
    Load(keeper, "data\\deep.xml", xml);
    EXPECT_TRUE(Logged("nested deeper than 256 levels"));
    EXPECT_TRUE(keeper.GetModels().empty());
}

} // namespace
