// The campaign map, the main menu and the profile list drawn on Mesa from the
// generated data tree, as the player sees them: every reached node and the
// preview wave are on screen, the labels are drawn, and nothing of the data
// makes the log complain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/BoundingBox.h"
#include "engine/core/Matrix4.h"
#include "engine/core/Window.h"
#include "engine/input/Controls.h"
#include "engine/scene/Model.h"
#include "engine/gui/GUIEditBox.h"
#include "game/LookRig.h"
#include "game/screens/menus/GUIDeleteProfileWindow.h"
#include "game/screens/menus/GUIIntroductionWindow.h"
#include "game/screens/menus/GUIMainMenuWindow.h"
#include "game/screens/menus/GUIMapElement.h"
#include "game/screens/menus/GUIProfileNameConflictWindow.h"
#include "game/screens/menus/GUIProfilesWindow.h"
#include "game/screens/menus/GUIRelaxWindow.h"
#include "game/screens/menus/GUIStartGameLogicWindow.h"
#include "game/screens/level/GUIUpgradeWindow.h"
#include "game/screens/menus/GUIWelcomeWindow.h"

using namespace KestrelEngine;
using namespace Vorlane;
using LookTest::Shot;

namespace {

// A model's rectangle as authored, at its last (fully grown) frame.
LookTest::Region Extent(const Model* model, float dx = 0.0f, float dy = 0.0f)
{
    BoundingBox box;
    if (!model->GetKeyframeBoxes().empty())
        box = model->GetKeyframeBoxes().back();
    else
        model->ComputeBoundingBox(box, false);
    return {box.localMin.x + dx, box.localMin.y + dy, box.localMax.x + dx, box.localMax.y + dy};
}

bool Overlap(const LookTest::Region& a, const LookTest::Region& b)
{
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

class MenuScreensLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(rig.Start());
        ASSERT_NO_FATAL_FAILURE(rig.LoadFonts());
        rig.LoadTexts({"common", "start_game", "main_menu", "profiles", "welcome", "new_profile", "delete_profile",
                       "profile_name_conflict", "introduction", "relax"});
        rig.MakeGameData();
        rig.LoadLevels();
        rig.MakeProfiles({u"Bob", u"Cid", u"Ann"});
        rig.profiles->GetCurrentProfile()->SetFurthestPosition({1, 1});
        rig.profiles->GetCurrentProfile()->SetCurrentPosition({0, 2});
        ASSERT_NO_FATAL_FAILURE(rig.OpenMenus());
    }

    GUIWindow* Parent() const { return rig.background->GetMenuParentWindow(); }

    LookTest::LookRig rig;
};

TEST_F(MenuScreensLook, TheMapShowsTheReachedNodesAndTheWayAhead)
{
    GUIStartGameLogicWindow map(rig.engine.get(), nullptr, rig.data.get(), rig.manager.get(), rig.levels.get(),
                                rig.profiles.get(), Parent(), rig.background.get());
    ASSERT_EQ(map.GetNodes().size(), size_t(rig.levels->GetTotalLevelCount()));
    EXPECT_TRUE(map.IsPreviewAllowed());
    rig.update = [&] { map.Update(); };
    map.Show(GUIStartGameLogicWindow::MODE_INTERACTIVE);
    ASSERT_TRUE(rig.RunUntil([&] { return map.GetFade() > 0.9999f; }));
    rig.Frames(12);
    const Shot picture = rig.Capture("map");

    // Reached nodes (and the first previewed ones) stand out from the window
    // behind them; nodes past the next stage's first are not drawn.
    const std::vector<GUIMapElement*>& nodes = map.GetNodes();
    auto contrast = [&](const GUIMapElement* node) {
        const Matrix4& m = node->GetPlacement();
        return picture.Contrast(m[3], m[7], m[3], m[7] + 40.0f);
    };
    for (size_t i = 0; i <= 5; ++i)
        EXPECT_GT(contrast(nodes[i]), 60) << "node " << i << " is not drawn";
    // A hidden node's point lies on the road the map's picture draws through
    // the nodes, so it is compared with the road halfway back to its neighbour.
    const Matrix4& hidden = nodes[10]->GetPlacement();
    const Matrix4& before = nodes[9]->GetPlacement();
    EXPECT_LT(picture.Contrast(hidden[3], hidden[7], 0.5f * (hidden[3] + before[3]), 0.5f * (hidden[7] + before[7])),
              20)
        << "a node of the last stage shows";
    // The host's menu figure, standing at the map's lower right, covers no
    // node of any stage, reached or not.
    ASSERT_GT(rig.data->characterModels.size(), size_t(2));
    ASSERT_NE(rig.data->characterModels[2], nullptr);
    const LookTest::Region figure = Extent(rig.data->characterModels[2]);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Model* model = nodes[i]->GetNodeWindow() ? nodes[i]->GetNodeWindow()->GetModel() : nullptr;
        ASSERT_NE(model, nullptr) << "node " << i;
        const Matrix4& m = nodes[i]->GetPlacement();
        EXPECT_FALSE(Overlap(Extent(model, m[3], m[7]), figure)) << "the host's figure covers node " << i;
    }
    EXPECT_EQ(rig.Complaints(), "");
}

