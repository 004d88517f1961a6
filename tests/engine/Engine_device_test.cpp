/*
 * Builds a whole engine on a manual clock in a temporary folder, with a 640x480 window, and checks
 * what can be seen from outside. The checks read the window caption and size, the message records,
 * the frame time, and the HTML log and ini file left on disk. The fixture supplies the settings
 * and paths, and RunLoop drives messages and ticks as a program's main loop would. Tests that read
 * a finished log or a saved ini first let the engine go out of scope, because its destruction
 * writes the log's end line and the configuration. Tests that need a certain configuration write
 * the ini before the engine is built.
 */
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/core/Config.h"
#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window.h"
#include "platform/files/VirtualDrive.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Com.h"
#include "platform/win32/Windowing.h"
#include "support/TempFolder.h"
#include "support/TestSettings.h"

using namespace KestrelEngine;
namespace fs = std::filesystem;

namespace {

const char* const EXIT_LINE = "\nExiting...\n\n";

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is global and has to be in place before a test builds its engine. From then on
        // time moves only when a test advances it or the engine sleeps, which makes exact frame
        // times possible.
        Platform::UseManualClock(5000ull * 1000000);
        settings = TestSupport::TestEngineSettings(temp, 640, 480,
                                                   TestSupport::SettingsFiles::InInstallFolder("Test", "game"));
    }

    void TearDown() override { Platform::UseRealClock(); }

    static std::string ReadAll(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string LogText() const { return ReadAll(folder / "Test.html"); }
    fs::path IniPath() const { return folder / "game.ini"; }

    static bool LastRecordIs(Engine& engine, const std::string& text)
    {
        // The count is unsigned, so it is tested before one is subtracted; with no records, count
        // - 1 would wrap to a huge index.
        MessageManager* log = engine.GetMessageManager();
        const unsigned count = log->GetRecordCount();
        return count > 0 && log->GetRecord(count - 1).text == text;
    }

    // The framework's main loop: one pending message, or else one tick; the
    // quit test after each step. Returns the ticks run.
    static int RunLoop(Engine& engine, int exitOnTick, int maxSteps = 100)
    {
        // Ticks count from 1 when compared with exitOnTick, so -1 never matches and the loop then
        // ends only by a quit or by maxSteps. A dispatched message uses up a step but is not a
        // tick.
        int ticks = 0;
        for (int step = 0; step < maxSteps; ++step) {
            Platform::MSG msg;
            if (Platform::PeekMessageA(&msg, nullptr, 0, 0, Platform::PM_REMOVE)) {
                Platform::TranslateMessage(&msg);
                Platform::DispatchMessageA(&msg);
            } else {
                engine.BeginFrame();
                ++ticks;
                // The command runs between BeginFrame and EndFrame, so the quitting tick is still
                // finished and counted: exitOnTick 5 returns 5.
                if (ticks == exitOnTick)
                    engine.GetConfig()->Execute("exit"); // as the console does
                engine.EndFrame(0);
                // Advancing after EndFrame makes the next BeginFrame measure 16 ms.
                Platform::AdvanceManualClockMs(16);
            }
            if (engine.IsQuitting())
                break;
        }
        return ticks;
    }

    // Must stay above folder, whose initialiser reads it; members are initialised in the order of
    // declaration.
    TempFolder temp;
    fs::path folder{temp.Host()};
    EngineSettings settings;
};

TEST_F(EngineTest, CaptionTable)
{
    struct Case {
        const char* title;
        int version;
        const char* caption;
    };
    // The version is in hundredths, with at least two decimals: 7 gives 0.07 and 1234 gives 12.34.
    // With an empty title the engine's own name and number are used, and the 5 does not appear.
    const Case cases[] = {
        {"", 5, "Kestrel Engine 0.67"},
        {"Game", 100, "Game 1.00"},
        {"Game", 7, "Game 0.07"},
        {"Game", 1234, "Game 12.34"},
    };
    // With both files off, one pass leaves no configuration behind for the next engine in the same
    // folder to load.
    settings.logToFile = false;
    settings.saveConfig = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        settings.title = c.title;
        settings.version = c.version;
        Engine engine(settings);
        EXPECT_EQ(engine.GetCaption(), c.caption);
        char text[64] = {};
        Platform::GetWindowTextA(engine.GetWindow()->GetHandle(), text, sizeof text);
        EXPECT_STREQ(text, c.caption);
    }
}

