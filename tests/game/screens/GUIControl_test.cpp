// 3D-bound controls on a headless Engine: placement from marker models, the
// appear and disappear clips of plain windows and buttons, the main-menu
// button riding on its clip, the scroll bars' tracks and arrows, and the
// profile-name field's width.
#include "game/screens/menus/GUIControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIScroll.h"
#include "engine/gui/GUIWindow.h"
#include "engine/input/Controls.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "engine/core/Vector3.h"
#include "game/screens/MenuFixtures.h"

using namespace KestrelEngine;
using namespace MenuTest;
using Vorlane::GUIControl;

namespace {

// Builds one GUIControl at a time from marker models and checks the windows it creates. Make
// constructs the control under a shared parent window, and the rig's update hook calls its Update
// while frames run. The tests start clips, set positions or move the mouse, run frames, and then
// compare visibility and geometry with the rectangles the models were written from. Tests that
// loop over several kinds release the control at the end of each round.
class ControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MenuFixture::WriteControlModels(rig);
        rig.Start();
        rig.LoadPlainFonts({1, 6});
        fixture = std::make_unique<MenuFixture>(rig);
        fixture->FillControls();
        parent = rig.gui->CreateGUIWindowFromModel(GUI_WINDOW_SHOWN, Vector2(0, 0), Vector2(0, 0), nullptr, nullptr);
        // The hook stays installed while no control exists, before Make and after a reset, hence
        // the null check.
        rig.onUpdate = [this] {
            if (control)
                control->Update();
        };
    }
    void TearDown() override
    {
        // The hook refers to this fixture, so it goes first. The control holds a pointer to the
        // fixture's data and is therefore released before it.
        rig.onUpdate = nullptr;
        control.reset();
        fixture.reset();
    }
    void Make(int kind, Model* animation, Model* shape, Model* hit = nullptr, Model* text = nullptr)
    {
        // The new control is constructed before the assignment destroys the old one. A test that
        // calls Make repeatedly resets the control first, so that two never exist side by side.
        control = std::make_unique<GUIControl>(rig.engine.get(), fixture->data.get(), kind, animation, shape, hit, text,
                                               parent);
    }
    bool RunWhileAnimating(int limit = 200)
    {
        // Gives false if the control is still animating after the limit, so callers assert the
        // result. A disappear clip does not count as animating and cannot be awaited this way.
        return rig.RunUntil([this] { return !control->IsAnimating(); }, limit);
    }
    Vorlane::GameData& Data() { return *fixture->data; }

    MenuRig rig;
    std::unique_ptr<MenuFixture> fixture;
    GUIWindow* parent = nullptr;
    std::unique_ptr<GUIControl> control;
};

void ExpectAt(const Vector2& actual, float x, float y, const char* what)
{
    // The tolerance absorbs float rounding in the transformed boxes; the text names the failing
    // check, since several share one test.
    EXPECT_NEAR(actual.x, x, 0.01f) << what;
    EXPECT_NEAR(actual.y, y, 0.01f) << what;
}

// With the same model as animation and shape, the control uses one window for both, so the frame
// that played the clip is also the one that stays on screen.
TEST_F(ControlTest, AFrameAppearsStaysAndDisappearsInOneWindow)
{
    Model* frame = Data().smallWindowFrameModel;
    Make(GUIControl::KIND_WINDOW, frame, frame, nullptr, Data().smallWindowAreaModel);
    ASSERT_NE(control->GetAnimatedWindow(), nullptr);
    EXPECT_EQ(control->GetAnimatedWindow(), control->GetMainWindow());
    EXPECT_FALSE(control->IsVisible());
    // No clip has been played yet, but the position is already that of the finished pose. Layout
    // can therefore rely on it before the window appears.
    ExpectAt(control->GetBasePosition(), SMALL_FRAME.x0, SMALL_FRAME.y0, "measured in the end pose");
    ExpectAt(control->GetMainWindow()->textRectOffset, SMALL_AREA.x0, SMALL_AREA.y0, "text rectangle");
    ExpectAt(control->GetMainWindow()->textRectSize, 360, 260, "text rectangle size");

    control->PlayAppear();
    EXPECT_TRUE(control->IsAnimating());
    EXPECT_TRUE(control->IsVisible());
    ASSERT_TRUE(RunWhileAnimating());
    // The extra frames show that the window is not hidden shortly after the clip has ended.
    rig.Frames(3);
    EXPECT_TRUE(control->IsVisible()) << "the end of the appear clip leaves the frame shown";

    control->PlayDisappear();
    EXPECT_FALSE(control->IsAnimating()) << "the disappear clip does not count";
    EXPECT_TRUE(control->IsVisible());
    // Visibility is the condition to wait for here, because IsAnimating is already false while the
    // window is still disappearing.
    ASSERT_TRUE(rig.RunUntil([this] { return !control->IsVisible(); }, 200));
    const AnimationControl* clip = control->GetAnimatedWindow()->GetModel()->GetAnimation();
    // The stopped disappear clip remains the current one, which tells this hiding apart from one
    // caused by another clip.
    EXPECT_EQ(clip->GetCurrentClip(), GUIControl::CLIP_DISAPPEAR);
    EXPECT_FALSE(clip->IsPlaying());
}

