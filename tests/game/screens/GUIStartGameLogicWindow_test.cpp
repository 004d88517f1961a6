// The campaign map on a headless Engine: the map file's numbering and its
// format errors, the selection clamped to the furthest position and stored
// in the profile, the preview of the way ahead, clicks and double clicks on
// nodes, and the modes that start a level without showing the map.
#include "game/screens/menus/GUIStartGameLogicWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/forge/HeadedFileWriter.h"
#include "engine/core/Error.h"
#include "engine/gui/GUIButton.h"
#include "framework/screens/WindowAction.h"
#include "game/screens/menus/GUIMapElement.h"
#include "game/screens/ScreenRig.h"
#include "tools/GUIDoubleClickDetecter.h"

using namespace KestrelEngine;
using namespace ScreenTest;
using GameFramework::LevelPosition;
using GameFramework::WindowAction;
using Vorlane::GUIMapElement;
using Vorlane::GUIStartGameLogicWindow;
using Vorlane::MapNode;

namespace {

// Kinds as the map file stores them, the signed number in front of each node's placement. The
// valid range is 0 to 3; the tests below feed 4 and -1 to show that both sides of it are refused.
enum {
    START = 0,
    FINISH = 1,
    CHECK = 2,
    PATH = 3
};

// Two stages of 4 and 3 levels along one row, 100 units apart.
std::vector<Forge::MapNodeSpec> Campaign()
{
    // The reader opens a new stage at each CHECK, so nodes 0 to 3 become levels 0 to 3 of stage 0
    // and nodes 4 to 6 become levels 0 to 2 of stage 1. This has to agree with the default level
    // lists {4, 3} in Prepare, or the map allows no preview.
    const int kinds[7] = {START, PATH, PATH, PATH, CHECK, PATH, FINISH};
    std::vector<Forge::MapNodeSpec> nodes;
    for (int i = 0; i < 7; ++i)
        nodes.push_back(Node(kinds[i], 100.0f + 100.0f * i, 300.0f));
    return nodes;
}

// Most tests call Prepare, put the profile at a position with Reach, then Open the map, drive it
// with the mouse and compare profile, node states and action. The order matters: Show takes its
// selection from the profile, so a Reach after it would come too late for that opening.
class MapTest : public ::testing::Test {
protected:
    void Prepare(const std::vector<uint32_t>& levels = {4, 3},
                 const std::vector<Forge::MapNodeSpec>& nodes = Campaign())
    {
        // The files have to be in place before the window is made at the end, because its
        // constructor reads the map and throws on a bad one. Levels and nodes are separate
        // arguments so that a test can make them disagree.
        screens.WriteLevels(levels);
        screens.WriteMap(nodes);
        screens.WriteNodeModels();
        screens.Start();
        // Each key becomes its own text, widened character by character, which is enough for these
        // plain ASCII names.
        for (const char* key : {"BACK", "START_GAME_START", "START_GAME_CONTINUE"})
            screens.rig.texts->SetText(key, std::u16string(key, key + std::string(key).size()));
        profile = screens.Select(u"Tester");
        map = screens.Add(Make());
    }
    std::unique_ptr<GUIStartGameLogicWindow> Make()
    {
        auto& d = screens;
        return std::make_unique<GUIStartGameLogicWindow>(d.rig.engine.get(), nullptr, d.fixture->data.get(),
                                                         d.manager.get(), d.levels.get(), d.profiles.get(),
                                                         d.background->GetMenuParentWindow(), d.background.get());
    }
    void Reach(LevelPosition current, LevelPosition furthest)
    {
        profile->SetFurthestPosition(furthest);
        profile->SetCurrentPosition(current);
    }
    // Opens the map and runs until it takes input.
    void Open(int32_t mode = GUIStartGameLogicWindow::MODE_INTERACTIVE)
    {
        // A failed ASSERT leaves only this helper, so the calling test runs on with a map that is
        // not shown and may report further failures.
        map->Show(mode);
        ASSERT_TRUE(screens.UntilShown(map));
        screens.rig.Frame();
    }
    // The index counts through the whole campaign, not within a stage: with the default map N(4)
    // is stage 1, level 0.
    GUIMapElement* N(size_t i) const { return map->GetNodes()[i]; }
    std::vector<int32_t> VisibleStates() const
    {
        // Hidden nodes are written as -1 whatever their state. In the expected lists 3 stands at
        // the selected node, 1 at nodes before it, 0 at reached nodes after it and 4 at nodes the
        // preview has uncovered.
        std::vector<int32_t> states;
        for (GUIMapElement* node : map->GetNodes())
            states.push_back(node->IsVisible() ? node->GetState() : -1);
        return states;
    }
    void ClickNode(size_t i)
    {
        const Vector2 c = ScreenRig::Centre(N(i)->GetHitButton());
        screens.ClickAt(c.x, c.y);
    }
    // The action set in the frames of a double click on node i.
    WindowAction DoubleClickNode(size_t i)
    {
        // An action lasts a single frame, so reading it after the clicks could miss it. The watch
        // keeps the last action other than None that it sees, and None comes back if there was
        // none.
        WindowAction seen = WindowAction::None;
        screens.watch = [&] {
            if (map->action != WindowAction::None)
                seen = map->action;
        };
        const Vector2 c = ScreenRig::Centre(N(i)->GetHitButton());
        screens.CursorAt(c.x, c.y);
        screens.Press();
        screens.Release();
        screens.Press();
        screens.Release();
        // The watch holds a reference to the local variable above and must be removed before this
        // function returns.
        screens.watch = nullptr;
        return seen;
    }

