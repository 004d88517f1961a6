// Shader descriptors: the constructors' flag and "32bit" rules, sharing by
// Equals, the stage limit, and "KESRF" files read back from the forge writer.
#include "engine/scene/ShaderDescriptor.h"

#include <gtest/gtest.h>

#include <memory>

#include "content/forge/ShaderWriter.h"
#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "support/TempFolder.h"

using namespace KestrelEngine;

namespace {

// Four ways of building a descriptor are compared here: the two-names form, the form with
// animation values, and the two Make functions that fill a default-constructed object. They treat
// a "32bit" opacity name differently, so a change to one form must not be carried over to the
// others unchecked.
TEST(ShaderDescriptorTest, ConstructorsSetFlagsBlendingAndStages)
{
    // An empty diffuse name adds no stage, even with an opacity name given. "x.tga" is therefore
    // dropped, and the hash, a sum over stage names, stays 0.
    const ShaderDescriptor none(false, "", "x.tga", false);
    EXPECT_EQ(none.GetStageCount(), 0u);
    EXPECT_EQ(none.GetHash(), 0u);

    // This form recognises "32bit" in upper case too and stores an empty opacity name for it. The
    // diffuse name is kept in lower case, which lets names that differ in case alone share a
    // shader.
    const ShaderDescriptor bit32(true, 0, 1, 1, 1, 0.0f, "Stone.JPG", "32BIT", true);
    EXPECT_EQ(bit32.GetFlags(), 1u);
    EXPECT_EQ(bit32.GetSourceBlend(), BlendFactor::SrcAlpha);
    EXPECT_EQ(bit32.GetDestinationBlend(), BlendFactor::InvSrcAlpha);
    ASSERT_EQ(bit32.GetStageCount(), 1u);
    EXPECT_EQ(bit32.GetStage(0).diffuseName, "stone.jpg");
    EXPECT_EQ(bit32.GetStage(0).opacityName, "");
    EXPECT_EQ(bit32.GetStage(0).flags, 1u);
    EXPECT_EQ(bit32.GetStage(0).addressU, TextureAddress::Clamp);
    EXPECT_EQ(bit32.GetStage(0).frameCount, 0u); // mode 0 keeps no frame count

    // The two-names form only drops an exact "32bit".
    const ShaderDescriptor upper(false, "a.jpg", "32BIT", false);
    // The name survives as "32bit", in lower case, so the test for the marker must look at the
    // text as it was passed in, before lowering. Lowering first would make "32BIT" match and
    // vanish.
    EXPECT_EQ(upper.GetStage(0).opacityName, "32bit");
    EXPECT_EQ(upper.GetStage(0).addressV, TextureAddress::Wrap);

    // Without a mode argument the stage is a still image: mode 0 and no frame count, the same
    // result as mode 0 gives above.
    ShaderDescriptor plain;
    MakeShaderDescriptor(plain, "a.jpg", "", false);
    EXPECT_EQ(plain.GetStage(0).animationMode, 0u);
    EXPECT_EQ(plain.GetStage(0).frameCount, 0u);
    EXPECT_EQ(plain.GetFlags(), 0u);

    ShaderDescriptor sheet;
    // No frame count is passed for a sheet. It follows from the grid: 8 columns * 4 rows = 32
    // frames.
    MakeSpriteShaderDescriptor(sheet, 8, 4, "fx.tga", "fx_32bit_a.tga", true);
    EXPECT_EQ(sheet.GetStage(0).animationMode, 1u);
    EXPECT_EQ(sheet.GetStage(0).frameCount, 32u);
    EXPECT_EQ(sheet.GetStage(0).opacityName, ""); // contains "32bit"
    EXPECT_TRUE(sheet.IsAlphaBlended());
}

TEST(ShaderDescriptorTest, HashSumsSignedNameBytes)
{
    // The byte E9 is 233 unsigned but -23 as a signed char. The sum over both names is 97 + 98 -
    // 23 = 172; with unsigned bytes it would be 428. The explicit length makes the string exactly
    // one byte long.
    const ShaderDescriptor d(false, "ab", std::string("\xE9", 1), false);
    EXPECT_EQ(d.GetHash(), static_cast<uint32_t>('a' + 'b' - 23));
}

// Equality decides whether two users may share one loaded shader, so it covers what determines the
// textures, plus the descriptor flags above bit 0. Whatever each user applies for itself is left
// out.
TEST(ShaderDescriptorTest, EqualsIgnoresPerUseFieldsOnly)
{
    const ShaderDescriptor base(false, 0, 1, 1, 1, 0.0f, "fire00.jpg", "", false);
    struct Case {
        const char* what;
        ShaderDescriptor other;
        bool equal;
    };
    // Colour, blend factor and flag bit 0 all change at once, and the descriptor still has to
    // count as equal.
    ShaderDescriptor colours = base;
    colours.SetDiffuseColor(Color(1, 0, 0, 1));
    colours.SetBlendFactor(0, BlendFactor::One);
    colours.SetFlags(1);
    ShaderDescriptor address = base;
    address.GetStage(0).addressU = TextureAddress::Clamp;
    // Flag value 2 is compared while value 1, set on the colours copy, is not. Only the lowest bit
    // is shown to be ignored.
    ShaderDescriptor otherFlags = base;
    otherFlags.SetFlags(2);
    // A sprite sheet matches a still image of the same name because both need one texture,
    // whatever the grid. A numbered sequence loads a texture for each frame, so there a count of 8
    // makes a different shader.
    const Case cases[] = {
        {"blending, colours", colours, true},
        {"addressing", address, true},
        {"mip bit, clamp", ShaderDescriptor(true, 0, 1, 1, 1, 0.0f, "fire00.jpg", "", true), true},
        {"sprite grid vs none", ShaderDescriptor(false, 1, 4, 4, 16, 5.0f, "fire00.jpg", "", false), true},
        {"numbered, other count", ShaderDescriptor(false, 2, 1, 1, 8, 5.0f, "fire00.jpg", "", false), false},
        {"other name", ShaderDescriptor(false, 0, 1, 1, 1, 0.0f, "fire01.jpg", "", false), false},
        {"other descriptor flag", otherFlags, false},
    };
    for (const Case& c : cases) {
        // Both directions are checked, since the outcome must not depend on which descriptor was
        // created first.
        EXPECT_EQ(base.Equals(c.other), c.equal) << c.what;
        EXPECT_EQ(c.other.Equals(base), c.equal) << c.what;
    }
    // With the count fixed at 16, a change of mode from 2 to 4 still breaks equality, while speed,
    // the leading flag and the clamp argument do not.
    const ShaderDescriptor n16(false, 2, 1, 1, 16, 5.0f, "fire00.jpg", "", false);
    EXPECT_TRUE(n16.Equals(ShaderDescriptor(false, 4, 1, 1, 16, 9.0f, "fire00.jpg", "", false)) == false);
    EXPECT_TRUE(n16.Equals(ShaderDescriptor(true, 2, 1, 1, 16, 9.0f, "fire00.jpg", "", true)));
}

// Two stages are the limit. The third call must throw before it changes anything, so the count
// afterwards is still 2 and the first two stages stay usable.
TEST(ShaderDescriptorTest, ThirdStageIsFatal)
{
    ShaderDescriptor d;
    d.AddSimpleStage(0, "a.jpg", "", TextureAddress::Wrap);
    d.AddSimpleStage(0, "b.jpg", "", TextureAddress::Wrap);
    try {
        d.AddSimpleStage(0, "c.jpg", "", TextureAddress::Wrap);
        FAIL() << "no error";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.GetText(), "Shader Stages: buffer is overflowed");
    }
    EXPECT_EQ(d.GetStageCount(), 2u);
}

