// The menu window base over a real menu background and manager on a
// headless Engine: one window animates at a time, the caption plate opens
// before a plate window's controls, a close during the appearing gives ready
// back, the title becomes the caption, and the sounds and the credit line.
#include "game/screens/menus/GUIMenuWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/forge/WavWriter.h"
#include "engine/gui/GUIWindow.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "engine/sound/SoundManager.h"
#include "framework/sound/SoundPlayer.h"
#include "game/screens/background/GUIBackgroundWindow.h"
#include "game/screens/menus/GUIControl.h"
#include "game/screens/menus/GUIMenuWindowManager.h"
#include "game/screens/MenuFixtures.h"
#include "platform/dinput/KeyCodes.h"
#include "tools/GUITextPrinter.h"

using namespace KestrelEngine;
using namespace MenuTest;
using Vorlane::GUIBackgroundWindow;
using Vorlane::GUIControl;
using Vorlane::GUIMenuWindow;
using Vorlane::GUIMenuWindowManager;

namespace {

// A screen as the game's screens use the base: it asks for the plate and
// for its closing through the protected flags.
class Screen : public GUIMenuWindow {
public:
    using GUIMenuWindow::GUIMenuWindow;
    // The wish for the plate is set before SetOpen, so it is already in place when the opening
    // begins.
    void Show(bool plate)
    {
        plateWanted = plate;
        SetOpen(true);
    }
    // Raises the close request but never takes it back; Hide(false) leaves the flag as it is.
    void Hide(bool closePlate)
    {
        if (closePlate)
            plateCloseRequest = true;
        SetOpen(false);
    }
};

// Runs menu windows against a real background, manager and sound player. SetUp plays the
// background's opening to its end, so each test starts with the plate closed and the manager
// ready.
class MenuWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MenuFixture::WriteControlModels(rig);
        MenuFixture::WriteBackground(rig, {"sky _none_ 0 0 1 0"});
        MenuFixture::WriteLayer(rig, "sky", Rect{0, 0, 800, 600});
        // A short constant signal is enough, since the tests count sound requests and not what is
        // heard.
        const std::vector<int16_t> click(200, 1000);
        for (const char* name : {"appear", "disappear"})
            rig.Write(std::string("audio\\") + name + ".wav", Forge::BuildWav({}, Forge::PcmBytes(click)));
        rig.Start();
        rig.LoadPlainFonts({0, 1});
        rig.texts->SetText("LOADING", u"LOADING");
        rig.texts->SetText("PAUSE_TITLE", u"PAUSED");
        fixture = std::make_unique<MenuFixture>(rig);
        fixture->FillControls();
        fixture->FillBackground({});
        sounds = std::make_unique<GameFramework::SoundPlayer>(rig.engine.get(), 1.0f, 1.0f);
        sounds->AddSound(GUIMenuWindow::SOUND_WINDOW_APPEAR, "audio\\appear.wav", false, 1);
        sounds->AddSound(GUIMenuWindow::SOUND_WINDOW_DISAPPEAR, "audio\\disappear.wav", false, 1);
        background = std::make_unique<GUIBackgroundWindow>(rig.engine.get(), sounds.get(), nullptr, nullptr, "en");
        manager = std::make_unique<GUIMenuWindowManager>(background.get());
        // Background first, then the manager, then the windows in the order they were made. The
        // watch runs last and so sees the state after the whole update.
        rig.onUpdate = [this] {
            background->Update();
            manager->Update();
            for (auto& w : windows)
                w->Update();
            if (watch)
                watch();
        };
        // The opening has to be walked through in order: it first reports that it is ready for
        // loading, then receives the game data, and then runs until the plate is closed.
        background->Start();
        ASSERT_TRUE(rig.RunUntil([this] { return background->IsReadyForLoading(); }));
        background->SetGameData(fixture->data.get());
        ASSERT_TRUE(
            rig.RunUntil([this] { return background->GetOpeningState() == GUIBackgroundWindow::PLATE_CLOSED; }));
        rig.Frames(30); // the first fade
        ASSERT_TRUE(manager->ready);
    }
    void TearDown() override
    {
        // The callback goes first because it uses the objects released below. The windows follow
        // before the manager, background, sounds and fixture data whose pointers they were given.
        rig.onUpdate = nullptr;
        windows.clear();
        manager.reset();
        background.reset();
        sounds.reset();
        fixture.reset();
    }
    // The vector owns the window. The returned pointer stays good when more are added, because
    // growing the vector moves the owners and not the windows.
    Screen* Make(int kind)
    {
        windows.push_back(std::make_unique<Screen>(rig.engine.get(), sounds.get(), fixture->data.get(), manager.get(),
                                                   kind, background->GetMenuParentWindow(), background.get()));
        return windows.back().get();
    }
    // Compared just below 1 so that rounding in the fade steps doesn't matter.
    bool Shown(Screen* w) { return w->GetFade() > 0.9999f; }
    // Both conditions are needed: a closing window can already count as not open while its frame
    // is still disappearing.
    bool Gone(Screen* w) { return !w->IsOpen() && !w->GetFrameControl()->IsVisible(); }
    size_t SoundRequests() const { return rig.engine->GetSoundManager()->GetRequestCount(); }

    MenuRig rig;
    std::unique_ptr<MenuFixture> fixture;
    std::unique_ptr<GameFramework::SoundPlayer> sounds;
    std::unique_ptr<GUIBackgroundWindow> background;
    std::unique_ptr<GUIMenuWindowManager> manager;
    std::vector<std::unique_ptr<Screen>> windows;
    // Set by a test to check something after each update. It may refer to the test's locals, since
    // TearDown removes the update callback before any further frame.
    std::function<void()> watch;
};