TEST_F(EngineTest, HeadlessFramesRunUntilExitAndTheTickFinishes)
{
    {
        // The inner block destroys the engine before the files are read below.
        Engine engine(settings);
        EXPECT_FALSE(engine.IsQuitting());
        EXPECT_EQ(engine.GetWindow()->GetWidth(), 640u);
        EXPECT_EQ(RunLoop(engine, 5), 5);
        EXPECT_TRUE(engine.IsQuitting());
        EXPECT_TRUE(LastRecordIs(engine, EXIT_LINE));
        // The last BeginFrame came one 16 ms advance after the one before it.
        EXPECT_NEAR(engine.GetTimerManager()->GetFrameTime(), 0.016f, 1e-6);
    }
    const std::string log = LogText();
    // The file holds the same record as EXIT_LINE, with each newline written as a <BR> tag.
    EXPECT_NE(log.find("<BR>Exiting...<BR><BR>"), std::string::npos);
    EXPECT_NE(log.find("Test Log end: "), std::string::npos);
    EXPECT_NE(ReadAll(IniPath()).find("v_mode 640x480x32\r\n"), std::string::npos);
}

TEST_F(EngineTest, QuitDuringATickAndCloseBetweenTicks)
{
    {
        Engine engine(settings);
        engine.BeginFrame();
        // Quit takes effect at once for IsQuitting, but the exit line is written by the EndFrame
        // that completes the tick.
        engine.Quit(0);
        EXPECT_TRUE(engine.IsQuitting());
        engine.EndFrame(0);
        EXPECT_TRUE(LastRecordIs(engine, EXIT_LINE));
    }
    {
        // A close message between ticks stops the loop before another tick,
        // so the exit line is not written.
        Engine engine(settings);
        // Three steps giving three ticks also shows that no message was waiting, so the close
        // posted next is the first thing the second loop meets.
        EXPECT_EQ(RunLoop(engine, -1, 3), 3);
        Platform::PostMessageA(engine.GetWindow()->GetHandle(), Platform::WM_CLOSE, 0, 0);
        EXPECT_EQ(RunLoop(engine, -1), 0);
        EXPECT_TRUE(engine.IsQuitting());
    }
    // Both engines used the same log file. The first one did write the exit line, so its absence
    // also shows that the second engine started the file afresh.
    EXPECT_EQ(LogText().find("Exiting..."), std::string::npos);
}

TEST_F(EngineTest, ConfigurationFileSetsTheWindowAndMayQuitAtOnce)
{
    {
        // The stream is a temporary, destroyed at the end of the statement, so the text is flushed
        // and closed before the engine reads it.
        std::ofstream(IniPath(), std::ios::binary) << "v_mode 800x600x16\r\nexit\r\n";
    }
    Engine engine(settings);
    EXPECT_EQ(engine.GetWindow()->GetWidth(), 800u);
    EXPECT_EQ(engine.GetWindow()->GetHeight(), 600u);
    // The exit command in the file already ran while the engine was being constructed; no frame
    // has been started.
    EXPECT_TRUE(engine.IsQuitting());
}

TEST_F(EngineTest, SaveConfigFalseWritesNothing)
{
    settings.saveConfig = false;
    {
        Engine engine(settings);
        engine.BeginFrame();
        engine.EndFrame(0);
    }
    EXPECT_FALSE(fs::exists(IniPath()));
}

TEST_F(EngineTest, EndFrameSleepsTheGivenMilliseconds)
{
    Engine engine(settings);
    engine.BeginFrame();
    engine.EndFrame(0);
    engine.BeginFrame();
    // The clock has not moved between the two BeginFrame calls, yet the frame time reads 1 ms and
    // not 0.
    EXPECT_NEAR(engine.GetTimerManager()->GetFrameTime(), 0.001f, 1e-6); // no sleep at 0
    engine.EndFrame(30);                                                 // the manual clock advances while sleeping
    engine.BeginFrame();
    EXPECT_NEAR(engine.GetTimerManager()->GetFrameTime(), 0.03f, 1e-6);
}

