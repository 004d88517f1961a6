// Floating score texts: line splitting, growth, rise and fade, the layout of
// a points line over a combo line, and the manager that drops dead texts.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIWindow.h"
#include "game/screens/level/GUIGameLogicText.h"
#include "game/screens/level/GUIGameLogicTextManager.h"
#include "tests/game/screens/MenuRig.h"

namespace {

using KestrelEngine::GUITextEntry;
using KestrelEngine::Vector2;
using Vorlane::GUIGameLogicText;
using Vorlane::GUIGameLogicTextManager;

// The manager draws on a layer window under parent. The tests judge the texts by the entries
// queued there, copied out during each update.
class FloatingTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.Start();
        rig.LoadPlainFonts({10}, 16.0f);
        parent = rig.gui->CreateGUIWindowFromModel(KestrelEngine::GUI_WINDOW_SHOWN, Vector2(0, 0), Vector2(0, 0),
                                                   nullptr, nullptr);
        manager = std::make_unique<GUIGameLogicTextManager>(rig.engine.get(), parent);
        // The entries are copied right after the manager's update, inside the frame, and the list
        // is cleared each time. It therefore holds exactly what the last update drew and is empty
        // when that drew nothing.
        rig.onUpdate = [this] {
            manager->Update();
            KestrelEngine::GUIWindow* layer = manager->GetLayerWindow();
            entries.clear();
            for (int i = 0; i < layer->GetTextEntriesUsed(); ++i)
                entries.push_back(layer->GetTextEntry(i));
        };
    }
    void TearDown() override
    {
        // The manager's layer is a child of parent, so the manager goes first, after the hook that
        // uses it.
        rig.onUpdate = nullptr;
        manager.reset();
        rig.gui->DestroyGUIWindow(parent);
    }
    // Measures with the same font that the texts are drawn in, so the centring checks don't depend
    // on fixed glyph widths.
    float Width(const std::u16string& text, float size) const
    {
        return rig.fonts->GetFont(10)->MeasureText(text, 0.0f, size).x;
    }
    // Steps of 0.05 s keep the ages easy to count: 20 frames are 1 s.
    void Frames(int count) { rig.Frames(count, 0.05f); }

    MenuTest::MenuRig rig;
    KestrelEngine::GUIWindow* parent = nullptr;
    std::unique_ptr<GUIGameLogicTextManager> manager;
    std::vector<GUITextEntry> entries;
};

TEST_F(FloatingTextTest, LineFeedsSplitTheText)
{
    // A line feed ends a line. One at the end therefore adds no empty line, while a lone one gives
    // a single empty line and two in a row keep the empty line between them. An empty text has no
    // lines at all.
    const struct {
        std::u16string text;
        std::vector<std::u16string> lines;
    } cases[] = {
        {u"", {}},
        {u"\n", {u""}},
        {u"+10", {u"+10"}},
        {u"+10\n", {u"+10"}},
        {u"+10\nCOMBO x2", {u"+10", u"COMBO x2"}},
        {u"a\n\nb", {u"a", u"", u"b"}},
    };
    for (const auto& c : cases) {
        GUIGameLogicText text(rig.engine.get(), Vector2(0, 0), c.text, manager->GetLayerWindow());
        EXPECT_EQ(text.GetLines(), c.lines);
        EXPECT_TRUE(text.IsAlive());
    }
}