TEST_F(MenuWindowTest, AWindowAppearsFadesInAndTypesItsTitle)
{
    Screen* w = Make(GUIMenuWindow::FRAME_SMALL);
    // A bare window has a single control, its frame.
    EXPECT_EQ(w->GetControls().size(), 1u);
    EXPECT_EQ(w->GetControls()[0], w->GetFrameControl());
    w->SetTitleKey("PAUSE_TITLE");
    EXPECT_EQ(w->GetTitle(), u"PAUSED");
    w->Show(false);
    rig.Frame();
    EXPECT_TRUE(w->IsOpen());
    EXPECT_FALSE(manager->ready) << "held while the window is there";
    EXPECT_TRUE(w->IsAnyControlAnimating());
    // The fade stays at 0 while the frame's clip still plays, although the title has already gone
    // to the caption printer.
    EXPECT_EQ(w->GetFade(), 0.0f);
    EXPECT_EQ(background->GetCaptionPrinter()->GetTarget(), u"PAUSED");
    // Appearing has two stages: first the controls finish their clips, then the contents fade in
    // within 30 frames.
    ASSERT_TRUE(rig.RunUntil([&] { return !w->IsAnyControlAnimating(); }));
    ASSERT_TRUE(rig.RunUntil([&] { return Shown(w); }, 30));
    EXPECT_FALSE(manager->ready);

    // The credit line rides on the frame's clip: full once 15 frames are
    // shown, fading out over the last 15 of the disappearing. Once the frame
    // is hidden nothing is queued.
    const GUIWindow* footer = w->GetFooterWindow();
    std::vector<float> alphas;
    int hiddenFrames = 0;
    // Checks the credit line in each frame and collects its alpha while the frame is visible, for
    // the comparison after closing.
    watch = [&] {
        if (!w->GetFrameWindow()->IsVisible()) {
            ++hiddenFrames;
            EXPECT_EQ(footer->GetTextEntriesUsed(), 0) << "queued on a hidden frame";
            return;
        }
        ASSERT_EQ(footer->GetTextEntriesUsed(), 1) << "queued every frame the frame shows";
        EXPECT_EQ(footer->GetTextEntry(0).alignment, 1);
        EXPECT_EQ(footer->GetTextEntry(0).fontId, 0);
        // The language's own line, not one fixed in the code.
        EXPECT_TRUE(footer->GetTextEntry(0).byKey);
        EXPECT_EQ(footer->GetTextEntry(0).textKey, "CREDIT_LINE");
        alphas.push_back(footer->GetTextEntry(0).color.a);
    };
    rig.Frame();
    EXPECT_NEAR(alphas.back(), 1.0f, 0.001f);
    w->Hide(false);
    ASSERT_TRUE(rig.RunUntil([&] { return Gone(w); }));
    bool fell = false;
    // Looks for a drop that lands between 0.01 and 0.99. A line cut from 1 straight to 0 has no
    // such step and fails.
    for (size_t i = 1; i < alphas.size(); ++i)
        fell = fell || (alphas[i] < alphas[i - 1] && alphas[i] > 0.01f && alphas[i] < 0.99f);
    EXPECT_TRUE(fell) << "faded, not cut";
    // Makes sure the hidden branch of the watch really ran; without these frames its check might
    // never be reached.
    rig.Frames(3);
    EXPECT_GE(hiddenFrames, 3);
}