    ScreenRig screens;
    // Both pointers are borrowed and stay null until Prepare has run.
    Vorlane::Profile* profile = nullptr;
    GUIStartGameLogicWindow* map = nullptr;
};

TEST_F(MapTest, ReadingNumbersNodesAndRefusesBadFilesByName)
{
    Prepare();
    FileManager* files = screens.rig.engine->GetFileManager();
    // The rig takes names below the data folder while the reader wants them with it, so the
    // returned path has the prefix added.
    auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        screens.rig.Write("ui\\menus\\map\\" + name, bytes);
        return "data\\ui\\menus\\map\\" + name;
    };

    // A check point first opens stage 1 at once; a finish continues the stage.
    const std::vector<MapNode> read = GUIStartGameLogicWindow::ReadMap(
        files, write("checkfirst.gmf", Forge::BuildMapFile({Node(CHECK, 10, 20), Node(PATH, 30, 40), Node(FINISH, 0, 0),
                                                            Node(CHECK, 0, 0), Node(START, 0, 0)})));
    ASSERT_EQ(read.size(), 5u);
    // CHECK moves from stage 0 to 1 and sets level 0, PATH and FINISH count on to levels 1 and 2,
    // the second CHECK gives stage 2, level 0, and the START after it merely counts on to level 1.
    // Only a check point opens a stage; a START in the middle does not go back to stage 0.
    const uint32_t expected[5][2] = {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(read[i].stage, expected[i][0]) << i;
        EXPECT_EQ(read[i].level, expected[i][1]) << i;
    }
    // The placement is sixteen floats, four to a row, with the position in the last column: x at
    // index 3 and y at index 7.
    EXPECT_EQ(read[1].placement[3], 30.0f);
    EXPECT_EQ(read[1].placement[7], 40.0f);

