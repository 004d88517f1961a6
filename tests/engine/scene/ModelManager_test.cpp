// The model manager's frame: drawing order, the four counters, hidden and
// culled models, what reaches the device, and picking with rays.
#include "engine/scene/ModelManager.h"

#include <gtest/gtest.h>

#include "engine/render/IndexBuffer.h"
#include "engine/scene/SceneRig.h"

using namespace KestrelEngine;

namespace {

// Adds a box maker and a draw-call counter to the shared scene rig.
class ModelManagerTest : public SceneTest::SceneRig {
protected:
    // Clones an unmanaged 2 x 2 x 2 box into the manager's pool. The template is deleted on
    // return, while the clone stays with the manager, so callers must not delete it.
    Model* Box(uint32_t extra = 0)
    {
        std::unique_ptr<Model> box(
            models->CreateBoxModelUnmanaged(Vector3(-1, -1, -1), Vector3(1, 1, 1), nullptr, nullptr, 0));
        return models->CloneModel(*box, nullptr, extra);
    }
    // Counts the calls logged since the last ClearLog, so a test that renders repeatedly clears
    // the log in between.
    size_t Draws() const { return fake.Count("IDirect3DDevice7::DrawIndexedPrimitive"); }
};

TEST_F(ModelManagerTest, DrawOrderTable)
{
    const uint32_t g1 = 0x200 | 0x800;
    const uint32_t g2 = 0x400 | 0x800;
    const struct {
        uint32_t flags;
        float depth;
        float offset;
    } specs[] = {
        {g2, 1, 10},   // 0: 11, drawn first of group 2
        {g1, 5, 0},    // 1
        {0x800, 0, 0}, // 2: neither group, after both, in slot order
        {g2, 8, 0},    // 3
        {g1, 3, 0},    // 4
        {0x800, 9, 0}, // 5
        {g2, 8, 0},    // 6: equal to 3, stays after it
    };
    std::vector<Model*> made;
    for (const auto& s : specs) {
        Model* m = Box();
        m->ClearFlags(0x200 | 0x400);
        m->ClearFlags(0x200 | 0x400 | 0x800);
        m->SetFlags(s.flags);
        m->sortDepth = s.depth;
        m->depthOffset = s.offset;
        made.push_back(m);
    }
    models->Render();
    // Group 1 goes first, from the smallest depth plus offset to the largest (3, 5). Group 2
    // follows from the largest to the smallest (11, 8, 8), and equal values keep their slot order.
    // The models in neither group come last, and their depths of 0 and 9 play no part.
    const std::vector<Model*> expected = {made[4], made[1], made[0], made[3], made[6], made[2], made[5]};
    EXPECT_EQ(models->GetDrawList(), expected);
    EXPECT_EQ(Draws(), 7u);
    // A sort comparison must be false for a model against itself; std algorithms have undefined
    // behaviour otherwise.
    for (const Model* a : made)
        EXPECT_FALSE(ModelManager::DrawsBefore(a, a));
}

TEST_F(ModelManagerTest, CountersSkipHiddenAndCulledModels)
{
    Box();
    Model* culled = Box();
    culled->worldMatrix = Matrix4::MakeTranslation(Vector3(0, 0, 50)); // behind the camera
    // Assigning worldMatrix moves nothing else, so the box has to be given the new matrix by hand.
    culled->box.SetTransform(culled->worldMatrix);
    Model* hidden = Box();
    // 0x40000 is the visibility flag; clearing it hides the model.
    hidden->ClearFlags(0x40000);
    models->Render();
    // The culled box counts as shown but not as drawn, and the hidden one counts as neither. At 12
    // triangles a box, that makes 24 in total and 12 drawn.
    EXPECT_EQ(models->GetShownModels(), 2u);
    EXPECT_EQ(models->GetTotalTriangles(), 24u);
    EXPECT_EQ(models->GetDrawnModels(), 1u);
    EXPECT_EQ(models->GetDrawnTriangles(), 12u);
    EXPECT_EQ(Draws(), 1u);
    EXPECT_EQ(culled->GetDrawnTriangles(), 0u);
}

TEST_F(ModelManagerTest, DrawPassesAndDeviceConditions)
{
    Model* twice = Box(0x4000);
    models->Render();
    EXPECT_EQ(Draws(), 2u);
    // The fake keeps the last value set, so this is the culling of the second pass.
    EXPECT_EQ(fake.RenderState(Platform::D3DRENDERSTATE_CULLMODE), static_cast<Platform::DWORD>(Platform::D3DCULL_CW));
    // Each model is destroyed before the next is made, so the counts that follow belong to one
    // model.
    models->DestroyModel(twice);

    Model* stencil = Box(0x800000);
    fake.ClearLog();
    models->Render();
    EXPECT_EQ(Draws(), 0u); // no stencil buffer on this device
    // The drawn counter goes by models that pass culling, not by device calls, so it is 1 without
    // any draw.
    EXPECT_EQ(models->GetDrawnModels(), 1u);
    models->DestroyModel(stencil);

    Model* plain = Box();
    plain->ClearFlags(0x2000);
    fake.ClearLog();
    models->Render();
    EXPECT_EQ(Draws(), 1u);
    EXPECT_EQ(fake.RenderState(Platform::D3DRENDERSTATE_CULLMODE),
              static_cast<Platform::DWORD>(Platform::D3DCULL_NONE));
}

TEST_F(ModelManagerTest, UnmanagedModelsAreNeitherDestroyedNorDrawn)
{
    std::unique_ptr<Model> own(
        models->CreateBoxModelUnmanaged(Vector3(0, 0, 0), Vector3(1, 1, 1), nullptr, nullptr, 0));
    // The manager ignores a model outside its pool, so the unique_ptr stays its sole owner.
    // Reading the name below relies on that.
    models->DestroyModel(own.get());
    models->DestroyModel(nullptr);
    models->Render();
    EXPECT_EQ(models->GetShownModels(), 0u);
    EXPECT_EQ(own->GetName(), "box");
}

TEST_F(ModelManagerTest, MissingFileGivesAManagedUnitBoxNamedAfterIt)
{
    Model* m = models->LoadModel("gone\\rock.mlf", nullptr, 0x400);
    EXPECT_EQ(m->GetName(), "gone\\rock.mlf");
    EXPECT_EQ(m->GetFlags() & 0x600u, 0x400u);
    EXPECT_EQ(ErrorCount(), 1u);
    models->Render();
    EXPECT_EQ(models->GetShownModels(), 1u);
}

TEST_F(ModelManagerTest, PickFirstNearestAndNone)
{
    std::unique_ptr<Model> box(
        models->CreateBoxModelUnmanaged(Vector3(-1, -1, -1), Vector3(1, 1, 1), nullptr, nullptr, 0));
    box->worldMatrix = Matrix4::MakeTranslation(Vector3(2, 0, 0));
    box->box.SetTransform(box->worldMatrix);
    // The ray starts at z = 10 and the box's near face is at z = 1. The direction is 20 long, so a
    // distance of 9 is in world units and not the fraction 0.45 of the ray.
    const Ray through(Vector3(2, 0, 10), Vector3(0, 0, -20));
    EXPECT_TRUE(box->Pick(through, nullptr));
    float distance = 0;
    EXPECT_TRUE(box->Pick(through, &distance));
    EXPECT_NEAR(distance, 9.0f, 1e-4); // the near face, not the far one at 11

    const Ray beside(Vector3(5, 0, 10), Vector3(0, 0, -20));
    EXPECT_FALSE(box->Pick(beside, &distance));
    const Ray tooShort(Vector3(2, 0, 10), Vector3(0, 0, -5));
    EXPECT_FALSE(box->Pick(tooShort, nullptr)); // the box test reads a segment

    box->GetIndexBuffer()->SetCount(0);
    // The triangle count is stored, so it must be refreshed after the index count changes.
    box->UpdateTriangleCount();
    distance = 0;
    EXPECT_FALSE(box->Pick(through, &distance));
    // A miss still writes the distance: the 0 set above becomes 100000.
    EXPECT_EQ(distance, 100000.0f);
}

} // namespace

TEST_F(ModelManagerTest, AnUnmanagedCloneIsTheCallersAndNeverDrawn)
{
    Model* managed = Box();
    std::unique_ptr<Model> clone(models->CloneModelUnmanaged(*managed, nullptr, 0));
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone.get(), managed);
    // 0x20 selects the coloured vertex layout and is left out of the comparison.
    EXPECT_EQ(clone->GetFlags() & ~0x20u, managed->GetFlags() & ~0x20u);
    models->Render();
    // Only the managed box is in the frame.
    EXPECT_EQ(models->GetDrawList(), std::vector<Model*>{managed});
    EXPECT_EQ(Draws(), 1u);
    // Destroying it through the manager does nothing: it is not in the pool.
    models->DestroyModel(clone.get());
    models->Render();
    EXPECT_EQ(models->GetDrawList(), std::vector<Model*>{managed});
}
