// Buttons and check boxes: the state machine with its sounds, a click from a
// press and release in one input frame, the disabled state, holds dropped by
// hiding, disabling and blocked input, and the check box's pictures.
#include "engine/gui/GUIButton.h"

#include "GuiRig.h"
#include "engine/scene/ShaderDescriptor.h"
#include "engine/scene/ShaderUser.h"

namespace {

using namespace GuiTest;

// IN lies inside the button that SetUp creates at the origin, OUT well beyond it.
const Vector2 IN(50, 50);
const Vector2 OUT(500, 500);

class GuiButtons : public GuiRig {
protected:
    void SetUp() override
    {
        // The base comes first because it provides the gui that creates the button.
        GuiRig::SetUp();
        button = gui->CreateButton(0x1, Vector2(0, 0), Vector2(100, 100), nullptr, nullptr);
    }
    GUIButton* button = nullptr;
};

TEST_F(GuiButtons, StateMachineWithDragsAndReleases)
{
    // In each step, down is the mouse button's level and pressed marks only the update in which it
    // went down. State is 0 at rest, 1 hovered and 2 pressed; sound 0 is for entering and 1 for
    // pressing.
    struct Step {
        const char* what;
        Vector2 cursor;
        bool down, pressed;
        int32_t state;
        bool held, clicked;
        std::vector<int32_t> sounds;
    };
    // The steps share one button and build on each other. A hold outlives dragging off: the state
    // falls to 0 while held stays true, and dragging back gives 2 without a sound. A press that
    // began outside never becomes a hold, so moving in with the mouse down only hovers.
    const Step steps[] = {
        {"rest outside", OUT, false, false, 0, false, false, {}},
        {"enter", IN, false, false, 1, false, false, {0}},
        {"press on it", IN, true, true, 2, true, false, {1}},
        {"drag off", OUT, true, false, 0, true, false, {}},
        {"drag back", IN, true, false, 2, true, false, {}},
        {"release over it", IN, false, false, 1, false, true, {}},
        {"clicked lasts one frame", IN, false, false, 1, false, false, {}},
        {"press again", IN, true, true, 2, true, false, {1}},
        {"drag off", OUT, true, false, 0, true, false, {}},
        {"release outside", OUT, false, false, 0, false, false, {}},
        {"press outside", OUT, true, true, 0, false, false, {}},
        {"moved on, still down", IN, true, false, 1, false, false, {0}},
        {"released", IN, false, false, 1, false, false, {}},
    };
    // Played hands over the sounds since its last call, so this discards those from setup.
    Played();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Platform::AdvanceManualClockMs(20);
        EXPECT_TRUE(button->Update(s.cursor, s.down, s.pressed));
        EXPECT_EQ(button->GetState(), s.state);
        EXPECT_EQ(button->IsHeld(), s.held);
        EXPECT_EQ(button->clicked != 0, s.clicked);
        EXPECT_EQ(Played(), s.sounds);
    }
}

TEST_F(GuiButtons, PressAndReleaseInOneInputFrameClickInTheNext)
{
    MoveTo(50, 50);
    Frame();
    // Both events arrive before one frame. Looking only at the final level would lose the press,
    // so the hold shows in this frame, the click in the next, and in the third it is gone.
    Mouse(true);
    Mouse(false);
    Frame();
    EXPECT_TRUE(button->IsHeld());
    EXPECT_FALSE(button->clicked);
    Frame();
    EXPECT_TRUE(button->clicked);
    Frame();
    EXPECT_FALSE(button->clicked);

    // Two overlapping buttons under the cursor are both clicked.
    GUIButton* other = gui->CreateButton(0x1, Vector2(40, 40), Vector2(100, 100), nullptr, nullptr);
    // The cursor at (50, 50) is inside both rectangles, and neither button keeps the click from
    // the other.
    Mouse(true);
    Frame();
    Mouse(false);
    Frame();
    EXPECT_TRUE(button->clicked);
    EXPECT_TRUE(other->clicked);
}

TEST_F(GuiButtons, DisabledNeverClicksNorSounds)
{
    button->Update(OUT, false, false);
    Played();
    button->SetEnabled(false);
    EXPECT_EQ(button->GetState(), 3);
    EXPECT_EQ(button->GetFrameIndex(), 3u);
    // Walks through rest, press, hold and release with the cursor on the button, the sequence that
    // would click an enabled one.
    for (const auto& [down, pressed] : {std::pair{false, false}, {true, true}, {true, false}, {false, false}}) {
        Platform::AdvanceManualClockMs(20);
        EXPECT_FALSE(button->Update(IN, down, pressed));
        EXPECT_TRUE(button->IsHovered()) << "the window's hit test still runs";
        EXPECT_FALSE(button->clicked);
        EXPECT_EQ(button->GetState(), 3);
    }
    EXPECT_TRUE(Played().empty());
    button->SetEnabled(true);
    // Enabling returns the state to 0 although the cursor is still over the button; hovering is
    // worked out again at the next update.
    EXPECT_EQ(button->GetState(), 0);
}