TEST_F(EngineTest, ThrowingServiceStillClosesTheLog)
{
    // The window class is taken, so the window's constructor fails fatally.
    Platform::WNDCLASSA taken;
    taken.lpfnWndProc = Platform::DefWindowProcA;
    taken.lpszClassName = WINDOW_CLASS_NAME;
    ASSERT_NE(Platform::RegisterClassA(&taken), 0);

    try {
        Engine engine(settings);
        ADD_FAILURE() << "the engine was built";
    } catch (const FatalError& error) {
        EXPECT_EQ(error.GetText(), "Failed to register the window class");
    }
    // Frees the class name again, or the engine built at the end of this test would fail in the
    // same way.
    Platform::UnregisterClassA(WINDOW_CLASS_NAME, nullptr);

    const std::string log = LogText();
    EXPECT_NE(log.find("PROGRAM ABORTING: Failed to register the window class<BR>"), std::string::npos);
    EXPECT_NE(log.find("Test Log end: "), std::string::npos);
    EXPECT_FALSE(fs::exists(IniPath())); // nothing is saved from a half-built engine
    // COM was given back: the next initialisation on this thread is the first again.
    EXPECT_EQ(Platform::CoInitialize(nullptr), Platform::S_OK);
    // Balances the CoInitialize just above, so that the engine built next starts from an
    // uninitialised thread.
    Platform::CoUninitialize();

    // And the engine can be built again afterwards.
    Engine engine(settings);
    EXPECT_FALSE(engine.IsQuitting());
}

TEST_F(EngineTest, DamagedVideoModeGivesAClearErrorOrAWindow)
{
    // Sizes past the int range must not overflow the window rectangle.
    {
        // The width is the largest 32-bit int and the height the largest unsigned value; adding
        // the window position of 10 to that width would pass the int range.
        std::ofstream(IniPath(), std::ios::binary) << "v_mode 2147483647x4294967295x32\r\n";
    }
    settings.centerWindow = false;
    settings.windowPosition[0] = 10;
    settings.windowPosition[1] = 10;
    try {
        Engine engine(settings);
        engine.BeginFrame();
        engine.EndFrame(0);
    } catch (const FatalError& error) {
        // Either outcome is accepted: a window that runs a frame, or this error with the log
        // properly ended.
        EXPECT_EQ(error.GetText(), "Failed to create window");
        EXPECT_NE(LogText().find("Test Log end: "), std::string::npos);
    }
}

TEST_F(EngineTest, AVideoModeNoWindowCanHaveFallsBackToTheDefault)
{
    // Each would fail the window, and a start that fails never rewrites the
    // file: the default mode stands in and the file is mended on the way out.
    const std::string tooLong = std::string(10 * 1024 * 1024, '9') + "x480x32";
    const std::string modes[] = {"20000x600x32", "800x16385x32", "-640x480x32", "0x0x32", tooLong};
    for (const std::string& mode : modes) {
        // Cut to 20 characters because the last mode is a string of over ten million.
        SCOPED_TRACE(mode.substr(0, 20));
        {
            // Written anew in each pass, since the engine of the pass before replaced the bad mode
            // on its way out.
            std::ofstream(IniPath(), std::ios::binary) << "v_mode " << mode << "\r\n";
        }
        {
            Engine engine(settings);
            EXPECT_EQ(engine.GetWindow()->GetWidth(), 640u);
            EXPECT_EQ(engine.GetWindow()->GetHeight(), 480u);
            EXPECT_EQ(engine.GetConfig()->GetEngineVariables().v_mode, "640x480x32");
        }
        const std::string log = LogText();
        const size_t warning = log.find("Warning: The video mode");
        ASSERT_NE(warning, std::string::npos);
        // Takes the text from the warning up to its first exclamation mark. It has to name the
        // variable and the ini path, and staying under 400 characters proves that the overlong
        // mode is not quoted in full.
        const std::string line = log.substr(warning, log.find('!', warning) - warning);
        EXPECT_NE(line.find("\"v_mode\""), std::string::npos) << line;
        EXPECT_NE(line.find(Platform::ToWindowsPath(IniPath().string())), std::string::npos) << line;
        EXPECT_LT(line.size(), 400u);
        EXPECT_NE(ReadAll(IniPath()).find("v_mode 640x480x32\r\n"), std::string::npos);
    }
}

} // namespace
