// Shader users and the shader manager: sharing of equal descriptors, use
// counts, texture release, the fallbacks, the frame animations, the image
// name probe and the render states a user applies.
#include "engine/scene/ShaderManager.h"

#include <gtest/gtest.h>

#include "content/forge/ShaderWriter.h"
#include "engine/core/Error.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureManager.h"
#include "engine/scene/Shader.h"
#include "engine/scene/ShaderUser.h"
#include "engine/scene/SceneRig.h"

using namespace KestrelEngine;

namespace {

// Adds texture lookups by name to the scene rig. Tests use them to see which images the manager
// holds, which shows loading, sharing and release without looking into the manager itself.
class ShaderManagerTest : public SceneTest::SceneRig {
protected:
    std::vector<std::string> TextureKeys() const
    {
        std::vector<Texture2D*> list;
        shaders->GetTextureManager()->GetTextureList(list);
        std::vector<std::string> keys;
        for (Texture2D* t : list)
            keys.push_back(t->GetKey());
        return keys;
    }
    // Matches any part of a key, so a test may leave out the folder or the extension. The fragment
    // must be specific enough that no other loaded texture contains it.
    bool HasTextureNamed(const std::string& fragment) const
    {
        for (const std::string& key : TextureKeys())
            if (key.find(fragment) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(ShaderManagerTest, EqualDescriptorsShareOneShaderUntilTheLastUserGoes)
{
    // These two differ in flags, blending and addressing, none of which counts for sharing. The
    // "32bit" marker is dropped on construction, so the names are equal as well.
    const ShaderDescriptor opaque(false, "stone.jpg", "", false);
    const ShaderDescriptor blended(true, "stone.jpg", "32bit", true);
    ShaderUser* a = shaders->CreateShaderUser(opaque);
    ShaderUser* b = shaders->CreateShaderUser(blended);
    EXPECT_EQ(a->GetShader(), b->GetShader());
    EXPECT_EQ(shaders->GetShaderCount(), 1u);
    EXPECT_EQ(shaders->GetUserCount(), 2u);
    EXPECT_EQ(a->GetShader()->GetUseCount(), 2u);
    // Two users but one texture: the image is loaded for the shader, not once per user.
    EXPECT_EQ(shaders->GetTextureManager()->GetTextureCount(), 1u);
    // The user is a full copy: its blending stays its own.
    EXPECT_FALSE(a->IsAlphaBlended());
    EXPECT_TRUE(b->IsAlphaBlended());

    ShaderUser* other = shaders->CreateShaderUser(ShaderDescriptor(false, "wood.jpg", "", false));
    EXPECT_NE(other->GetShader(), a->GetShader());
    EXPECT_EQ(shaders->GetShaderCount(), 2u);

    // The first user's departure lowers the use count from 2 to 1 and leaves the shader and its
    // texture alone.
    shaders->DestroyShaderUser(a);
    EXPECT_EQ(shaders->GetShaderCount(), 2u);
    EXPECT_EQ(b->GetShader()->GetUseCount(), 1u);
    EXPECT_TRUE(HasTextureNamed("stone.jpg"));
    // Now the count reaches 0, so the shader goes and takes its texture along. The one that
    // remains belongs to "wood.jpg".
    shaders->DestroyShaderUser(b);
    EXPECT_EQ(shaders->GetShaderCount(), 1u);
    EXPECT_FALSE(HasTextureNamed("stone.jpg"));
    EXPECT_EQ(shaders->GetUserCount(), 1u);
}

TEST_F(ShaderManagerTest, NumberedStagesWithOtherFrameCountsDoNotShare)
{
    // Both sequences start at the same file, but one needs 4 textures and the other 2. If they
    // shared, one user would cycle through a list of the wrong length.
    ShaderUser* a = shaders->CreateShaderUser(ShaderDescriptor(false, 2, 1, 1, 4, 1.0f, "n0.jpg", "", false));
    ShaderUser* b = shaders->CreateShaderUser(ShaderDescriptor(false, 2, 1, 1, 2, 1.0f, "n0.jpg", "", false));
    EXPECT_NE(a->GetShader(), b->GetShader());
    EXPECT_EQ(a->GetShader()->GetTextures(0).size(), 4u);
    EXPECT_EQ(b->GetShader()->GetTextures(0).size(), 2u);
}

TEST_F(ShaderManagerTest, DestroyingNullIsIgnoredAndAnUnknownUserIsFatal)
{
    shaders->DestroyShaderUser(nullptr);
    ShaderUser* user = shaders->CreateShaderUser(ShaderDescriptor(0));
    // The second manager uses the same services but did not create the user, so it must refuse it.
    // The check is on membership in its own list, not on the pointer being null.
    ShaderManager second(&log, files.get(), &timers, &config, render.get());
    try {
        second.DestroyShaderUser(user);
        FAIL() << "no error";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.GetText(), "Shader Manager: Failed to remove shader");
    }
    // The refused call leaves the user with its real owner.
    EXPECT_EQ(shaders->GetUserCount(), 1u);
}

TEST_F(ShaderManagerTest, LoadFallsBackToTheDefaultDescriptor)
{
    // Three stages exceed the limit of two, so reading the file raises the fatal error. The load
    // still has to return a usable user, here one without stages.
    Forge::ShaderSpec three = Forge::SimpleShader("a.jpg");
    three.stages.resize(3, three.stages[0]);
    Write("three.srf", Forge::BuildShaderFile(three));
    ShaderUser* user = shaders->LoadShaderUser("three.srf");
    EXPECT_EQ(user->GetStageCount(), 0u);
    EXPECT_EQ(user->GetFlags(), 0u);
    EXPECT_EQ(log.GetRecordCount(), 0u); // a third stage is silent

    ShaderUser* missing = shaders->LoadShaderUser("missing.srf");
    EXPECT_EQ(missing->GetStageCount(), 0u);
    // Unlike the stage overflow, a missing file is logged, so exactly one error has come from the
    // two loads.
    EXPECT_EQ(ErrorCount(), 1u);
    // Both fallbacks use equal default descriptors and therefore share a shader like any other
    // users.
    EXPECT_EQ(user->GetShader(), missing->GetShader());
}

TEST_F(ShaderManagerTest, SpriteSheetAtTime9Point7ShowsColumn1Row1)
{
    ShaderDescriptor sheet;
    MakeSpriteShaderDescriptor(sheet, 8, 4, "fx.tga", "", true);
    ShaderUser* user = shaders->CreateShaderUser(sheet);
    // The whole part of the time is the frame: 9 in a sheet 8 columns wide is column 9 % 8 = 1 and
    // row 9 / 8 = 1.
    user->animationTime[0] = 9.7f;
    Step(0.01); // speed 0: the time stays where the owner put it
    user->Update();
    const ShaderStage& s = user->GetStage(0);
    // A cell is 1/8 by 1/4 of the image, and the scale is 99 percent of that: 0.125 * 0.99 =
    // 0.12375. The missing percent leaves a margin around the cell, so filtering does not pick up
    // the neighbouring frame.
    EXPECT_NEAR(s.scaleU, 0.12375f, 1e-6);
    EXPECT_NEAR(s.scaleV, 0.2475f, 1e-6);
    // The offset starts 0.005 of a cell inside column 1, which splits the margin evenly between
    // both sides.
    EXPECT_NEAR(s.offsetU, 1.005f / 8, 1e-6);
    // Rows are counted from the other end in V: row 1 of 4 starts at 4 - 1 - 1 = 2 cells, plus the
    // same margin.
    EXPECT_NEAR(s.offsetV, 2.005f / 4, 1e-6);
    // A sheet has one texture, so its frame is chosen by scale and offset and the texture index
    // stays 0.
    EXPECT_EQ(s.frameIndex, 0u);
    EXPECT_FLOAT_EQ(user->animationTime[0], 9.7f);
}

TEST_F(ShaderManagerTest, NumberedSequenceLoadsEveryFrameAndCycles)
{
    // The digits in the name are replaced by the frame number, padded to two places as in "00".
    // The mixed case of the name must not matter, because the keys are in lower case.
    ShaderUser* user =
        shaders->CreateShaderUser(ShaderDescriptor(false, 2, 1, 1, 16, 10.0f, "FX\\Fire00.jpg", "", false));
    for (int i = 0; i < 16; ++i) {
        const std::string n = i < 10 ? "0" + std::to_string(i) : std::to_string(i);
        EXPECT_TRUE(HasTextureNamed("data\\fx\\fire" + n + ".jpg")) << n;
    }
    // Sixteen frames are numbered 0 to 15, so number 16 would be one too many.
    EXPECT_FALSE(HasTextureNamed("fire16"));
    for (int i = 0; i < 11; ++i) { // 0.55 s in 0.05 s frames
        Step(0.05);
        user->Update();
    }
    // At 10 frames per second 0.55 s gives a time of 5.5, whose whole part is the index. Stopping
    // halfway between frames keeps rounding from changing the result.
    EXPECT_EQ(user->GetStage(0).frameIndex, 5u);
    for (int i = 0; i < 11; ++i) { // 1.10 s more: 16.5 frames, past the end
        Step(0.1);
        user->Update();
    }
    EXPECT_EQ(user->GetStage(0).frameIndex, 0u);
    // Wrapping subtracts the length, 16.5 - 16 = 0.5, and does not restart at 0. A restart would
    // lose the fraction and make the cycle uneven.
    EXPECT_NEAR(user->animationTime[0], 0.5f, 1e-3);
}

TEST_F(ShaderManagerTest, MissingJpgIsLookedForAsJp2ThenBmp)
{
    // Three bytes are no real image, but they are enough here: the file's existence decides which
    // name is used, and the test looks at keys alone.
    Write("stone.bmp", {1, 2, 3});
    Write("wood.jp2", {1, 2, 3});
    shaders->CreateShaderUser(ShaderDescriptor(false, "stone.jpg", "", false));
    shaders->CreateShaderUser(ShaderDescriptor(false, "wood.jpg", "", false));
    // No file of any kind exists for this one, so the name it was given is kept.
    shaders->CreateShaderUser(ShaderDescriptor(false, "none.jpg", "", false));
    EXPECT_TRUE(HasTextureNamed("data\\stone.bmp"));
    EXPECT_TRUE(HasTextureNamed("data\\wood.jp2"));
    EXPECT_TRUE(HasTextureNamed("data\\none.jpg"));
    EXPECT_FALSE(HasTextureNamed("stone.jpg"));
}

TEST_F(ShaderManagerTest, ApplySetsBlendingTexturesAndClearsFurtherStages)
{
    ShaderDescriptor d(true, "stone.jpg", "32bit", true);
    d.GetStage(0).scaleU = 2.0f;
    ShaderUser* user = shaders->CreateShaderUser(d);
    // A texture is left in a later slot as if by an earlier draw. The user has one stage, so Apply
    // has to clear slot 3 itself or the old texture would stay bound.
    render->SetTexture(3, user->GetShader()->GetTextures(0)[0]);
    user->Apply();
    EXPECT_EQ(render->GetTexture(0), user->GetShader()->GetTextures(0)[0]);
    EXPECT_EQ(render->GetTexture(3), nullptr);
    EXPECT_EQ(fake.RenderState(Platform::D3DRENDERSTATE_ALPHABLENDENABLE), 1u);

    // A user without stages is applied straight after a blended, textured one. Both the texture in
    // slot 0 and the blending have to be reset, which shows that Apply does not rely on a clean
    // device.
    ShaderUser* bare = shaders->CreateShaderUser(ShaderDescriptor(Platform::DWORD(0)));
    bare->Apply();
    EXPECT_EQ(render->GetTexture(0), nullptr);
    EXPECT_EQ(fake.RenderState(Platform::D3DRENDERSTATE_ALPHABLENDENABLE), 0u);
}

} // namespace
