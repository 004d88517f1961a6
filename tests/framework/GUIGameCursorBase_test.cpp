// The two cursor forms: the Windows cursor until a shape is chosen, the
// model cursor of the chosen shape in custom mode, and the switch of
// "ui_custom_cursor" applied only while the cursor is shown.
#include "framework/screens/GUIGameCursorBase.h"

#include "engine/core/Config.h"
#include "engine/gui/GUICursor.h"
#include "engine/gui/GUIManager.h"
#include "engine/input/Controls.h"
#include "engine/scene/ShaderDescriptor.h"
#include "tests/framework/EngineRig.h"

using namespace GameFramework;
using namespace KestrelEngine;

namespace {

// Puts a GUIGameCursorBase with two model shapes, arrow and hand, on a running engine and watches
// which cursor is showing: a model through its visible field, the Windows cursor through Controls.
// Start builds the engine, then the cursor, then registers the shapes under the ids 0 and 1.
// FrameUpdate plays one frame and can change "ui_custom_cursor" for it, since Update reacts to a
// change only in the frame that carries it.
class CursorTest : public FrameworkTest::EngineRig {
protected:
    void TearDown() override
    {
        // Must go before the engine it was built on. A test that has already reset it makes this a
        // harmless repeat.
        cursor.reset();
        EngineRig::TearDown();
    }
    void Start()
    {
        StartEngine();
        // Shown first, so that the constructor hiding it is a change the tests can see.
        engine->GetControls()->SetCursorVisible(true);
        cursor = std::make_unique<GUIGameCursorBase>(engine.get());
        arrow = engine->GetGUIManager()->CreateCursor(ShaderDescriptor(0u), 32.0f);
        hand = engine->GetGUIManager()->CreateCursor(ShaderDescriptor(0u), 32.0f);
        // Set for the same reason: AddCursor has to turn it back to 0.
        arrow->visible = 1;
        cursor->AddCursor(0, 1000, arrow);
        cursor->AddCursor(1, 1001, hand);
    }
    bool WindowsCursorShown() const { return engine->GetControls()->IsCursorVisible(); }
    // A frame in which the configuration's changed flags are those of now.
    bool FrameUpdate(const char* customValue = nullptr)
    {
        // Set before BeginFrame, so the change is flagged when Update looks. Null leaves the
        // variable alone.
        if (customValue)
            engine->GetConfig()->Set("ui_custom_cursor", customValue);
        BeginFrame();
        const bool shown = cursor->Update();
        EndFrame();
        return shown;
    }

    std::unique_ptr<GUIGameCursorBase> cursor;
    GUICursor* arrow = nullptr;
    GUICursor* hand = nullptr;
};

// Custom mode is on by default, but with no shape chosen (id -1) there is no model to show, so
// SetVisible falls back to the Windows cursor. Once a shape is chosen, the model takes its place.
TEST_F(CursorTest, HiddenAtFirstAndTheWindowsCursorUntilAShapeIsChosen)
{
    Start();
    EXPECT_FALSE(WindowsCursorShown()) << "the constructor hides it";
    EXPECT_EQ(arrow->visible, 0) << "adding a shape hides its model";
    EXPECT_EQ(engine->GetConfig()->GetValue("ui_custom_cursor"), "1");
    EXPECT_TRUE(cursor->IsCustomCursorInUse());
    EXPECT_EQ(cursor->GetCurrentId(), -1);

    cursor->SetVisible(true);
    EXPECT_TRUE(WindowsCursorShown()) << "no current entry yet";
    EXPECT_TRUE(cursor->IsVisible());
    cursor->SetVisible(false);

    cursor->SetCursor(0);
    cursor->SetVisible(true);
    EXPECT_EQ(arrow->visible, 1);
    EXPECT_FALSE(WindowsCursorShown());
}

TEST_F(CursorTest, ChoosingAShapeSwapsTheShownModelAndUnknownIdsChangeNothingVisible)
{
    Start();
    cursor->SetCursor(0);
    cursor->SetVisible(true);
    cursor->SetCursor(1);
    EXPECT_EQ(arrow->visible, 0);
    EXPECT_EQ(hand->visible, 1);

    // An unknown id is stored while the entry stays the previous one, so id and entry differ for a
    // time. The hand remains on screen instead of the cursor vanishing.
    cursor->SetCursor(7);
    EXPECT_EQ(cursor->GetCurrentId(), 7);
    EXPECT_EQ(cursor->GetCurrentEntry()->modelCursor, hand);
    EXPECT_EQ(hand->visible, 1);
    cursor->SetCursor(1); // no longer the current id, so it is not ignored
    EXPECT_EQ(cursor->GetCurrentId(), 1);

    // A second registration of an id keeps the first entry.
    GUICursor* other = engine->GetGUIManager()->CreateCursor(ShaderDescriptor(0u), 16.0f);
    cursor->AddCursor(1, 1002, other);
    EXPECT_EQ(cursor->GetCurrentEntry()->modelCursor, hand);
    // The refused registration left nothing pointing at this cursor, so the test removes it
    // itself.
    engine->GetGUIManager()->DestroyCursor(other);
}

TEST_F(CursorTest, SwitchingTheVariableWhileShownSwapsTheFormsInTheSameFrame)
{
    Start();
    cursor->SetCursor(0);
    cursor->SetVisible(true);
    EXPECT_TRUE(FrameUpdate("0"));
    EXPECT_FALSE(cursor->IsCustomCursorInUse());
    EXPECT_EQ(arrow->visible, 0);
    EXPECT_TRUE(WindowsCursorShown());

    EXPECT_TRUE(FrameUpdate("1"));
    EXPECT_TRUE(cursor->IsCustomCursorInUse());
    EXPECT_EQ(arrow->visible, 1);
    EXPECT_FALSE(WindowsCursorShown());
}

// Update does not look at the variable while the cursor is hidden, and the change flag lasts for
// one frame. Showing the cursor later therefore brings back the custom form, although the variable
// now holds 0.
TEST_F(CursorTest, AChangeWhileHiddenIsNotApplied)
{
    Start();
    cursor->SetCursor(0);
    EXPECT_FALSE(FrameUpdate("0")) << "hidden";
    EXPECT_TRUE(cursor->IsCustomCursorInUse());
    EXPECT_TRUE(FrameUpdate() == false);
    cursor->SetVisible(true);
    EXPECT_TRUE(FrameUpdate());
    EXPECT_TRUE(cursor->IsCustomCursorInUse()) << "the change was in an earlier frame";
    EXPECT_EQ(arrow->visible, 1);
    EXPECT_FALSE(WindowsCursorShown());
}

TEST_F(CursorTest, TheSavedSettingIsAppliedAtRegistrationAndUnregisteredAtTheEnd)
{
    // Has to exist before Start: the engine is built with "game" as application name and this
    // folder for its configuration, and the cursor picks up the saved value when it registers the
    // variable.
    dir.WriteFile("game.ini", "ui_custom_cursor 0\r\n");
    Start();
    EXPECT_FALSE(cursor->IsCustomCursorInUse());
    cursor->SetCursor(0);
    cursor->SetVisible(true);
    EXPECT_TRUE(WindowsCursorShown());
    EXPECT_EQ(arrow->visible, 0);
    cursor.reset();
    // Unregistered: setting it no longer writes into the destroyed cursor.
    engine->GetConfig()->Set("ui_custom_cursor", "1");
    // The saved 0 still reads back, so the Set had no registered variable to act on.
    EXPECT_EQ(engine->GetConfig()->GetValue("ui_custom_cursor"), "0");
}

} // namespace