    // The source for most of the broken files. Its header takes 13 bytes and the node count the
    // next 4, so the slices below start at 13 to keep the count and at 17 to keep the records
    // alone.
    const std::vector<uint8_t> good = Forge::BuildMapFile({Node(START, 0, 0), Node(PATH, 1, 1)});
    std::vector<uint8_t> badMagic = good;
    // Changes the last of the five magic letters, so a comparison that stops early would let the
    // file through.
    badMagic[4] = 'X';
    std::vector<uint8_t> longer = good;
    // One byte more than the header and the count account for; trailing data is an error, not
    // something to skip.
    longer.push_back(0);
    // Count 3 over two records, with a true header length: a short file.
    Forge::BodyBytes body;
    body.U32(3).Raw(std::vector<uint8_t>(good.begin() + 17, good.end()));
    Forge::BodyBytes kind;
    // The placement has its full 64 bytes, sixteen floats of 4, so the kind, one above PATH, is
    // the only thing wrong with this record.
    kind.U32(1).I32(4).Raw(std::vector<uint8_t>(64, 0));
    Forge::BodyBytes negative;
    negative.U32(1).I32(-1).Raw(std::vector<uint8_t>(64, 0));
    Forge::BodyBytes truncated;
    // A valid kind followed by 10 of the 64 placement bytes: the file ends inside a record rather
    // than between two.
    truncated.U32(1).I32(0).Raw(std::vector<uint8_t>(10, 0));
    // Each entry breaks one rule. The version case differs from a good file by 101 in place of
    // 100, and the header case stops after 9 of the 13 header bytes.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"magic.gmf", badMagic},
        {"version.gmf", Forge::BuildHeadedFile("RZGMF", 101, std::vector<uint8_t>(good.begin() + 13, good.end()))},
        {"longer.gmf", longer},
        {"short.gmf", Forge::BuildHeadedFile("RZGMF", 100, body.Bytes())},
        {"kind.gmf", Forge::BuildHeadedFile("RZGMF", 100, kind.Bytes())},
        {"negative.gmf", Forge::BuildHeadedFile("RZGMF", 100, negative.Bytes())},
        {"truncated.gmf", Forge::BuildHeadedFile("RZGMF", 100, truncated.Bytes())},
        {"header.gmf", std::vector<uint8_t>(good.begin(), good.begin() + 9)},
    };
    for (const auto& c : cases) {
        const std::string path = write(c.name, c.bytes);
        try {
            // The result is dropped, since only the exception counts. Anything other than a
            // FileError passes the handler and fails the whole test.
            GUIStartGameLogicWindow::ReadMap(files, path);
            ADD_FAILURE() << c.name << " was read";
        } catch (const FileError& error) {
            EXPECT_NE(error.GetText().find(c.name), std::string::npos) << c.name << ": " << error.GetText();
        }
    }
}

TEST_F(MapTest, TheWritersCampaignReadsBackOneNodePerLevel)
{
    Prepare();
    // The middle stage has a single level, so two check points follow each other and the second
    // must still open a new stage.
    const std::vector<uint32_t> levels = {4, 1, 3};
    const std::vector<int32_t> kinds = Forge::CampaignNodeKinds(levels);
    // Stage 0 gives START and three PATH, stage 1 only its CHECK, and stage 2 gives CHECK, PATH
    // and the closing FINISH.
    EXPECT_EQ(kinds, (std::vector<int32_t>{START, PATH, PATH, PATH, CHECK, CHECK, PATH, FINISH}));
    // With one level the node is both first and last, and START wins over FINISH.
    EXPECT_EQ(Forge::CampaignNodeKinds({1}), (std::vector<int32_t>{START}));
    std::vector<Forge::MapNodeSpec> written;
    for (size_t i = 0; i < kinds.size(); ++i) {
        Forge::MapNodeSpec node;
        node.kind = kinds[i];
        // Node i gets values from 16i - 3 to 16i + 0.75, so no two nodes share a number and a
        // shifted read shows up. All are multiples of a quarter, which a float holds exactly, so
        // the comparison below may use plain equality.
        for (int k = 0; k < 16; ++k)
            node.placement[k] = float(i) * 16.0f + float(k) * 0.25f - 3.0f;
        written.push_back(node);
    }
    screens.rig.Write("ui\\menus\\map\\trip.gmf", Forge::BuildMapFile(written));
    const std::vector<MapNode> read =
        GUIStartGameLogicWindow::ReadMap(screens.rig.engine->GetFileManager(), "data\\ui\\menus\\map\\trip.gmf");
    ASSERT_EQ(read.size(), written.size());
    // Runs on through all stages while the level restarts in each: index 4 is stage 1, level 0 and
    // index 5 is stage 2, level 0.
    size_t i = 0;
    for (uint32_t stage = 0; stage < levels.size(); ++stage)
        for (uint32_t level = 0; level < levels[stage]; ++level, ++i) {
            EXPECT_EQ(read[i].kind, written[i].kind);
            EXPECT_TRUE(read[i].placement == written[i].placement) << i;
            EXPECT_EQ(read[i].stage, stage);
            EXPECT_EQ(read[i].level, level);
        }
}

