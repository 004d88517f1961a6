// Sliders and scroll bars: the drag table, position counts, the arrows'
// repeat every 0.15 s with clamping at both ends, the disabled state, the
// parts' depths and sounds, and where the thumb's picture is placed.
#include "engine/gui/GUIScroll.h"

#include "GuiRig.h"
#include "engine/gui/GUIButton.h"
#include "engine/scene/ShaderDescriptor.h"

namespace {

using namespace GuiTest;

class GuiScrolls : public GuiRig {
protected:
    void SetUp() override
    {
        GuiRig::SetUp();
        // Track from slider x 0 to 100 at (100, 100); a thumb 10 by 20.
        scroll = gui->CreateScroll(0x1, Vector2(100, 100), Vector2(120, 20), nullptr, 0, Vector2(0, 0), Vector2(100, 0),
                                   5, nullptr);
        scroll->SetThumbFromModel(Vector2(10, 20), nullptr);
        scroll->SetIncreaseButton(Vector2(130, 0), Vector2(40, 40), nullptr);
        scroll->SetDecreaseButton(Vector2(-60, 0), Vector2(40, 40), nullptr);
    }
    // The cursor at slider x (absolute y 110), as a frame of GUI input.
    void Drag(float sliderX, bool down, bool pressed) { scroll->Update(Vector2(100 + sliderX, 110), down, pressed); }

    GUIScroll* scroll = nullptr;
};

TEST_F(GuiScrolls, DragTable)
{
    struct Case {
        float x;
        bool reversed;
        uint32_t position;
    };
    const Case cases[] = {
        {55, false, 2},  {5, false, 0},  {0, false, 0},     {-30, false, 0}, {105, false, 4}, {109, false, 4},
        {180, false, 4}, {30, false, 1}, {42.5f, false, 2}, {5, true, 4},    {105, true, 0},  {30, true, 3},
    };
    for (const Case& c : cases) {
        scroll->reversed = c.reversed;
        scroll->SetPosition(2);
        Drag(55, true, true); // a press anywhere on the track grabs the thumb
        ASSERT_TRUE(scroll->IsHeld());
        Drag(c.x, true, false);
        EXPECT_EQ(scroll->position, c.position) << c.x << (c.reversed ? " reversed" : "");
        Drag(c.x, false, false);
        EXPECT_FALSE(scroll->IsHeld());
    }
    // A press beside the track (but on the scroll bar) does not grab it.
    scroll->SetPosition(0);
    scroll->reversed = 0;
    Drag(115, true, true);
    Drag(55, true, false);
    EXPECT_EQ(scroll->position, 0u);
}

TEST_F(GuiScrolls, PositionCounts)
{
    for (uint32_t n : {0u, 1u, 2u}) {
        scroll->SetPositionCount(n);
        EXPECT_EQ(scroll->GetPositionCount(), 2u) << n;
    }
    scroll->SetPositionCount(5);
    EXPECT_EQ(scroll->SetPosition(100), 4u);
    scroll->SetPositionCount(3);
    EXPECT_EQ(scroll->position, 2u) << "the position moves to the new last one";
}

TEST_F(GuiScrolls, ArrowsRepeatEveryPeriodAndClampAtBothEnds)
{
    scroll->SetPositionCount(6);
    scroll->SetPosition(0);
    // Decrease held at 0 stays at 0 (it must not wrap to the end).
    MoveTo(60, 120);
    Mouse(true);
    for (int i = 0; i < 6; ++i) {
        Frame(0.05);
        EXPECT_EQ(scroll->position, 0u) << i;
    }
    Mouse(false);
    Frame(0.05);

    // Increase: a step in the first frame of the hold, then one each 0.15 s.
    MoveTo(250, 120);
    Mouse(true);
    const uint32_t expected[] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5, 5};
    for (uint32_t want : expected) {
        Frame(0.05);
        EXPECT_EQ(scroll->position, want);
    }
    // Held while the cursor left the arrow: no step.
    scroll->SetPosition(2);
    MoveTo(250, 300);
    for (int i = 0; i < 4; ++i)
        Frame(0.05);
    EXPECT_EQ(scroll->position, 2u);
    EXPECT_TRUE(scroll->IsHeld());
    Mouse(false);
    Frame(0.05);
    EXPECT_FALSE(scroll->IsHeld());

