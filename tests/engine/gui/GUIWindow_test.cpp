// Windows: layers and depths through the tree, visibility, the hit test,
// colours, queued texts, destruction, and the manager's cursor mapping and
// destroyers.
#include "engine/gui/GUIWindow.h"

#include "GuiRig.h"
#include "content/forge/FontBuilder.h"
#include "content/forge/ShaderWriter.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUICursor.h"
#include "engine/gui/GUIScroll.h"
#include "engine/gui/GUITextManager.h"
#include "engine/render/VertexBuffer.h"
#include "engine/scene/ShaderDescriptor.h"

namespace {

using namespace GuiTest;

// Windows, buttons, check boxes and scroll bars are created through the rig's GUIManager, then
// driven by flag changes and whole frames. Results are read from the widgets' getters, from the
// models they place, and from the model manager's draw list. A window's z comes from its layer
// bits, or from its parent once attached, and reaches the model as its sort depth, where a more
// negative value is drawn later. Hover is worked out in the update and queued texts are used up in
// the render, so many checks need a frame, or one of its halves, to run first.
class GuiWindows : public GuiRig {
protected:
    GUIWindow* Quad(int32_t flags, GUIWindow* parent = nullptr, Vector2 at = {10, 20}, Vector2 size = {100, 50})
    {
        // With the default place, a child made here sits at (10, 20) from its parent, not from the
        // screen's corner. The last argument is the texture extent that the vertex check reads
        // back.
        return gui->CreateGUIWindow(flags, at, size, &descriptor, parent, Vector2(0.5f, 0.25f));
    }
    ShaderDescriptor descriptor;
};

TEST_F(GuiWindows, LayerZAndChildDepthsFollowTheTree)
{
    // Without a layer bit the z is -15. Bit 0x4 gives -10, 0x8 gives -20 and 0x10 gives -30. When
    // two are set the lower bit wins, so 0x4 with 0x10 gives -10.
    const std::pair<int32_t, float> layers[] = {
        {0x1, -15.0f},        {0x1 | 0x4, -10.0f},        {0x1 | 0x8, -20.0f},
        {0x1 | 0x10, -30.0f}, {0x1 | 0x4 | 0x10, -10.0f}, {0x8 | 0x10, -20.0f},
    };
    for (const auto& [flags, z] : layers) {
        GUIWindow* w = Quad(flags);
        EXPECT_FLOAT_EQ(w->GetZ(), z) << flags;
        EXPECT_FLOAT_EQ(w->GetModel()->sortDepth, z) << flags;
    }

    GUIWindow* parent = Quad(0x1 | 0x8);
    GUIWindow* child = Quad(0x1 | 0x4, parent);
    GUIWindow* grandchild = Quad(0x1, child);
    EXPECT_EQ(child->GetFlags() & 0x1C, 0) << "attaching removes the layer bits";
    // A child lies its depth times 0.01 in front of its parent. The starting depth is 1, so the
    // child is at -20 - 0.01 and the grandchild at -20.01 - 0.01.
    EXPECT_FLOAT_EQ(child->GetZ(), -20.01f);
    EXPECT_FLOAT_EQ(grandchild->GetZ(), -20.02f);
    // Depth 20 puts the child at -20 - 0.2 = -20.2. The grandchild keeps its depth of 1 and moves
    // along to -20.21.
    child->SetDepth(20);
    EXPECT_FLOAT_EQ(child->GetZ(), -20.2f);
    EXPECT_FLOAT_EQ(child->GetModel()->sortDepth, -20.2f);
    EXPECT_FLOAT_EQ(grandchild->GetZ(), -20.21f) << "the subtree follows";
    parent->ClearFlags(0x8);
    EXPECT_FLOAT_EQ(parent->GetZ(), -15.0f);
    parent->SetDepth(1); // a top-level window keeps its z; its children are placed again
    EXPECT_FLOAT_EQ(child->GetZ(), -15.2f);
    EXPECT_FLOAT_EQ(grandchild->GetZ(), -15.21f);
    // Positions add up through the tree: (10, 20) twice gives (20, 40) for the child, and three
    // times gives (30, 60) for the grandchild.
    EXPECT_TRUE(Near(child->GetAbsolutePosition(), Vector2(20, 40)));
    EXPECT_TRUE(Near(grandchild->GetAbsolutePosition(), Vector2(30, 60)));
    EXPECT_TRUE(Near(grandchild->GetParentOrigin(), Vector2(20, 40)));
}

TEST_F(GuiWindows, ClearingOneLayerKeepsTheOthersAndSetFlagsIsANoOpWhenAnyBitIsSet)
{
    GUIWindow* w = Quad(0x1 | 0x4 | 0x10);
    // Bit 0x4 was hiding the effect of 0x10. With it gone the remaining bit decides, and the z
    // goes from -10 to -30.
    w->ClearFlags(0x4);
    EXPECT_FLOAT_EQ(w->GetZ(), -30.0f) << "recomputed from the remaining layer";
    w->ClearFlags(0x4); // nothing left to clear
    EXPECT_FLOAT_EQ(w->GetZ(), -30.0f);
    w->ClearFlags(0x10);
    EXPECT_FLOAT_EQ(w->GetZ(), -15.0f);

    GUIWindow* shown = Quad(0x1);
    // Bit 0x1 is already set, so the whole call is dropped, 0x4 included. To add a layer bit to a
    // shown window, pass that bit alone.
    shown->SetFlags(0x1 | 0x4);
    EXPECT_EQ(shown->GetFlags(), 0x1);
    EXPECT_FLOAT_EQ(shown->GetZ(), -15.0f);

    // A window cannot hang below its own subtree.
    GUIWindow* a = Quad(0x1);
    GUIWindow* b = Quad(0x1, a);
    // Here b is already a child of a, so accepting this would close a loop in the tree. The call
    // is refused and a stays top-level, as it does when given itself.
    a->SetParent(b);
    EXPECT_EQ(a->GetParent(), nullptr);
    a->SetParent(a);
    EXPECT_EQ(a->GetParent(), nullptr);
}

TEST_F(GuiWindows, VisibilityFollowsTheParent)
{
    GUIWindow* parent = Quad(0);
    GUIWindow* child = Quad(0, parent, {0, 0}, {800, 600});
    // The child's own shown bit is set, but its parent's is not, and both are needed for it to be
    // visible.
    child->SetFlags(0x1);
    EXPECT_FALSE(child->IsVisible());
    EXPECT_FALSE(child->GetModel()->IsShown());
    // The point lies well inside the child, which spans (10, 20) to (810, 620), so hover can fail
    // only because the child is hidden.
    MoveTo(400, 300);
    Frame();
    EXPECT_FALSE(child->IsHovered());
    parent->SetFlags(0x1);
    EXPECT_TRUE(child->IsVisible());
    EXPECT_TRUE(child->GetModel()->IsShown());
    EXPECT_FALSE(child->IsHovered()) << "hover starts at 0 when shown";
    // Showing the window does not test the cursor. Hover is set by the next update, even though
    // the cursor has not moved.
    Frame();
    EXPECT_TRUE(child->IsHovered());
    parent->ClearFlags(0x1);
    EXPECT_FALSE(child->IsVisible());
    EXPECT_FALSE(child->GetModel()->IsShown());
}

TEST_F(GuiWindows, HitTestIsStrictAndTheHitRectangleReplacesTheWindow)
{
    // No model is needed, because the hit test works from position and size. This window spans x
    // from 100 to 300 and y from 100 to 200.
    GUIWindow* w = gui->CreateGUIWindowFromModel(0x1, Vector2(100, 100), Vector2(200, 100), nullptr, nullptr);
    struct Case {
        Vector2 cursor;
        bool hit;
        bool inHitRect;
    };
    // Points exactly on one of the four edges miss, while (100.01, 199.99) is just inside and
    // hits. The point (305, 210) is outside the window but inside the hit rectangle set below.
    const Case cases[] = {
        {{150, 150}, true, false},  {{100, 150}, false, false}, {{300, 150}, false, false},
        {{150, 100}, false, false}, {{150, 200}, false, false}, {{100.01f, 199.99f}, true, false},
        {{305, 210}, false, true},  {{150, 205}, false, false},
    };
    for (const Case& c : cases) {
        // Reset on every pass, because the previous case left the rectangle switched on.
        w->hitRectEnabled = 0;
        w->Update(c.cursor, false, false);
        EXPECT_EQ(w->IsHovered(), c.hit) << c.cursor.x << "," << c.cursor.y;
        w->hitRectEnabled = 1;
        w->hitRectOffset = Vector2(190, 90); // from (290, 190) ...
        w->hitRectSize = Vector2(20, 30);    // ... to (310, 220)
        w->Update(c.cursor, false, false);
        EXPECT_EQ(w->IsHovered(), c.inHitRect) << c.cursor.x << "," << c.cursor.y;
    }
    w->ClearFlags(0x1);
    // The rectangle is still enabled and this cursor was a hit with it above, so the miss comes
    // from the cleared shown bit.
    EXPECT_FALSE(w->Update(Vector2(305, 210), false, false));
    EXPECT_FALSE(w->IsHovered());
}

TEST_F(GuiWindows, CursorMapsClientPixelsOntoTheGuiSpace)
{
    // Before the size is set the GUI space is the camera's 1 by 1.
    GUIManager fresh(&log, files.get(), window, &timers, cameras.get(), shaders.get(), models.get(), controls.get(),
                     nullptr);
    // A pixel in the middle of the client area, so both coordinates must come out strictly between
    // 0 and 1.
    controls->SetCursorPosition(Vector2(512, 384));
    fresh.Update();
    EXPECT_GT(fresh.GetCursorPosition().x, 0.0f);
    EXPECT_LT(fresh.GetCursorPosition().x, 1.0f);
    EXPECT_GT(fresh.GetCursorPosition().y, 0.0f);
    EXPECT_LT(fresh.GetCursorPosition().y, 1.0f);

    controls->SetCursorPosition(Vector2(0, 0));
    gui->Update();
    EXPECT_FLOAT_EQ(gui->GetCursorPosition().x, 0.0f);
    // The y axis is turned over: pixel row 0 is the top and becomes 600 * 767 / 768 = 599.21875,
    // while row 767 becomes 0. In x, pixel 1023 gives 800 * 1023 / 1024 = 799.21875.
    EXPECT_FLOAT_EQ(gui->GetCursorPosition().y, 599.21875f);
    controls->SetCursorPosition(Vector2(1023, 767));
    gui->Update();
    EXPECT_FLOAT_EQ(gui->GetCursorPosition().x, 799.21875f);
    EXPECT_FLOAT_EQ(gui->GetCursorPosition().y, 0.0f);

    // A drawn cursor follows too, and shows at its position only while visible.
    GUICursor* drawn = gui->CreateCursor(&descriptor, 40.0f);
    controls->SetCursorPosition(Vector2(512, 384));
    Frame();
    EXPECT_FALSE(drawn->GetModel()->IsShown());
    drawn->visible = 1;
    // No new update is run, so the position drawn is the one from the frame above. Setting the
    // visible field takes effect at this render.
    gui->Render();
    EXPECT_TRUE(drawn->GetModel()->IsShown());
    // Elements 3 and 7 hold the translation. In x that is 512 * 800 / 1024 = 400, and in y the row
    // is turned over first, 767 - 384 = 383.
    EXPECT_FLOAT_EQ(drawn->GetModel()->worldMatrix[3], 400.0f);
    EXPECT_FLOAT_EQ(drawn->GetModel()->worldMatrix[7], 600.0f * 383.0f / 768.0f);
    // Further out than the -30 of the 0x10 layer, so the cursor is drawn after a top-level window
    // of that layer.
    EXPECT_FLOAT_EQ(drawn->GetModel()->sortDepth, -30.1f);
}

TEST_F(GuiWindows, OwnQuadTexturesUpToTheExtentAndIsPlacedOnTheWindow)
{
    GUIWindow* w = Quad(0x1, nullptr, {10, 20}, {100, 50});
    Model* m = w->GetModel();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetFlags() & 0xC11u, 0xC11u);
    EXPECT_EQ(m->GetFlags() & ModelFlags::Z_TEST, 0u);
    const Vertex* v = reinterpret_cast<const Vertex*>(m->GetVertexBuffer()->GetData());
    // The rows are x, y, u and v of a unit square. The texture coordinates are the corner times
    // the extent of (0.5, 0.25), so corner (1, 1) gets (0.5, 0.25).
    const float expected[4][4] = {{1, 0, 0.5f, 0}, {1, 1, 0.5f, 0.25f}, {0, 0, 0, 0}, {0, 1, 0, 0.25f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].position.x, expected[i][0]);
        EXPECT_EQ(v[i].position.y, expected[i][1]);
        EXPECT_EQ(v[i].u, expected[i][2]);
        EXPECT_EQ(v[i].v, expected[i][3]);
    }
    Frame();
    // The unit square is scaled by the size on the diagonal and moved by the position in elements
    // 3 and 7, so the vertices need no change when the window moves.
    EXPECT_FLOAT_EQ(m->worldMatrix[0], 100.0f);
    EXPECT_FLOAT_EQ(m->worldMatrix[5], 50.0f);
    EXPECT_FLOAT_EQ(m->worldMatrix[3], 10.0f);
    EXPECT_FLOAT_EQ(m->worldMatrix[7], 20.0f);
    w->position = Vector2(30, 40);
    Frame();
    EXPECT_FLOAT_EQ(m->worldMatrix[3], 30.0f) << "placed anew each frame, not accumulated";
    EXPECT_FLOAT_EQ(m->worldMatrix[0], 100.0f);
}