TEST_F(MenuWindowTest, AWindowShownInTheFrameAnotherIsHiddenWaitsForItsFrameToVanish)
{
    Screen* a = Make(GUIMenuWindow::FRAME_SMALL);
    Screen* b = Make(GUIMenuWindow::FRAME_BIG);
    a->Show(false);
    ASSERT_TRUE(rig.RunUntil([&] { return Shown(a); }));

    bool bothVisible = false;
    bool bOpenedEarly = false;
    // Sampled in each frame, because an overlap of a frame or two would be gone by the time both
    // waits are over.
    watch = [&] {
        bothVisible = bothVisible || (a->GetFrameControl()->IsVisible() && b->GetFrameControl()->IsVisible());
        bOpenedEarly = bOpenedEarly || (b->IsOpen() && a->GetFrameControl()->IsVisible());
    };
    // Both calls fall between two frames, as when one screen replaces another.
    a->Hide(false);
    b->Show(false);
    rig.Frame();
    EXPECT_FALSE(b->IsOpen()) << "nothing happens while the other is there";
    EXPECT_LT(a->GetFade(), 1.0f);
    ASSERT_TRUE(rig.RunUntil([&] { return Gone(a); }));
    // Show isn't called again: b has to remember its request and open by itself once a is gone.
    ASSERT_TRUE(rig.RunUntil([&] { return Shown(b); }));
    EXPECT_FALSE(bothVisible);
    EXPECT_FALSE(bOpenedEarly);
}

TEST_F(MenuWindowTest, AWindowClosedWhileItStillAppearsGivesReadyBack)
{
    Screen* a = Make(GUIMenuWindow::FRAME_SMALL);
    Screen* b = Make(GUIMenuWindow::FRAME_SMALL);
    a->Show(false);
    // Two frames in, the clip still plays and the fade is 0. The two asserts pin this state,
    // because a close after the fade has begun would take another path.
    rig.Frames(2);
    ASSERT_TRUE(a->IsAnyControlAnimating());
    ASSERT_EQ(a->GetFade(), 0.0f);
    a->Hide(false);
    ASSERT_TRUE(rig.RunUntil([&] { return manager->ready; }, 100)) << "ready never came back";
    EXPECT_TRUE(Gone(a));
    // A second window has to open as well, which shows that the manager can be used again and not
    // just that its flag was set.
    b->Show(false);
    ASSERT_TRUE(rig.RunUntil([&] { return Shown(b); }, 200));
}

TEST_F(MenuWindowTest, AHideBeforeTheWindowOpenedCancelsIt)
{
    Screen* a = Make(GUIMenuWindow::FRAME_SMALL);
    Screen* b = Make(GUIMenuWindow::FRAME_SMALL);
    a->Show(false);
    rig.Frame();
    // The manager is held by a, so b can do no more than wait with its request.
    b->Show(false);
    rig.Frame();
    b->Hide(false); // still waiting for a
    a->Hide(false);
    ASSERT_TRUE(rig.RunUntil([&] { return Gone(a); }));
    // Long enough for b to turn up if its request had outlived the Hide.
    rig.Frames(60);
    EXPECT_FALSE(b->IsOpen());
    EXPECT_FALSE(b->GetFrameControl()->IsVisible());
    EXPECT_TRUE(manager->ready);
}

TEST_F(MenuWindowTest, APlateWindowOpensThePlateBeforeItsControlsAndClosesItAfterThem)
{
    background->HideForGame(); // a level runs: the menu scene and its plate are gone
    rig.Frames(30);
    ASSERT_TRUE(background->IsCaptionPlateClosed());
    Screen* pause = Make(GUIMenuWindow::FRAME_SMALL);
    pause->SetTitle(u"PAUSED");
    pause->Show(true);
    rig.Frame();
    EXPECT_TRUE(pause->IsOpen());
    // The window counts as open and in plate mode at once, but its frame has to wait for the
    // plate.
    EXPECT_TRUE(pause->IsPlateMode());
    rig.Frame(); // the background takes the request in its next update
    EXPECT_EQ(background->GetOpeningState(), GUIBackgroundWindow::PLATE_OPENING);
    bool controlsBeforePlate = false;
    // Catches the frame showing in any update in which the plate isn't fully open.
    watch = [&] {
        controlsBeforePlate =
            controlsBeforePlate || (pause->GetFrameControl()->IsVisible() && !background->IsCaptionPlateOpen());
    };
    ASSERT_TRUE(rig.RunUntil([&] { return background->IsCaptionPlateOpen(); }));
    ASSERT_TRUE(rig.RunUntil([&] { return Shown(pause); }));
    EXPECT_FALSE(controlsBeforePlate);
    EXPECT_FALSE(manager->ready);
    EXPECT_EQ(background->GetCaptionPrinter()->GetTarget(), u"PAUSED");

    // Closing runs the other way round: the window vanishes first, then the plate closes, and the
    // manager is ready again after that.
    pause->Hide(true);
    ASSERT_TRUE(rig.RunUntil([&] { return Gone(pause); }));
    rig.Frames(2);
    EXPECT_FALSE(pause->IsPlateMode()) << "the plate closes after the window vanished";
    ASSERT_TRUE(rig.RunUntil([&] { return background->IsCaptionPlateClosed(); }, 100));
    EXPECT_TRUE(manager->ready);
}

