/*
 * Runs a sliding text window that collects log records, draws them and passes typed lines to the
 * configuration. Each update first takes in the log and the toggle key, then moves the window;
 * while it is closed the update ends there, otherwise the rows are queued and one typed key is
 * handled. The window's y position grows upwards: it rests at the screen height when closed and at
 * the screen height minus the console's size when open. Appearance and toggle key are
 * configuration variables bound to members, so they can change between frames.
 */
#include "engine/Console.h"

#include <limits>

#include "engine/core/Config.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Vector2.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "engine/input/Controls.h"
#include "engine/scene/ShaderDescriptor.h"

namespace KestrelEngine {

namespace {

// Construction and destruction use these same names, so a variable added to one needs its
// counterpart in the other.
const char* const ALPHA_NAME = "ui_console_alpha";
const char* const SIZE_NAME = "ui_console_size";
const char* const SPEED_NAME = "ui_console_speed";
const char* const KEY_NAME = "ui_console_key";
// Registered as an ordinary variable, but Enter treats its assignment as a spoken line and prints
// nothing when it is queried.
const char* const SAY_NAME = "say";

const Color WHITE(1.0f, 1.0f, 1.0f, 1.0f);
// The typed line and its echo: a light blue, since pure blue is lost on the
// console's dark ground.
const Color BLUE(0.45f, 0.7f, 1.0f, 1.0f);
const Color GREEN(0.0f, 1.0f, 0.0f, 1.0f);
const Color GREY(0.5f, 0.5f, 0.5f, 1.0f);
const Color RED(1.0f, 0.0f, 0.0f, 1.0f);

const std::size_t MAX_BANNER = 255;
const std::uint32_t MAX_INPUT = 255;

const std::uint16_t KEY_TAB = 9;
const std::uint16_t KEY_ENTER = 13;
const std::uint16_t KEY_ESCAPE = 27;
const std::uint16_t KEY_PAGE_UP = 33;
const std::uint16_t KEY_PAGE_DOWN = 34;
const std::uint16_t KEY_UP = 38;
const std::uint16_t KEY_DOWN = 40;

// Several types can share a colour, and a type without its own case comes out white.
const Color& RecordColor(MessageType type)
{
    switch (type) {
    case MessageType::Highlight: return GREEN;
    case MessageType::Warning: return GREY;
    case MessageType::Error:
    case MessageType::Fatal: return RED;
    case MessageType::Normal: break;
    }
    return WHITE;
}

std::u16string Quoted(const std::string& text)
{
    return u"\"" + ToWide(text) + u"\"";
}

} // namespace

// The line store measures text through a callback that captures this object, so the callback is
// tied to this one address; copying the console is deleted.
Console::Console(MessageManager* logService, TimerManager* timerService, Config* configService,
                 Controls* controlService, ShaderManager*, GUIManager* guiService, const std::string& title,
                 const ShaderDescriptor& background, std::int32_t consoleFontId, char16_t caretCharacter,
                 char16_t promptCharacter, char16_t scrollCharacter, const std::string& toggleKeyName,
                 float alphaArgument, float sizeArgument, float speedArgument)
    : log(logService), timers(timerService), config(configService), controls(controlService), gui(guiService),
      lines([this](const std::u16string& text) { return MeasureWidth(text); })
{
    enabled = true;
    // The configuration receives the addresses of these members, which is why the destructor has
    // to unregister every name.
    config->Register(ALPHA_NAME, VariableType::Float, false, true, &alpha, FloatToString(alphaArgument, 4), false);
    config->Register(SIZE_NAME, VariableType::Float, false, true, &size, FloatToString(sizeArgument, 4), false);
    config->Register(SPEED_NAME, VariableType::Float, false, true, &speed, FloatToString(speedArgument, 4), false);
    config->Register(KEY_NAME, VariableType::String, false, true, &toggleKey, toggleKeyName, false);
    config->Register(SAY_NAME, VariableType::String, false, false, &sayText, "", false);

    // Loaded values outside their ranges fall back to what the caller asked for.
    if (!(alpha > 0.0f && alpha <= 1.0f))
        alpha = alphaArgument;
    // The negated form also rejects NaN, for which every comparison is false. The size may equal
    // the full screen height but not be zero, whereas a speed of zero is accepted.
    if (!(size > 0.0f && size <= ScreenHeight()))
        size = sizeArgument;
    if (!(speed >= 0.0f))
        speed = speedArgument;

    fontId = consoleFontId;
    font = gui->GetFontManager()->GetFont(fontId);
    float fontSize = FALLBACK_FONT_SIZE;
    if (font) {
        fontSize = font->size;
    } else {
        log->LogError("Console font " + IntToString(fontId) + " is not loaded, using size " +
                      FloatToString(FALLBACK_FONT_SIZE, 0));
    }
    // Both follow the font size: the fallback of 16 gives a margin of 3.2 and rows of 19.2.
    margin = 0.2f * fontSize;
    rowHeight = 1.2f * fontSize;

    prompt.assign(1, promptCharacter);

    const float screenWidth = ScreenWidth();
    const float screenHeight = ScreenHeight();
    ShaderDescriptor backgroundCopy(background);
    // The window is created without the shown flag and placed at the closed position; Open adds
    // the flag.
    window = gui->CreateGUIWindow(GUI_WINDOW_VERTEX_COLORS | GUI_WINDOW_LAYER_TOP, Vector2(0.0f, screenHeight),
                                  Vector2(screenWidth, screenHeight), &backgroundCopy, nullptr, Vector2(1.0f, 1.0f));
    // This needs the font lookup above, since without a font MeasureWidth only estimates. The
    // input box starts right after the prompt and sits one row above the margin, the same height
    // at which QueueRows draws the prompt.
    const float promptWidth = MeasureWidth(prompt);
    inputBox = gui->CreateEditBox(GUI_WINDOW_SHOWN, Vector2(promptWidth, margin + rowHeight), Vector2(0.0f, 0.0f),
                                  nullptr, fontId, BLUE, Vector2(0.0f, 0.0f), MAX_INPUT, 4.0f * screenWidth,
                                  screenWidth - promptWidth, caretCharacter, window);
    // The box takes keys only while the console is fully open.
    inputBox->active = 0;

    scrollOffset = 0;
    historyPosition = 0;
    state = CLOSED;

    // Right-aligned: leading spaces until one more would pass the right edge.
    bannerRow = ToWide(title);
    // A space is added at the front and taken back once the row is too wide. A title that is
    // already too wide therefore stays unchanged, and one of 255 units or more gets no padding.
    const std::size_t titleLength = bannerRow.size();
    for (std::size_t i = 0; titleLength + i < MAX_BANNER; ++i) {
        bannerRow.insert(bannerRow.begin(), u' ');
        if (MeasureWidth(bannerRow) > screenWidth) {
            bannerRow.erase(bannerRow.begin());
            break;
        }
    }
    // The marker is repeated until one more would overflow. The cap also ends the loop if the
    // character measures as zero width.
    for (std::size_t i = 0; i < MAX_BANNER; ++i) {
        scrollMarkerRow += scrollCharacter;
        if (MeasureWidth(scrollMarkerRow) > screenWidth) {
            scrollMarkerRow.pop_back();
            break;
        }
    }

    speaker = u"Grellan";
}

Console::~Console()
{
    config->Unregister(ALPHA_NAME);
    config->Unregister(SIZE_NAME);
    config->Unregister(SPEED_NAME);
    config->Unregister(KEY_NAME);
    config->Unregister(SAY_NAME);
    // The box is the window's child: it goes first.
    gui->DestroyEditBox(inputBox);
    gui->DestroyGUIWindow(window);
}

float Console::MeasureWidth(const std::u16string& text) const
{
    if (font)
        return font->MeasureText(text, 0.0f, -1.0f).x;
    // Without a font each unit counts as half the fallback size, so ten units measure 80.
    return 0.5f * FALLBACK_FONT_SIZE * static_cast<float>(text.size());
}

float Console::ScreenWidth() const
{
    return gui->GetScreenWidth();
}

float Console::ScreenHeight() const
{
    return gui->GetScreenHeight();
}

void Console::Open()
{
    // Opening is also allowed while the console is closing; the position is not reset, so the
    // slide turns round where it is. The input box stays inactive until Slide reaches the open
    // state.
    if (state != CLOSING && state != CLOSED)
        return;
    state = OPENING;
    window->SetFlags(GUI_WINDOW_SHOWN);
    SetInputText(std::u16string());
}

void Console::Close()
{
    // Typing stops at once, but the window stays shown until Slide has moved it out completely.
    if (state != OPENING && state != OPEN)
        return;
    state = CLOSING;
    inputBox->active = 0;
}

// Disabling closes an open console, while enabling does not open it. Within the console the flag
// gates just the toggle key.
void Console::SetEnabled(bool enable)
{
    if (enable == enabled)
        return;
    enabled = enable;
    if (!enabled)
        Close();
}

void Console::AddLine(const Color& color, const std::u16string& text)
{
    lines.Add(color, text, ScreenWidth());
}

void Console::Update()
{
    // Records are taken in before the closed check below, so messages logged while the console is
    // hidden still appear once it opens.
    const unsigned records = log->GetRecordCount();
    for (unsigned i = 0; i < records; ++i) {
        const MessageRecord record = log->GetRecord(i);
        AddLine(RecordColor(record.type), ToWide(record.text));
    }

    if (enabled && controls->IsKeyPressed(toggleKey)) {
        if (state == CLOSING || state == CLOSED)
            Open();
        else
            Close();
    }

    // Sliding comes before the closed check, so the frame that finishes closing queues no rows,
    // and a console that was just toggled starts moving in the same frame.
    Slide();
    if (state == CLOSED)
        return;
    // The position is set again each frame because the size variable may change while the console
    // is open.
    if (state == OPEN)
        window->position.y = ScreenHeight() - size;
    window->SetColor(Color(1.0f, 1.0f, 1.0f, alpha));
    QueueRows();

    std::uint16_t key = 0;
    std::uint8_t kind = 0;
    // At most one typed key is handled per update, and only when its kind is 0.
    if (controls->GetTypedKey(key, kind) && kind == 0)
        HandleKey(key);
}

void Console::Slide()
{
    // Movement is scaled by frame time, so the speed is in GUI units per second.
    const float dt = timers->GetFrameTime();
    const float screenHeight = ScreenHeight();
    window->position.x = 0.0f;
    if (state == OPENING) {
        window->position.y -= speed * dt;
        // The test is strict and the position then snaps back. With a screen height of 600, a size
        // of 300 and steps of 100, y goes 500, 400, 300, and the fourth step reaches 200, is set
        // to 300 and opens the console.
        if (size < screenHeight - window->position.y) {
            state = OPEN;
            window->position.y = screenHeight - size;
            inputBox->active = 1;
        }
    } else if (state == CLOSING) {
        window->position.y += speed * dt;
        // Scroll-back is reset only here, so reopening before the slide has finished keeps the
        // reader's place.
        if (window->position.y > screenHeight) {
            state = CLOSED;
            window->position.y = screenHeight;
            window->ClearFlags(GUI_WINDOW_SHOWN);
            scrollOffset = 0;
        }
    }
}

void Console::QueueRows()
{
    // Rows are stacked upwards from the bottom edge: banner, prompt, the marker when scrolled,
    // then the log lines.
    float y = margin;
    window->AddText(0, fontId, Vector2(0.0f, y), WHITE, bannerRow, 0.0f, -1.0f);
    y += rowHeight;
    window->AddText(0, fontId, Vector2(0.0f, y), WHITE, prompt, 0.0f, -1.0f);
    y += rowHeight;
    const bool scrolled = scrollOffset != 0;
    if (scrolled) {
        window->AddText(0, fontId, Vector2(0.0f, y), WHITE, scrollMarkerRow, 0.0f, -1.0f);
        y += rowHeight;
    }
    // A row fits while its glyphs stay inside the shown part of the window.
    const float maxY = size - rowHeight / 1.2f;
    // When scrolled, the floor is the marker's own row, 3.2 + 38.4 = 41.6 with the fallback font.
    // Otherwise the lowest float stands for no floor.
    const float floorY = scrolled ? margin + 2.0f * rowHeight : -std::numeric_limits<float>::max();
    lines.Layout(y, rowHeight, maxY, floorY, scrollOffset, [this](const ConsoleLine& line, float x, float rowY) {
        window->AddText(0, fontId, Vector2(x, rowY), line.color, line.text, 0.0f, -1.0f);
    });
}

void Console::HandleKey(std::uint16_t key)
{
    switch (key) {
    case KEY_ENTER: Enter(); break;
    case KEY_ESCAPE: SetInputText(std::u16string()); break;
    case KEY_TAB: Complete(); break;
    case KEY_UP:
        // The position runs from 0 to the history's size, where the size itself means a fresh,
        // empty line. Up stops at the oldest entry, and Down past the newest clears the input.
        if (historyPosition != 0) {
            --historyPosition;
            SetInputText(history[historyPosition]);
        }
        break;
    case KEY_DOWN:
        if (historyPosition < history.size()) {
            ++historyPosition;
            if (historyPosition == history.size())
                SetInputText(std::u16string());
            else
                SetInputText(history[historyPosition]);
        }
        break;
    case KEY_PAGE_UP:
        // The guard prevents wrapping to zero; the number of lines is not considered here.
        if (scrollOffset < std::numeric_limits<std::uint32_t>::max())
            ++scrollOffset;
        break;
    case KEY_PAGE_DOWN:
        if (scrollOffset != 0)
            --scrollOffset;
        break;
    default: break;
    }
}

void Console::Enter()
{
    // This has to be a copy: GetInputText returns a reference to the box's own text, which is
    // cleared below before the line is used.
    std::u16string line = GetInputText();
    // An empty line or a lone backslash does nothing and leaves the box as it is.
    if (line.empty() || line == u"\\")
        return;
    SetInputText(std::u16string());
    std::string name;
    const ExecuteResult result = config->Execute(ToNarrow(line), &name);
    // Input that the interpreter finds empty has already been cleared from the box, but it is
    // neither echoed nor stored in the history.
    if (result == ExecuteResult::Empty)
        return;

    // Echo and history share one form, so "say hi" and "\say hi" are both kept as "\say hi".
    // Repeated lines are stored again.
    if (line[0] != u'\\')
        line.insert(line.begin(), u'\\');
    history.push_back(line);
    // Points past the newest entry, so the next Up recalls the line just entered.
    historyPosition = static_cast<std::uint32_t>(history.size());
    AddLine(BLUE, prompt + line + u"\n");

    switch (result) {
    case ExecuteResult::Done:
        if (name == SAY_NAME) {
            // Three pieces give the message its own colour; only the last carries a line break.
            AddLine(WHITE, speaker + u": \"");
            AddLine(GREEN, ToWide(config->GetValue(SAY_NAME)));
            AddLine(WHITE, u"\"\n");
        }
        break;
    case ExecuteResult::Query:
        if (name != SAY_NAME) {
            AddLine(WHITE, Quoted(name) + u" is " + Quoted(config->GetValue(name)) + u", default is " +
                               Quoted(config->GetDefault(name)) + u"\n");
        }
        break;
    case ExecuteResult::ReadOnly: AddLine(WHITE, Quoted(name) + u" is read only\n"); break;
    case ExecuteResult::NotFound: AddLine(WHITE, u"Unknown command " + Quoted(name) + u"\n"); break;
    // These add no line of their own; for an invalid argument the echo above remains.
    case ExecuteResult::InvalidArgument:
    case ExecuteResult::Empty: break;
    }
}

void Console::Complete()
{
    std::u16string text = GetInputText();
    if (text.empty())
        return;
    MakeLowerWide(text);
    if (text[0] != u'\\')
        text.insert(text.begin(), u'\\');

    std::vector<std::string> names;
    config->GetNames(names);
    std::vector<std::u16string> matches;
    for (const std::string& name : names) {
        const std::u16string candidate = u"\\" + ToWide(name);
        // At most as many units as were typed are compared, so this is a prefix test, and a name
        // shorter than the input cannot match.
        if (candidate.compare(0, text.size(), text) == 0)
            matches.push_back(candidate);
    }

    if (matches.size() == 1) {
        // The trailing space leaves the input ready for a value.
        text = matches[0] + u" ";
    } else if (matches.size() > 1) {
        AddLine(BLUE, text + u"\n");
        text = matches[0];
        for (const std::u16string& match : matches) {
            AddLine(WHITE, u"    " + match + u"\n");
            std::size_t common = 0;
            while (common < text.size() && common < match.size() && text[common] == match[common])
                ++common;
            text.resize(common);
        }
    }
    // Without a match the input is still replaced by its lower-case form with the leading
    // backslash.
    SetInputText(text);
}

void Console::SetInputText(const std::u16string& text)
{
    inputBox->SetText(text);
}

const std::u16string& Console::GetInputText() const
{
    return inputBox->text;
}

} // namespace KestrelEngine
