// The edit box: the length and width limits, Backspace and Delete, overwrite,
// Home and End with the scrolled view, characters without glyphs, the caret's
// blink from the global timer, inactive boxes and boxes without a font.
#include "engine/gui/GUIEditBox.h"

#include "GuiRig.h"
#include "engine/core/Timer.h"

namespace {

using namespace GuiTest;

class GuiEditBoxes : public GuiRig {
protected:
    void SetUp() override
    {
        GuiRig::SetUp();
        std::vector<Forge::FontGlyph> glyphs = Glyphs(u"abcdefghijklmnopqrstuvwxyz_");
        glyphs.push_back({u'W', 0, 0, 0.1f, 0.1f, 3.0f});
        WriteFont("edit.fnt", glyphs);
        gui->GetFontManager()->LoadFont(0, nullptr, "edit.fnt")->size = 10.0f; // 10 units a letter
    }

    GUIEditBox* Make(uint32_t maxLength, float maxWidth = 1000.0f, float visibleWidth = 1000.0f, int32_t font = 0)
    {
        return gui->CreateEditBox(0x1, Vector2(0, 0), Vector2(300, 30), nullptr, font, Color(1, 1, 1, 1), Vector2(5, 5),
                                  maxLength, maxWidth, visibleWidth, u'_', nullptr);
    }
    // One frame's typed key reaching the box.
    void Send(GUIEditBox* box, uint16_t value, bool character)
    {
        window->hasTypedKey = true;
        window->typedKeyIsCharacter = character;
        window->typedKey = value;
        Platform::AdvanceManualClockMs(20);
        box->Update(Vector2(1, 1), false, false);
        window->ClearTypedKey();
    }
    void Type(GUIEditBox* box, const std::u16string& text)
    {
        for (char16_t c : text)
            Send(box, c, true);
    }
    void Key(GUIEditBox* box, uint16_t code, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            Send(box, code, false);
    }
    static constexpr uint16_t BACKSPACE = 8, END = 35, HOME = 36, LEFT = 37, RIGHT = 39, INSERT = 45, DEL = 46;
};

TEST_F(GuiEditBoxes, MaximumLengthAndBackspace)
{
    GUIEditBox* box = Make(10);
    Played();
    Type(box, u"abcdefghij");
    EXPECT_EQ(box->text, u"abcdefghij");
    EXPECT_EQ(box->GetCaret(), 9) << "on the tenth character";
    Played();
    Type(box, u"k");
    EXPECT_EQ(box->text, u"abcdefghij");
    EXPECT_TRUE(Played().empty()) << "nothing changed, no key sound";
    Key(box, BACKSPACE);
    EXPECT_EQ(box->text, u"abcdefghi") << "the last character goes";
    EXPECT_EQ(box->GetCaret(), 9) << "and the caret stays";
    EXPECT_EQ(Played(), std::vector<int32_t>{12});

    // In the middle of a short text the character before the caret goes.
    GUIEditBox* shortBox = Make(10);
    Type(shortBox, u"abc");
    Key(shortBox, LEFT);
    EXPECT_EQ(shortBox->GetCaret(), 2);
    Key(shortBox, BACKSPACE);
    EXPECT_EQ(shortBox->text, u"ac");
    EXPECT_EQ(shortBox->GetCaret(), 1);
    Key(shortBox, HOME);
    Played();
    Key(shortBox, BACKSPACE);
    EXPECT_EQ(shortBox->text, u"ac");
    EXPECT_TRUE(Played().empty());

    // Delete: nothing at the end, the character under the caret inside.
    Key(shortBox, END);
    Key(shortBox, DEL);
    EXPECT_EQ(shortBox->text, u"ac");
    Key(shortBox, HOME);
    Key(shortBox, DEL);
    EXPECT_EQ(shortBox->text, u"c");
    EXPECT_EQ(shortBox->GetCaret(), 0);
}

TEST_F(GuiEditBoxes, InsertOverwriteAndWidthLimit)
{
    GUIEditBox* box = Make(10, 40.0f); // four letters fit
    Type(box, u"abcde");
    EXPECT_EQ(box->text, u"abcd");
    Key(box, HOME);
    Type(box, u"x");
    EXPECT_EQ(box->text, u"abcd") << "inserting would widen past the limit";

    Key(box, INSERT);
    EXPECT_TRUE(box->IsOverwrite());
    Type(box, u"W");
    EXPECT_EQ(box->text, u"Wbcd") << "overwriting inside takes no width test";
    EXPECT_EQ(box->GetCaret(), 1);
    Key(box, END);
    Type(box, u"e");
    EXPECT_EQ(box->text, u"Wbcd") << "at the end it appends only what fits";

    GUIEditBox* roomy = Make(10);
    Type(roomy, u"abc");
    Key(roomy, INSERT);
    Type(roomy, u"d");
    EXPECT_EQ(roomy->text, u"abcd");
    Key(roomy, LEFT, 2);
    Type(roomy, u"xy");
    EXPECT_EQ(roomy->text, u"abxy");
    Key(roomy, INSERT);
    Key(roomy, HOME);
    Type(roomy, u"z");
    EXPECT_EQ(roomy->text, u"zabxy");

    // Characters without a glyph are ignored; a space is taken anyway.
    Played();
    Type(roomy, u"#\u4e00");
    EXPECT_EQ(roomy->text, u"zabxy");
    EXPECT_TRUE(Played().empty());
    Type(roomy, u" ");
    EXPECT_EQ(roomy->text, u"z abxy");
}

TEST_F(GuiEditBoxes, HomeEndAndTheScrolledView)
{
    GUIEditBox* box = Make(20, 1000.0f, 80.0f); // seven letters and the caret are visible
    box->SetText(u"abcdefghijklmnop");
    EXPECT_EQ(box->GetCaret(), 16);
    EXPECT_EQ(box->GetFirstVisible(), 9) << "just far enough that the caret fits";
    Key(box, HOME);
    EXPECT_EQ(box->GetCaret(), 0);
    EXPECT_EQ(box->GetFirstVisible(), 0);
    Key(box, RIGHT, 6);
    EXPECT_EQ(box->GetFirstVisible(), 0);
    Key(box, RIGHT);
    EXPECT_EQ(box->GetCaret(), 7);
    EXPECT_EQ(box->GetFirstVisible(), 5) << "the view jumps five";
    Key(box, LEFT);
    EXPECT_EQ(box->GetFirstVisible(), 5);
    Key(box, LEFT);
    EXPECT_EQ(box->GetCaret(), 5);
    EXPECT_EQ(box->GetFirstVisible(), 0) << "and backs off when the caret reaches its start";
    Key(box, END);
    EXPECT_EQ(box->GetCaret(), 16);
    EXPECT_EQ(box->GetFirstVisible(), 9);

    // The queued text is the visible part, cut to the visible width.
    Key(box, HOME);
    box->Update(Vector2(1, 1), false, false);
    ASSERT_GE(box->GetTextEntriesUsed(), 1);
    EXPECT_EQ(box->GetTextEntry(0).text, u"abcdefgh");

    // In a view of four letters a jump of five would pass the caret.
    GUIEditBox* tiny = Make(20, 1000.0f, 50.0f);
    tiny->SetText(u"abcdefghij");
    Key(tiny, HOME);
    Key(tiny, RIGHT, 4);
    EXPECT_EQ(tiny->GetCaret(), 4);
    EXPECT_LE(tiny->GetFirstVisible(), 4);

    // A text longer than the maximum is kept whole.
    GUIEditBox* small = Make(4);
    small->SetText(u"abcdefgh");
    EXPECT_EQ(small->text, u"abcdefgh");
    EXPECT_EQ(small->GetCaret(), 3);

    // A view narrower than one character stops at the caret.
    GUIEditBox* narrow = Make(20, 1000.0f, 5.0f);
    narrow->SetText(u"abc");
    EXPECT_EQ(narrow->GetFirstVisible(), 3);
}

TEST_F(GuiEditBoxes, CaretBlinksWithTheGlobalTimerOnlyWhenActive)
{
    GUIEditBox* box = Make(10);
    Type(box, u"ab");
    struct Case {
        float time;
        bool caret;
    };
    for (const Case& c : {Case{0.1f, true}, Case{0.5f, false}, Case{0.85f, true}, Case{1.25f, false}}) {
        timers.GetMainTimer()->SetTime(c.time);
        timers.GetMainTimer()->SetPaused(true);
        gui->Render(); // empties the queue
        box->Update(Vector2(1, 1), false, false);
        ASSERT_EQ(box->GetTextEntriesUsed(), c.caret ? 2 : 1) << c.time;
        if (c.caret) {
            EXPECT_EQ(box->GetTextEntry(1).text, u"_");
            EXPECT_FLOAT_EQ(box->GetTextEntry(1).offset.x, 25.0f) << "after the text up to the caret";
        }
    }
    // Inactive: text drawn, keys ignored, no caret.
    timers.GetMainTimer()->SetTime(0.1f);
    timers.GetMainTimer()->SetPaused(true);
    box->active = 0;
    gui->Render();
    Type(box, u"c");
    EXPECT_EQ(box->text, u"ab");
    EXPECT_EQ(box->GetTextEntriesUsed(), 1);
}

TEST_F(GuiEditBoxes, WithoutAFontItOnlyHitTests)
{
    GUIEditBox* box = Make(10, 1000.0f, 1000.0f, -1);
    window->hasTypedKey = true;
    window->typedKeyIsCharacter = true;
    window->typedKey = u'a';
    EXPECT_FALSE(box->Update(Vector2(10, 10), false, false));
    window->ClearTypedKey();
    EXPECT_TRUE(box->IsHovered());
    EXPECT_TRUE(box->text.empty());
    EXPECT_EQ(box->GetTextEntriesUsed(), 0);
}

} // namespace
