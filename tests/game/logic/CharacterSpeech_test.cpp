// The host's speech: line counts from the "_SIZE" text, typing from the top
// line down, the pending say, the hold and fade, the click that ends an
// upgrade speech and the unrolling bubble.
#include "tests/game/logic/CharacterRig.h"

#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIWindow.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "tools/GUITextPrinter.h"

namespace CharacterTest {
namespace {

using Vorlane::Character;
using A = Vorlane::CharacterAnimation;

// Checks how the host speaks by giving it numbered texts, starting a speech with ShowSpeech, Say
// or Praise, and reading the printers, windows and slots back after some frames. A speech of n
// lines uses bubble window n - 1 and a run of n printers, so the helpers take the line count and
// work the indices out from it. The waits follow from 40 typed characters a second, the hold and
// the half-second fade, so a change to one of these moves them.
class CharacterSpeechTest : public CharacterRig {
protected:
    // Line windows of bubble n (1..4) start at these indices.
    static int First(int lines) { return (lines - 1) * lines / 2; }
    // Printers count upward from the lowest line: for three lines First gives 3, so the printers
    // are 3, 4 and 5, with the top line at 5.
    GameTools::GUITextPrinter* Printer(int lines, int fromBottom) const
    {
        return character->GetPrinter(First(lines) + fromBottom);
    }
    // Returns 0 with no bubble shown, 1 to 4 for a single one and -1 for two or more. As -1 is not
    // zero, a third visible window leaves it at -1.
    int ShownBubble() const
    {
        int shown = 0;
        for (int b = 0; b < 4; ++b)
            if (character->GetBubbleWindow(b)->IsVisible())
                shown = shown ? -1 : b + 1;
        return shown;
    }
    void Lines(const std::string& key, int count)
    {
        for (int i = 0; i < count; ++i)
            SetText(key + "_" + std::to_string(i), u"Line " + std::u16string(1, char16_t(u'A' + i)));
    }
    // An empty target fails the check, so a line still waiting for the one above does not pass as
    // typed.
    bool AllTyped(int lines) const
    {
        for (int i = 0; i < lines; ++i)
            if (!Printer(lines, i)->IsDone() || Printer(lines, i)->GetTarget().empty())
                return false;
        return true;
    }
    float Width(const std::u16string& text) const
    {
        return screens.rig.fonts->GetFont(2)->MeasureText(text, 0.0f, -1.0f).x;
    }
    float BubbleWidth(int lines) const
    {
        return 2.0f * character->GetBubbleWindow(lines - 1)->GetModel()->box.halfExtent.x;
    }
};

TEST_F(CharacterSpeechTest, TheSizeTextChoosesTheBubbleAndTheLinesRunFromTheTop)
{
    const struct {
        const char16_t* size; // null: no "_SIZE" text
        int lines;
    } cases[] = {{nullptr, 1}, {u"0", 1}, {u"1", 1}, {u"2", 2}, {u"3", 3}, {u"4", 4}, {u"7", 4}};
    int n = 0;
    for (const auto& c : cases) {
        // A fresh key per case keeps the first case's missing "_SIZE" missing and stops texts from
        // carrying over.
        const std::string key = "SPEECH_" + std::to_string(n++);
        if (c.size)
            SetText(key + "_SIZE", c.size);
        Lines(key, 5);
        character->ShowSpeech(key, 0.5f);
        EXPECT_EQ(ShownBubble(), c.lines) << key;
        ASSERT_TRUE(Until([&] { return AllTyped(c.lines); }, 300)) << key;
        // The top line is "_0", the lowest "_" + (lines - 1); "_4" is never read.
        for (int i = 0; i < c.lines; ++i)
            EXPECT_EQ(Printer(c.lines, c.lines - 1 - i)->GetTarget(), u"Line " + std::u16string(1, char16_t(u'A' + i)))
                << key << " line " << i;
        ASSERT_TRUE(Until([&] { return character->IsSpeechHidden(); }, 300)) << key;
        // Text left in a printer would let AllTyped pass too early for the next speech in the same
        // bubble.
        for (int i = 0; i < c.lines; ++i)
            EXPECT_TRUE(Printer(c.lines, i)->GetTarget().empty());
    }
}

TEST_F(CharacterSpeechTest, EachLineStartsOnlyOnceTheLineAboveIsTyped)
{
    SetText("THREE_SIZE", u"3");
    Lines("THREE", 3);
    character->ShowSpeech("THREE", 1.0f);
    EXPECT_EQ(Printer(3, 2)->GetTarget(), u"Line A");
    EXPECT_TRUE(Printer(3, 1)->GetTarget().empty());
    // Each line is 6 characters: 0.15 s at 40 a second, plus the erase of
    // the empty text in the first frame.
    bool sawGap = false;
    for (int frame = 0; frame < 60; ++frame) {
        Frame();
        // A line starts in a later frame than the one that finishes the line above, so some frame
        // must show a done line over an empty one.
        if (Printer(3, 2)->IsDone() && Printer(3, 1)->GetTarget().empty())
            sawGap = true;
        if (!Printer(3, 1)->GetTarget().empty()) {
            EXPECT_TRUE(Printer(3, 2)->IsDone());
        }
        if (!Printer(3, 0)->GetTarget().empty()) {
            EXPECT_TRUE(Printer(3, 1)->IsDone());
        }
    }
    EXPECT_TRUE(sawGap);
    EXPECT_EQ(Printer(3, 0)->GetTarget(), u"Line C");
    EXPECT_TRUE(AllTyped(3));
}

TEST_F(CharacterSpeechTest, SayWaitsForItsDelayAndOnlyTheLastSayIsSpoken)
{
    SetText("FIRST_0", u"first");
    SetText("SECOND_0", u"second");
    // Even with no delay the say waits for the next frame, so the speech is still hidden straight
    // after the call.
    character->Say("FIRST", 0.0f, 1.0f);
    EXPECT_TRUE(character->IsSpeechHidden());
    Frame();
    EXPECT_EQ(character->GetSpeechKey(), "FIRST");
    EXPECT_FALSE(character->IsSpeechHidden());

    character->Say("FIRST", 0.5f, 1.0f);
    // There is one pending say: SECOND at 0.3 s replaces FIRST at 0.5 s.
    character->Say("SECOND", 0.3f, 1.0f);
    Run(0.28f);
    EXPECT_EQ(character->GetSpeechKey(), "FIRST");
    Run(0.04f);
    EXPECT_EQ(character->GetSpeechKey(), "SECOND");
    // 1.32 s have passed after this, well beyond the 0.5 s at which the replaced say would have
    // brought FIRST back.
    Run(1.0f);
    EXPECT_EQ(character->GetSpeechKey(), "SECOND");
    EXPECT_FALSE(character->IsSayPending());
}

TEST_F(CharacterSpeechTest, PraiseReplacesARunningSpeechAtOnce)
{
    SetText("LONG_SIZE", u"2");
    Lines("LONG", 2);
    SetText("CHARACTER_PRAISE_0_0", u"Fine!");
    character->SetAnimation(A::GameIdle, 0.0f);
    character->ShowSpeech("LONG", 3.0f);
    // After 0.1 s the top line, which needs 0.15 s, is still being typed.
    Run(0.1f);
    character->Praise(0);
    EXPECT_EQ(ShownBubble(), 1);
    EXPECT_EQ(Printer(1, 0)->GetTarget(), u"Fine!");
    // Printer 1 of the two-line bubble is its top line. Neither it nor slot 1 may keep text of the
    // replaced speech.
    EXPECT_TRUE(Printer(2, 1)->GetTarget().empty());
    EXPECT_TRUE(character->GetSlot(1).empty());
}

TEST_F(CharacterSpeechTest, OneShortLineIsGoneAfterTypingHoldAndFade)
{
    SetText("SHORT_0", u"Twelve chars");
    character->ShowSpeech("SHORT", 1.2f);
    // 0.3 s typing (one frame more for the empty erase), 1.2 s held, 0.5 s fade.
    Run(1.9f);
    EXPECT_FALSE(character->IsSpeechHidden());
    // About 0.1 s of the fade is left here, so the bubble is faint but still shown.
    EXPECT_GT(character->GetBubbleWindow(0)->GetColor().a, 0.05f);
    Run(0.16f);
    EXPECT_TRUE(character->IsSpeechHidden());
    EXPECT_TRUE(character->GetSlot(0).empty());
    EXPECT_TRUE(Printer(1, 0)->GetTarget().empty());
}

TEST_F(CharacterSpeechTest, FadesInWhileTyping)
{
    // 36 characters take 0.9 s to type, so the fade is measured while the line is still running.
    SetText("FADE_0", u"A rather longer line of text to type");
    character->ShowSpeech("FADE", 1.0f);
    EXPECT_FLOAT_EQ(character->GetBubbleWindow(0)->GetColor().a, 0.0f);
    Run(0.2f);
    // 0.4 after 0.2 s means a fade-in of half a second, which the text shares with its bubble.
    EXPECT_NEAR(character->GetBubbleWindow(0)->GetColor().a, 0.4f, 0.01f);
    EXPECT_NEAR(Printer(1, 0)->GetColor().a, 0.4f, 0.01f);
}

TEST_F(CharacterSpeechTest, InUpgradeModeAClickEndsOnlyACompleteSpeech)
{
    SetText("UP_0", u"Twenty characters...");
    character->SetMode(Character::UpgradeMode);
    character->SetAnimation(A::MenuIdle, 0.0f);
    character->ShowSpeech("UP", 4.0f);
    Run(0.2f);
    // 20 characters need 0.5 s, so this press falls in the middle of typing and must be ignored.
    screens.Press();
    EXPECT_FALSE(character->IsSpeechHidden());
    screens.Release();
    ASSERT_TRUE(Until([&] { return AllTyped(1); }, 100));
    // Far from the end of the 4 s hold, so what hides the speech below is the click.
    Run(0.2f);
    EXPECT_FALSE(character->IsSpeechHidden());
    screens.Press();
    EXPECT_TRUE(character->IsSpeechHidden());
    EXPECT_EQ(character->GetCurrentAnimation(), A::None);
    screens.Release();
    Run(0.52f);
    EXPECT_FALSE(character->IsVisible());
}

TEST_F(CharacterSpeechTest, BubbleStopsUnrollingPastTheWidestLine)
{
    // The bubble grows from 300 to 600 units over its 24 frames.
    const float step = 300.0f / float(BUBBLE_FRAMES - 1);
    const struct {
        std::u16string top, lower; // lower empty: a one-line speech
    } cases[] = {
        {u"0123456789", u""},            // 160 units: stops at once
        {std::u16string(25, u'x'), u""}, // 400 units
        // The widest line counts even once it has left for its printer.
        {u"Hi", std::u16string(22, u'y')}, // 352 units below a short top line
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string key = "WIDTH_" + std::to_string(n++);
        const int lines = c.lower.empty() ? 1 : 2;
        SetText(key + "_SIZE", lines == 1 ? u"1" : u"2");
        SetText(key + "_0", c.top);
        SetText(key + "_1", c.lower);
        const float widest = std::max(Width(c.top), Width(c.lower));
        character->ShowSpeech(key, 3.0f);
        ASSERT_TRUE(Until([&] { return AllTyped(lines); }, 200)) << key;
        Run(1.2f);
        EXPECT_FALSE(character->GetBubbleControl(lines - 1)->IsPlaying()) << key;
        const float width = BubbleWidth(lines);
        // The bubble must be over 75 units wider than the text and may overshoot by one and a half
        // steps of about 13 units: 400 units of text allow a width above 475 and up to about
        // 494.6. The 300 covers short lines, since the bubble starts that wide.
        EXPECT_GT(width, widest + 75.0f) << key;
        EXPECT_LE(width, std::max(300.0f, widest + 75.0f + 1.5f * step)) << key;
    }
}

} // namespace
} // namespace CharacterTest