TEST_F(ControlTest, ASingleFrameModelGivesNoAnimationAndTheColourRules)
{
    Model* flat = Data().checkBoxModel;
    // The animation model has a single frame and only lends its place: the check box shape is
    // moved to the corner of the caption area.
    Make(GUIControl::KIND_WINDOW, Data().backgroundTextAreaModel, flat);
    EXPECT_EQ(control->GetAnimatedWindow(), nullptr);
    ExpectAt(control->GetMainWindow()->position, CAPTION_AREA.x0, CAPTION_AREA.y0,
             "moved by the animation model's place");
    control->PlayAppear();
    control->PlayDisappear();
    EXPECT_FALSE(control->IsAnimating());

    // An alpha of 0.00005 counts as hidden although it is not zero. The closing zero checks that a
    // control shown at full alpha can be hidden again.
    const struct {
        float alpha;
        bool shown;
    } cases[] = {{0.0f, false}, {0.00005f, false}, {0.5f, true}, {1.0f, true}, {0.0f, false}};
    for (const auto& c : cases) {
        control->SetColor(Color(1, 1, 1, c.alpha));
        // A frame is run between setting the colour and reading the visibility, so the control's
        // Update has seen the new alpha.
        rig.Frame();
        EXPECT_EQ(control->IsVisible(), c.shown) << c.alpha;
        if (c.shown) {
            // Half alpha cannot be stored exactly in a byte: 127/255 is 0.498 and 128/255 is
            // 0.502. Both lie within the tolerance.
            EXPECT_NEAR(control->GetMainWindow()->GetColor().a, c.alpha, 0.005f) << "vertex colours hold bytes";
        }
    }
}

TEST_F(ControlTest, AButtonShowsItselfWhereItsAppearClipEnded)
{
    const auto& big = Data().bigButtonTemplate;
    // The animation comes from the small window's button model, while the shape, hit area and text
    // area come from the big button template. This gives two windows that take turns.
    Make(GUIControl::KIND_BUTTON, Data().smallWindowButtonModels[0], big.button, big.selectionArea, big.textArea);
    ASSERT_NE(control->GetButton(), nullptr);
    GUIWindow* clip = control->GetAnimatedWindow();
    ASSERT_NE(clip, nullptr);
    EXPECT_NE(clip, control->GetMainWindow());
    EXPECT_FALSE(control->FollowsMainMenuButton());
    EXPECT_TRUE(control->GetMainWindow()->hitRectEnabled);
    ExpectAt(control->GetMainWindow()->hitRectOffset, BIG_BUTTON_HIT.x0, BIG_BUTTON_HIT.y0, "hit offset");
    ExpectAt(control->GetMainWindow()->hitRectSize, 150, 30, "hit size");
    ExpectAt(control->GetMainWindow()->textRectOffset, BIG_BUTTON_TEXT.x0, BIG_BUTTON_TEXT.y0, "text offset");

    control->PlayAppear();
    rig.Frames(2);
    EXPECT_TRUE(clip->IsVisible());
    EXPECT_FALSE(control->GetMainWindow()->IsVisible()) << "the button waits for its clip";
    // When the clip is over, the clip window and the button swap. One more frame is run before the
    // swap is checked.
    ASSERT_TRUE(RunWhileAnimating());
    rig.Frame();
    EXPECT_FALSE(clip->IsVisible());
    EXPECT_TRUE(control->GetMainWindow()->IsVisible());
    ExpectAt(control->GetMainWindow()->position, BUTTON_SPOT.x0, BUTTON_SPOT.y0, "on the clip's end pose");

    control->PlayDisappear();
    // No frame runs between PlayDisappear and this check, so the button must be hidden by the call
    // itself. Otherwise it would stay in view together with its clip.
    EXPECT_FALSE(control->GetMainWindow()->IsVisible()) << "hidden at once";
    EXPECT_TRUE(clip->IsVisible());
    ASSERT_TRUE(rig.RunUntil([this] { return !control->IsVisible(); }, 200));
}