TEST_F(GuiWindows, ColourNeedsTheVertexColourFlag)
{
    GUIWindow* plain = Quad(0x1);
    // Without flag 0x2 the colour is ignored and the window goes on reporting opaque white.
    plain->SetColor(Color(1, 0, 0, 0.5f));
    EXPECT_TRUE(Near(plain->GetColor(), Color(1, 1, 1, 1)));
    GUIWindow* tinted = Quad(0x1 | 0x2);
    EXPECT_NE(tinted->GetModel()->GetFlags() & ModelFlags::COLORED, 0u);
    tinted->SetColor(Color(1, 0, 0, 0.5f));
    EXPECT_TRUE(Near(tinted->GetColor(), Color(1, 0, 0, 0.5f)));
    // With the flag but no model there is nothing to tint, so the colour also stays white.
    GUIWindow* none = gui->CreateGUIWindowFromModel(0x1 | 0x2, {}, {1, 1}, nullptr, nullptr);
    none->SetColor(Color(0, 0, 0, 0));
    EXPECT_TRUE(Near(none->GetColor(), Color(1, 1, 1, 1)));
    EXPECT_EQ(none->GetShaderUser(), nullptr);
}

TEST_F(GuiWindows, DestroyedParentLeavesItsChildrenTopLevel)
{
    GUIWindow* parent = Quad(0x1 | 0x10);
    GUIWindow* child = Quad(0x1, parent);
    GUIWindow* other = Quad(0, parent);
    // Attaching strips the layer bits, so this one has to be set afterwards to survive. While
    // attached it has no effect on the z, which still follows the parent: -30 - 0.01.
    other->SetFlags(0x8); // a layer bit set after attaching stays on the flags
    EXPECT_FLOAT_EQ(other->GetZ(), -30.01f);
    gui->DestroyGUIWindow(parent);
    EXPECT_EQ(child->GetParent(), nullptr);
    // With no layer bit the freed child falls back to the default layer. Its position is no longer
    // added to the parent's, so it moves from (20, 40) to (10, 20).
    EXPECT_FLOAT_EQ(child->GetZ(), -15.0f);
    EXPECT_TRUE(child->IsVisible());
    EXPECT_FLOAT_EQ(other->GetZ(), -30.01f) << "a window with a layer bit keeps its z";
    EXPECT_TRUE(Near(child->GetAbsolutePosition(), Vector2(10, 20)));

    // Destroyers ignore null and objects of another kind.
    GUIButton* button = gui->CreateButton(0x1, {0, 0}, {10, 10}, nullptr, nullptr);
    // The button is accepted by the type system as a window, so the manager has to tell the kinds
    // apart at run time. The click below shows that the button was left alone.
    gui->DestroyGUIWindow(button);
    gui->DestroyGUIWindow(nullptr);
    gui->DestroyButton(nullptr);
    MoveTo(5, 5);
    // A click takes two frames: the press is seen in the first and the release in the second, both
    // with the cursor inside the 10 by 10 button.
    Mouse(true);
    Frame();
    Mouse(false);
    Frame();
    EXPECT_TRUE(button->clicked) << "still alive and updated";
}

