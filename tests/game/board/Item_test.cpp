// Items, their pool, bonuses, shadows and the selection markers.
#include "tests/game/board/BoardRig.h"

#include "engine/scene/ModelFlags.h"
#include "game/data/LevelManager.h"

namespace BoardTest {
namespace {

// The pieces alone: a board is built only where a test needs cells.
class Pieces : public BoardRig {
protected:
    void SetUp() override
    {
        BoardRig::SetUp();
        SetRandomSeed(3);
        bonuses = std::make_unique<BonusManager>(engine.get(), data.get());
        items = std::make_unique<ItemManager>(engine.get(), 3, data.get(), bonuses.get());
    }

    // Frames until the item is idle (or the limit).
    void Until(const Item* item, ItemState state, int limit = 100)
    {
        for (int k = 0; k < limit && item->GetState() != state; ++k)
            Frame();
    }

    Item* Shown(int32_t type, const Vector3& at = Vector3(0, 0, 0))
    {
        Item* item = items->GetItem(type);
        item->SetPosition(at);
        item->Appear();
        Until(item, ItemState::Idle);
        return item;
    }
};

TEST_F(Pieces, ThePoolPreallocatesHandsOutByTypeAndRecyclesReleasedItems)
{
    items->Preallocate(9);
    EXPECT_EQ(items->GetAllItems().size(), 18u); // (2 x 9) / 3 per type
    Item* a = items->GetItem(2);
    EXPECT_EQ(a->GetType(), 2);
    EXPECT_EQ(items->GetAllItems().size(), 18u);
    EXPECT_EQ(items->GetItem(9)->GetType(), 2); // clamped into the level's types

    // Released before it ever appeared: recycled at once, without an effect.
    items->ReleaseItem(a);
    EXPECT_FALSE(a->IsAlive());
    EXPECT_FALSE(a->GetDestructionModel()->IsShown());
    Frame();
    EXPECT_TRUE(a->IsAlive());
    EXPECT_EQ(std::count(items->GetFreeItems().begin(), items->GetFreeItems().end(), a), 1);
    items->ReleaseItem(nullptr);

    // The level's item-type count, at least one.
    Level level;
    level.itemTypeCount = 4;
    EXPECT_EQ(ItemManager(engine.get(), &level, data.get(), bonuses.get()).GetItemTypeCount(), 4);
    level.itemTypeCount = 0;
    EXPECT_EQ(ItemManager(engine.get(), &level, data.get(), bonuses.get()).GetItemTypeCount(), 1);

    // A shown item plays its destruction first, fading from frame 7 to 14.
    Item* b = Shown(1);
    EXPECT_TRUE(items->HasActiveItems());
    items->ReleaseItem(b);
    EXPECT_EQ(b->GetState(), ItemState::Destroying);
    EXPECT_TRUE(b->GetDestructionModel()->IsShown());
    EXPECT_FALSE(b->GetModel()->IsShown());
    Frame(0.1); // 3.5 frames of the clip
    Color colour;
    b->GetDestructionModel()->GetColor(colour);
    EXPECT_FLOAT_EQ(colour.a, 1.0f);
    Frame(0.1);
    Frame(0.1);
    Frame(0.1); // placed at 10.5 frames: half faded
    b->GetDestructionModel()->GetColor(colour);
    EXPECT_NEAR(colour.a, 0.5f, 0.1f);
    Until(b, ItemState::Idle, 20);
    Frame();
    EXPECT_TRUE(b->IsAlive());
    EXPECT_FALSE(b->IsActive());
    EXPECT_FALSE(items->HasActiveItems());
}

TEST_F(Pieces, ARecycledItemIsNotReadyUntilItHasAppearedAgain)
{
    Item* item = Shown(0);
    EXPECT_TRUE(item->IsReady());
    items->ReleaseItem(item);
    Until(item, ItemState::Idle, 20);
    Frame();
    // Back in the pool with its idle clip still selected: not ready.
    EXPECT_EQ(item->GetAnimation()->GetCurrentClip(), ItemClip::IDLE);
    EXPECT_FALSE(item->IsReady());
    EXPECT_EQ(items->GetItem(0), item);
    item->Appear();
    EXPECT_FALSE(item->IsReady());
    EXPECT_TRUE(item->IsBusy());
    Until(item, ItemState::Idle);
    EXPECT_TRUE(item->IsReady());
    EXPECT_FALSE(item->IsBusy());
}

TEST_F(Pieces, AWalkTurnsFirstAndEndsExactlyOnItsTarget)
{
    Item* item = Shown(0);
    const Vector3 target(7.3f, 0.0f, 0.0f);
    item->MoveTo(target);
    EXPECT_EQ(item->GetState(), ItemState::Moving);
    EXPECT_FALSE(item->IsReady());
    // Facing +x is 3 pi / 2; the turn takes at most 0.3125 s and the item stands meanwhile.
    Frame(0.1);
    EXPECT_EQ(item->GetDisplayPosition().x, 0.0f);
    for (int k = 0; k < 10 && item->GetState() == ItemState::Moving; ++k)
        Frame(0.05);
    EXPECT_EQ(item->GetDisplayPosition().x, target.x);
    EXPECT_EQ(item->GetPosition().x, target.x);
    EXPECT_EQ(item->GetState(), ItemState::Settling);
    Until(item, ItemState::Idle, 20);
    EXPECT_TRUE(item->IsReady());

    // Refusal and hint are ignored while moving, and while appearing.
    item->MoveTo(Vector3(0, 0, 0));
    item->PlayRefusal();
    item->ShowHint();
    EXPECT_EQ(item->GetState(), ItemState::Moving);
    Item* other = items->GetItem(1);
    other->Appear();
    other->PlayRefusal();
    EXPECT_EQ(other->GetState(), ItemState::Appearing);
    // An appearing item told to move only takes the new place as its own.
    other->MoveTo(Vector3(2, 0, 0));
    EXPECT_EQ(other->GetState(), ItemState::Appearing);
    EXPECT_EQ(other->GetPosition().x, 2.0f);
}

TEST_F(Pieces, TheHintPlaysThreeTimesAndASelectedItemWigglesEvenWithTheLockedLook)
{
    Item* item = Shown(0);
    item->ShowHint();
    EXPECT_EQ(item->GetState(), ItemState::Hinting);
    // Clip 7 is 15 frames at 20 fps: 0.75 s a pass.
    for (int k = 0; k < 20; ++k)
        Frame(0.1);
    EXPECT_EQ(item->GetState(), ItemState::Hinting);
    Until(item, ItemState::Idle, 20);
    EXPECT_EQ(item->GetState(), ItemState::Idle);

    Item* locked = Shown(1);
    locked->SetLockedLook(true);
    const float wait = locked->GetIdleWait();
    Frame();
    EXPECT_EQ(locked->GetIdleWait(), wait); // no idle clip in a locked cell
    locked->SetSelected(true);
    for (int k = 0; k < 40 && locked->GetAnimation()->GetCurrentClip() != ItemClip::SELECTED; ++k)
        Frame();
    EXPECT_EQ(locked->GetAnimation()->GetCurrentClip(), ItemClip::SELECTED);
    EXPECT_TRUE(locked->GetAnimation()->loop);
    locked->SetSelected(false);
    Frame();
    EXPECT_FALSE(locked->GetAnimation()->loop); // the wiggle finishes its cycle
    for (int k = 0; k < 20 && locked->GetAnimation()->GetCurrentClip() == ItemClip::SELECTED; ++k)
        Frame();
    EXPECT_EQ(locked->GetAnimation()->GetCurrentClip(), ItemClip::IDLE);
    EXPECT_GE(locked->GetIdleWait(), 4.0f);
}

// A refill may wait for a falling item to pass before it appears; its bonus
// is on its cell from the first frame, not at the board's centre.
TEST_F(Pieces, ABonusGivenToAnItemNotYetShownIsDrawnOnItsCell)
{
    Item* waiting = items->GetItem(1);
    waiting->SetPosition(Vector3(3, -2, 0.5f));
    Bonus* bonus = bonuses->CreateBonus(BonusKind::ItemDestruction, 1);
    waiting->SetBonus(bonus);
    Frame();
    const Matrix4& at = bonus->GetModel()->worldMatrix;
    EXPECT_NEAR(at.m[3], 3.0f, 1e-4);
    EXPECT_NEAR(at.m[7], -2.0f, 1e-4);
    EXPECT_NEAR(at.m[11], 0.5f, 1e-4);
    EXPECT_FALSE(waiting->IsActive());
}

TEST_F(Pieces, ABonusIsOpaqueFor34SecondsFadesForOneAndIsThenTakenOffItsItem)
{
    Item* item = Shown(2, Vector3(4, 0, 0));
    Bonus* bonus = bonuses->CreateBonus(BonusKind::ColorDestruction, 2);
    item->SetBonus(bonus);
    EXPECT_TRUE(bonus->GetModel()->GetFlags() & ModelFlags::GROUP_2);
    Frame();
    EXPECT_NEAR(bonus->GetModel()->worldMatrix.m[3], 4.0f, 1e-4); // follows its item
    for (int k = 0; k < 338; ++k)
        Frame(0.1);
    Color colour;
    bonus->GetModel()->GetColor(colour);
    EXPECT_FLOAT_EQ(colour.a, 1.0f);
    for (int k = 0; k < 6; ++k)
        Frame(0.1); // 34.5 s
    bonus->GetModel()->GetColor(colour);
    EXPECT_NEAR(colour.a, 0.5f, 0.02f);
    EXPECT_NEAR(colour.r, 0.5f, 0.02f); // darkens as it fades
    for (int k = 0; k < 6 && bonus->IsAlive(); ++k)
        Frame(0.1);
    EXPECT_FALSE(bonus->IsAlive());
    EXPECT_FALSE(bonus->GetModel()->IsShown());
    Frame();
    EXPECT_EQ(item->GetBonus(), nullptr);
    EXPECT_TRUE(bonuses->GetBonuses().empty());
    EXPECT_TRUE(item->IsActive());
    bonuses->DestroyBonus(nullptr);
    bonuses->DestroyBonus(reinterpret_cast<Bonus*>(item)); // not a bonus of the list: ignored
}

TEST_F(Pieces, AShadowFollowsItsItemFadesWithHeightAndTakesTheNextItemsShader)
{
    items->SetShadowHeight(0.75f);
    Item* item = Shown(0, Vector3(2, 3, 0.75f));
    ASSERT_EQ(items->GetShadowManager()->GetShadows().size(), 1u);
    Shadow* shadow = items->GetShadowManager()->GetShadows()[0];
    EXPECT_EQ(shadow->GetItem(), item);
    EXPECT_TRUE(shadow->GetModel()->IsShown());
    EXPECT_NEAR(shadow->GetModel()->worldMatrix.m[3], 2.0f, 1e-4);
    EXPECT_NEAR(shadow->GetModel()->worldMatrix.m[7], 3.0f, 1e-4);

    struct Case {
        float heightAbovePlane;
        float alpha;
    };
    for (const Case& c :
         {Case{0.5f, 1.0f}, Case{1.0f, 1.0f}, Case{26.0f, 0.5f}, Case{51.0f, 0.0f}, Case{80.0f, 0.0f}}) {
        SCOPED_TRACE(c.heightAbovePlane);
        item->SetPosition(Vector3(2, 3, shadow->GetPlaneZ() + c.heightAbovePlane));
        item->MoveTo(item->GetPosition()); // lands at once: the display position follows
        Until(item, ItemState::Idle, 30);
        Color colour;
        shadow->GetModel()->GetColor(colour);
        EXPECT_NEAR(colour.a, c.alpha, 0.005f); // vertex colours are bytes
        EXPECT_EQ(shadow->GetModel()->IsShown(), c.alpha >= 0.0001f);
        // Standing still, it leaves its vertices alone (each rewrite is copied
        // to the device again): a colour put there stays.
        shadow->GetModel()->SetColor(Color(1, 1, 1, 0.25f));
        Frame();
        Frame();
        shadow->GetModel()->GetColor(colour);
        EXPECT_NEAR(colour.a, 0.25f, 0.005f);
        shadow->GetModel()->SetColor(Color(1, 1, 1, c.alpha));
    }

    // Freed by its item, the shadow hides, then serves the next item that appears.
    items->ReleaseItem(item);
    Until(item, ItemState::Idle, 20);
    Frame();
    EXPECT_EQ(shadow->GetItem(), nullptr);
    EXPECT_FALSE(shadow->GetModel()->IsShown());
    Item* next = Shown(1);
    EXPECT_EQ(items->GetShadowManager()->GetShadows().size(), 1u);
    EXPECT_EQ(shadow->GetItem(), next);
    EXPECT_TRUE(shadow->GetModel()->IsShown());
}

TEST_F(Pieces, SelectionMarkersFadeInLoopAndFadeOutAndThePoolGrowsWhenNeeded)
{
    Build({"ooooo"});
    CellSelectionManager* markers = board->GetCellSelections();
    EXPECT_EQ(markers->GetPool().size(), 4u);
    markers->Select(At(0, 0));
    ASSERT_EQ(markers->GetMarkers().size(), 1u);
    CellSelection* first = markers->GetMarkers()[0];
    Color colour;
    first->GetModel()->GetColor(colour);
    EXPECT_EQ(colour.a, 0.0f);
    engine->BeginFrame();
    engine->EndFrame(0);
    markers->Select(At(0, 0));
    EXPECT_EQ(first->GetModel()->GetAnimation()->GetCurrentClip(), SelectionClip::FADE_IN);
    first->GetModel()->GetColor(colour);
    EXPECT_GT(colour.a, 0.0f);

    // Five quick selections: the fifth marker needs a fifth model.
    for (int column = 1; column < 5; ++column)
        markers->Select(At(column, 0));
    EXPECT_EQ(markers->GetMarkers().size(), 5u);
    EXPECT_EQ(markers->GetPool().size(), 5u);
    EXPECT_FALSE(first->IsActive());

    // Deselecting: every marker fades out and goes back to the pool.
    for (int k = 0; k < 40 && !markers->GetMarkers().empty(); ++k) {
        engine->BeginFrame();
        engine->EndFrame(0);
        Platform::AdvanceManualClockMs(100);
        markers->Select(nullptr);
    }
    EXPECT_TRUE(markers->GetMarkers().empty());
    EXPECT_EQ(markers->GetFreeModels().size(), 5u);

    // A marker that stays selected loops.
    markers->Select(At(2, 0));
    for (int k = 0; k < 10; ++k) {
        Platform::AdvanceManualClockMs(100);
        engine->BeginFrame();
        engine->EndFrame(0);
        markers->Select(At(2, 0));
    }
    ASSERT_EQ(markers->GetMarkers().size(), 1u);
    EXPECT_EQ(markers->GetMarkers()[0]->GetModel()->GetAnimation()->GetCurrentClip(), SelectionClip::LOOP);
    markers->GetMarkers()[0]->GetModel()->GetColor(colour);
    EXPECT_EQ(colour.a, 1.0f);
    markers->Select(nullptr);
    EXPECT_EQ(markers->GetMarkers()[0]->GetModel()->GetAnimation()->GetCurrentClip(), SelectionClip::FADE_OUT);
}

} // namespace
} // namespace BoardTest