TEST_F(MapTest, ABadMapFileIsFatalWithItsName)
{
    // Prepare is not used here, because it would write a good map and build the window itself.
    screens.WriteLevels({1});
    screens.WriteNodeModels();
    // The body announces one node in its first four bytes and then has only two bytes of it.
    screens.rig.Write("ui\\menus\\map\\map.gmf", Forge::BuildHeadedFile("RZGMF", 100, {1, 0, 0, 0, 9, 0}));
    screens.Start();
    try {
        Make();
        ADD_FAILURE() << "a bad map was taken";
    } catch (const FatalError& error) {
        EXPECT_NE(error.GetText().find("map.gmf"), std::string::npos) << error.GetText();
    }
}

TEST_F(MapTest, ShowSelectsTheCurrentLevelAndPreviewsTheWayToTheNextStage)
{
    Prepare();
    EXPECT_TRUE(map->IsPreviewAllowed());
    EXPECT_FALSE(map->GetFooterWindow()->GetFlags() & GUI_WINDOW_SHOWN) << "no credit line";
    Reach({0, 1}, {0, 2});
    map->Show(GUIStartGameLogicWindow::MODE_INTERACTIVE);
    EXPECT_FALSE(screens.background->IsLogoLinkEnabled());
    // No frame has run since Show, so these states come from Show itself and the preview has not
    // uncovered anything yet.
    EXPECT_EQ(VisibleStates(), (std::vector<int32_t>{1, 3, 0, -1, -1, -1, -1}));
    EXPECT_TRUE(N(1)->HasCheckPointLook());
    ASSERT_TRUE(screens.UntilShown(map));

    // The wave reaches the next stage's first node and no further.
    screens.rig.Frames(40);
    EXPECT_EQ(VisibleStates(), (std::vector<int32_t>{1, 3, 0, 4, 4, -1, -1}));
    EXPECT_TRUE(map->IsPreviewRunning());

    // Requests beyond the furthest position are clamped to it.
    map->UpdateNodes(1, 2);
    EXPECT_EQ(profile->GetCurrentPosition(), LevelPosition(0, 2));
    // Level 7 does not exist in a stage of four levels; the clamp to the furthest position covers
    // that as well.
    map->UpdateNodes(0, 7);
    EXPECT_EQ(profile->GetCurrentPosition(), LevelPosition(0, 2));
    // The previewed nodes 3 and 4 are hidden again as soon as the selection is updated, without
    // waiting for a frame.
    EXPECT_EQ(VisibleStates(), (std::vector<int32_t>{1, 1, 3, -1, -1, -1, -1}));
    EXPECT_FALSE(N(1)->HasCheckPointLook()) << "the old selection loses the look";
    EXPECT_TRUE(N(2)->HasCheckPointLook());
    EXPECT_EQ(N(2)->GetHitButton()->GetParent(), N(2)->GetNodeWindow()) << "the hit button moves to the new model";
    EXPECT_EQ(N(2)->GetNodeWindow()->GetColor().a, 1.0f);

    // The selection reached the profile's file.
    Vorlane::ProfileManager reread(screens.rig.engine->GetMessageManager(), screens.rig.engine->GetFileManager(),
                                   nullptr, screens.rig.folder.Win("user"));
    // A second manager over the same folder knows only what is on disk, so finding the position
    // here proves that selecting a node saves the profile without a further call.
    ASSERT_NE(reread.FindProfile(u"Tester"), nullptr);
    EXPECT_EQ(reread.FindProfile(u"Tester")->GetCurrentPosition(), LevelPosition(0, 2));
}

