// The typewriter printer on a window of a headless Engine: what it queues on
// the window frame by frame while it erases, types and stays, and where.
#include "tools/GUITextPrinter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gui/GUIWindow.h"
#include "game/screens/MenuRig.h"

using namespace KestrelEngine;
using GameTools::GUITextPrinter;
using MenuTest::MenuRig;

namespace {

// Runs a GUITextPrinter against a real window and keeps a record of what each frame queued there.
// The frame callback updates the printer and then copies the window's last text entry and the done
// state into frames, so a test sets a text, runs some frames and compares the history. Make has to
// be called before frames are recorded, since the callback returns early without a printer. Tests
// clear frames to start counting from a chosen moment.
class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.Start();
        rig.LoadPlainFonts({1});
        window =
            rig.gui->CreateGUIWindowFromModel(GUI_WINDOW_SHOWN, Vector2(100, 200), Vector2(400, 50), nullptr, nullptr);
        rig.onUpdate = [this] {
            if (!printer)
                return;
            printer->Update();
            Queued q;
            q.count = window->GetTextEntriesUsed();
            if (q.count > 0) {
                q.text = window->GetTextEntry(q.count - 1).text;
                q.offset = window->GetTextEntry(q.count - 1).offset;
                q.alignment = window->GetTextEntry(q.count - 1).alignment;
            }
            q.done = printer->IsDone();
            frames.push_back(q);
        };
    }
    void TearDown() override
    {
        // The order matters: the callback uses both printer and window, and the printer was given
        // the window's pointer, so the window goes last.
        rig.onUpdate = nullptr;
        printer.reset();
        rig.gui->DestroyGUIWindow(window);
    }
    void Make(int alignment, float speed)
    {
        printer = std::make_unique<GUITextPrinter>(rig.engine.get(), window, alignment, speed, 1, Vector2(0, 0),
                                                   Color(1, 1, 1, 1));
    }
    // A frame that queued nothing gives an empty string, so an erased text can be compared in the
    // same list as the typed ones.
    std::vector<std::u16string> Texts() const
    {
        std::vector<std::u16string> out;
        for (const auto& q : frames)
            out.push_back(q.count ? q.text : u"");
        return out;
    }

    struct Queued {
        int count = 0;
        std::u16string text;
        Vector2 offset;
        int alignment = -1;
        bool done = false;
    };
    MenuRig rig;
    GUIWindow* window = nullptr;
    std::unique_ptr<GUITextPrinter> printer;
    std::vector<Queued> frames;
};

TEST_F(PrinterTest, ANewOrClearedPrinterIsDoneAndDrawsNothing)
{
    Make(0, 10);
    EXPECT_TRUE(printer->IsDone());
    rig.Frames(3, 0.1f);
    for (const auto& q : frames) {
        EXPECT_EQ(q.count, 0);
        EXPECT_TRUE(q.done);
    }
    printer->SetText(u"");
    EXPECT_TRUE(printer->IsDone()) << "the text already targeted";

    printer->SetText(u"AB");
    EXPECT_FALSE(printer->IsDone());
    // At 10 characters per second a 0.1 s frame types one: the first frame goes to erasing the
    // empty text, the next two type A and AB, and one is to spare.
    rig.Frames(4, 0.1f);
    EXPECT_EQ(frames.back().text, u"AB");
    printer->Clear();
    EXPECT_TRUE(printer->IsDone());
    frames.clear();
    rig.Frame(0.1f);
    EXPECT_EQ(frames.back().count, 0);
}

TEST_F(PrinterTest, AReplacedTextIsErasedFromItsEndThenTheNewOneTyped)
{
    Make(0, 15); // one and a half characters per 0.1 s frame
    printer->SetText(u"ABCD");
    rig.Frames(6, 0.1f);
    ASSERT_EQ(frames.back().text, u"ABCD");
    EXPECT_TRUE(frames.back().done);

    printer->SetText(u"ABCD");
    EXPECT_TRUE(printer->IsDone()) << "the same text restarts nothing";
    frames.clear();
    printer->SetText(u"XY");
    EXPECT_FALSE(printer->IsDone());
    rig.Frames(6, 0.1f);
    // Erasing takes 1.5 off the four characters per frame: 2.5 shows AB, 1 shows A, and the third
    // frame runs below zero. Typing then starts from nothing at 1.5 (X) and 3 (XY). The half
    // character left over from erasing is not carried over, or the fourth frame would already show
    // XY.
    const std::vector<std::u16string> expected = {u"AB", u"A", u"", u"X", u"XY", u"XY"};
    EXPECT_EQ(Texts(), expected);
    // Done turns true in the frame that shows the whole new text, not one later.
    const bool done[] = {false, false, false, false, true, true};
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].done, done[i]) << "frame " << i;
    for (const auto& q : frames) {
        if (q.count) {
            EXPECT_EQ(q.alignment, 0) << "the visible part is placed by offset";
        }
    }
}

TEST_F(PrinterTest, SpeedFortyAtAClampedTenthOfASecondTypesFourCharactersAFrame)
{
    Make(0, 40);
    printer->SetText(u"ABCDEFGHIJ");
    rig.Frame(0.1f); // erases the empty shown text at once
    rig.Frame(0.5f); // the frame time is clamped to 0.1 s
    rig.Frame(0.1f);
    ASSERT_EQ(frames.size(), 3u);
    // 40 characters per second times 0.1 s is four. Unclamped, the 0.5 s frame would be worth 20
    // and show all ten letters at once.
    EXPECT_EQ(frames[1].text, u"ABCD");
    EXPECT_EQ(frames[2].text, u"ABCDEFGH");
}

TEST_F(PrinterTest, ACentredTextDoesNotDriftWhileItIsTyped)
{
    Make(3, 10);
    const std::u16string text = u"LOADING";
    printer->SetText(text);
    rig.Frames(10, 0.1f);
    const Vector2 whole = rig.fonts->GetTextPosition(3, 1, window, Vector2(0, 0), 0.0f, text);
    // GetTextPosition gives an absolute position and the queued offset is relative to the window,
    // so the window's position is taken off. Using the whole text fixes the start: each partial
    // text has to begin where the finished one will.
    const Vector2 expected = whole - window->GetAbsolutePosition();
    int typed = 0;
    for (const auto& q : frames) {
        if (!q.count)
            continue;
        ++typed;
        EXPECT_NEAR(q.offset.x, expected.x, 0.001f) << "after " << std::string(q.text.begin(), q.text.end());
        EXPECT_NEAR(q.offset.y, expected.y, 0.001f);
    }
    EXPECT_GE(typed, 7);
    // Guards the comparison above, which would also hold if both sides ignored the centring.
    EXPECT_GT(expected.x, 100.0f) << "centred in the 400 wide window, not at its edge";
}

TEST(PrinterWithoutWindow, NeitherDrawsNorAdvances)
{
    MenuRig rig;
    rig.Start();
    GUITextPrinter printer(rig.engine.get(), nullptr, 0, 10, 1, Vector2(0, 0), Color(1, 1, 1, 1));
    printer.SetText(u"ABC");
    rig.onUpdate = [&] { printer.Update(); };
    rig.Frames(5, 0.1f);
    EXPECT_FLOAT_EQ(printer.GetCounter(), 0.0f);
    EXPECT_FALSE(printer.IsDone());
    // The callback refers to the local printer, which is destroyed before rig, so it is cleared
    // while both still exist.
    rig.onUpdate = nullptr;
}

} // namespace