TEST_F(MenuWindowTest, APlateWindowWaitsUntilThePlateOfAnotherHasClosed)
{
    background->HideForGame();
    rig.Frames(30);
    Screen* pause = Make(GUIMenuWindow::FRAME_SMALL);
    Screen* menu = Make(GUIMenuWindow::FRAME_BIG);
    pause->Show(true);
    ASSERT_TRUE(rig.RunUntil([&] { return Shown(pause); }));
    bool early = false, opened = false;
    // Looks at the plate just once, in the first update that finds the menu open. The menu opens
    // the plate again for itself, so a later look would prove nothing.
    watch = [&] {
        if (menu->IsOpen() && !opened) {
            opened = true;
            early = !background->IsCaptionPlateClosed();
        }
    };
    pause->Hide(true);
    menu->Show(true);
    // The higher limit covers four stages: pause disappears, its plate closes, the plate opens
    // again and the menu fades in.
    ASSERT_TRUE(rig.RunUntil([&] { return Shown(menu); }, 400));
    EXPECT_FALSE(early) << "the second window waited for the first one's plate to close";
    EXPECT_TRUE(menu->IsPlateMode());
}

TEST_F(MenuWindowTest, ClosingSoundsOnlyForWindowsThatWereThere)
{
    Screen* menu = Make(GUIMenuWindow::FRAME_MAIN_MENU);
    Screen* dialog = Make(GUIMenuWindow::FRAME_SMALL);
    size_t before = SoundRequests();
    dialog->Hide(false);
    // Hiding a window that was never open must not request a sound.
    EXPECT_EQ(SoundRequests(), before) << "never shown";

    menu->Show(false);
    ASSERT_TRUE(rig.RunUntil([&] { return Shown(menu); }));
    before = SoundRequests();
    menu->Hide(false);
    // Compared before the next frame runs, so this covers the call to Hide and not the frames
    // after it.
    EXPECT_EQ(SoundRequests(), before) << "the main menu closes silently";
    ASSERT_TRUE(rig.RunUntil([&] { return Gone(menu); }));

    dialog->Show(false);
    rig.Frames(1);
    ASSERT_TRUE(rig.RunUntil([&] { return Shown(dialog); }));
    before = SoundRequests();
    dialog->Hide(false);
    // No frame has run since Hide, so the one extra request must have been made inside the call.
    EXPECT_EQ(SoundRequests(), before + 1) << "at the call, not when the frame vanishes";
}

TEST_F(MenuWindowTest, EnterCountsOnlyOnceTheControlsHaveAppeared)
{
    Screen* w = Make(GUIMenuWindow::FRAME_SMALL);
    w->Show(false);
    bool acceptedWhileAnimating = false;
    bool acceptedLater = false;
    watch = [&] {
        if (w->IsAcceptKeyPressed()) {
            if (w->IsAnyControlAnimating())
                acceptedWhileAnimating = true;
            else
                acceptedLater = true;
        }
    };
    for (int i = 0; i < 60; ++i) {
        // Down in even frames and up in odd ones, which gives 30 fresh presses in 60 frames, some
        // during the clips and some after them. A key held down might count as a single press.
        rig.input.keyboard.SetKey(Platform::DIK_RETURN, (i % 2) == 0);
        rig.Frame();
    }
    // The two checks belong together: a window that never accepts Enter would pass the first one
    // alone.
    EXPECT_FALSE(acceptedWhileAnimating);
    EXPECT_TRUE(acceptedLater);
}

} // namespace
