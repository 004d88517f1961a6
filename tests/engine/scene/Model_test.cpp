// Models: "KEMLF" files of every kind read back from the forge writer, the
// damaged-file table with its unit-box fallback, the flag rules, copies and
// the per-frame vertex rewrite of animated meshes.
#include "engine/scene/Model.h"

#include <gtest/gtest.h>

#include <cstring>

#include "content/forge/ModelWriter.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/VertexBuffer.h"
#include "engine/scene/SceneRig.h"

using namespace KestrelEngine;

namespace {

// Adds helpers that build model files, load them through the manager and read vertices back from
// either layout.
class ModelTest : public SceneTest::SceneRig {
protected:
    // Copies a vertex out of the raw buffer memory without locking it. Position and normal are the
    // first 24 bytes in both layouts, so one copy fills both. The coloured layout has its colour
    // at byte 24, which moves u and v to byte 28.
    static Vertex VertexAt(const Model& m, uint32_t i)
    {
        const VertexBuffer* vb = m.GetVertexBuffer();
        const uint8_t* p = vb->GetData() + static_cast<size_t>(i) * vb->GetStride();
        Vertex v;
        std::memcpy(&v.position, p, 24);
        std::memcpy(&v.u, p + (vb->IsColored() ? 28 : 24), 8);
        return v;
    }
    // Writes the file first and then loads it by name, so a test covers the reader and the
    // fallback exactly as the manager runs them.
    Model* Load(const std::string& name, const Forge::ModelSpec& spec, uint32_t extra = 0)
    {
        Write(name, Forge::BuildModelFile(spec));
        return models->LoadModel(name, nullptr, extra);
    }

