// The drop-down console over the real GUI: the slide and its toggle key, log
// lines in colour, commands and their result lines, "say", Tab completion,
// history, scroll-back, wrapping by the font's measure, and a missing font.
#include "engine/Console.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/StringUtils.h"
#include "engine/gui/GuiRig.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUIWindow.h"
#include "engine/scene/ShaderDescriptor.h"
#include "platform/dinput/KeyCodes.h"

namespace {

using namespace GuiTest;

const float FONT_SIZE = 20.0f; // every glyph square: 20 units a character

// Drives a real Console frame by frame with simulated keys and a manual clock. Tests call Make
// first, then Step for whole frames, or Begin and End separately when they need to see what the
// console queued for drawing.
class ConsoleTest : public GuiRig {
protected:
    void SetUp() override
    {
        GuiRig::SetUp();
        std::u16string characters;
        for (char16_t c = 33; c < 127; ++c)
            characters += c;
        std::vector<Forge::FontGlyph> glyphs = Glyphs(characters);
        glyphs.push_back({u'\u0416', 0.0f, 0.5f, 0.1f, 0.1f, 50.0f}); // 1000 units: wider than the screen
        WriteFont("console.fnt", glyphs);
        GUIFont* font = gui->GetFontManager()->LoadFont(0, &fontShader, "console.fnt");
        font->size = FONT_SIZE;
        timers.Update(); // the first frame time then starts from the manual clock
        // Drops what the set-up logged, so that the console's first update takes only the records
        // of the test itself.
        log.ClearRecords();
    }

    void TearDown() override
    {
        // The console holds plain pointers to the gui, shaders and controls, so it must go before
        // the rig takes them down.
        console.reset();
        GuiRig::TearDown();
        window->ClearTypedKey();
    }

    // Font id 0 is the one loaded in SetUp; another id gives a console without a font.
    void Make(int32_t fontId = 0)
    {
        // The new console is built before the assignment releases the old one. Call
        // console.reset() before a second Make, or both would own the same configuration names for
        // a moment.
        console =
            std::make_unique<Console>(&log, &timers, &config, controls.get(), shaders.get(), gui.get(), "Test 1.00",
                                      background, fontId, u'_', u']', u'^', "~", 0.95f, 308.0f, 1000.0f);
    }

    // Engine::BeginFrame's order up to the console, which takes this
    // frame's log records.
    void Begin(double seconds = 0.02)
    {
        BeginFrame(seconds);
        // Update has to come before the records are cleared, or the console would miss this
        // frame's log lines.
        console->Update();
        log.ClearRecords();
    }
    void End() { EndFrame(); }
    void Step(double seconds = 0.02)
    {
        Begin(seconds);
        End();
    }

    // Holds the key down for one frame. That frame already moves the window, so a test that counts
    // frames starts at 1.
    void PressToggle()
    {
        input.keyboard.SetKey(Platform::DIK_GRAVE, true);
        Step();
        input.keyboard.SetKey(Platform::DIK_GRAVE, false);
    }
    void OpenFully()
    {
        PressToggle();
        // The slide needs 16 frames at the default size and speed; the limit of 40 keeps a console
        // that never opens from hanging the test. The ASSERT leaves only this helper, so the
        // calling test goes on after a failure.
        for (int i = 0; i < 40 && console->GetState() != Console::OPEN; ++i)
            Step();
        ASSERT_EQ(console->GetState(), Console::OPEN);
    }
    // A virtual-key code as the window reports it for one frame.
    void Key(uint16_t code)
    {
        // The flag typedKeyIsCharacter separates a code such as 13 for Enter from a typed
        // character of the same value.
        window->hasTypedKey = true;
        window->typedKeyIsCharacter = false;
        window->typedKey = code;
        Step();
    }
    void Input(const std::u16string& text) { console->GetInputBox()->SetText(text); }
    void Run(const std::u16string& text)
    {
        Input(text);
        Key(13);
    }
    const std::u16string& InputText() const { return console->GetInputBox()->text; }

