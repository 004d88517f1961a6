// The logos screen on a headless Engine: no picture, one, or both give Done
// after 0, 4 and 8 seconds, at ordinary and at clamped frame times; both
// pictures show the second first with the black screen behind until the
// last one has faded in; Hide drops the pictures.
#include "game/screens/menus/GUILogosWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/gui/GUIWindow.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFileJPEG.h"
#include "game/screens/MenuRig.h"

using namespace KestrelEngine;
using GameFramework::WindowAction;
using MenuTest::MenuRig;
using Vorlane::GUILogosWindow;

namespace {

class LogosTest : public ::testing::Test {
protected:
    void Start(bool first, bool second)
    {
        rig.Start();
        rig.WriteColorTexture("common\\empty.tga", 255, 255, 255);
        if (first)
            WriteJpeg("data\\splash1.jpg", 200);
        if (second)
            WriteJpeg("data\\splash2.jpg", 60);
        logos = std::make_unique<GUILogosWindow>(rig.engine.get());
        rig.onUpdate = [this] {
            logos->Update();
            // As the screen flow does: Done hides the screen.
            if (logos->action == WindowAction::Done) {
                ++doneCount;
                if (hideOnDone)
                    logos->Hide();
            }
        };
    }
    void TearDown() override
    {
        rig.onUpdate = nullptr;
        logos.reset();
    }

    void WriteJpeg(const std::string& path, uint8_t grey)
    {
        Image image;
        image.Create(rig.engine->GetMessageManager(), 16, 16, 24);
        for (uint32_t i = 0; i < 16 * 16 * 3; ++i)
            image.GetData()[i] = grey;
        ASSERT_TRUE(ImageFileJPEG::Save(image, rig.engine->GetFileManager(), path, 85));
    }

    // Seconds of the frames up to the first Done; -1 when none came.
    float SecondsToDone(float frameTime, int limit = 1000)
    {
        for (int i = 1; i <= limit; ++i) {
            rig.Frame(frameTime);
            if (doneCount > 0)
                return float(i) * frameTime;
        }
        return -1.0f;
    }

    static float Alpha(const GUIWindow* window) { return window->GetColor().a; }

    MenuRig rig;
    std::unique_ptr<GUILogosWindow> logos;
    int doneCount = 0;
    bool hideOnDone = true;
};

struct Timing {
    const char* name;
    bool first, second, show;
    float frameTime, seconds;
};

class LogosTiming : public LogosTest, public ::testing::WithParamInterface<Timing> { };

TEST_P(LogosTiming, ReportsDoneOnceAfterItsPictures)
{
    const Timing& t = GetParam();
    Start(t.first, t.second);
    if (t.show)
        logos->Show();
    // Without a picture the very first update reports Done.
    const float seconds = SecondsToDone(t.frameTime);
    EXPECT_NEAR(seconds, t.seconds > 0.0f ? t.seconds : t.frameTime, 0.5f * t.frameTime);
    EXPECT_FALSE(logos->GetBlackWindow()->IsVisible());
    rig.Frames(20, t.frameTime);
    EXPECT_EQ(doneCount, 1);
    for (const std::string& w : rig.Warnings())
        ADD_FAILURE() << w;
}

INSTANTIATE_TEST_SUITE_P(Pictures, LogosTiming,
                         ::testing::Values(Timing{"NoneNotStarted", false, false, false, 0.02f, 0.0f},
                                           Timing{"NoneStarted", false, false, true, 0.02f, 0.0f},
                                           Timing{"SecondOnly", false, true, true, 0.02f, 4.0f},
                                           Timing{"FirstOnly", true, false, true, 0.02f, 4.0f},
                                           Timing{"Both", true, true, true, 0.02f, 8.0f},
                                           Timing{"BothClampedFrames", true, true, true, 0.1f, 8.0f},
                                           Timing{"SecondOnlyClampedFrames", false, true, true, 0.1f, 4.0f}),
                         [](const ::testing::TestParamInfo<Timing>& info) { return std::string(info.param.name); });

TEST_F(LogosTest, PicturesWaitForShow)
{
    Start(true, true);
    rig.Frames(100);
    EXPECT_EQ(doneCount, 0);
    EXPECT_FLOAT_EQ(Alpha(logos->GetSecondSplash()), 0.0f);
    EXPECT_TRUE(logos->GetBlackWindow()->IsVisible());
}

TEST_F(LogosTest, SecondPictureFirstWithBlackBehindUntilTheLastHasFadedIn)
{
    Start(true, true);
    GUIWindow* first = logos->GetFirstSplash();
    GUIWindow* second = logos->GetSecondSplash();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsVisible());
    EXPECT_FALSE(first->IsVisible());
    // The first picture is drawn in front of the second, both before black.
    EXPECT_GT(first->GetDepth(), second->GetDepth());
    EXPECT_GT(second->GetDepth(), logos->GetBlackWindow()->GetDepth());

    logos->Show();
    rig.Frame(); // clock starts
    rig.Frames(25);
    EXPECT_NEAR(Alpha(second), 0.5f, 0.03f);
    rig.Frames(100); // 2.5 s: held
    EXPECT_FLOAT_EQ(Alpha(second), 1.0f);
    EXPECT_EQ(logos->GetPhase(), GUILogosWindow::PHASE_HOLD);
    EXPECT_TRUE(logos->GetBlackWindow()->IsVisible());
    rig.Frames(75); // 4 s: gone, the first starts
    EXPECT_FALSE(second->IsVisible());
    EXPECT_TRUE(first->IsVisible());
    rig.Frames(25); // 4.5 s: the first half in, black still behind it
    EXPECT_NEAR(Alpha(first), 0.5f, 0.03f);
    EXPECT_TRUE(logos->GetBlackWindow()->IsVisible());
    rig.Frames(30); // 5.1 s: fully in, black gone
    EXPECT_FALSE(logos->GetBlackWindow()->IsVisible());
    EXPECT_EQ(doneCount, 0);
}

TEST_F(LogosTest, OnlySecondPictureBecomesTheFirst)
{
    Start(false, true);
    EXPECT_NE(logos->GetFirstSplash(), nullptr);
    EXPECT_EQ(logos->GetSecondSplash(), nullptr);
    EXPECT_TRUE(logos->GetFirstSplash()->IsVisible());
    EXPECT_EQ(logos->GetFirstSplash()->GetDepth(), GUILogosWindow::FIRST_SPLASH_DEPTH);
}

TEST_F(LogosTest, HideDropsThePicturesAndKeepsTheBlackWindow)
{
    Start(true, true);
    logos->Show();
    rig.Frames(10);
    logos->Hide();
    EXPECT_EQ(logos->GetFirstSplash(), nullptr);
    EXPECT_EQ(logos->GetSecondSplash(), nullptr);
    EXPECT_NE(logos->GetBlackWindow(), nullptr);
    EXPECT_FALSE(logos->IsStarted());
}

} // namespace