    // Decrease from the top steps down to 0 and stays.
    scroll->SetPosition(5);
    MoveTo(60, 120);
    Mouse(true);
    const uint32_t down[] = {4, 4, 4, 3, 3, 3, 2, 2, 2, 1, 1, 1, 0, 0, 0, 0, 0};
    for (uint32_t want : down) {
        Frame(0.05);
        EXPECT_EQ(scroll->position, want);
    }
}

TEST_F(GuiScrolls, DisabledIgnoresDragsAndArrows)
{
    scroll->SetPosition(2);
    scroll->SetEnabled(false);
    EXPECT_FALSE(scroll->IsEnabled());
    EXPECT_EQ(scroll->GetThumb()->GetState(), 3);
    EXPECT_EQ(scroll->GetIncreaseButton()->GetState(), 3);
    EXPECT_EQ(scroll->GetDecreaseButton()->GetState(), 3);
    Drag(100, true, true);
    Drag(100, true, false);
    scroll->Update(Vector2(250, 120), true, true);
    EXPECT_EQ(scroll->position, 2u);
    // A thumb made while disabled is disabled too.
    scroll->SetThumbFromModel(Vector2(10, 20), nullptr);
    EXPECT_EQ(scroll->GetThumb()->GetState(), 3);
    scroll->SetEnabled(true);
    Drag(100, true, true);
    EXPECT_EQ(scroll->position, 4u);
}

TEST_F(GuiScrolls, PartsDepthsSoundsAndThumbPlacement)
{
    EXPECT_FLOAT_EQ(scroll->GetThumb()->GetZ(), scroll->GetZ() - 0.02f);
    EXPECT_FLOAT_EQ(scroll->GetIncreaseButton()->GetZ(), scroll->GetZ() - 0.01f);
    EXPECT_EQ(scroll->GetThumb()->hoverSoundId, 8);
    EXPECT_EQ(scroll->GetThumb()->clickSoundId, 9);
    EXPECT_EQ(scroll->GetDecreaseButton()->hoverSoundId, 10);
    EXPECT_EQ(scroll->GetDecreaseButton()->clickSoundId, 11);
    EXPECT_FALSE(scroll->GetThumb()->autoPlace);

    // A plain slider's thumb keeps the slider's ids.
    GUISlider slider(gui->GetServices(), 0x1, Vector2(0, 0), Vector2(10, 10), nullptr, 1, Vector2(0, 0), Vector2(0, 50),
                     3, nullptr);
    EXPECT_EQ(slider.GetThumb()->hoverSoundId, 6);
    EXPECT_EQ(slider.GetThumb()->clickSoundId, 7);
    EXPECT_FLOAT_EQ(slider.GetThumb()->GetZ(), slider.GetZ() - 0.01f);

    // The thumb's picture sits at its position along the track.
    ShaderDescriptor plain;
    scroll->SetThumbFromShader(Vector2(10, 20), &plain, Vector2(1, 1));
    scroll->SetPosition(2);
    Frame();
    Model* thumb = scroll->GetThumb()->GetModel();
    ASSERT_NE(thumb, nullptr);
    EXPECT_FLOAT_EQ(thumb->worldMatrix[3], 150.0f);
    EXPECT_FLOAT_EQ(thumb->worldMatrix[7], 100.0f);
    EXPECT_FLOAT_EQ(thumb->worldMatrix[0], 10.0f);
    EXPECT_FLOAT_EQ(thumb->worldMatrix[5], 20.0f);
    scroll->reversed = 1;
    scroll->SetPosition(1);
    Frame();
    EXPECT_FLOAT_EQ(thumb->worldMatrix[3], 175.0f);
}

} // namespace