// The small logo at the bottom right, found as what changes when it is shown:
// it lies clear of every dialog frame, and the campaign map's frame hides it
// whole.
TEST_F(MenuScreensLook, TheSmallLogoStaysClearOfTheFramesAndHidesBehindTheMap)
{
    GUIBackgroundWindow* background = rig.background.get();
    auto logoShows = [&](const std::string& name) {
        background->ShowLogoLink();
        rig.Frames(60);
        const Shot shown = rig.Capture(name + "_logo");
        background->HideLogoLink();
        rig.Frame(0);
        const Shot hidden = rig.Capture(name + "_no_logo");
        LookTest::Region where{LookTest::GUI_WIDTH, LookTest::GUI_HEIGHT, 0.0f, 0.0f};
        for (float y = 0.0f; y < 200.0f; y += 1.0f)
            for (float x = 500.0f; x < LookTest::GUI_WIDTH; x += 1.0f)
                if (LookTest::Difference(shown.AtGui(x, y), hidden.AtGui(x, y)) > 40) {
                    where.x0 = std::min(where.x0, x);
                    where.y0 = std::min(where.y0, y);
                    where.x1 = std::max(where.x1, x + 1.0f);
                    where.y1 = std::max(where.y1, y + 1.0f);
                }
        return where;
    };
    const LookTest::Region logo = logoShows("background");
    ASSERT_LT(logo.x0, logo.x1) << "the logo is not drawn";
    const std::pair<const char*, Model*> frames[] = {{"big window", rig.data->bigWindowFrameModel},
                                                     {"small window", rig.data->smallWindowFrameModel},
                                                     {"main menu", rig.data->mainMenuFrameModel}};
    for (const auto& [name, frame] : frames) {
        ASSERT_TRUE(frame && !frame->GetKeyframeBoxes().empty()) << name;
        const BoundingBox& box = frame->GetKeyframeBoxes().back();
        const bool apart = logo.x1 <= box.localMin.x || logo.x0 >= box.localMax.x || logo.y1 <= box.localMin.y ||
                           logo.y0 >= box.localMax.y;
        EXPECT_TRUE(apart) << "the " << name << " frame overlaps the logo at (" << logo.x0 << ", " << logo.y0 << ")-("
                           << logo.x1 << ", " << logo.y1 << ")";
    }

    GUIStartGameLogicWindow map(rig.engine.get(), nullptr, rig.data.get(), rig.manager.get(), rig.levels.get(),
                                rig.profiles.get(), Parent(), rig.background.get());
    rig.update = [&] { map.Update(); };
    map.Show(GUIStartGameLogicWindow::MODE_INTERACTIVE);
    ASSERT_TRUE(rig.RunUntil([&] { return map.GetFade() > 0.9999f; }));
    const LookTest::Region behind = logoShows("map");
    EXPECT_GE(behind.x0, behind.x1) << "the logo shows beside the map's frame at (" << behind.x0 << ", " << behind.y0
                                    << ")-(" << behind.x1 << ", " << behind.y1 << ")";
    EXPECT_EQ(rig.Complaints(), "");
}

