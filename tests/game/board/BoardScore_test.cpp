// What a destruction earns: combo, souls, score, floating texts, sounds and
// praise; the level's outcome at the end of a cascade or by the timer.
#include "tests/game/board/BoardRig.h"

#include "engine/core/StringUtils.h"
#include "engine/gui/GUITextManager.h"

namespace BoardTest {
namespace {

using K = BonusKind;

class Score : public BoardRig {
protected:
    void SetUp() override
    {
        BoardRig::SetUp();
        // Lower case on purpose: the placeholder is replaced ignoring case.
        engine->GetGUIManager()->GetTextManager()->SetText("GAME_LOGIC_COMBO", u"Combo x%combo%!");
    }

    // Two rows as wide as the line: a line of `length` items of type 1 in
    // the top row over a line-free bottom row. The top row refills without
    // a cascade.
    void BuildLine(uint32_t length, uint32_t souls = 100, uint32_t seconds = 600)
    {
        const std::string width(std::max<uint32_t>(length, 3), 'o');
        Build({width, width}, 5, 7, false, souls, seconds);
        std::string bottom;
        for (std::size_t c = 0; c < width.size(); ++c)
            bottom += "023"[c % 3];
        Arrange({std::string(width.size(), '1'), bottom});
    }

    // The combo the next destruction frame will count.
    void ComboAtNextDestruction(uint32_t value)
    {
        if (value == 0) {
            board->comboTimer = 10.0f;
        } else {
            board->combo = value - 1;
            board->comboTimer = 0.0f;
        }
    }