TEST_F(MapTest, AClickSelectsAReachedNodeAndADoubleClickPlaysIt)
{
    Prepare();
    Reach({1, 0}, {1, 1});
    Open();
    ClickNode(5); // the furthest node
    ClickNode(0);
    EXPECT_EQ(profile->GetCurrentPosition(), LevelPosition(0, 0));
    // Going back to node 0 does not lower the furthest position: nodes 1 to 5 stay reached and
    // only node 6 is a preview.
    EXPECT_EQ(VisibleStates(), (std::vector<int32_t>{3, 0, 0, 0, 0, 0, 4}));
    EXPECT_EQ(map->action, WindowAction::None);

    // Nodes beyond the furthest position never take the selection.
    ClickNode(6);
    EXPECT_EQ(profile->GetCurrentPosition(), LevelPosition(0, 0));

    // The long frame sets the coming pair of clicks apart from the single click before it, so that
    // the pair alone decides the result.
    screens.rig.Frame(0.7f);
    EXPECT_EQ(DoubleClickNode(3), WindowAction::Play);
    EXPECT_EQ(profile->GetCurrentPosition(), LevelPosition(0, 3)) << "the first click already selected it";
    screens.rig.Frame(0.7f);
    EXPECT_EQ(DoubleClickNode(6), WindowAction::None) << "a previewed node is not played";

    // The action is None at this point, which is how Hide knows that no level is about to load.
    // With Play set it leaves the link off, as the test of the modes shows.
    map->Hide();
    EXPECT_TRUE(screens.background->IsLogoLinkEnabled()) << "leaving without a level";
}

TEST_F(MapTest, HoverLightsOnlyReachedNodesWhileTheMapIsFullyShown)
{
    Prepare();
    Reach({0, 0}, {0, 2});
    // Show is called directly because Open would wait until the fade is over, and the first checks
    // need the map halfway in.
    map->Show(GUIStartGameLogicWindow::MODE_INTERACTIVE);
    const Vector2 c = ScreenRig::Centre(N(1)->GetHitButton());
    screens.CursorAt(c.x, c.y);
    EXPECT_FALSE(N(1)->IsHovered()) << "no hover while the map fades in";
    EXPECT_LT(map->GetFade(), 1.0f);
    EXPECT_FLOAT_EQ(N(1)->GetNodeWindow()->GetColor().a, map->GetFade()) << "nodes fade with the window";
    ASSERT_TRUE(screens.UntilShown(map));
    // The cursor has not moved since the fade; the hover has to appear from its resting place
    // alone.
    screens.rig.Frame();
    EXPECT_TRUE(N(1)->IsHovered());
    const Vector2 s = ScreenRig::Centre(N(0)->GetHitButton());
    screens.CursorAt(s.x, s.y);
    EXPECT_FALSE(N(0)->IsHovered()) << "the selected node shows its own frame";
    EXPECT_FALSE(N(1)->IsHovered());
}

TEST_F(MapTest, OfOverlappingNodesOnlyTheFirstLightsUp)
{
    // The first two nodes stand 8 units apart, so x = 104 lies on both hit buttons, while x = 114
    // is 6 from the second and 14 from the first and lies on the second only.
    Prepare({3}, {Node(START, 100, 300), Node(PATH, 108, 300), Node(FINISH, 400, 300)});
    // The selection is put on the third node because a selected node shows no hover, which would
    // spoil the check on the other two.
    Reach({0, 2}, {0, 2});
    Open();
    screens.CursorAt(104, 300);
    // Proves that the cursor really is over the second button, so its node stays dark by the map's
    // choice and not because the cursor missed it.
    ASSERT_TRUE(N(1)->GetHitButton()->IsHovered());
    EXPECT_TRUE(N(0)->IsHovered());
    EXPECT_FALSE(N(1)->IsHovered());
    screens.ClickAt(104, 300);
    EXPECT_EQ(profile->GetCurrentPosition(), LevelPosition(0, 0)) << "the earlier node takes a click on both";
    screens.ClickAt(114, 300);
    EXPECT_EQ(profile->GetCurrentPosition(), LevelPosition(0, 1));
}