TEST_F(GuiWindows, EqualDepthsDrawInPoolOrderAndMoreNegativeZLast)
{
    // All six get z -15 and differ only in x. They must come out in the order of creation, which a
    // sort that is not stable could break.
    std::vector<GUIWindow*> same;
    for (int i = 0; i < 6; ++i)
        same.push_back(Quad(0x1, nullptr, Vector2(float(i), 0)));
    // Made after the six but expected before them in the draw list, so depth counts before the
    // order of creation.
    GUIWindow* behind = Quad(0x1 | 0x4);   // z -10
    GUIWindow* inFront = Quad(0x1 | 0x10); // z -30
    Frame();
    // Frame shows and places the models. The draw list is read after the model manager's own
    // render.
    models->Render();
    std::vector<Model*> order;
    for (Model* m : models->GetDrawList())
        order.push_back(m);
    std::vector<Model*> expected = {behind->GetModel()};
    for (GUIWindow* w : same)
        expected.push_back(w->GetModel());
    expected.push_back(inFront->GetModel());
    EXPECT_EQ(order, expected);
}

TEST_F(GuiWindows, QueuedTextsLiveOneFrameAndAreResolvedAtRender)
{
    GUIWindow* w = Quad(0x1);
    gui->GetTextManager()->SetText("HELLO", u"later text");
    w->AddText(0, 0, {}, Color(1, 1, 1, 1), u"");
    EXPECT_EQ(w->GetTextEntriesUsed(), 0) << "an empty text is ignored";
    w->AddText(0, 0, {}, Color(1, 1, 1, 1), u"one");
    w->AddTextByKey(0, 0, {}, Color(1, 1, 1, 1), "hello");
    EXPECT_EQ(w->GetTextEntriesUsed(), 2);
    // The address is kept to show later that the entry is used again and not allocated anew.
    const GUITextEntry* first = &w->GetTextEntry(0);
    // Changed after the text was queued by key. The entry must show this value, so the queue holds
    // the key and not the text found at that time.
    gui->GetTextManager()->SetText("HELLO", u"resolved");
    gui->Render();
    EXPECT_EQ(w->GetTextEntriesUsed(), 0);
    // The render sets the used count back to 0 but leaves the entries' contents, which is why
    // entry 1 can still be read here.
    EXPECT_EQ(w->GetTextEntry(1).text, u"resolved") << "looked up at render time";
    EXPECT_EQ(w->GetTextEntry(1).keyIndex, -1);
    w->AddText(0, 0, {}, Color(1, 1, 1, 1), u"again");
    EXPECT_EQ(&w->GetTextEntry(0), first) << "the pool is reused from its start";

    // Texts queued while hidden are dropped at that render.
    w->ClearFlags(0x1);
    // The text "again" is still queued from above. A hidden window must empty its queue too, or
    // old texts would appear when it is shown again.
    gui->Render();
    w->SetFlags(0x1);
    EXPECT_EQ(w->GetTextEntriesUsed(), 0);
}

} // namespace