// Descriptors are read here from real files in a temporary folder. The file manager is given the
// log's address, so it is declared after the log and is destroyed before it.
class ShaderFileTest : public ::testing::Test {
protected:
    void SetUp() override { files = std::make_unique<FileManager>(&log, dir.Win(), "Data"); }
    void Write(std::string name, const std::vector<uint8_t>& bytes)
    {
        // Tests name files with backslashes as the engine does, while the folder helper gets
        // forward slashes. The name is taken by value, so the caller's string keeps its form.
        for (char& c : name)
            if (c == '\\')
                c = '/';
        dir.WriteFile("data/" + name, bytes);
    }
    // Turns the outcome of a read into text that a table can compare: empty for success, the
    // message for an Error, and the message with a "fatal: " prefix for a FatalError.
    std::string ReadError(const std::string& name)
    {
        try {
            // The object is built just for the exception its constructor may throw and is gone
            // again at the end of the block.
            ShaderDescriptor d(&log, files.get(), name);
        } catch (const FatalError& e) {
            return "fatal: " + e.GetText();
        } catch (const Error& e) {
            return e.GetText();
        }
        return "";
    }

    TempFolder dir;
    MessageManager log{"T", false, false, "", ""};
    std::unique_ptr<FileManager> files;
};

TEST_F(ShaderFileTest, RoundTripOfEveryStageKind)
{
    // The two stages cover both animated kinds, and most values differ from a plain default, so a
    // field read from the wrong offset shows up as a wrong number.
    Forge::ShaderSpec spec;
    spec.flags = 1;
    spec.diffuse[0] = 0.25f;
    spec.emissive[2] = 0.5f;
    spec.power = 7;
    spec.specularIntensity = 2;
    spec.sourceBlend = 4;
    spec.destinationBlend = 1;
    Forge::ShaderStageSpec sheet;
    sheet.flags = 3;
    sheet.animationMode = 1;
    sheet.frameCount = 32;
    sheet.framesPerSecond = 12;
    sheet.columns = 8;
    sheet.rows = 4;
    sheet.diffuseName = "Sheet.TGA";
    // Address value 0 in the file reads back as Clamp below. The V address is left at the writer's
    // default, which reads back as Wrap.
    sheet.addressU = 0;
    sheet.scaleU = 2;
    sheet.offsetV = 0.5f;
    Forge::ShaderStageSpec numbered;
    numbered.animationMode = 2;
    numbered.frameCount = 16;
    numbered.framesPerSecond = 10;
    numbered.diffuseName = "fire00.jpg";
    numbered.opacityName = "mask.tga";
    spec.stages = {sheet, numbered};
    // A record's size depends on its kind and its names. "Sheet.TGA" takes 9 characters and a
    // terminator, and the empty opacity name takes its terminator alone: 24 + 10 + 1 + 24 = 59
    // bytes.
    EXPECT_EQ(Forge::ShaderStageRecordSize(sheet), 24u + 10 + 1 + 24);
    // "fire00.jpg" takes 11 bytes and "mask.tga" 9, terminators included, which gives 60. The
    // leading part is 16 bytes here against 24 for the sheet and 8 for a still stage.
    EXPECT_EQ(Forge::ShaderStageRecordSize(numbered), 16u + 11 + 9 + 24);
    Forge::ShaderStageSpec still;
    EXPECT_EQ(Forge::ShaderStageRecordSize(still), 8u + 2 + 24);

    const std::vector<uint8_t> bytes = Forge::BuildShaderFile(spec);
    // The part outside the stage records is 101 bytes, so this file has 101 + 59 + 60 = 220.
    EXPECT_EQ(bytes.size(), 101u + Forge::ShaderStageRecordSize(sheet) + Forge::ShaderStageRecordSize(numbered));
    Write("fx\\glow.srf", bytes);

    const ShaderDescriptor d(&log, files.get(), "fx\\glow.srf");
    EXPECT_EQ(d.GetFlags(), 1u);
    EXPECT_FLOAT_EQ(d.GetDiffuseColor().r, 0.25f);
    EXPECT_FLOAT_EQ(d.GetEmissiveColor().b, 0.5f);
    EXPECT_FLOAT_EQ(d.GetPower(), 7);
    EXPECT_FLOAT_EQ(d.GetSpecularIntensity(), 2);
    EXPECT_EQ(d.GetDestinationBlend(), BlendFactor::One);
    ASSERT_EQ(d.GetStageCount(), 2u);
    const ShaderStage& s0 = d.GetStage(0);
    EXPECT_EQ(s0.flags, 3u);
    EXPECT_EQ(s0.columns, 8u);
    EXPECT_EQ(s0.rows, 4u);
    EXPECT_EQ(s0.frameCount, 32u);
    EXPECT_FLOAT_EQ(s0.framesPerSecond, 12);
    // Two rules act on one name: it is lowered, and as it has no folder it gets the folder of the
    // shader file in front.
    EXPECT_EQ(s0.diffuseName, "fx\\sheet.tga");
    EXPECT_EQ(s0.addressU, TextureAddress::Clamp);
    EXPECT_EQ(s0.addressV, TextureAddress::Wrap);
    EXPECT_FLOAT_EQ(s0.scaleU, 2);
    EXPECT_FLOAT_EQ(s0.offsetV, 0.5f);
    const ShaderStage& s1 = d.GetStage(1);
    EXPECT_EQ(s1.animationMode, 2u);
    EXPECT_EQ(s1.frameCount, 16u);
    EXPECT_EQ(s1.diffuseName, "fx\\fire00.jpg");
    EXPECT_EQ(s1.opacityName, "fx\\mask.tga");
    // A numbered stage has no grid, and its column count reads back as 1, not 0.
    EXPECT_EQ(s1.columns, 1u);
}