    // Stored pieces joined into rows.
    std::vector<std::u16string> Rows() const
    {
        // Starts with one open row and opens another after each piece that ends a row. The last
        // one stays empty when the text ends with a finished row, and is then removed: "a\n" gives
        // one row, not two.
        std::vector<std::u16string> rows(1);
        for (const ConsoleLine& line : console->GetLines().GetLines()) {
            rows.back() += line.text;
            if (line.endsRow)
                rows.emplace_back();
        }
        if (rows.back().empty())
            rows.pop_back();
        return rows;
    }
    std::vector<std::u16string> RowsFrom(size_t first) const
    {
        const std::vector<std::u16string> rows = Rows();
        // The start is limited to the row count, so a value past the end gives an empty result
        // instead of an invalid iterator.
        return std::vector<std::u16string>(rows.begin() + std::min(first, rows.size()), rows.end());
    }
    // Compares the whole text of a single piece, not of a row, so it can tell apart the
    // differently coloured parts of one row. It returns the oldest match.
    const ConsoleLine& LineWith(const std::u16string& text) const
    {
        for (const ConsoleLine& line : console->GetLines().GetLines())
            if (line.text == text)
                return line;
        ADD_FAILURE() << "no line";
        // The function returns a reference, so a miss needs an object that outlives the call; the
        // failure is recorded and the test continues.
        static ConsoleLine none;
        return none;
    }
    // Texts the console queued on its window this frame (between Begin and End).
    std::vector<std::u16string> Queued() const
    {
        std::vector<std::u16string> texts;
        GUIWindow* w = console->GetWindow();
        for (int32_t i = 0; i < w->GetTextEntriesUsed(); ++i)
            texts.push_back(w->GetTextEntry(i).text);
        return texts;
    }
    // Gives nullptr when the text is not queued, which lets tests check that something is not
    // shown. Use the result before End, while the frame's entries are in place.
    const GUITextEntry* QueuedEntry(const std::u16string& text) const
    {
        GUIWindow* w = console->GetWindow();
        for (int32_t i = 0; i < w->GetTextEntriesUsed(); ++i)
            if (w->GetTextEntry(i).text == text)
                return &w->GetTextEntry(i);
        return nullptr;
    }