TEST_F(GuiWindows, AWindowOverAModelFileTakesItsLayerDepth)
{
    // The files have to be in place before the window is created, because the model is loaded by
    // that call.
    dir.WriteFile("data/ui/frame.mlf", Forge::BuildModelFile(Forge::KeyframedBoxModel({0, 0, 0}, {1, 1, 0}, 1, 1.0f)));
    dir.WriteFile("data/ui/frame.srf", Forge::BuildShaderFile(Forge::SimpleShader("frame.tga")));
    dir.WriteFile("data/ui/frame.tga", Forge::BuildTga32(1, 1, {255, 255, 255, 255}));
    GUIWindow* w =
        gui->CreateGUIWindowFromFile(0x1 | 0x10, Vector2(10, 20), Vector2(100, 50), "ui\\frame.mlf", nullptr);
    ASSERT_NE(w->GetModel(), nullptr);
    // SetUp cleared the log, so any record here comes from this test. Even a plain message counts
    // as a failure, and its text is printed.
    for (unsigned i = 0; i < log.GetRecordCount(); ++i)
        ADD_FAILURE() << log.GetRecord(i).text;
    EXPECT_FLOAT_EQ(w->GetZ(), -30.0f);
    EXPECT_FLOAT_EQ(w->GetModel()->sortDepth, -30.0f);
    EXPECT_TRUE(Near(w->GetAbsolutePosition(), Vector2(10, 20)));
    gui->DestroyGUIWindow(w);
}