TEST_F(MenuScreensLook, TheMainMenuAndTheProfileListAreDrawn)
{
    GUIMainMenuWindow menu(rig.engine.get(), nullptr, rig.data.get(), rig.profiles.get(), rig.manager.get(), Parent(),
                           rig.background.get());
    rig.update = [&] { menu.Update(); };
    menu.Show();
    ASSERT_TRUE(rig.RunUntil([&] { return menu.GetFade() > 0.9999f && menu.GetLabelAlpha() > 0.9999f; }));
    rig.Frames(60);
    rig.Capture("main_menu");

    GUIProfilesWindow list(rig.engine.get(), nullptr, rig.profiles.get(), rig.data.get(), rig.manager.get(), Parent(),
                           rig.background.get());
    rig.update = [&] {
        menu.Update();
        list.Update();
    };
    menu.Hide();
    list.Show();
    ASSERT_TRUE(rig.RunUntil([&] { return list.GetFade() > 0.9999f; }));
    // The pointer rests on the third row (Cid); Ann is the current profile.
    rig.engine->GetControls()->SetCursorPosition(Vector2(328.0f, 599.0f - 339.0f));
    rig.Frames(60);
    const Shot picture = rig.Capture("profiles");
    // Three rows of names: light text on the list area's dark panel.
    EXPECT_GT(picture.Light({260, 365, 460, 400}, 400), 20) << "the current profile's row shows no name";
    // Each row's state has its own look: the current row, a plain row and the
    // hovered row differ in the tone of their letters (red less blue; white
    // text has none).
    auto tone = [&](const LookTest::Region& row) {
        long sum = 0, n = 0;
        for (float y = row.y0; y < row.y1; y += 1.0f)
            for (float x = row.x0; x < row.x1; x += 1.0f) {
                const TestSupport::Pixel p = picture.AtGui(x, y);
                if (LookTest::Sum(p) > 300) {
                    sum += p.r - p.b;
                    ++n;
                }
            }
        return n > 10 ? int(sum / n) : 1000;
    };
    const int current = tone({233, 373, 423, 393}), plain = tone({233, 351, 423, 371}),
              hovered = tone({233, 329, 423, 349});
    ASSERT_NE(plain, 1000) << "the plain row shows no name";
    EXPECT_GT(std::abs(current - plain), 40) << "the current row looks like the others";
    EXPECT_GT(std::abs(hovered - plain), 40) << "the hovered row looks like the others";
    EXPECT_GT(std::abs(hovered - current), 40) << "the hovered row looks like the current one";
    // The credit line reads above the screen's gold border: the border's rows
    // under the line look as they do left of it.
    EXPECT_GT(picture.Light({280, 16, 520, 36}, 400), 40) << "no credit line above the border";
    int onBorder = 0;
    for (float y = 0.0f; y < 16.0f; y += 1.0f)
        for (float x = 280.0f; x < 520.0f; x += 1.0f)
            onBorder += LookTest::Difference(picture.AtGui(x, y), picture.AtGui(240.0f, y)) > 60 ? 1 : 0;
    EXPECT_EQ(onBorder, 0) << "the credit line's letters lie on the border";
    EXPECT_EQ(rig.Complaints(), "");
}

// "View the Realm" from the main menu: the menus' frame, title and caption
// plate fade away and leave the realm alone, with no gold of them at the top.
TEST_F(MenuScreensLook, ThePlaceViewFromTheMainMenuShowsOnlyTheRealm)
{
    GUIMainMenuWindow menu(rig.engine.get(), nullptr, rig.data.get(), rig.profiles.get(), rig.manager.get(), Parent(),
                           rig.background.get());
    GUIUpgradeWindow place(rig.engine.get(), nullptr, rig.manager.get(), Parent());
    rig.update = [&] {
        menu.Update();
        place.Update();
    };
    menu.Show();
    ASSERT_TRUE(rig.RunUntil([&] { return menu.GetFade() > 0.9999f && menu.GetLabelAlpha() > 0.9999f; }));
    rig.Frames(30);
    menu.Hide();
    place.Show(GUIUpgradeWindow::MODE_SHOW_PLACE);
    ASSERT_TRUE(rig.RunUntil([&] { return !menu.GetFrameWindow()->IsVisible(); }));
    ASSERT_TRUE(rig.RunUntil([&] { return rig.manager->IsBackgroundFadeDone(); }));
    rig.Frames(100);
    const Shot picture = rig.Capture("place_view");
    // Gold: much more red than blue, and bright.
    auto gold = [](const TestSupport::Pixel& p) { return p.r > 150 && p.g > 110 && p.r - p.b > 90; };
    EXPECT_EQ(picture.Count({20, 440, 780, 590}, gold), 0) << "gold is left at the top of the place view";
    EXPECT_EQ(rig.Complaints(), "");
}