    ShaderDescriptor fontShader;
    ShaderDescriptor background;
    std::unique_ptr<Console> console;
};

void ExpectAt(const Vector2& actual, float x, float y)
{
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
}

void ExpectColor(const Color& actual, const Color& expected)
{
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
}

const Color WHITE(1, 1, 1, 1);
// The colour of the echoed command line. Its luminance is 0.2126 * 0.45 + 0.7152 * 0.7 + 0.0722 =
// about 0.67, well above the 0.4 that the test asks for.
const Color BLUE(0.45f, 0.7f, 1, 1);

// Relative luminance: the echo must read on the console's dark ground, where
// white, green and grey lines do too (pure blue has 0.07).
float Luminance(const Color& c)
{
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}
const Color GREEN(0, 1, 0, 1);

TEST_F(ConsoleTest, ConstructionRegistersItsLookAndFitsItsRowsToTheScreen)
{
    Make();
    EXPECT_EQ(config.GetDefault("ui_console_alpha"), "0.9500");
    EXPECT_EQ(config.GetDefault("ui_console_size"), "308.0000");
    EXPECT_EQ(config.GetDefault("ui_console_speed"), "1000.0000");
    EXPECT_EQ(config.GetValue("ui_console_key"), "~");
    EXPECT_EQ(config.GetValue("say"), "");
    EXPECT_EQ(console->GetState(), Console::CLOSED);
    EXPECT_TRUE(console->IsEnabled());
    EXPECT_FALSE(console->GetWindow()->IsVisible());
    // The y axis points up and the screen is 600 high, so a closed console sits just above the top
    // edge.
    ExpectAt(console->GetWindow()->position, 0, 600);
    // The margin is 0.2 and the row height 1.2 times the font size of 20. The input box starts
    // right of the 20 wide prompt, one row above the margin: 4 + 24 = 28.
    EXPECT_FLOAT_EQ(console->GetMargin(), 4.0f);
    EXPECT_FLOAT_EQ(console->GetRowHeight(), 24.0f);
    ExpectAt(console->GetInputBox()->position, 20, 28);

    // 40 characters of 20 units fill the 800 units exactly.
    const std::u16string& banner = console->GetBannerRow();
    // The caption is aligned to the right: 9 characters after 31 spaces make up the 40.
    ASSERT_EQ(banner.size(), 40u);
    EXPECT_EQ(banner.substr(31), u"Test 1.00");
    EXPECT_EQ(banner.find_first_not_of(u' '), 31u);
    EXPECT_EQ(console->GetScrollMarkerRow(), std::u16string(40, u'^'));

    // Destroying the console must remove its names from the configuration, so that a later console
    // can register them again.
    console.reset();
    std::vector<std::string> names;
    config.GetNames(names);
    for (const char* name : {"ui_console_alpha", "ui_console_size", "ui_console_speed", "ui_console_key", "say"})
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
}

TEST_F(ConsoleTest, LoadedValuesOutOfRangeFallBackToTheArguments)
{
    struct Case {
        const char* line;
        const char* name;
        const char* expected;
    };
    // Alpha must lie above 0 and at most 1, the size may reach the screen height of 600 but not
    // pass it, and a speed of 0 is accepted while a negative one is not. The check happens when a
    // console is built over an existing value, not when the command runs. Values read back with
    // six decimals, whereas the registered defaults have four.
    const Case cases[] = {
        {"ui_console_alpha 0", "ui_console_alpha", "0.950000"},
        {"ui_console_alpha 1.5", "ui_console_alpha", "0.950000"},
        {"ui_console_alpha 0.5", "ui_console_alpha", "0.500000"},
        {"ui_console_size 601", "ui_console_size", "308.000000"},
        {"ui_console_size -1", "ui_console_size", "308.000000"},
        {"ui_console_size 600", "ui_console_size", "600.000000"},
        {"ui_console_speed -5", "ui_console_speed", "1000.000000"},
        {"ui_console_speed 0", "ui_console_speed", "0.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Make();
        config.Execute(c.line);
        console.reset(); // the value lives on in the configuration
        Make();
        EXPECT_EQ(config.GetValue(c.name), c.expected);
        console.reset();
    }
}

TEST_F(ConsoleTest, ToggleKeySlidesOpenAndClosedAtItsSpeed)
{
    Make();
    PressToggle();
    EXPECT_EQ(console->GetState(), Console::OPENING);
    EXPECT_TRUE(console->GetWindow()->IsVisible());
    // The input stays inactive during the slide and is activated only when the console is fully
    // open.
    EXPECT_EQ(console->GetInputBox()->active, 0);
    int frames = 1;
    while (console->GetState() == Console::OPENING && frames < 100) {
        Step();
        ++frames;
    }
    // 308 units at 1000 units a second: 16 frames of 20 ms.
    EXPECT_EQ(frames, 16);
    EXPECT_EQ(console->GetState(), Console::OPEN);
    // 16 frames would move it 320 units, but the slide stops at the console's size: 600 - 308 =
    // 292.
    EXPECT_FLOAT_EQ(console->GetWindow()->position.y, 292.0f);
    EXPECT_EQ(console->GetInputBox()->active, 1);
    Step();
    // A colour channel stored in 8 bits can be off by up to one step, hence the tolerance of
    // 1/255.
    EXPECT_NEAR(console->GetWindow()->GetColor().a, 0.95f, 1.0f / 255) << "packed into the vertices";

    // A press during the slide reverses it.
    PressToggle();
    EXPECT_EQ(console->GetState(), Console::CLOSING);
    EXPECT_EQ(console->GetInputBox()->active, 0);
    Step();
    // This press arrives in the middle of closing and turns the slide around, without waiting for
    // the end.
    PressToggle();
    EXPECT_EQ(console->GetState(), Console::OPENING);
    PressToggle();
    for (int i = 0; i < 40 && console->GetState() != Console::CLOSED; ++i)
        Step();
    EXPECT_EQ(console->GetState(), Console::CLOSED);
    EXPECT_FALSE(console->GetWindow()->IsVisible());
    EXPECT_FLOAT_EQ(console->GetWindow()->position.y, 600.0f);
}

TEST_F(ConsoleTest, DisabledConsoleIgnoresItsKeyAndDisablingCloses)
{
    Make();
    console->SetEnabled(false);
    EXPECT_FALSE(console->IsEnabled());
    PressToggle();
    EXPECT_EQ(console->GetState(), Console::CLOSED);

    console->SetEnabled(true);
    OpenFully();
    // Takes effect at once, without a frame in between: the slide starts and the input is already
    // inactive.
    console->SetEnabled(false);
    EXPECT_EQ(console->GetState(), Console::CLOSING);
    EXPECT_EQ(console->GetInputBox()->active, 0);
}

TEST_F(ConsoleTest, TypedCharactersReachTheInputOnlyWhileFullyOpen)
{
    Make();
    PressToggle();
    window->hasTypedKey = true;
    window->typedKeyIsCharacter = true;
    window->typedKey = u'a';
    Step();
    EXPECT_EQ(InputText(), u"") << "still opening";
    for (int i = 0; i < 40 && console->GetState() != Console::OPEN; ++i)
        Step();
    window->hasTypedKey = true;
    window->typedKeyIsCharacter = true;
    window->typedKey = u'a';
    Step();
    // Exactly one "a" also shows that the character typed during the slide was dropped and not
    // kept for later.
    EXPECT_EQ(InputText(), u"a");
}

TEST_F(ConsoleTest, LogRecordsBecomeColouredLinesInEveryState)
{
    Make();
    // The messages below bring their own line feed, while warnings and errors come out with a
    // prefix, an exclamation mark and a line feed added.
    log.SetNewlineMode(false);
    log.LogMessage("plain\n");
    log.LogHighlight("bright\n");
    log.LogWarning("careful");
    log.LogError("broken");
    Step();
    ASSERT_EQ(console->GetState(), Console::CLOSED);
    ExpectColor(LineWith(u"plain\n").color, WHITE);
    ExpectColor(LineWith(u"bright\n").color, GREEN);
    ExpectColor(LineWith(u"Warning: careful!\n").color, Color(0.5f, 0.5f, 0.5f, 1));
    ExpectColor(LineWith(u"Error: broken!\n").color, Color(1, 0, 0, 1));

    // Logged while closed, shown once open: the newest row right above the
    // empty row over the prompt.
    OpenFully();
    // The frame is left open between Begin and End, so that the queued entries can be examined.
    Begin();
    const GUITextEntry* broken = QueuedEntry(u"Error: broken!\n");
    ASSERT_NE(broken, nullptr);
    // Counted in rows of 24 from the margin of 4: the banner is at 4, the prompt at 28, the empty
    // row at 52 and the newest line at 76.
    EXPECT_FLOAT_EQ(broken->offset.y, 4.0f + 3 * 24.0f);
    ExpectColor(broken->color, Color(1, 0, 0, 1));
    ASSERT_NE(QueuedEntry(console->GetBannerRow()), nullptr);
    ExpectAt(QueuedEntry(console->GetBannerRow())->offset, 0, 4);
    ASSERT_NE(QueuedEntry(u"]"), nullptr);
    ExpectAt(QueuedEntry(u"]")->offset, 0, 28);
    // The marker row appears only while the console is scrolled back.
    EXPECT_EQ(QueuedEntry(console->GetScrollMarkerRow()), nullptr);
    End();
}

TEST_F(ConsoleTest, EnterExecutesAndPrintsTheResultLine)
{
    Make();
    config.Register("ro_value", VariableType::Int, true, false, nullptr, "3", false);
    OpenFully();
    struct Case {
        std::u16string input;
        std::vector<std::u16string> rows;
    };
    // The echo is the prompt plus the command with one leading backslash, added if it was not
    // typed and not doubled if it was. A name alone prints its value and default, a successful
    // change prints nothing, and a refused or unknown command prints the reason.
    const std::vector<Case> cases = {
        {u"v_vsync", {u"]\\v_vsync\n", u"\"v_vsync\" is \"1\", default is \"1\"\n"}},
        {u"\\v_vsync 0", {u"]\\v_vsync 0\n"}},
        {u"ro_value 4", {u"]\\ro_value 4\n", u"\"ro_value\" is read only\n"}},
        {u"nothing_here", {u"]\\nothing_here\n", u"Unknown command \"nothing_here\"\n"}},
        {u"sc_take_screenshot", {u"]\\sc_take_screenshot\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToNarrow(c.input));
        const size_t before = Rows().size();
        Run(c.input);
        EXPECT_EQ(RowsFrom(before), c.rows);
        EXPECT_EQ(InputText(), u"");
        ExpectColor(LineWith(c.rows[0]).color, BLUE);
        EXPECT_GT(Luminance(LineWith(c.rows[0]).color), 0.4f) << "the echo is too dark to read";
        // Cuts off the prompt at the front and the line feed at the end, so "]\v_vsync\n" becomes
        // "\v_vsync", the form kept in the history.
        EXPECT_EQ(console->GetHistory().back(), c.rows[0].substr(1, c.rows[0].size() - 2));
    }
    EXPECT_FALSE(config.GetEngineVariables().v_vsync);
    EXPECT_FALSE(config.IsDone("sc_take_screenshot")) << "the command is issued";
    // Refused and unknown commands are kept too, so that they can be recalled and corrected.
    EXPECT_EQ(console->GetHistory().size(), cases.size());

    // Nothing to execute: no echo, no history.
    for (const std::u16string& input : {std::u16string(), std::u16string(u"\\"), std::u16string(u"   ")}) {
        const size_t before = Rows().size();
        Run(input);
        EXPECT_EQ(Rows().size(), before);
    }
    EXPECT_EQ(console->GetHistory().size(), cases.size());
}

TEST_F(ConsoleTest, SayEchoesThroughTheSpeaker)
{
    Make();
    OpenFully();
    size_t before = Rows().size();
    Run(u"say hello");
    EXPECT_EQ(RowsFrom(before), (std::vector<std::u16string>{u"]\\say hello\n", u"Grellan: \"hello\"\n"}));
    // The spoken line is one row made of three pieces, and only the text between the quotes is
    // green.
    ExpectColor(LineWith(u"Grellan: \"").color, WHITE);
    ExpectColor(LineWith(u"hello").color, GREEN);
    ExpectColor(LineWith(u"\"\n").color, WHITE);

    before = Rows().size();
    Run(u"say");
    // Without a text there is only the echo and no spoken line.
    EXPECT_EQ(RowsFrom(before), (std::vector<std::u16string>{u"]\\say\n"}));
}

TEST_F(ConsoleTest, TabCompletesNamesToTheirCommonPrefix)
{
    Make();
    OpenFully();
    struct Case {
        std::u16string typed;
        std::u16string completed;
        std::vector<std::u16string> listed;
    };
    // A single match is completed and gets a space, ready for a value. Several matches are
    // completed to their common start and listed under the typed text; "sc_take_screenshot" is
    // itself a full name, yet gets no space because longer names also match. Matching ignores
    // case. With no match the text is still put in lower case with a backslash.
    const std::vector<Case> cases = {
        {u"v_f", u"\\v_fullscreen ", {}},
        {u"\\V_FULL", u"\\v_fullscreen ", {}},
        {u"sc_take",
         u"\\sc_take_screenshot",
         {u"\\sc_take\n", u"    \\sc_take_screenshot\n", u"    \\sc_take_screenshot_format\n",
          u"    \\sc_take_screenshot_jpg\n", u"    \\sc_take_screenshot_tga\n"}},
        {u"Zz", u"\\zz", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToNarrow(c.typed));
        const size_t before = Rows().size();
        Input(c.typed);
        Key(9);
        EXPECT_EQ(InputText(), c.completed);
        // The caret must move to the end, so that typing goes on after the completed part.
        EXPECT_EQ(console->GetInputBox()->GetCaret(), int32_t(c.completed.size()));
        EXPECT_EQ(RowsFrom(before), c.listed);
    }
    Input(u"");
    Key(9);
    EXPECT_EQ(InputText(), u"");
}

TEST_F(ConsoleTest, HistoryWalksBackAndForth)
{
    Make();
    OpenFully();
    Run(u"v_vsync");
    Run(u"\\v_gamma");
    // 38 is the up arrow and 40 the down arrow. Going up stops at the oldest command; going down
    // past the newest gives an empty input and stays there.
    const std::pair<uint16_t, std::u16string> steps[] = {
        {38, u"\\v_gamma"}, {38, u"\\v_vsync"}, {38, u"\\v_vsync"}, {40, u"\\v_gamma"}, {40, u""}, {40, u""},
    };
    for (const auto& [key, expected] : steps) {
        Key(key);
        EXPECT_EQ(InputText(), expected) << key;
    }
    Input(u"half typed");
    // Escape clears a command that has not been run.
    Key(27);
    EXPECT_EQ(InputText(), u"");
}

TEST_F(ConsoleTest, PageKeysScrollWithinTheRowsAndClosingResets)
{
    Make();
    for (int i = 0; i < 30; ++i)
        console->AddLine(WHITE, u"row " + ToWide(IntToString(i)) + u"\n");
    OpenFully();
    Begin();
    EXPECT_NE(QueuedEntry(u"row 29\n"), nullptr);
    // Row 0 would be at 76 + 29 * 24 = 772, far above the console's 308 units.
    EXPECT_EQ(QueuedEntry(u"row 0\n"), nullptr) << "only what fits in 308 units";
    End();

    Key(33);
    Key(33);
    // Each Page Up moves by one row. At offset 1 the marker takes the place of the empty row and
    // row 29 stays at 76; at offset 2 row 28 takes that place.
    EXPECT_EQ(console->GetScrollOffset(), 2u);
    Begin();
    EXPECT_NE(QueuedEntry(console->GetScrollMarkerRow()), nullptr);
    EXPECT_EQ(QueuedEntry(u"row 29\n"), nullptr);
    ASSERT_NE(QueuedEntry(u"row 28\n"), nullptr);
    EXPECT_FLOAT_EQ(QueuedEntry(u"row 28\n")->offset.y, 4.0f + 3 * 24.0f) << "right above the marker";
    End();

    Key(34);
    EXPECT_EQ(console->GetScrollOffset(), 1u);
    // Together with the offset of 1 this asks for 61 rows, more than are stored.
    for (int i = 0; i < 60; ++i)
        Key(33);
    Begin();
    EXPECT_EQ(console->GetScrollOffset(), uint32_t(Rows().size())) << "cut to the rows there are";
    EXPECT_NE(QueuedEntry(Rows().front()), nullptr) << "the oldest row is reached";
    End();

    PressToggle();
    for (int i = 0; i < 40 && console->GetState() != Console::CLOSED; ++i)
        Step();
    // The next opening therefore starts at the newest lines again.
    EXPECT_EQ(console->GetScrollOffset(), 0u);
}

TEST_F(ConsoleTest, LinesWrapByTheFontsMeasure)
{
    Make();
    console->AddLine(WHITE, std::u16string(50, u'a'));
    // Closes the row that the last 10 characters left open; without it the following text would
    // continue on that row.
    console->AddLine(WHITE, u"\n");
    console->AddLine(WHITE, u"a\u0416b\n"); // the wide glyph alone is wider than the screen
    // 40 characters of 20 units fill the 800 exactly, and the line feed that ends the row does not
    // push one of them out.
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{std::u16string(40, u'a') + u"\n", std::u16string(10, u'a') + u"\n",
                                                   u"a\n", u"\u0416\n", u"b\n"}));
}

TEST_F(ConsoleTest, MissingFontLogsAndKeepsWorking)
{
    // No font was loaded under id 7. The console logs one error and takes its measures from a
    // fallback size instead.
    Make(7);
    EXPECT_EQ(console->GetFont(), nullptr);
    EXPECT_EQ(ErrorCount(), 1u);
    EXPECT_FLOAT_EQ(console->GetRowHeight(), 1.2f * Console::FALLBACK_FONT_SIZE);
    EXPECT_FLOAT_EQ(console->GetMargin(), 0.2f * Console::FALLBACK_FONT_SIZE);
    // Wrapping has to cope with a long line even though there is no font to measure it with.
    log.LogMessage(std::string(300, 'x') + "\n");
    OpenFully();
    Run(u"v_vsync");
    Input(u"v_f");
    Key(9);
    EXPECT_EQ(InputText(), u"\\v_fullscreen ");
    // At least three rows: the long message, the echo of the command and its result line.
    EXPECT_GT(Rows().size(), 2u);
}

} // namespace