TEST_F(GuiWindows, CheckBoxesAndScrollBarsAreDestroyedWithTheirModels)
{
    // Created with no flags, so it stays hidden and serves as the source of a model for the
    // widgets below.
    GUIWindow* picture = Quad(0);
    Model* templateModel = picture->GetModel();
    // Runs a whole frame so that the widgets show and place their models, then renders the models
    // and counts the draw list.
    auto drawn = [&] {
        Frame();
        models->Render();
        return models->GetDrawList().size();
    };
    const size_t alone = drawn();
    GUICheckBox* box = gui->CreateCheckBox(0x1, Vector2(0, 0), Vector2(10, 10), templateModel, nullptr);
    GUIScroll* scroll = gui->CreateScroll(0x1, Vector2(100, 100), Vector2(120, 20), templateModel, 0, Vector2(0, 0),
                                          Vector2(100, 0), 5, nullptr);
    // The thumb is a separate model from the bar's, so the scroll bar has more than one model to
    // give back when it is destroyed.
    scroll->SetThumbFromModel(Vector2(20, 20), templateModel);
    const size_t withBoth = drawn();
    EXPECT_GT(withBoth, alone + 1);
    // A destroyer ignores null and widgets of another kind.
    gui->DestroyCheckBox(nullptr);
    gui->DestroyScroll(nullptr);
    // A check box given to the button destroyer must survive, so the count below stays the same.
    gui->DestroyButton(box);
    EXPECT_EQ(drawn(), withBoth);
    gui->DestroyCheckBox(box);
    const size_t withScroll = drawn();
    // The check box accounted for exactly one drawn model.
    EXPECT_EQ(withScroll, withBoth - 1);
    gui->DestroyScroll(scroll);
    // Back to the starting count, so the bar and its thumb have both left the draw list.
    EXPECT_EQ(drawn(), alone);
    EXPECT_EQ(ErrorCount(), 0u);
}