// A stage name without any backslash is taken relative to the shader file's folder. One backslash
// anywhere, even a leading one, leaves the name as written apart from its case.
TEST_F(ShaderFileTest, DirectoryRuleForStageNames)
{
    const struct {
        const char* file;
        const char* name;
        const char* stored;
    } cases[] = {
        {"m\\a.srf", "Tex.jpg", "m\\tex.jpg"},
        {"m\\a.srf", "other\\tex.jpg", "other\\tex.jpg"},
        {"m\\a.srf", "\\root.jpg", "\\root.jpg"},
        // Without a folder of its own the name stays as it is.
        {"a.srf", "tex.jpg", "tex.jpg"},
    };
    for (const auto& c : cases) {
        // The first three cases write the same path again, so the constructor has to read the file
        // afresh for each of them.
        Write(c.file, Forge::BuildShaderFile(Forge::SimpleShader(c.name)));
        const ShaderDescriptor d(&log, files.get(), c.file);
        ASSERT_EQ(d.GetStageCount(), 1u);
        EXPECT_EQ(d.GetStage(0).diffuseName, c.stored) << c.file << " " << c.name;
    }
}

TEST_F(ShaderFileTest, AnimatedStageWithoutFramesReadsOneFrame)
{
    Forge::ShaderSpec spec = Forge::SimpleShader("sheet.tga");
    // Zero frames, columns and rows are all raised to 1 on reading. The grid sizes later divide
    // the texture coordinates, so a zero kept here would become a division by zero in the frame
    // animation.
    spec.stages[0].animationMode = 1;
    spec.stages[0].frameCount = 0;
    spec.stages[0].columns = 0;
    spec.stages[0].rows = 0;
    Write("z.srf", Forge::BuildShaderFile(spec));
    const ShaderDescriptor d(&log, files.get(), "z.srf");
    EXPECT_EQ(d.GetStage(0).frameCount, 1u);
    EXPECT_EQ(d.GetStage(0).columns, 1u);
    EXPECT_EQ(d.GetStage(0).rows, 1u);
}