    std::vector<std::u16string> TextsAt(const Cell* cell) const
    {
        const Vector2 at = board->GetCellScreenPosition(cell);
        for (const GUIGameLogicText* text : floating->GetTexts())
            if (!(text->GetPosition() != at))
                return text->GetLines();
        return {};
    }
};

TEST_F(Score, SoulsPointsTextsSoundsAndPraiseFollowTheDestroyedCountAndTheCombo)
{
    struct Case {
        uint32_t destroyed;
        uint32_t combo;
        uint32_t souls;
        int praise; // -1 none
    };
    const Case cases[] = {
        {3, 0, 1, -1},
        {4, 0, 2, 0},
        {5, 0, 4, 0},
        {6, 0, 5, 1},
        {7, 0, 7, 2},
        {3, 4, 3, -1},
        {4, 2, 4, 0},
        // Fewer than three: nothing, rather than a wrapped count that wins at once.
        {2, 0, 0, -1},
        {1, 3, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.destroyed << " destroyed at combo " << c.combo);
        BuildLine(std::max<uint32_t>(c.destroyed, 3));
        board->DestroyAt(At(0, 1));
        // Smaller counts: new items take some of the marked cells.
        for (uint32_t column = c.destroyed; column < 3; ++column)
            Fresh(At(static_cast<int32_t>(column), 1), 4);
        ComboAtNextDestruction(c.combo);
        character->ClearAnimation();
        const unsigned praisesBefore = character->GetPraiseCounter();
        const int32_t scoreBefore = score.GetScore();
        Played();
        Frame();

        ASSERT_EQ(board->destroyedThisFrame, c.destroyed);
        EXPECT_EQ(board->combo, c.combo);
        EXPECT_EQ(board->comboTimer, 0.0f);
        EXPECT_EQ(board->soulsCollected, c.souls);
        EXPECT_FALSE(board->complete);
        EXPECT_EQ(score.GetScore() - scoreBefore, static_cast<int32_t>(c.destroyed * 10 * (c.combo + 1)));
        EXPECT_EQ(board->destroyedScreenPositions.size(), c.destroyed);
        ASSERT_EQ(floating->GetTexts().size(), c.destroyed);
        const std::u16string points = u"+" + IntToWString(static_cast<int32_t>(10 * (c.combo + 1)));
        for (uint32_t i = 0; i < c.destroyed; ++i) {
            const std::vector<std::u16string>& lines = floating->GetTexts()[i]->GetLines();
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines[0], points);
            EXPECT_FALSE(board->destroyedScreenPositions[i] != floating->GetTexts()[i]->GetPosition());
            // The middle text carries the combo line.
            if (c.combo > 0 && i == c.destroyed / 2) {
                ASSERT_EQ(lines.size(), 2u);
                EXPECT_EQ(lines[1], u"Combo x" + IntToWString(static_cast<int32_t>(c.combo + 1)) + u"!");
            } else {
                EXPECT_EQ(lines.size(), 1u);
            }
        }
        EXPECT_EQ(Played(), std::set<int32_t>{GameSounds::COMBINATION_FIRST + static_cast<int32_t>(c.combo)});
        if (c.praise < 0) {
            EXPECT_EQ(character->GetPraiseCounter(), praisesBefore);
        } else {
            EXPECT_EQ(character->GetPraiseCounter(), praisesBefore + 1);
            EXPECT_EQ(character->GetCurrentAnimation(),
                      static_cast<CharacterAnimation>(static_cast<int32_t>(CharacterAnimation::Praise0) + c.praise));
        }
        ASSERT_TRUE(Settle());
        EXPECT_TRUE(ItemsConsistent());
        TearDown();
        SetUp();
    }
}

TEST_F(Score, FreedLocksAndBonusesAddTheirPointsAndEachBonusSoundPlaysOnce)
{
    // A line of three over a locked cell with a colour bonus, at combo 0:
    // 10 + 150 + 1000 for that item, 10 for the other two.
    Build({"ooo", "xoo"});
    Arrange({"023", "111"});
    Item* coloured = board->GetItem(At(0, 0));
    coloured->SetBonus(bonuses->CreateBonus(K::ColorDestruction, coloured->GetType()));
    board->DestroyAt(At(0, 0));
    board->comboTimer = 10.0f;
    const int32_t before = score.GetScore();
    Played();
    Frame();
    ASSERT_EQ(board->destroyedThisFrame, 3u);
    EXPECT_EQ(score.GetScore() - before, 1160 + 20);
    EXPECT_EQ(TextsAt(At(0, 0)), std::vector<std::u16string>{u"+1160"});
    EXPECT_EQ(TextsAt(At(1, 0)), std::vector<std::u16string>{u"+10"});
    EXPECT_FALSE(At(0, 0)->IsLocked());
    EXPECT_EQ(Played(), (std::set<int32_t>{GameSounds::COMBINATION_FIRST, GameSounds::BONUS_COLOR_DESTRUCTION}));
    ASSERT_TRUE(Settle());
    TearDown();
    SetUp();

    // One line with a bonus of each kind at combo 1: every bonus sound plays.
    Build({"ooooo", "ooooo", "ooooo"});
    Arrange({"02302", "34111", "02302"});
    const std::pair<int, K> placed[] = {
        {2, K::ItemDestruction}, {3, K::CombinationDestruction}, {4, K::ColorDestruction}};
    for (const auto& p : placed) {
        Item* item = board->GetItem(At(p.first, 1));
        item->SetBonus(bonuses->CreateBonus(p.second, item->GetType()));
    }
    board->DestroyAt(At(2, 1));
    ComboAtNextDestruction(1);
    Played();
    Frame();
    EXPECT_EQ(board->destroyedThisFrame, 15u); // the ring took the whole board
    EXPECT_EQ(TextsAt(At(2, 1))[0], u"+270");
    EXPECT_EQ(TextsAt(At(3, 1))[0], u"+520");
    EXPECT_EQ(TextsAt(At(4, 1))[0], u"+1020");
    EXPECT_EQ(TextsAt(At(0, 0))[0], u"+20");
    EXPECT_EQ(Played(),
              (std::set<int32_t>{GameSounds::COMBINATION_FIRST + 1, GameSounds::BONUS_ITEM_DESTRUCTION,
                                 GameSounds::BONUS_COMBINATION_DESTRUCTION, GameSounds::BONUS_COLOR_DESTRUCTION}));
    ASSERT_TRUE(Settle());
}

TEST_F(Score, TheComboEndsAfterAPauseOf2Point3SecondsAndStopsAtFour)
{
    struct Case {
        float timer; // since the last destruction, as Resolve sees it
        uint32_t before;
        uint32_t after;
    };
    // 2.29995 s counts as the full pause: clocks reach a value within 0.0001.
    const Case cases[] = {{2.3f, 4, 0}, {2.29995f, 4, 0}, {2.29f, 4, 4}, {2.29f, 1, 2}, {0.0f, 0, 1}, {30.0f, 3, 0}};
    BuildLine(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        Arrange({"111", "023"});
        board->DestroyAt(At(0, 1));
        board->combo = c.before;
        board->comboTimer = c.timer;
        board->Resolve();
        EXPECT_EQ(board->combo, c.after);
        EXPECT_EQ(board->comboTimer, 0.0f);
        ASSERT_TRUE(Settle());
    }

    // Through the frames: 23 frames of 0.1 s after the last destruction
    // count as the full pause.
    for (int frames : {22, 23}) {
        SCOPED_TRACE(frames);
        Arrange({"111", "023"});
        board->DestroyAt(At(0, 1));
        board->combo = 2;
        board->comboTimer = 0.0f;
        Frame();
        ASSERT_EQ(board->combo, 3u);
        Arrange({"111", "023"});
        board->DestroyAt(At(0, 1));
        board->comboTimer = 0.0f;
        for (int k = 1; k < frames; ++k)
            board->comboTimer += 0.1f;
        Frame();
        EXPECT_EQ(board->combo, frames == 23 ? 0u : 4u);
    }
}

TEST_F(Score, TheLevelIsCompleteOnlyAtTheEndOfTheCascadeAndItsTimerThenStops)
{
    // Three destroyed, then a run of four that waits for the fallen item. The
    // first destruction reaches the target of one soul; a locked corner far
    // from the lines is unlocked by the win.
    Build({"xooo", "oooo", "oooo", "oooo", "oooo"}, 5, 7, false, 1, 600);
    Arrange({"0404", "2312", "3243", "2342", "1141"});
    board->DestroyAt(At(2, 0));
    board->comboTimer = 10.0f;
    const unsigned praises = character->GetPraiseCounter();
    Played();
    Frame();
    ASSERT_EQ(board->destroyedThisFrame, 3u);
    EXPECT_EQ(board->soulsCollected, 1u);
    EXPECT_FALSE(board->complete);
    ASSERT_FALSE(board->GetPendingGroups().empty());

    int frames = 0;
    for (; frames < 100 && !board->complete; ++frames) {
        Frame();
        EXPECT_LE(board->soulsCollected, board->soulsTarget);
        if (!board->GetPendingGroups().empty()) {
            EXPECT_FALSE(board->complete) << "complete in the middle of the cascade";
        }
    }
    ASSERT_TRUE(board->complete);
    EXPECT_FALSE(board->failed);
    EXPECT_TRUE(board->IsEnded());
    EXPECT_EQ(board->soulsCollected, 1u);
    EXPECT_EQ(board->destroyedThisFrame, 4u);
    // The board is emptied, the win is played, every lock is gone, no praise.
    for (const Cell* cell : board->GetCells()) {
        EXPECT_EQ(board->GetItem(cell), nullptr);
        EXPECT_FALSE(cell->IsLocked());
    }
    EXPECT_TRUE(board->GetPendingGroups().empty());
    EXPECT_EQ(board->GetMoveCount(), 0u);
    const std::set<int32_t> played = Played();
    EXPECT_EQ(played.count(GameSounds::LEVEL_END), 1u);
    EXPECT_EQ(played.count(GameSounds::LEVEL_FAILED), 0u);
    EXPECT_TRUE(character->IsAnimationQueued());
    EXPECT_EQ(character->GetQueuedAnimation(), CharacterAnimation::DialogGesture);
    EXPECT_NEAR(character->GetQueuedDelay(), 3.1f, 1e-4);
    EXPECT_TRUE(character->IsSayPending());
    EXPECT_EQ(character->GetPendingKey(), "CHARACTER_LEVEL_END");
    EXPECT_EQ(character->GetPraiseCounter(), praises);

    // A win with little time left stays a win while the board empties.
    board->timeLeft = 0.2f;
    for (int k = 0; k < 30; ++k)
        Frame();
    EXPECT_EQ(board->timeLeft, 0.2f);
    EXPECT_FALSE(board->failed);
    EXPECT_TRUE(board->complete);
    EXPECT_FALSE(items->HasActiveItems()); // every destruction has finished
    for (const Cell* cell : board->GetCells())
        EXPECT_EQ(board->GetItem(cell), nullptr); // and nothing refills the board
    EXPECT_TRUE(Played().empty());
}

TEST_F(Score, ALossEmptiesTheBoardOnceWithItsReaction)
{
    struct Case {
        const char* name;
        bool untimed;
        uint32_t seconds;
        bool destroy; // the loss arrives with a destruction
        uint32_t souls = 100;
    };
    const Case cases[] = {
        {"the timer runs out on a calm board", false, 600, false},
        {"the timer runs out during a destruction", false, 600, true},
        {"the timer runs out in the frame the winning cascade ends", false, 600, true, 1},
        {"relax mode with no time: the first cascade end", true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Four in a line would be praised in play.
        Build({"oooo", "oooo"}, 5, 7, c.untimed, c.souls, c.seconds);
        Arrange({"1111", "0230"});
        character->ClearAnimation();
        if (!c.untimed)
            board->timeLeft = 0.05f; // runs out in the next frame
        if (c.destroy)
            board->DestroyAt(At(0, 1));
        const unsigned praises = character->GetPraiseCounter();
        Played();
        Frame();
        EXPECT_EQ(board->destroyedThisFrame, c.destroy ? 4u : 0u);
        EXPECT_TRUE(board->failed);
        EXPECT_FALSE(board->complete);
        EXPECT_TRUE(board->IsEnded());
        for (const Cell* cell : board->GetCells())
            EXPECT_EQ(board->GetItem(cell), nullptr);
        EXPECT_TRUE(board->GetPendingGroups().empty());
        // One outcome: none of the win is played.
        const std::set<int32_t> played = Played();
        EXPECT_EQ(played.count(GameSounds::LEVEL_FAILED), 1u);
        EXPECT_EQ(played.count(GameSounds::LEVEL_END), 0u);
        EXPECT_FALSE(character->IsSayPending());
        EXPECT_EQ(character->GetCurrentAnimation(), CharacterAnimation::LevelLost);
        EXPECT_EQ(character->GetPraiseCounter(), praises);
        // Once only, and the empty board is never refilled.
        for (int k = 0; k < 30; ++k)
            Frame();
        EXPECT_TRUE(Played().empty());
        for (const Cell* cell : board->GetCells())
            EXPECT_EQ(board->GetItem(cell), nullptr);
        EXPECT_FALSE(items->HasActiveItems());
        TearDown();
        SetUp();
    }
}

} // namespace
} // namespace BoardTest