TEST_F(MapTest, ModesThatPlayAtOnceAndTheStageCompleteLock)
{
    Prepare();
    Reach({0, 1}, {1, 0});
    // In these modes the window never asks to open; the first frame after Show sets Play and the
    // next one clears it.
    for (int32_t mode : {GUIStartGameLogicWindow::MODE_RESTART, GUIStartGameLogicWindow::MODE_LEVEL_COMPLETE}) {
        map->Show(mode);
        EXPECT_FALSE(map->IsOpenRequested()) << mode;
        screens.rig.Frame();
        EXPECT_EQ(map->action, WindowAction::Play) << mode;
        screens.rig.Frame();
        EXPECT_EQ(map->action, WindowAction::None) << "once";
    }
    profile->SetSavedGame(true);
    map->Show(GUIStartGameLogicWindow::MODE_CONTINUE);
    screens.rig.Frame();
    EXPECT_EQ(map->action, WindowAction::Play);
    EXPECT_FALSE(map->IsOpen());
    map->action = WindowAction::Play;
    map->Hide();
    EXPECT_FALSE(screens.background->IsLogoLinkEnabled()) << "a level is about to load";

    profile->SetSavedGame(false);
    map->Show(GUIStartGameLogicWindow::MODE_CONTINUE);
    // Show overwrites the requested mode when there is nothing to continue, so code that reads the
    // mode afterwards sees 0.
    EXPECT_EQ(map->mode, 0) << "no saved game: the map is shown";
    EXPECT_TRUE(map->IsOpenRequested());
    map->Hide();
    // The map must be gone before it is opened again in another mode.
    ASSERT_TRUE(screens.UntilGone(map));

    // After a stage: every node locked, START continues, only the selected
    // node can be double-clicked.
    Reach({1, 0}, {1, 0});
    Open(GUIStartGameLogicWindow::MODE_STAGE_COMPLETE);
    for (GUIMapElement* node : map->GetNodes()) {
        if (node->GetState() != GUIMapElement::STATE_AHEAD) {
            EXPECT_TRUE(node->IsLocked());
        }
    }
    ClickNode(0);
    EXPECT_EQ(profile->GetCurrentPosition(), LevelPosition(1, 0)) << "single clicks do nothing";
    std::string label;
    // The label is read inside the frame, and only if the button has a text entry at that moment.
    // If it never has one, the string stays empty and the comparison fails.
    screens.watch = [&] {
        const GUIWindow* start = map->GetStartButton();
        if (start->GetTextEntriesUsed() > 0)
            label = start->GetTextEntry(0).textKey;
    };
    screens.rig.Frame();
    screens.watch = nullptr;
    EXPECT_EQ(label, "START_GAME_CONTINUE");
    screens.rig.Frame(0.7f);
    // Node 2 is reached but not selected, so the lock holds even against a double click; node 4 is
    // stage 1, level 0, the selected one.
    EXPECT_EQ(DoubleClickNode(2), WindowAction::None);
    screens.rig.Frame(0.7f);
    EXPECT_EQ(DoubleClickNode(4), WindowAction::Play);
}

TEST_F(MapTest, AMapThatDisagreesWithTheLevelListsPreviewsNothing)
{
    // The lists hold seven levels, as many as the map has nodes. Only the split differs, 3 and 4
    // against 4 and 3, so comparing totals would not notice it.
    Prepare({3, 4});
    EXPECT_FALSE(map->IsPreviewAllowed());
    bool warned = false;
    for (const std::string& line : screens.rig.Warnings())
        warned = warned || line.find("map.gmf") != std::string::npos;
    EXPECT_TRUE(warned);
    Reach({0, 0}, {0, 1});
    Open();
    // As many frames as uncover two nodes in the earlier preview test, so hidden nodes here mean
    // no preview and not one still to come.
    screens.rig.Frames(40);
    EXPECT_EQ(VisibleStates(), (std::vector<int32_t>{3, 0, -1, -1, -1, -1, -1}));
}

TEST_F(MapTest, TheLastNodeHasNoPreview)
{
    Prepare();
    Reach({1, 2}, {1, 2});
    Open();
    screens.rig.Frames(60);
    EXPECT_EQ(VisibleStates(), (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 3}));
    // The preview clock runs past 1 even though there is nothing ahead to uncover.
    EXPECT_GT(map->GetPreviewTime(), 1.0f) << "never reset";
}

} // namespace
