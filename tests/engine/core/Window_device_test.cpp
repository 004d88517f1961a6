/*
 * Exercises Window through the platform layer and SDL: tests queue Windows messages or SDL key
 * events, pump them, and check the effect on Config, the saved ini file and the window's own
 * state. Each test gets its own folder, log, file manager and config, and opens the window itself.
 * A queued message does nothing until Pump dispatches it, and Alt+Enter and minimising on focus
 * loss are checked after Window::Update as well.
 */
#include "engine/core/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/core/Config.h"
#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "platform/files/VirtualDrive.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/SdlBridge.h"

using namespace KestrelEngine;
namespace fs = std::filesystem;

namespace {

// FileManager and Config are given Windows paths, while the tests look at the same files through
// host paths.
std::string WindowsForm(const fs::path& host)
{
    return Platform::ToWindowsPath(host.string());
}

// Empties the queue and returns: PeekMessageA does not wait when nothing is left. The null window
// handle takes messages for every window of the thread, so it also works after the test's window
// is gone.
void Pump()
{
    Platform::MSG msg;
    while (Platform::PeekMessageA(&msg, nullptr, 0, 0, Platform::PM_REMOVE)) {
        Platform::TranslateMessage(&msg);
        Platform::DispatchMessageA(&msg);
    }
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "window_test_XXXXXX").string();
        // mkdtemp writes the final name into pattern itself, so folder can be set only after it. A
        // fatal failure here makes gtest skip the test body.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // Order matters: each later object receives raw pointers to the ones built before it.
        log = std::make_unique<MessageManager>("Test", false, false, "", "");
        files = std::make_unique<FileManager>(log.get(), WindowsForm(folder), "");
        config = std::make_unique<Config>(log.get(), files.get(), WindowsForm(folder), "game", false, "640x480x32",
                                          false, false);
    }

    void TearDown() override
    {
        // Taken down in reverse order, since the window holds raw pointers to the log and config.
        // Pumping next clears what its destruction left queued, so the following test starts with
        // an empty queue.
        window.reset();
        Pump();
        config.reset();
        files.reset();
        log.reset();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    void Open(std::uint32_t width = 640, std::uint32_t height = 480, bool fullscreen = false, bool center = false,
              bool minimizeOnFocusLoss = false)
    {
        const int position[2] = {10, 20};
        window = std::make_unique<Window>(log.get(), config.get(), "Caption", 0, 0, minimizeOnFocusLoss, width, height,
                                          fullscreen, center, position);
        // Handles the messages raised by creation, so a test sees only the effects of its own.
        Pump();
    }

    void Post(Platform::UINT message, Platform::WPARAM wParam)
    {
        // Only queues the message; the caller must Pump before checking anything.
        Platform::PostMessageA(window->GetHandle(), message, wParam, 0);
    }

    fs::path IniPath() const { return folder / "game.ini"; }

    fs::path folder;
    std::unique_ptr<MessageManager> log;
    std::unique_ptr<FileManager> files;
    std::unique_ptr<Config> config;
    std::unique_ptr<Window> window;
};

TEST_F(WindowTest, CloseRequestsIssueExitAndKeepTheWindow)
{
    Open();
    struct Case {
        Platform::UINT message;
        Platform::WPARAM wParam;
    };
    // Windows keeps the low four bits of a WM_SYSCOMMAND parameter for itself, so the last row
    // matches SC_CLOSE only if they are masked off.
    const Case cases[] = {
        {Platform::WM_CLOSE, 0},
        {Platform::WM_SYSCOMMAND, Platform::SC_CLOSE},
        {Platform::WM_SYSCOMMAND, Platform::SC_CLOSE | 0x3}, // the system's low bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wParam);
        // A request shows as a cleared done mark. Setting it again for each case proves that this
        // message cleared it, not an earlier one.
        config->SetDone("exit", true);
        Post(c.message, c.wParam);
        Pump();
        EXPECT_FALSE(config->IsDone("exit"));
        // Default handling of WM_CLOSE would destroy the window; here it has to live on until the
        // exit command is carried out.
        EXPECT_TRUE(Platform::IsWindow(window->GetHandle()));
    }
}