TEST_F(ControlTest, AMainMenuButtonRidesOnItsClipAndIsThereAtOnce)
{
    const auto& main = Data().mainMenuButtonTemplate;
    Make(GUIControl::KIND_BUTTON, Data().mainMenuButtonModels[0], main.button);
    // This flag marks the other behaviour: the button is shown together with its clip and moves
    // with it, instead of waiting for the end.
    ASSERT_TRUE(control->FollowsMainMenuButton());
    control->SetAnimationSpeed(42.0f);
    control->PlayAppear();
    EXPECT_TRUE(control->GetMainWindow()->IsVisible()) << "clickable while it appears";
    rig.Frames(4);
    // The position check below means something only in the middle of the clip, so the test stops
    // here if the clip has already ended.
    ASSERT_TRUE(control->IsAnimating());
    const Vector2 clipAt = GUIControl::GetModelPosition(control->GetAnimatedWindow()->GetModel());
    // A button smaller than its final size has its left edge further right, so x is greater than
    // at the end pose.
    EXPECT_GT(clipAt.x, MAIN_BUTTON_SPOT.x0 + 1.0f) << "still growing from half size";
    // Update is called by hand so that the button takes the very pose read above, whatever the
    // order of updates within the frame.
    control->Update();
    ExpectAt(control->GetMainWindow()->position, clipAt.x, clipAt.y, "follows the clip");
    ASSERT_TRUE(RunWhileAnimating());
    rig.Frame();
    ExpectAt(control->GetMainWindow()->position, MAIN_BUTTON_SPOT.x0, MAIN_BUTTON_SPOT.y0, "at the end pose");
    control->PlayDisappear();
    EXPECT_TRUE(control->GetMainWindow()->IsVisible()) << "a follower stays on its disappearing clip";
}