    // Builds a small skinned model: two bones, two frames and one triangle whose three vertices
    // follow the root bone. The pivot is stored only from version 202 on.
    static Forge::ModelSpec Skinned(uint32_t version)
    {
        Forge::ModelSpec spec;
        spec.version = version;
        spec.flags = 0x4 | 0x8 | 0x40000;
        spec.frameCount = 2;
        spec.framesPerSecond = 1;
        Forge::ModelBone bone;
        bone.name = "root";
        bone.pivot = Vector3(1, 2, 3);
        bone.firstValue = 7;
        Forge::ModelBone ignored = bone;
        // The second bone's large box must not count towards the model's box; if it did, the
        // bounds would reach far beyond the root bone.
        ignored.boundsFlag = 1;
        ignored.boxMax = Vector3(50, 50, 50);
        spec.bones = {bone, ignored};
        Forge::ModelPose still;
        Forge::ModelPose moved;
        moved.position = Vector3(4, 0, 0);
        // Poses are stored frame by frame with one entry per bone, so the third is the root in
        // frame 1. The root moves by 4 in x between the frames while the other bone rests.
        spec.poses = {still, still, moved, still};
        for (int i = 0; i < 3; ++i) {
            Forge::ModelSkinVertex v;
            v.u = 0.5f * i;
            Forge::ModelInfluence influence;
            influence.position = Vector3(static_cast<float>(i), 1, 0);
            influence.normal = Vector3(0, 0, 1);
            v.influences = {influence};
            spec.skin.push_back(v);
        }
        spec.indices = {0, 1, 2};
        spec.boxes = {{Vector3(-1, -1, -1), Vector3(1, 1, 1)}};
        return spec;
    }
};

TEST_F(ModelTest, StaticFileRoundTripInBothLayouts)
{
    Forge::ModelSpec spec = Forge::StaticBoxModel(Vector3(-1, -2, -3), Vector3(1, 2, 3));
    // Vertex 5 gets texture coordinates of its own, so that a reader with a wrong offset or stride
    // shows up.
    spec.vertices[5].u = 0.25f;
    spec.vertices[5].v = 0.75f;
    // The same file is loaded in the plain and then in the coloured layout; the file does not
    // change, only the extra flag 0x20.
    for (uint32_t extra : {0u, 0x20u}) {
        Model* m = Load("box.mlf", spec, extra);
        EXPECT_EQ(m->GetName(), "box.mlf");
        EXPECT_EQ(m->GetFlags(), 0x422c9u | extra);
        EXPECT_FALSE(m->GetVertexBuffer()->IsDynamic()); // kept for the device
        EXPECT_FALSE(m->IsStrip());
        EXPECT_EQ(m->GetTriangleCount(), 12u);
        EXPECT_EQ(m->GetVertexBuffer()->IsColored(), extra != 0);
        ASSERT_EQ(m->GetVertexBuffer()->GetVertexCount(), 24u);
        for (uint32_t i = 0; i < 24; ++i) {
            const Vertex v = VertexAt(*m, i);
            EXPECT_EQ(v.position.x, spec.vertices[i].position.x);
            EXPECT_EQ(v.position.z, spec.vertices[i].position.z);
            EXPECT_EQ(v.normal.y, spec.vertices[i].normal.y);
            EXPECT_EQ(v.u, spec.vertices[i].u);
            EXPECT_EQ(v.v, spec.vertices[i].v);
        }
        // Index 35 is the last of the box's 12 * 3 indices.
        EXPECT_EQ(m->GetIndexBuffer()->GetIndex(35), spec.indices[35]);
        EXPECT_FLOAT_EQ(m->box.worldMax.z, 3.0f);
        EXPECT_EQ(m->GetAnimation()->GetFrameCount(), 1u);
    }
    EXPECT_EQ(ErrorCount(), 2u); // only the missing shader file, once per load
}

TEST_F(ModelTest, IndexWidthFollowsTheCount)
{
    // 65535 is the largest count stored with 16-bit indices; one more switches the file and the
    // buffer to 32 bits.
    for (uint32_t count : {65535u, 65536u}) {
        Forge::ModelSpec spec = Forge::StaticBoxModel(Vector3(0, 0, 0), Vector3(1, 1, 1));
        spec.indices.assign(count, 0);
        // The pattern stays below the 24 vertices, so the range check accepts it, and it runs
        // through all 24 because 7 and 24 share no factor.
        for (uint32_t i = 0; i < count; ++i)
            spec.indices[i] = (i * 7) % 24;
        const std::vector<uint8_t> bytes = Forge::BuildModelFile(spec);
        // The part of the file that does not depend on the index count, with the 24 vertices of 32
        // bytes in it. The indices then add 131070 or 262144 bytes.
        const size_t fixed = 13 + 4 + 8 + 24 * 32 + 24;
        EXPECT_EQ(bytes.size(), fixed + count * (count > 65535 ? 4u : 2u));
        Write("wide.mlf", bytes);
        Model* m = models->LoadModel("wide.mlf", nullptr, 0);
        EXPECT_EQ(m->GetName(), "wide.mlf");
        EXPECT_EQ(m->GetIndexBuffer()->IsWide(), count > 65535);
        EXPECT_EQ(m->GetIndexBuffer()->GetIndex(count - 1), ((count - 1) * 7) % 24);
        // Both counts give 21845 triangles, since the single index left over from 65536 is
        // dropped.
        EXPECT_EQ(m->GetTriangleCount(), count / 3);
    }
}

TEST_F(ModelTest, KeyframedFileBlendsVerticesAndBoxes)
{
    Model* m = Load("pulse.mlf", Forge::KeyframedBoxModel(Vector3(-1, -1, -1), Vector3(1, 1, 1), 10, 10.0f));
    EXPECT_EQ(m->GetKeyframeBoxes().size(), 10u);
    // Each of the 10 frames stores its own 24 vertices.
    EXPECT_EQ(m->GetKeyframeVertices().size(), 240u);
    EXPECT_FLOAT_EQ(m->box.worldMax.x, 1.0f);
    EXPECT_FLOAT_EQ(m->GetAnimation()->speed, 10.0f);
    // Rewritten as the clip plays: not kept for the device.
    EXPECT_TRUE(m->GetVertexBuffer()->IsDynamic());
    m->GetAnimation()->Play();
    for (int i = 0; i < 3; ++i) { // 0.15 s: frame 1.5
        Step(0.05);
        // The step only moves the clock; Update advances the clip and then rewrites the vertices
        // and the box.
        m->Update(true);
    }
    // Frames 1 and 2 scale by 1.05 and 1.10: halfway is 1.075.
    EXPECT_NEAR(VertexAt(*m, 2).position.x, 1.075f, 1e-4);
    EXPECT_NEAR(m->box.worldMax.x, 1.075f, 1e-4);
    EXPECT_TRUE(m->IsVertexCacheValid());
    EXPECT_GT(m->sortDepth, 0.0f);
}

TEST_F(ModelTest, SkinnedFilesOfBothVersions)
{
    const size_t size201 = Forge::BuildModelFile(Skinned(201)).size();
    const size_t size202 = Forge::BuildModelFile(Skinned(202)).size();
    EXPECT_EQ(size202 - size201, 24u); // two bones, 12 bytes of pivot each
    for (uint32_t version : {201u, 202u}) {
        Model* m = Load("skin.mlf", Skinned(version));
        ASSERT_NE(m->GetSkeleton(), nullptr) << version;
        EXPECT_EQ(m->GetSkeleton()->GetBoneCount(), 2u);
        const Bone& root = m->GetSkeleton()->GetBone(0);
        EXPECT_EQ(root.name, "root");
        EXPECT_EQ(root.firstValue, 7u);
        // A version 201 file has no pivots, so they are read as zero.
        EXPECT_EQ(root.pivot.z, version == 202 ? 3.0f : 0.0f);
        // Two frames of two bones make 4 poses of 10 numbers each: position 3, rotation 4, scale
        // 3.
        EXPECT_EQ(m->GetBonePoses().size(), 40u);
        EXPECT_EQ(m->GetSkin().size(), 3u);
        EXPECT_EQ(VertexAt(*m, 2).u, 1.0f);
        EXPECT_TRUE(m->GetVertexBuffer()->IsDynamic());

        // Replaces the file's rate of 1 frame per second, so that 0.1 s is half a frame.
        m->GetAnimation()->speed = 5.0f;
        m->GetAnimation()->Play();
        Step(0.1); // frame 0.5: the root halfway to (4, 0, 0)
        m->Update(true);
        const Vertex v = VertexAt(*m, 1);
        // Vertex 1 starts at x = 1 and the root adds half of 4, giving 3. The result is the same
        // for both versions, so the pivot does not shift the vertices.
        EXPECT_NEAR(v.position.x, 3.0f, 1e-4);
        EXPECT_NEAR(v.position.y, 1.0f, 1e-4);
        EXPECT_NEAR(v.normal.z, 1.0f, 1e-4);
        // The box follows the bones with bounds flag 0 only.
        EXPECT_NEAR(m->box.worldMax.x, 2.5f, 1e-4);
        EXPECT_NEAR(m->box.worldMin.x, 1.5f, 1e-4);
        // The box stored in the file reaches y = 1, so a smaller value shows that the bounds come
        // from the bones.
        EXPECT_LT(m->box.worldMax.y, 1.0f);
    }
}

TEST_F(ModelTest, DamagedFilesGiveANamedUnitBoxAndOneErrorLine)
{
    using Forge::ModelSpec;
    // Gives each case a fresh valid model, so that its single change is the only damage.
    auto base = [] { return Forge::StaticBoxModel(Vector3(0, 0, 0), Vector3(1, 1, 1)); };
    std::vector<std::pair<std::string, std::vector<uint8_t>>> cases;
    Forge::SceneFileOptions longer;
    longer.lengthDelta = 1;
    cases.push_back({"length +1", Forge::BuildModelFile(base(), longer)});
    ModelSpec v203 = base();
    v203.version = 203;
    cases.push_back({"version", Forge::BuildModelFile(v203)});
    ModelSpec manyIndices = base();
    // The overrides change the count written to the file but not the data behind it, so the reader
    // must compare a count with the bytes left before it allocates or reads.
    manyIndices.indexCountOverride = 100000000;
    cases.push_back({"index count past the end", Forge::BuildModelFile(manyIndices)});
    ModelSpec manyVertices = base();
    manyVertices.vertexCountOverride = 0x7fffffff;
    cases.push_back({"vertex count past the end", Forge::BuildModelFile(manyVertices)});
    ModelSpec badIndex = base();
    // The box has vertices 0 to 23, so 24 is the first index out of range.
    badIndex.indices[4] = 24;
    cases.push_back({"index beyond the vertices", Forge::BuildModelFile(badIndex)});
    ModelSpec noFrames = Forge::KeyframedBoxModel(Vector3(0, 0, 0), Vector3(1, 1, 1), 2, 1);
    noFrames.frameCountOverride = 0;
    cases.push_back({"frame count 0", Forge::BuildModelFile(noFrames)});
    ModelSpec hugeFrames = Forge::KeyframedBoxModel(Vector3(0, 0, 0), Vector3(1, 1, 1), 2, 1);
    hugeFrames.frameCountOverride = 0x40000000;
    cases.push_back({"frames past the end", Forge::BuildModelFile(hugeFrames)});
    // 2^28 frames of 2^31 vertices of 32 bytes: a product that wraps 64 bits to 0.
    ModelSpec wrappingFrames = Forge::KeyframedBoxModel(Vector3(0, 0, 0), Vector3(1, 1, 1), 2, 1);
    // A needed size that has wrapped to 0 would seem to fit in any file, so the reader cannot rely
    // on the plain product.
    wrappingFrames.frameCountOverride = 0x10000000;
    wrappingFrames.vertexCountOverride = 0x80000000u;
    cases.push_back({"frames times vertices wrapping", Forge::BuildModelFile(wrappingFrames)});
    ModelSpec fiveInfluences = Skinned(202);
    // A vertex may have at most four influences.
    fiveInfluences.skin[0].influences.resize(5);
    cases.push_back({"five influences", Forge::BuildModelFile(fiveInfluences)});
    ModelSpec badBone = Skinned(202);
    // The skeleton has bones 0 and 1, so 2 is the first bad number.
    badBone.skin[1].influences[0].bone = 2;
    cases.push_back({"influence bone beyond the skeleton", Forge::BuildModelFile(badBone)});
    ModelSpec manyBones = Skinned(202);
    manyBones.boneCountOverride = 60000;
    cases.push_back({"bones past the end", Forge::BuildModelFile(manyBones)});
    std::vector<uint8_t> cut = Forge::BuildModelFile(base());
    cut.resize(cut.size() - 10);
    // The file begins with its length, low byte first. Writing the shortened size there, for
    // example 879 as 6F 03, gets the file past the length check, so the missing bytes must be
    // noticed while reading. Two bytes are enough for a file this small.
    cut[0] = static_cast<uint8_t>(cut.size());
    cut[1] = static_cast<uint8_t>(cut.size() >> 8);
    cases.push_back({"truncated", cut});

    for (const auto& c : cases) {
        Write("bad.mlf", c.second);
        // Clearing the log makes the error count below belong to this case alone.
        log.ClearRecords();
        Model* m = models->LoadModel("bad.mlf", nullptr, 0x20);
        EXPECT_EQ(m->GetName(), "bad.mlf") << c.first;
        EXPECT_EQ(m->GetFlags(), 0x422c9u | 0x20u) << c.first;
        EXPECT_EQ(m->GetVertexBuffer()->GetVertexCount(), 24u) << c.first;
        // The static damaged boxes start at 0, so a minimum of -1 can only come from the fallback
        // box.
        EXPECT_FLOAT_EQ(m->box.worldMin.x, -1.0f) << c.first;
        EXPECT_EQ(ErrorCount(), 1u) << c.first;
        models->DestroyModel(m);
    }
    log.ClearRecords();
    // The file has not been written yet, so this load covers the missing-file message; the next
    // one finds a file of the wrong version.
    models->LoadModel("v.mlf", nullptr, 0);
    EXPECT_TRUE(Logged("v.mlf"));
    Write("v.mlf", Forge::BuildModelFile(v203));
    log.ClearRecords();
    models->LoadModel("v.mlf", nullptr, 0);
    EXPECT_TRUE(Logged("Incorrect \"v.mlf\" format version, current is 202"));
}

TEST_F(ModelTest, FlagRules)
{
    const struct {
        const char* what;
        uint32_t set;
        uint32_t clear;
        uint32_t on;
        uint32_t off;
    } cases[] = {
        {"group 2 replaces group 1", 0x400, 0, 0x400, 0x200},
        {"clearing group 2 selects group 1", 0x400, 0x400, 0x200, 0x400},
        {"clockwise wins over two passes", 0x2000 | 0x4000, 0, 0x2000, 0x4000 | 0x400000},
        {"counter-clockwise clears the others", 0x400000, 0, 0x400000, 0x2000 | 0x4000},
        {"two passes clears the others", 0x4000, 0, 0x4000, 0x2000 | 0x400000},
        {"hiding", 0, 0x40000, 0x200, 0x40000},
    };
    // Each row sets its flags on a fresh default box, then clears others if asked. Every bit of
    // "on" must then be set and every bit of "off" clear, which shows the flags that change along
    // with the requested ones.
    for (const auto& c : cases) {
        std::unique_ptr<Model> box(
            models->CreateBoxModelUnmanaged(Vector3(-1, -1, -1), Vector3(1, 1, 1), nullptr, nullptr, 0));
        EXPECT_EQ(box->GetFlags(), 0x422c9u);
        box->SetFlags(c.set);
        if (c.clear)
            box->ClearFlags(c.clear);
        EXPECT_EQ(box->GetFlags() & c.on, c.on) << c.what;
        EXPECT_EQ(box->GetFlags() & c.off, 0u) << c.what;
    }
    Model* empty = models->CreateModel(0, 4, 6, 1, nullptr, nullptr);
    EXPECT_EQ(empty->GetFlags(), 0x200000u);
    EXPECT_EQ(empty->GetName(), "self_made");
    // A strip of fewer than three indices has no triangle.
    empty->GetIndexBuffer()->SetCount(2);
    // A strip of n indices has n - 2 triangles, so two indices leave none. SetCount does not
    // refresh the stored count by itself.
    empty->UpdateTriangleCount();
    EXPECT_EQ(empty->GetTriangleCount(), 0u);
}

TEST_F(ModelTest, ACopySharesOnlyTheTextures)
{
    Model* source = Load("pulse.mlf", Forge::KeyframedBoxModel(Vector3(-1, -1, -1), Vector3(1, 1, 1), 4, 10.0f));
    // Only the matrix is moved, not the source's box. The copy's box is worked out anew from it: 1
    // + 5 = 6.
    source->worldMatrix = Matrix4::MakeTranslation(Vector3(5, 0, 0));
    source->depthOffset = 3;
    Model* copy = models->CloneModel(*source, nullptr, 0x20);
    EXPECT_NE(copy->GetVertexBuffer(), source->GetVertexBuffer());
    EXPECT_NE(copy->GetIndexBuffer(), source->GetIndexBuffer());
    EXPECT_NE(copy->GetAnimation(), source->GetAnimation());
    EXPECT_NE(copy->GetShaderUser(), source->GetShaderUser());
    // The copy has its own shader user, but both point to the same shader.
    EXPECT_EQ(copy->GetShaderUser()->GetShader(), source->GetShaderUser()->GetShader());
    EXPECT_TRUE(copy->GetVertexBuffer()->IsColored());
    EXPECT_EQ(copy->GetName(), "pulse.mlf");
    EXPECT_EQ(copy->depthOffset, 3.0f);
    EXPECT_FLOAT_EQ(copy->box.worldMax.x, 6.0f); // transformed by the copied world matrix
    EXPECT_EQ(copy->GetCamera(), source->GetCamera());

    // Only the source plays. After 0.1 s at 10 frames per second it is at frame 1 while the copy
    // stays at 0, so their playback state is separate.
    source->GetAnimation()->Play();
    Step(0.1);
    source->Update(false);
    copy->Update(false);
    EXPECT_EQ(copy->GetAnimation()->GetFrameA(), 0u);
    EXPECT_EQ(source->GetAnimation()->GetFrameA(), 1u);
    models->DestroyModel(source);
    // The source is gone by now, so this update works only if the copy has its own keyframes: 4
    // frames of 24 vertices.
    copy->Update(false);
    EXPECT_EQ(copy->GetKeyframeVertices().size(), 96u);
}

TEST_F(ModelTest, UnchangedFramesLeaveTheVerticesAlone)
{
    Model* m = Load("pulse.mlf", Forge::KeyframedBoxModel(Vector3(-1, -1, -1), Vector3(1, 1, 1), 4, 10.0f));
    Step(0.05);
    m->Update(true);
    // The clip is not playing, so further updates find the same frame pair and blend and can skip
    // the rewrite.
    EXPECT_TRUE(m->IsVertexCacheValid());
    // Scribble on the buffer: a frame with the same pair and blend keeps it.
    Vertex* v = m->GetVertexBuffer()->LockVertices(0, 1);
    // 99 lies far outside the box, so no blend of the keyframes could produce it.
    v->position.x = 99.0f;
    m->GetVertexBuffer()->Unlock();
    Step(0.05);
    m->Update(true);
    EXPECT_EQ(VertexAt(*m, 0).position.x, 99.0f);
    m->GetAnimation()->Play();
    // Half a frame at speed 10 changes the blend, which forces the vertices to be written again.
    Step(0.05);
    m->Update(true);
    EXPECT_NE(VertexAt(*m, 0).position.x, 99.0f);
}

} // namespace