TEST_F(GuiButtons, HoldsAreDroppedByDisablingHidingAndBlockedInput)
{
    // Disabled while held.
    button->Update(IN, true, true);
    // No update runs between the two calls, so disabling itself must drop the hold. Otherwise the
    // next update, with the mouse up over the button, would count as a release and click.
    button->SetEnabled(false);
    button->SetEnabled(true);
    button->Update(IN, false, false);
    EXPECT_FALSE(button->clicked);

    // Hidden while held, released while hidden, shown again.
    button->Update(IN, true, true);
    ASSERT_TRUE(button->IsHeld());
    // Clearing this flag hides the button. The release happens while it is hidden, and showing it
    // again must not turn the old hold into a click.
    button->ClearFlags(0x1);
    EXPECT_FALSE(button->Update(IN, false, false));
    button->SetFlags(0x1);
    EXPECT_EQ(button->GetState(), 0);
    Played();
    Platform::AdvanceManualClockMs(20);
    button->Update(IN, false, false);
    EXPECT_FALSE(button->clicked);
    EXPECT_EQ(button->GetState(), 1);
    EXPECT_TRUE(Played().empty()) << "the cursor was over it in its last visible frame";

    // Hidden with the cursor away, shown under it: the hover sound plays.
    button->Update(OUT, false, false);
    // The last visible update had the cursor outside, so the cursor found on it after showing
    // counts as entering.
    button->ClearFlags(0x1);
    button->SetFlags(0x1);
    Platform::AdvanceManualClockMs(20);
    button->Update(IN, false, false);
    EXPECT_EQ(Played(), std::vector<int32_t>{0});

    // Input blocked after a device reset: the button reads as up, which must
    // not pass for a release.
    MoveTo(50, 50);
    Mouse(true);
    Frame();
    ASSERT_TRUE(button->IsHeld());
    // The mouse is still physically down here. It is let go only after the first blocked frame,
    // and no later frame may deliver a late click.
    controls->BlockInput();
    Frame();
    EXPECT_FALSE(button->clicked);
    EXPECT_FALSE(button->IsHeld());
    Mouse(false);
    for (int i = 0; i < 5; ++i) {
        Frame(0.1);
        EXPECT_FALSE(button->clicked);
    }
}

TEST_F(GuiButtons, CheckBoxTogglesAndShowsItsFrameTable)
{
    ShaderDescriptor sheet(false, 1, 4, 2, 8, 0.0f, "ui\\box.tga", "", true);
    Model* picture = models->CreateModel(0x1, 4, 4, 1, &sheet, gui->GetCamera());
    GUICheckBox* box = gui->CreateCheckBox(0x1, Vector2(0, 0), Vector2(100, 100), picture, nullptr);
    // A check box has its own hover and click sounds, 2 and 3, where the plain button plays 0 and
    // 1.
    EXPECT_EQ(box->hoverSoundId, 2);
    EXPECT_EQ(box->clickSoundId, 3);
    ASSERT_NE(box->GetShaderUser(), nullptr);

    struct Case {
        Vector2 cursor;
        bool down, pressed;
        uint32_t frame;
    };
    // Unchecked normal, hovered, pressed; released (checked) hovered, normal, pressed.
    const Case cases[] = {
        {OUT, false, false, 0}, {IN, false, false, 1}, {IN, true, true, 2},   {IN, false, false, 4},
        {OUT, false, false, 3}, {IN, true, true, 5},   {IN, false, false, 1},
    };
    for (const Case& c : cases) {
        box->Update(c.cursor, c.down, c.pressed);
        EXPECT_EQ(box->GetFrameIndex(), c.frame);
        // Render is what passes the frame on to the shader user, so it must run before the
        // animation time is read.
        box->Render();
        EXPECT_EQ(box->GetShaderUser()->animationTime[0], float(c.frame)) << "the frame goes to the sheet";
    }
    EXPECT_FALSE(box->checked);
    box->SetEnabled(false);
    EXPECT_EQ(box->GetFrameIndex(), 6u);
    // Setting the field directly is enough: the index is worked out when asked for. Disabled boxes
    // use 6 unchecked and 7 checked, outside the plus-3 rule.
    box->checked = 1;
    EXPECT_EQ(box->GetFrameIndex(), 7u);
    // The test created this model itself and destroys it after the last Render that draws it.
    models->DestroyModel(picture);
}

} // namespace