TEST_F(WindowTest, MaximiseBecomesOneFullscreenRequestAndOneSave)
{
    Open();
    // No ini file exists yet, so one found later was written because of the maximise message.
    ASSERT_FALSE(fs::exists(IniPath()));
    Post(Platform::WM_SYSCOMMAND, Platform::SC_MAXIMIZE);
    Pump();
    EXPECT_TRUE(config->GetEngineVariables().v_fullscreen);
    EXPECT_FALSE(config->IsDone("v_window_change_mode"));
    // The maximise itself must not reach the window; it is only turned into a mode change request.
    EXPECT_FALSE(Platform::IsZoomed(window->GetHandle()));
    ASSERT_TRUE(fs::exists(IniPath()));
    std::ifstream in(IniPath(), std::ios::binary);
    const std::string saved(std::istreambuf_iterator<char>(in), {});
    // Including the line end keeps a longer value that merely starts with 1 from matching.
    EXPECT_NE(saved.find("v_fullscreen 1\r\n"), std::string::npos);

    // Already fullscreen: nothing happens, not even a save.
    fs::remove(IniPath());
    // With the file removed and the mark set, either a second save or a second request would be
    // visible below.
    config->SetDone("v_window_change_mode", true);
    Post(Platform::WM_SYSCOMMAND, Platform::SC_MAXIMIZE);
    Pump();
    EXPECT_FALSE(fs::exists(IniPath()));
    EXPECT_TRUE(config->IsDone("v_window_change_mode"));
}

