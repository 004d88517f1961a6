// Sprite groups: slot order and reuse, copies, camera-facing quads written
// farthest first, rotation, and the index count that follows the live sprites.
#include "engine/scene/SpriteGroup.h"

#include <gtest/gtest.h>

#include "engine/render/IndexBuffer.h"
#include "engine/render/VertexBuffer.h"
#include "engine/scene/SceneRig.h"

using namespace KestrelEngine;

namespace {

class SpriteGroupTest : public SceneTest::SceneRig {
protected:
    // Reads one vertex position back from the group's buffer. A sprite takes four vertices, so the
    // sprite drawn as number n starts at vertex 4 * n, counted in drawing order and not by slot.
    static Vector3 Corner(const SpriteGroup& g, uint32_t i)
    {
        return g.GetModel()->GetVertexBuffer()->LockColoredVertices(i, 1)->position;
    }
};

TEST_F(SpriteGroupTest, FreeSlotsAreHandedOutLastInFirstOut)
{
    SpriteGroup* g = sprites->CreateSpriteGroup(3, nullptr, nullptr);
    // The free list of a new group has the highest slot on top, so three sprites get 2, 1 and 0.
    EXPECT_EQ(g->AddSprite(Vector3(), 1, Color(1, 1, 1, 1)), 2u);
    EXPECT_EQ(g->AddSprite(Vector3(), 1, Color(1, 1, 1, 1)), 1u);
    EXPECT_EQ(g->AddSprite(Vector3(), 1, Color(1, 1, 1, 1)), 0u);
    // A full group also answers 0 to the next call, and 0 is a real slot too. The free count is
    // what tells the two apart.
    EXPECT_EQ(g->GetFreeCount(), 0u);
    EXPECT_EQ(g->AddSprite(Vector3(5, 5, 5), 1, Color(1, 1, 1, 1)), 0u); // full: nothing changes
    EXPECT_EQ(g->GetSprite(0).position.x, 0.0f);
    g->RemoveSprite(1);
    g->RemoveSprite(1); // twice freed is still one free slot
    EXPECT_EQ(g->GetFreeCount(), 1u);
    EXPECT_EQ(g->AddSprite(Vector3(), 1, Color(1, 1, 1, 1)), 1u);
}

TEST_F(SpriteGroupTest, CopiesRebuildTheirFreeSlotsFromTheRecords)
{
    // Slots 3 and 2 are taken and 3 is given back, which leaves 0, 1 and 3 free and a live sprite
    // in slot 2.
    SpriteGroup* source = sprites->CreateSpriteGroup(4, nullptr, nullptr);
    source->AddSprite(Vector3(1, 0, 0), 1, Color(1, 1, 1, 1)); // 3
    source->AddSprite(Vector3(2, 0, 0), 1, Color(1, 1, 1, 1)); // 2
    source->RemoveSprite(3);
    source->colour = Color(0.5f, 0.5f, 0.5f, 1);
    // The copy takes over the sprite records and derives its free list from them. Slot 3 ends up
    // on top, so the next sprite goes there and not over the live one in slot 2.
    SpriteGroup* withSprites = sprites->CloneSpriteGroup(*source, true);
    EXPECT_EQ(withSprites->GetFreeCount(), 3u);
    EXPECT_FALSE(withSprites->GetSprite(2).free);
    EXPECT_EQ(withSprites->AddSprite(Vector3(), 1, Color(1, 1, 1, 1)), 3u);
    EXPECT_EQ(withSprites->colour.r, 0.5f);
    // Each group writes its own vertices on update, so a shared model would let the copy overwrite
    // its source.
    EXPECT_NE(withSprites->GetModel(), source->GetModel());
    // Without the sprites the copy keeps the capacity but starts with all four slots free and
    // nothing to draw.
    SpriteGroup* empty = sprites->CloneSpriteGroup(*source, false);
    EXPECT_EQ(empty->GetFreeCount(), 4u);
    EXPECT_EQ(empty->AddSprite(Vector3(), 1, Color(1, 1, 1, 1)), 3u);
    EXPECT_EQ(empty->GetModel()->GetIndexBuffer()->GetCount(), 0u);
    // The source is untouched by its copies.
    EXPECT_EQ(source->GetFreeCount(), 3u);
}

TEST_F(SpriteGroupTest, QuadsFaceTheCameraFarthestFirst)
{
    SpriteGroup* g = sprites->CreateSpriteGroup(4, nullptr, nullptr);
    // Nothing is drawn before the first update, managed or not.
    EXPECT_EQ(g->GetModel()->GetIndexBuffer()->GetCount(), 0u);
    // An unmanaged group belongs to its caller, hence the smart pointer.
    std::unique_ptr<SpriteGroup> own(sprites->CreateSpriteGroupUnmanaged(2, nullptr, nullptr));
    EXPECT_EQ(own->GetModel()->GetIndexBuffer()->GetCount(), 0u);

    g->AddSprite(Vector3(0, 0, 0), 0.5f, Color(1, 0, 0, 1));  // slot 3, near
    g->AddSprite(Vector3(3, 0, -5), 0.5f, Color(0, 1, 0, 1)); // slot 2, far
    sprites->Update();
    // Two live sprites make two quads of 6 indices each, although the group has room for four.
    EXPECT_EQ(g->GetModel()->GetIndexBuffer()->GetCount(), 12u);
    // The far sprite comes first: vertices 0 to 3.
    EXPECT_NEAR(Corner(*g, 0).x, 2.5f, 1e-5);
    EXPECT_NEAR(Corner(*g, 0).z, -5.0f, 1e-5);
    // The size argument is half the edge, so 0.5 gives a quad one unit wide. Corners run lower
    // left, upper left, lower right, upper right.
    const Vector3 expected[4] = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}};
    for (uint32_t c = 0; c < 4; ++c) {
        // The near sprite was added first but is written second, at vertices 4 to 7. Blended quads
        // need this order, as a near one has to be drawn over what lies behind it.
        const Vector3 p = Corner(*g, 4 + c);
        EXPECT_NEAR(p.x, expected[c].x, 1e-5) << c;
        EXPECT_NEAR(p.y, expected[c].y, 1e-5) << c;
    }
    Color c;
    VertexBuffer* vb = g->GetModel()->GetVertexBuffer();
    // Vertex 4 is red, the near sprite's colour, so colours are sorted along with the positions.
    vb->GetColor(c, 4);
    EXPECT_NEAR(c.r, 1.0f, 1e-2);
    EXPECT_NEAR(c.g, 0.0f, 1e-2);

    // A quarter turn about the back axis.
    g->GetSprite(3).rotation = 1.5707964f;
    sprites->Update();
    // A quarter turn maps (x, y) to (-y, x), which takes (-0.5, -0.5) to (0.5, -0.5). Vertex 7 is
    // the opposite corner, so its x must be the exact negative.
    const Vector3 turned = Corner(*g, 4); // was (-0.5, -0.5)
    EXPECT_NEAR(std::fabs(turned.x), 0.5f, 1e-4);
    EXPECT_NEAR(turned.x, -Corner(*g, 7).x, 1e-4);
    EXPECT_NEAR(turned.x, 0.5f, 1e-4);
    EXPECT_NEAR(turned.y, -0.5f, 1e-4);

    // Hidden: the vertices stay as they were.
    g->SetVisible(false);
    EXPECT_FALSE(g->IsVisible());
    // The move would put the corner near x = 9 if the update wrote a hidden group.
    g->GetSprite(3).position = Vector3(9, 9, 9);
    sprites->Update();
    EXPECT_NEAR(Corner(*g, 4).x, turned.x, 1e-6);

    // The group is shown again before the last update, because a hidden one is not rewritten. With
    // both sprites gone the index count must fall from 12 to 0.
    g->SetVisible(true);
    g->RemoveSprite(2);
    g->RemoveSprite(3);
    sprites->Update();
    EXPECT_EQ(g->GetModel()->GetIndexBuffer()->GetCount(), 0u);
}

TEST_F(SpriteGroupTest, DestroyingOnlyTouchesManagedGroups)
{
    std::unique_ptr<SpriteGroup> own(sprites->CreateSpriteGroupUnmanaged(2, nullptr, nullptr));
    // The manager has to ignore a group it does not manage. Deleting it here would make the smart
    // pointer free it a second time.
    sprites->DestroySpriteGroup(own.get());
    sprites->DestroySpriteGroup(nullptr);
    EXPECT_EQ(sprites->GetGroupCount(), 0u);
    SpriteGroup* managed = sprites->CreateSpriteGroup(2, nullptr, nullptr);
    // The count is taken after creation, so the expected drop of one is the group's own model
    // going away with it.
    const uint32_t modelsBefore = models->GetModels().GetCount();
    sprites->DestroySpriteGroup(managed);
    EXPECT_EQ(models->GetModels().GetCount(), modelsBefore - 1);
}

} // namespace