TEST_F(FloatingTextTest, GrowsRisesFadesAndDies)
{
    const Vector2 at(400, 300);
    manager->AddText(u"+10", at);
    // The rows fit a growth to size 22 in the first 0.2 s, then a rise of 35 units per second: at
    // 1.0 s that is 0.8 * 35 = 28, at 1.45 s it is 1.25 * 35 = 43.75. The last row's alpha of 0.5
    // lies halfway through a fade of 0.5 s that ends at 1.7 s.
    const struct {
        int frames; // of 0.05 s, counted from birth
        float size, alpha, rise;
    } steps[] = {{2, 11.0f, 0.5f, 0.0f}, {4, 22.0f, 1.0f, 0.0f}, {20, 22.0f, 1.0f, 28.0f}, {29, 22.0f, 0.5f, 43.75f}};
    int done = 0;
    for (const auto& s : steps) {
        // The table counts frames from birth, so only the difference from the previous row is run.
        Frames(s.frames - done);
        done = s.frames;
        ASSERT_EQ(entries.size(), 1u) << s.frames;
        const GUITextEntry& e = entries[0];
        EXPECT_EQ(e.fontId, 10);
        EXPECT_EQ(e.alignment, 0);
        EXPECT_NEAR(e.fontSize, s.size, 0.01f) << s.frames;
        EXPECT_NEAR(e.color.a, s.alpha, 0.01f) << s.frames;
        // The offset is the line's lower left corner, so half the width and half the size are
        // taken off to centre it. At 20 frames y is 300 + 28 - 11 = 317.
        EXPECT_NEAR(e.offset.x, at.x - Width(u"+10", s.size) / 2.0f, 0.05f) << s.frames;
        EXPECT_NEAR(e.offset.y, at.y + s.rise - s.size / 2.0f, 0.05f) << s.frames;
    }
    // Alive at 1.65 s; deleted in the update that passes 1.7 s, still drawn there.
    Frames(33 - done);
    EXPECT_EQ(manager->GetTexts().size(), 1u);
    // Adding 0.05 repeatedly in floats may land just under or just over 1.7, so death after either
    // one or two more frames is accepted. The cap of 5 ends the loop if the text never dies.
    int more = 0;
    while (!manager->GetTexts().empty() && more < 5) {
        Frames(1);
        ++more;
    }
    EXPECT_TRUE(more == 1 || more == 2) << more;
    // The update that deletes the text has still queued it, fully transparent. The next one queues
    // nothing.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NEAR(entries[0].color.a, 0.0f, 0.01f);
    Frames(1);
    EXPECT_TRUE(entries.empty());
}

TEST_F(FloatingTextTest, PointsLineSitsAboveTheComboLineBothCentred)
{
    const Vector2 at(200, 150);
    manager->AddText(u"+30\nCOMBO x3", at);
    Frames(20); // age 1.0: size 22, rise 28
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, u"+30");
    EXPECT_EQ(entries[1].text, u"COMBO x3");
    // Two lines of size 22 make a block 44 high, centred on the risen point at 178. The lower line
    // starts at 178 - 22 = 156 and the upper one a line higher, at 178.
    EXPECT_NEAR(entries[0].offset.y, at.y + 28.0f - 22.0f + 22.0f, 0.05f);
    EXPECT_NEAR(entries[1].offset.y, at.y + 28.0f - 22.0f, 0.05f);
    EXPECT_NEAR(entries[0].offset.x + Width(u"+30", 22.0f) / 2.0f, at.x, 0.05f);
    EXPECT_NEAR(entries[1].offset.x + Width(u"COMBO x3", 22.0f) / 2.0f, at.x, 0.05f);
}

TEST_F(FloatingTextTest, ManagerKeepsTheOrderOfTheLivingTexts)
{
    manager->AddText(u"+1", Vector2(100, 100));
    Frames(10);
    manager->AddText(u"+2", Vector2(200, 100));
    manager->AddText(u"+3", Vector2(300, 100));
    // The first text has lived 10 + 26 = 36 frames, past the 1.7 s limit, and the other two only
    // 26. Removing from the front must leave those two in the order in which they were added.
    Frames(26); // the first is 1.8 s old, the others 1.3 s
    ASSERT_EQ(manager->GetTexts().size(), 2u);
    EXPECT_EQ(manager->GetTexts()[0]->GetLines()[0], u"+2");
    EXPECT_EQ(manager->GetTexts()[1]->GetLines()[0], u"+3");
    EXPECT_EQ(manager->GetLayerWindow()->GetParent(), parent);
    // Ten more frames bring the remaining two to 1.8 s as well.
    Frames(10);
    EXPECT_TRUE(manager->GetTexts().empty());
}

} // namespace