// Each broken file is the good one with a single thing changed, so the expected text can be tied
// to that one check.
TEST_F(ShaderFileTest, BadFilesRaiseErrorWithTheirText)
{
    const std::vector<uint8_t> good = Forge::BuildShaderFile(Forge::SimpleShader("a.jpg"));
    Forge::SceneFileOptions longer;
    // The length stored in the file becomes one more than its real size, while the content stays
    // intact.
    longer.lengthDelta = 1;
    Forge::SceneFileOptions magic;
    magic.magic = "KESRX";
    Forge::ShaderSpec v210 = Forge::SimpleShader("a.jpg");
    v210.version = 210;
    Forge::ShaderSpec shortName = Forge::SimpleShader("f0.jpg");
    shortName.stages[0].animationMode = 2;
    shortName.stages[0].frameCount = 100; // three digits do not fit "f0"
    Forge::ShaderSpec three = Forge::SimpleShader("a.jpg");
    three.stages.resize(3, three.stages[0]);
    std::vector<uint8_t> truncated = good;
    // Three bytes are cut from the end and the stored length is then corrected to match. The
    // length check passes, and the failure has to come from reading past the end. Patching the
    // first byte alone is enough while the file is shorter than 256 bytes.
    truncated.resize(good.size() - 3);
    truncated[0] = static_cast<uint8_t>(truncated.size());

    const std::string format = "Incorrect \"s.srf\" file format";
    // An empty error text in the table means that some error must come but its wording is left
    // open. The last field says whether the reader leaves one record in the log; the stage
    // overflow leaves none.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string error;
        bool logged;
    } cases[] = {
        {"length off by one", Forge::BuildShaderFile(Forge::SimpleShader("a.jpg"), longer), format, true},
        {"magic", Forge::BuildShaderFile(Forge::SimpleShader("a.jpg"), magic), format, true},
        {"version", Forge::BuildShaderFile(v210), "Incorrect \"s.srf\" format version, current is 211", true},
        {"numbered name too short", Forge::BuildShaderFile(shortName), format, true},
        {"third stage", Forge::BuildShaderFile(three), "fatal: Shader Stages: buffer is overflowed", false},
        {"truncated", truncated, "", true},
    };
    for (const auto& c : cases) {
        // All cases reuse one file name because the expected messages quote it.
        Write("s.srf", c.bytes);
        // Records of earlier cases are dropped first, so the count below belongs to this read
        // alone.
        log.ClearRecords();
        const std::string error = ReadError("s.srf");
        if (!c.error.empty())
            EXPECT_EQ(error, c.error) << c.what;
        else
            EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(log.GetRecordCount(), c.logged ? 1u : 0u) << c.what;
    }
    EXPECT_FALSE(ReadError("missing.srf").empty());
}

} // namespace