TEST_F(WindowTest, AltEnterTogglesOnTheFrameReturnGoesDown)
{
    Open();
    const Uint32 windowId = SDL_GetWindowID(Platform::GetSdlWindow(window->GetHandle()));
    // Puts a key event into SDL's queue, to be seen at the next frame. The assertion returns from
    // this lambda only, not from the test.
    auto key = [&](SDL_Scancode scancode, SDL_Keycode sym, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = windowId;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = sym;
        // Return's events carry no Alt modifier, so the switch has to come from Alt's own
        // key-down, remembered from an earlier frame.
        event.key.keysym.mod = down && scancode == SDL_SCANCODE_LALT ? KMOD_LALT : KMOD_NONE;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    };
    // One frame: events between ticks, then the window's update.
    auto frame = [&]() {
        Pump();
        window->Update();
    };
    // A reference, so every check reads the config's current value rather than a copy.
    bool& fullscreen = config->GetEngineVariables().v_fullscreen;

    key(SDL_SCANCODE_RETURN, SDLK_RETURN, true); // Return alone does nothing
    frame();
    key(SDL_SCANCODE_RETURN, SDLK_RETURN, false);
    frame();
    EXPECT_FALSE(fullscreen);

    key(SDL_SCANCODE_LALT, SDLK_LALT, true);
    frame();
    EXPECT_FALSE(fullscreen);
    key(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
    frame();
    EXPECT_TRUE(fullscreen);
    EXPECT_FALSE(config->IsDone("v_window_change_mode"));
    EXPECT_TRUE(fs::exists(IniPath()));

    for (int i = 0; i < 3; ++i) {
        frame(); // both still held: no further switch
        EXPECT_TRUE(fullscreen);
    }

    // Alt stays down throughout. Letting Return go and pressing it again is a new press, so the
    // mode switches back.
    key(SDL_SCANCODE_RETURN, SDLK_RETURN, false);
    frame();
    key(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
    frame();
    EXPECT_FALSE(fullscreen);
}

// A key's character takes the place of its key code; keys typed faster than
// the frames come one a frame, none lost.
TEST_F(WindowTest, TypedKeysComeOneAFrameInTheOrderTyped)
{
    Open();
    struct Step {
        Platform::UINT message;
        Platform::WPARAM wParam;
    };
    struct Key {
        bool isCharacter;
        std::uint16_t key;
        bool operator==(const Key& other) const { return isCharacter == other.isCharacter && key == other.key; }
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<Key> frames;
    };
    // Enter is the exception among the rows: its WM_CHAR 13 does not replace the key code, so the
    // box sees {false, 13}. Keys without a character, such as the left arrow (37), also arrive as
    // codes.
    const Case cases[] = {
        {"a", {{Platform::WM_KEYDOWN, 'A'}, {Platform::WM_CHAR, 'a'}}, {{true, 'a'}}},
        {"a then Enter",
         {{Platform::WM_KEYDOWN, 'A'}, {Platform::WM_CHAR, 'a'}, {Platform::WM_KEYDOWN, 13}, {Platform::WM_CHAR, 13}},
         {{true, 'a'}, {false, 13}}},
        {"Anna in one frame",
         {{Platform::WM_KEYDOWN, 'A'},
          {Platform::WM_CHAR, 'A'},
          {Platform::WM_KEYDOWN, 'N'},
          {Platform::WM_CHAR, 'n'},
          {Platform::WM_KEYDOWN, 'N'},
          {Platform::WM_CHAR, 'n'},
          {Platform::WM_KEYDOWN, 'A'},
          {Platform::WM_CHAR, 'a'}},
         {{true, 'A'}, {true, 'n'}, {true, 'n'}, {true, 'a'}}},
        {"text without key codes", {{Platform::WM_CHAR, 'x'}, {Platform::WM_CHAR, 'y'}}, {{true, 'x'}, {true, 'y'}}},
        {"left arrow", {{Platform::WM_KEYDOWN, Platform::VK_LEFT}}, {{false, 37}}},
        {"Alt chord", {{Platform::WM_SYSKEYDOWN, 'X'}}, {{false, 'X'}}},
        {"Cyrillic unit", {{Platform::WM_CHAR, 0x0416}}, {{true, 0x0416}}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops keys left over from the previous case, which would otherwise lead this one's
        // sequence.
        while (window->hasTypedKey)
            window->ClearTypedKey();
        for (const Step& step : c.steps)
            Post(step.message, step.wParam);
        Pump();
        std::vector<Key> seen;
        // The longest case has four keys; the limit of 16 only stops the loop if clearing never
        // ran the queue dry.
        for (int frame = 0; frame < 16 && window->hasTypedKey; ++frame) {
            seen.push_back({window->typedKeyIsCharacter, window->typedKey});
            window->ClearTypedKey(); // the end of a frame
        }
        EXPECT_TRUE(seen == c.frames) << seen.size() << " keys";
    }
}

TEST_F(WindowTest, CentredWindowLargerThanTheDesktopGoesNegative)
{
    Platform::RECT desktop;
    ASSERT_TRUE(Platform::GetWindowRect(Platform::GetDesktopWindow(), &desktop));
    // Centring splits the excess evenly: 224 extra pixels put the left edge at -112 and 168 extra
    // put the top at -84. Had the position been clamped to the desktop, both would be 0.
    const std::uint32_t width = static_cast<std::uint32_t>(desktop.right - desktop.left) + 224;
    const std::uint32_t height = static_cast<std::uint32_t>(desktop.bottom - desktop.top) + 168;
    Open(width, height, false, true);
    Platform::RECT rect;
    ASSERT_TRUE(Platform::GetWindowRect(window->GetHandle(), &rect));
    EXPECT_EQ(rect.left, -112);
    EXPECT_EQ(rect.top, -84);
    EXPECT_EQ(window->GetWidth(), width);
}

TEST_F(WindowTest, AWindowTheSystemRefusesSaysWhy)
{
    // Past the largest side SDL creates: the fatal line ends with SDL's reason.
    try {
        // The constructor throws before make_unique's result is assigned, so window stays null and
        // TearDown has none to destroy.
        Open(40000, 480);
        ADD_FAILURE() << "the window was created";
    } catch (const FatalError& error) {
        const std::string text = error.GetText();
        // rfind with position 0 matches only at the start, so this is a prefix test. The size
        // check then proves that the parentheses are not empty.
        EXPECT_EQ(text.rfind("Failed to create window (", 0), 0u) << text;
        EXPECT_GT(text.size(), std::string("Failed to create window ()").size()) << text;
        EXPECT_EQ(text.back(), ')') << text;
    }
}

TEST_F(WindowTest, FocusLossMinimisesAtTheNextUpdate)
{
    Open(640, 480, false, false, true);
    // With focus still held, an update must change nothing; this rules out minimising by Update
    // alone.
    window->Update();
    Pump();
    EXPECT_FALSE(window->IsMinimized());

    Platform::SetFocus(nullptr);
    window->Update();
    Pump();
    EXPECT_TRUE(window->IsMinimized());
    EXPECT_TRUE(Platform::IsIconic(window->GetHandle()));

    Platform::SetFocus(window->GetHandle());
    Post(Platform::WM_SYSCOMMAND, Platform::SC_RESTORE);
    Pump();
    EXPECT_FALSE(window->IsMinimized());
}

TEST_F(WindowTest, GammaVariablesAreClampedWhenEnteringFullscreen)
{
    Open();
    EngineVariables& v = config->GetEngineVariables();
    v.v_brightness = 3.5f;
    v.v_contrast = -1.0f;
    v.v_gamma = 1.5f;
    // Staying windowed leaves even out-of-range values alone. The fullscreen change below then
    // limits them: 3.5 becomes 2, -1 becomes 0, and 1.5 is kept.
    window->ChangeMode(800, 600, false, 1024, 768);
    EXPECT_FLOAT_EQ(v.v_brightness, 3.5f); // windowed: untouched

    window->ChangeMode(1024, 768, true, 1024, 768);
    EXPECT_TRUE(window->IsFullscreen());
    EXPECT_EQ(window->GetWidth(), 1024u);
    EXPECT_FLOAT_EQ(v.v_brightness, 2.0f);
    EXPECT_FLOAT_EQ(v.v_contrast, 0.0f);
    EXPECT_FLOAT_EQ(v.v_gamma, 1.5f);
}

TEST_F(WindowTest, ReleaseIsLoggedAndTheClassCanBeRegisteredAgain)
{
    Open();
    // The log outlives the window, so the text written during its destruction can still be read.
    window.reset();
    bool seen = false;
    for (unsigned i = 0; i < log->GetRecordCount(); ++i) {
        if (log->GetRecord(i).text == "...Unregistering class...\n")
            seen = true;
    }
    EXPECT_TRUE(seen);
    Open(); // a second window after the first one is gone
    EXPECT_TRUE(Platform::IsWindow(window->GetHandle()));
}

} // namespace