// Twenty of the widest letters typed into the name field: the field stops
// taking them before the name would run onto its end cap.
TEST_F(MenuScreensLook, ANameOfWideLettersStaysInsideItsField)
{
    GUIWelcomeWindow welcome(rig.engine.get(), nullptr, rig.profiles.get(), rig.data.get(), rig.manager.get(),
                             Parent());
    rig.update = [&] { welcome.Update(); };
    welcome.Show();
    ASSERT_TRUE(rig.RunUntil([&] { return welcome.GetFade() > 0.9999f; }));
    Window* window = rig.engine->GetWindow();
    for (int i = 0; i < 20; ++i) {
        window->hasTypedKey = true;
        window->typedKeyIsCharacter = true;
        window->typedKey = u'W';
        rig.Frame();
        rig.Frame();
    }
    rig.Frames(20);
    const std::u16string typed = welcome.GetNameEntry()->GetEditBox()->text;
    EXPECT_GE(typed.size(), 8u) << "the field takes letters";
    EXPECT_LT(typed.size(), 20u) << "the field took more than it can show";
    const Shot picture = rig.Capture("welcome_wide_name");
    // The field (250-550) keeps its text 28 units in from either end: its
    // last 28 units show no letter, and its left part does.
    EXPECT_GT(picture.Light({282, 306, 400, 334}, 500), 20) << "the name is not drawn";
    EXPECT_EQ(picture.Light({524, 306, 548, 334}, 500), 0) << "the name runs onto the field's end";
    EXPECT_EQ(rig.Complaints(), "");
}

// The dialogs one after another: each shows its texts inside its frame.
TEST_F(MenuScreensLook, TheDialogsShowTheirTexts)
{
    Engine* engine = rig.engine.get();
    GUIWelcomeWindow welcome(engine, nullptr, rig.profiles.get(), rig.data.get(), rig.manager.get(), Parent());
    GUIDeleteProfileWindow remove(engine, nullptr, rig.profiles.get(), rig.data.get(), rig.manager.get(), Parent(),
                                  rig.background.get());
    GUIProfileNameConflictWindow conflict(engine, nullptr, rig.data.get(), rig.manager.get(), Parent(),
                                          rig.background.get());
    GUIIntroductionWindow intro(engine, nullptr, rig.data.get(), rig.manager.get(), Parent());
    GUIRelaxWindow relax(engine, rig.profiles.get(), nullptr, rig.data.get(), rig.manager.get(), Parent());
    rig.update = [&] {
        welcome.Update();
        remove.Update();
        conflict.Update();
        intro.Update();
        relax.Update();
    };
    struct Step {
        const char* name;
        GUIMenuWindow* window;
        std::function<void()> show, hide;
    } steps[] = {
        {"welcome", &welcome,
         [&] {
             welcome.Show();
             welcome.GetNameEntry()->SetText(u"Ann Lee");
         },
         [&] { welcome.Hide(); }},
        {"delete", &remove, [&] { remove.Show(u"Ann"); }, [&] { remove.Hide(); }},
        {"conflict", &conflict, [&] { conflict.Show(3); }, [&] { conflict.Hide(); }},
        {"introduction", &intro, [&] { intro.Show(); }, [&] { intro.Hide(); }},
        {"relax", &relax, [&] { relax.Show(); }, [&] { relax.Hide(); }},
    };
    for (Step& step : steps) {
        step.show();
        ASSERT_TRUE(rig.RunUntil([&] { return step.window->GetFade() > 0.9999f; })) << step.name;
        rig.Frames(40);
        const Shot picture = rig.Capture(step.name);
        // Light text on the dark window in the band of the body lines.
        EXPECT_GT(picture.Light({250, 260, 550, 400}, 500, 2.0f), 10) << step.name << " shows no text";
        step.hide();
        ASSERT_TRUE(rig.RunUntil([&] { return !step.window->GetFrameWindow()->IsVisible(); })) << step.name;
    }
    EXPECT_EQ(rig.Complaints(), "");
}

} // namespace