TEST_F(ControlTest, ScrollBarsRunTheirThumbsBetweenTheMarkersAndPlaceTheirArrows)
{
    struct Case {
        int kind;
        const Rect* thumbStart; // where the thumb model lies at position 0
        const Rect* thumbEnd;   // and at the last position
        const Rect* decreaseAt;
        const Rect* increaseAt;
    };
    // The thumb moves along one axis. Its last place takes that axis from the max marker and the
    // other axis from the bar.
    static const Rect endH{SCROLL_H_THUMB_MAX.x0, SCROLL_H.y0, SCROLL_H_THUMB_MAX.x1, SCROLL_H.y1};
    static const Rect endV{SCROLL_V.x0, SCROLL_V_THUMB_MAX.y0, SCROLL_V.x1, SCROLL_V_THUMB_MAX.y1};
    const Case cases[] = {
        {GUIControl::KIND_SCROLL_H, &SCROLL_H_THUMB_MIN, &endH, &SCROLL_H_DECREASE, &SCROLL_H_INCREASE},
        // The vertical bar's raising arrow sits on the "decrease" marker.
        {GUIControl::KIND_SCROLL_V, &SCROLL_V_THUMB_MIN, &endV, &SCROLL_V_INCREASE, &SCROLL_V_DECREASE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Model* bar =
            c.kind == GUIControl::KIND_SCROLL_H ? Data().horizontalScrollBar.bar : Data().verticalScrollBar.bar;
        // The bar is its own animation model here, as for the plain frame; the thumb and arrows
        // come from the kind's entry in the game data.
        Make(c.kind, bar, bar);
        GUIScroll* scroll = control->GetScroll();
        ASSERT_NE(scroll, nullptr);
        // Automatic placement has to be off, since the arrows and thumb are expected where the
        // marker models lie.
        EXPECT_EQ(scroll->autoPlace, 0);
        rig.Frame();
        ASSERT_TRUE(scroll->IsVisible());
        const Model* thumb = scroll->GetThumb()->GetModel();
        ExpectAt(GUIControl::GetModelPosition(thumb), c.thumbStart->x0, c.thumbStart->y0, "first position");
        // Position 1 is the last one because this test leaves the position count as the control
        // set it.
        scroll->SetPosition(1);
        rig.Frame();
        ExpectAt(GUIControl::GetModelPosition(thumb), c.thumbEnd->x0, c.thumbEnd->y0, "last position");

        const Vorlane::GameData::ScrollBarModels& parts =
            c.kind == GUIControl::KIND_SCROLL_H ? Data().horizontalScrollBar : Data().verticalScrollBar;
        ExpectAt(scroll->GetThumb()->hitRectOffset, GUIControl::GetModelPosition(parts.thumb).x,
                 GUIControl::GetModelPosition(parts.thumb).y, "thumb hit offset");
        // The thumb's hit rectangle covers the whole track, from the start of the min marker to
        // the end of the max marker, not just the drawn thumb.
        const Vector2 span(parts.thumbMax->box.worldMax.x - parts.thumbMin->box.worldMin.x,
                           parts.thumbMax->box.worldMax.y - parts.thumbMin->box.worldMin.y);
        ExpectAt(scroll->GetThumb()->hitRectSize, span.x, span.y, "thumb hit size");
        ExpectAt(scroll->GetDecreaseButton()->position, c.decreaseAt->x0, c.decreaseAt->y0, "decrease arrow");
        ExpectAt(scroll->GetIncreaseButton()->position, c.increaseAt->x0, c.increaseAt->y0, "increase arrow");
        ExpectAt(scroll->GetIncreaseButton()->hitRectSize, 20, 20, "arrow hit size");
        control.reset();
    }
}

// A player presses on the drawn track and drags the thumb: the stored
// position follows the cursor, the thumb's centre lying under it.
TEST_F(ControlTest, AScrollBarThumbFollowsTheMouseAlongItsDrawnTrack)
{
    // With 101 positions one step is 0.01 of the range, so the tolerance of 0.011 used below
    // allows about one step of rounding.
    const uint32_t last = 100;
    auto cursorAt = [&](float x, float y) {
        // Converts from the 800 by 600 GUI space with y upwards to 640 by 480 pixels with y
        // downwards. The GUI point (400, 300) becomes (320, 239).
        rig.engine->GetControls()->SetCursorPosition(Vector2(x * 640.0f / 800.0f, 479.0f - y * 480.0f / 600.0f));
        rig.Frame();
    };
    auto mouse = [&](bool down) {
        // Each change of the button gets its own frame, so a press and the release after it are
        // seen as two events.
        rig.input.mouse.SetButton(0, down);
        rig.Frame();
    };
    for (int kind : {GUIControl::KIND_SCROLL_H, GUIControl::KIND_SCROLL_V}) {
        SCOPED_TRACE(kind);
        const bool vertical = kind == GUIControl::KIND_SCROLL_V;
        const Vorlane::GameData::ScrollBarModels& parts =
            vertical ? Data().verticalScrollBar : Data().horizontalScrollBar;
        Make(kind, parts.bar, parts.bar);
        GUIScroll* scroll = control->GetScroll();
        ASSERT_NE(scroll, nullptr);
        scroll->SetPositionCount(last + 1);
        rig.Frame();
        const int axis = vertical ? 1 : 0;
        auto along = [axis](const Vector3& v) { return axis ? v.y : v.x; };
        // The track runs between the outer edges of the two markers, so it includes the thumb's
        // own length at both ends.
        const float low = along(parts.thumbMin->box.worldMin);
        const float high = along(parts.thumbMax->box.worldMax);
        const float thumb = 2.0f * along(parts.thumb->box.halfExtent);
        // Ten units inside the bar's edge, across the direction of travel, so that the cursor lies
        // on the bar.
        const float across = (axis ? parts.bar->box.worldMin.x : parts.bar->box.worldMin.y) + 10.0f;
        auto put = [&](float at) { axis ? cursorAt(across, at) : cursorAt(at, across); };
        auto thumbCentre = [&] {
            const Model* drawn = scroll->GetThumb()->GetModel();
            return along(drawn->box.worldMin) + along(drawn->box.halfExtent);
        };

        for (float fraction : {0.25f, 0.5f, 0.75f}) {
            SCOPED_TRACE(fraction);
            // The thumb starts at the end away from the target. Without that, a press that did
            // nothing could still pass.
            scroll->SetPosition(fraction < 0.5f ? last : 0); // away from where the press lands
            const float at = low + (high - low) * fraction;
            put(at);
            mouse(true);
            mouse(false);
            // The thumb's centre can travel only the track length less one thumb. With a track of
            // 200 and a thumb of 20, a press at 0.25 gives (50 - 10) / 180 = 0.222.
            const float expected = (at - low - thumb * 0.5f) / (high - low - thumb);
            EXPECT_NEAR(float(scroll->position) / float(last), expected, 0.011f);
            // The looser bound compares with the plain fraction. It holds only while the thumb is
            // short against the track, less than about a sixth of it.
            EXPECT_NEAR(float(scroll->position) / float(last), fraction, 0.05f) << "near the clicked fraction";
            EXPECT_NEAR(thumbCentre(), at, 1.5f) << "the thumb is drawn under the cursor";
        }

        // A drag from one end of the track to the other and back.
        scroll->SetPosition(0);
        rig.Frame();
        // The grab point is the thumb's centre, so the drag has no offset between cursor and
        // centre.
        put(thumbCentre());
        mouse(true);
        EXPECT_EQ(scroll->position, 0u) << "grabbing the thumb where it is does not move it";
        // Each step runs a frame with the button held. The tenth goes 20 units past the end, where
        // the position must stop at the last one.
        for (int step = 1; step <= 10; ++step)
            put(low + (high - low) * 0.1f * float(step) + (step == 10 ? 20.0f : 0.0f));
        EXPECT_EQ(scroll->position, last);
        // At the middle of the track the thumb's length cancels out, so the expected value is
        // exactly one half.
        put(low + (high - low) * 0.5f);
        EXPECT_NEAR(float(scroll->position) / float(last), 0.5f, 0.011f);
        // Dragging past the low end must stop at 0; the position is compared as an unsigned value
        // and must not wrap round.
        put(low - 20.0f);
        EXPECT_EQ(scroll->position, 0u);
        mouse(false);
        put(high);
        EXPECT_EQ(scroll->position, 0u) << "a released thumb stays";
        control.reset();
    }
}

TEST_F(ControlTest, TheNameFieldTakesWhatFitsBesideTheWelcomeText)
{
    rig.fonts->GetFont(6)->size = 8.0f; // narrow enough that a short welcome leaves room for 20
    // Font 1 measures the welcome line and font 6 the typed name, so the two widths cannot be
    // swapped.
    auto width = [&](int font, const std::u16string& text) {
        return rig.fonts->GetFont(font)->MeasureText(text, 0.0f, -1.0f).x;
    };
    const float lineWidth = CAPTION_AREA.x1 - CAPTION_AREA.x0;
    const std::u16string cases[] = {u"Hi", u"Welcome back, wanderer", u"A welcome far wider than the caption line"};
    for (const std::u16string& welcome : cases) {
        SCOPED_TRACE(std::string(welcome.begin(), welcome.end()));
        // The room is what the welcome text and its punctuation leave of the line, plus 25. On a
        // line of 300, a text of 200 leaves 125 and one of 340 gives -15, which is replaced by the
        // minimum width.
        float room = lineWidth - width(1, welcome + u", !") + 25.0f;
        const bool clamped = room <= 0.0f;
        if (clamped)
            room = GUIControl::MIN_TEXT_WIDTH;
        size_t fits = 0;
        // The whole string is measured each time, one character longer than the count so far. The
        // count therefore stops at the last length that fits, or at 20.
        while (fits < 20 && width(6, std::u16string(fits + 1, u'A')) <= room)
            ++fits;
        // The case is recognised by its address, which works because the loop takes the strings by
        // reference. A copy would never match.
        if (&welcome == &cases[0]) {
            EXPECT_EQ(fits, 20u) << "the short welcome leaves the 20 characters limit";
        } else if (&welcome == &cases[1]) {
            EXPECT_LT(fits, 20u) << "the longer welcome narrows the field";
        }

        // The text is set before Make, because the field's width must already reflect it when the
        // control is built.
        rig.texts->SetText("MAIN_MENU_WELCOME", welcome);
        const size_t warningsBefore = rig.Warnings().size();
        Make(GUIControl::KIND_EDIT_BOX, Data().smallWindowEditModel, Data().smallWindowEditModel);
        GUIEditBox* edit = control->GetEditBox();
        ASSERT_NE(edit, nullptr);
        // A warning is expected exactly when the room was replaced by the minimum width.
        EXPECT_EQ(rig.Warnings().size() > warningsBefore, clamped);
        std::u16string typed;
        // Types one letter at a time, asking the field before each. The bound of 100 ends the loop
        // if the field sets no limit.
        while (edit->CanInsert(u'A') && typed.size() < 100) {
            typed += u'A';
            edit->SetText(typed);
        }
        EXPECT_EQ(typed.size(), fits);
        EXPECT_GE(typed.size(), 1u) << "a name can always be typed";
        control.reset();
    }
    EXPECT_LT(lineWidth - width(1, std::u16string(cases[2]) + u", !"), 0.0f) << "the last case is the clamped one";
}

} // namespace
