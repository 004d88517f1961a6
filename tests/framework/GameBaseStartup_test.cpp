// Start-up and shutdown of the game base: what Init leaves behind, the
// version and folders from the registry and the platform, and a fatal error
// inside Init that still closes the log and saves the configuration.
#include <cstdlib>

#include "content/forge/PackWriter.h"
#include "engine/Console.h"
#include "engine/core/Error.h"
#include "engine/core/FilePaths.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
#include "framework/GameLoaderBase.h"
#include "platform/win32/Registry.h"
#include "platform/win32/Windowing.h"
#include "support/LogChecks.h"
#include "tests/framework/GameBaseRig.h"

using namespace GameBaseTest;

namespace {

// The empty subclass only gives these tests a suite name of their own. The install and user
// folders, the game and Start() come from GameRig.
class GameBaseStartupTest : public GameRig { };

TEST_F(GameBaseStartupTest, InitShowsTheLogosWithTheConsoleLockedAndTheCaptionFromTheTexts)
{
    Start();
    EXPECT_EQ(game->logos->record.shows, 1);
    EXPECT_EQ(game->loading->record.shows, 0);
    // The other screens wait for the game data.
    EXPECT_EQ(game->mainMenu, nullptr);
    EXPECT_EQ(game->keepersAlive, 1);

    EXPECT_TRUE(game->soundsAfterScreens);
    EXPECT_FALSE(game->logosShownBeforeSounds);

    // A null console has to stop the test here, because the next check dereferences it.
    ASSERT_NE(game->GetConsole(), nullptr);
    EXPECT_FALSE(game->GetConsole()->IsEnabled());

    // The caption is read back from the real window through its handle. The buffer starts zeroed,
    // so a call that writes nothing compares as an empty string instead of stray memory.
    char caption[64] = {};
    Platform::GetWindowTextA(game->Engine()->GetWindow()->GetHandle(), caption, sizeof(caption));
    EXPECT_STREQ(caption, "Test Caption");

    KestrelEngine::GUIManager* gui = game->Engine()->GetGUIManager();
    EXPECT_FLOAT_EQ(gui->GetScreenWidth(), 800.0f);
    EXPECT_FLOAT_EQ(gui->GetScreenHeight(), 600.0f);

    // All the commands share one EXPECT line, so each failure message carries the command's name.
    for (const char* command : {"d_get_used_video_memory_size", "d_get_manages_occupation", "d_get_loaded_textures",
                                "g_update_video_mode", "g_open_map", "g_reset_map"})
        EXPECT_TRUE(Config()->IsDone(command)) << command;
    EXPECT_EQ(Config()->GetDefault("d_show_statistics"), "0");
}

TEST_F(GameBaseStartupTest, TheFontListGivesEveryFontItsSettings)
{
    Start();
    KestrelEngine::GUIFont* font = game->Engine()->GetGUIManager()->GetFontManager()->GetFont(0);
    ASSERT_NE(font, nullptr);
    EXPECT_FLOAT_EQ(font->size, 20.0f);
    EXPECT_FLOAT_EQ(font->spaceWidthFactor, 0.3f);
    EXPECT_EQ(game->GetConsole()->GetFont(), font);
}

// A count larger than the list stops at the end of its words with one error
// naming the file, keeping the fonts that are there.
TEST_F(GameBaseStartupTest, AFontCountPastTheListStopsAtItsEndWithOneError)
{
    // The body is the whole font list, the error is the text after the fixed "Incorrect ... file
    // format: " prefix, and fontKept tells whether font 0 exists afterwards. The first list has a
    // count and nothing to read, so 0 fonts. The second promises 3 but has one entry and a closing
    // comment, which does not count as a font. The third promises 2, but its second entry breaks
    // off after one word, so it counts as 1.
    struct Case {
        const char* body;
        const char* error;
        bool fontKept;
    } cases[] = {
        {"2000000000 0", "the list ends after 0 of its 2000000000 fonts", false},
        {"3\r\n0\r\nui\\fonts\\test.fnt ui\\fonts\\test.tga 32bit 20 0.3 1 0 0\r\n// end\r\n",
         "the list ends after 1 of its 3 fonts", true},
        {"2\r\n0\r\nui\\fonts\\test.fnt ui\\fonts\\test.tga 32bit 20 0.3 1 0 0\r\nui\\fonts\\test.fnt",
         "the list ends after 1 of its 2 fonts", true},
    };
    for (const Case& c : cases) {
        // The list must be replaced before Start(), since the fonts are loaded during start-up.
        install.WriteFile("data/ui/fonts/en.ini", std::string(c.body));
        Start();
        // The fonts have to be looked up while the game is alive; the log can be read only after
        // the reset below.
        EXPECT_EQ(game->Engine()->GetGUIManager()->GetFontManager()->GetFont(0) != nullptr, c.fontKept) << c.body;
        EXPECT_EQ(game->Engine()->GetGUIManager()->GetFontManager()->GetFont(1), nullptr) << c.body;
        game.reset(); // closes the log
        const std::string log = user.ReadFile("Test Game.html");
        const std::string error = "Incorrect \"data\\ui\\fonts\\en.ini\" file format: " + std::string(c.error);
        EXPECT_NE(log.find(error), std::string::npos) << c.body << "\n" << log;
        // The first and the last match at the same position mean a single error. With no match at
        // all both searches give npos and agree too, so the check above is needed as well. It also
        // relies on each game starting its log afresh, as all the cases use one user folder.
        EXPECT_EQ(log.find("en.ini\" file format"), log.rfind("en.ini\" file format")) << "one error: " << c.body;
    }
}

TEST_F(GameBaseStartupTest, QuitEndsTheRunAndTheShutdownSavesTheConfigurationAndClosesTheLog)
{
    Start();
    // Quit only raises the request: the game is still there to be asked on the next line, and the
    // shutdown itself happens in the reset.
    game->Engine()->Quit();
    EXPECT_TRUE(game->IsQuitRequested());
    // Both files are checked after the destructor has run, because it writes the configuration and
    // the closing line of the log.
    game.reset();
    EXPECT_FALSE(user.ReadFile("Test Game.ini").empty());
    EXPECT_NE(user.ReadFile("Test Game.html").find("Log end"), std::string::npos);
}

// A missing font list ends the start-up with a fatal error that names the
// file, and the half-built game still shuts down in order.
TEST_F(GameBaseStartupTest, AMissingFontListIsFatalAndNamesTheFile)
{
    TempFolder empty;
    // Passing false leaves the font list out, while true writes it as a loose file.
    WriteStartupData(empty, false);
    try {
        // The constructor throws before the assignment, so game never receives this object. The
        // files checked after the handler are what the unwinding left behind.
        game = std::make_unique<TestGame>(empty, user, Options());
        FAIL() << "the start-up went on without fonts";
    } catch (const KestrelEngine::FatalError& error) {
        EXPECT_NE(error.GetText().find("data\\ui\\fonts\\en.ini"), std::string::npos) << error.GetText();
    }
    const std::string log = user.ReadFile("Test Game.html");
    EXPECT_NE(log.find("PROGRAM ABORTING"), std::string::npos);
    EXPECT_NE(log.find("Log end"), std::string::npos);
    EXPECT_FALSE(user.ReadFile("Test Game.ini").empty());
}

// Its start-up data in a pack that is missing, junk or cut short: the fatal
// error names the pack and what is wrong with it, not the first file missed.
TEST_F(GameBaseStartupTest, ADamagedOrMissingPackIsNamedInTheFatalError)
{
    // This folder is never used as an install folder. It only supplies the text of a good font
    // list to put into the pack.
    TempFolder loose;
    WriteStartupData(loose, true);
    Forge::PackEntry list;
    list.name = "data\\ui\\fonts\\en.ini";
    const std::string text = loose.ReadFile("data/ui/fonts/en.ini");
    list.data.assign(text.begin(), text.end());
    std::vector<uint8_t> cut = Forge::BuildPack({list});
    // The cut comes off the end, so the first 13 bytes can still be read. This case therefore gets
    // past the read error of the junk case and fails on the format instead.
    cut.resize(cut.size() - 3);

    struct Case {
        const char* what;
        std::vector<uint8_t> pack; // none when empty
        // The percent sign marks where the install folder goes, which is known only once the loop
        // has made one for the case.
        std::string expected;
    };
    // The junk pack has 4 bytes, fewer than the 13 the reader asks for first, so it fails as a
    // short read. The search is case-sensitive, so the "data" and "Data" spellings of the folder
    // matter.
    const Case cases[] = {
        {"missing", {}, "The data pack \"%\\data\\pack0.pak\" is missing"},
        {"junk",
         {'j', 'u', 'n', 'k'},
         "The data pack cannot be used: Failed to read 13 bytes from \"%\\Data\\pack0.pak\""},
        {"cut", cut, "The data pack cannot be used: Incorrect pack file format of \"%\\Data\\pack0.pak\" ("},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case hides the install folder of the rig, so no pack is left
        // over from the case before.
        TempFolder install;
        WriteStartupData(install, false);
        if (!c.pack.empty())
            install.WriteFile("data/pack0.pak", c.pack);
        std::string expected = c.expected;
        // Each expected text must contain a percent sign. Without one, find returns npos and
        // replace throws std::out_of_range.
        expected.replace(expected.find('%'), 1, install.Win());
        try {
            TestGame game(install, user, Options());
            // Unlike FAIL, this does not return from the test, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": the start-up went on without its data";
        } catch (const KestrelEngine::FatalError& error) {
            EXPECT_NE(error.GetText().find(expected), std::string::npos) << c.what << ": " << error.GetText();
            // The text must hold both the state of the pack and the file that could not be read
            // because of it.
            EXPECT_NE(error.GetText().find("\"data\\ui\\fonts\\en.ini\" cannot be read"), std::string::npos)
                << c.what << ": " << error.GetText();
        }
    }
}

// A damaged font of the current language would leave every screen without
// labels: the start-up stops and names it.
TEST_F(GameBaseStartupTest, ADamagedFontIsFatalAndNamesTheFile)
{
    TempFolder install;
    WriteStartupData(install, true);
    // Written after the start-up data, so that this content is what the game finds.
    install.WriteFile("data/ui/fonts/test.fnt", std::string("not a font"));
    try {
        TestGame game(install, user, Options());
        FAIL() << "the start-up went on with a damaged font";
    } catch (const KestrelEngine::FatalError& error) {
        EXPECT_NE(error.GetText().find("the font \"data\\ui\\fonts\\test.fnt\""), std::string::npos) << error.GetText();
    }
}

// Through the runner the same failure becomes the message box, after the
// game is gone.
TEST_F(GameBaseStartupTest, TheRunnerShowsTheFatalTextAfterTheGameIsDestroyed)
{
    TempFolder empty;
    WriteStartupData(empty, false);
    // The loader keeps references to both folders, so they must outlive it. If the TestGame
    // constructor throws in Create, game is never assigned, which is why GetGame() still gives
    // null after Run.
    struct Loader : GameLoaderBase {
        Loader(const TempFolder& install, const TempFolder& user)
            : GameLoaderBase(nullptr, nullptr, "", 1), install(install), user(user)
        { }
        void Create() override { game = new TestGame(install, user, Options()); }
        const TempFolder& install;
        const TempFolder& user;
    } loader(empty, user);

    ::testing::internal::CaptureStderr();
    // Run handles the exception itself, so no try block is needed here. The message box text
    // arrives on stderr, where the capture picks it up.
    loader.Run();
    const std::string shown = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("Fatal Error: GameBase::LoadFonts: "), std::string::npos) << shown;
    EXPECT_NE(shown.find("en.ini"), std::string::npos) << shown;
    EXPECT_EQ(loader.GetGame(), nullptr);
    EXPECT_NE(user.ReadFile("Test Game.html").find("Log end"), std::string::npos);
}

TEST_F(GameBaseStartupTest, SoundFilesAreWavWhenThereIsOneElseOgg)
{
    // The name "both" exists in two forms to show that the wav wins, and the other two exist in
    // one form each. Only paths are asked for below, so four bytes are enough content.
    install.WriteFile("data/audio/menu/both.wav", std::string("RIFF"));
    install.WriteFile("data/audio/menu/both.ogg", std::string("OggS"));
    install.WriteFile("data/audio/menu/wav.wav", std::string("RIFF"));
    install.WriteFile("data/audio/game/ogg.ogg", std::string("OggS"));
    Start();
    // The returned path leaves out the leading data folder, while the log line further down
    // includes it.
    EXPECT_EQ(game->GetSoundFilePath("menu", "both"), "audio\\menu\\both.wav");
    EXPECT_EQ(game->GetSoundFilePath("menu", "wav"), "audio\\menu\\wav.wav");
    EXPECT_EQ(game->GetSoundFilePath("game", "ogg"), "audio\\game\\ogg.ogg");
    // Missing in both forms: the Ogg name, which the reader turns into silence,
    // and a log line that names both forms.
    EXPECT_EQ(game->GetSoundFilePath("game", "none"), "audio\\game\\none.ogg");
    EXPECT_TRUE(LogHolds(*game->Engine()->GetMessageManager(),
                         "Sound \"data\\audio\\game\\none.wav\" is missing (no \".ogg\" either)"));
    // A wav that was found must not leave a warning behind.
    EXPECT_FALSE(LogHolds(*game->Engine()->GetMessageManager(), "audio\\menu\\wav.wav\" is missing"));
}

// The loop takes one message per turn and asks after each whether to quit,
// so a close request ends it before another frame.
TEST_F(GameBaseStartupTest, AWindowCloseEndsTheMainLoopBeforeAnotherFrame)
{
    Start();
    // Takes over a game that has already started, so that MainLoop can be called alone. Create has
    // nothing to do because the game is handed to the constructor.
    struct Adopter : GameLoaderBase {
        explicit Adopter(GameBase* adopted) : GameLoaderBase(nullptr, nullptr, "", 1) { game = adopted; }
        void Create() override { }
    };
    TestGame* running = game.get();
    // release() passes ownership to the loader; with get() both the loader and the unique_ptr
    // would delete the game. The raw pointer taken above is the test's only way to reach it from
    // here on.
    Adopter loader(game.release());
    // The message is posted, not sent, so it waits in the queue until the main loop takes it.
    Platform::PostMessageA(running->Engine()->GetWindow()->GetHandle(), Platform::WM_CLOSE, 0, 0);
    loader.MainLoop();
    EXPECT_TRUE(running->IsQuitRequested());
    EXPECT_EQ(running->logos->record.updates, 0);
    // This deletes the game, so the checks through the raw pointer have to come before it.
    loader.Destroy();
}

struct VersionCase {
    const char* registryText; // null: no value
    int version;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the registry text in
// place of raw bytes. The null check matters because streaming a null char pointer is undefined.
void PrintTo(const VersionCase& c, std::ostream* out)
{
    *out << (c.registryText ? c.registryText : "none");
}

class GameBaseVersionTest : public ::testing::TestWithParam<VersionCase> {
protected:
    // The registry file is set for the whole process, so without this the next test would read
    // this one's values. TearDown runs before the folder member is destroyed.
    void TearDown() override { Platform::SetRegistryFileForRoot(Platform::HKEY_LOCAL_MACHINE, ""); }
    TempFolder folder;
};

TEST_P(GameBaseVersionTest, TheRegistryVersionReplacesTheArgument)
{
    std::string registry = "[SOFTWARE\\Test Studio\\Test Game]\n";
    if (GetParam().registryText)
        registry += std::string("Version=") + GetParam().registryText + "\n";
    folder.WriteFile("registry.ini", registry);
    // The registry has to be in place before the game is constructed, because the constructor
    // reads it.
    Platform::SetRegistryFileForRoot(Platform::HKEY_LOCAL_MACHINE, folder.Win("registry.ini"));

    BareGame game("Test Studio", "Test Game", 100);
    EXPECT_EQ(game.GetVersion(), GetParam().version);
    EXPECT_EQ(game.GetRegistryKey(), "SOFTWARE\\Test Studio\\Test Game");
    EXPECT_EQ(game.GetUserFolder(), KestrelEngine::GetAppDataFolder() + "\\Test Studio\\Test Game");
    // Nothing is built before Init, and the destructor copes.
    EXPECT_EQ(game.GetEngine(), nullptr);
    // Without an engine the game counts as asked to quit.
    EXPECT_TRUE(game.IsQuitRequested());
}

// A missing value keeps the argument, 100. A text value replaces it with its leading number, so
// "2x" gives 2, and text without digits gives 0 instead of falling back to 100.
INSTANTIATE_TEST_SUITE_P(Values, GameBaseVersionTest,
                         ::testing::Values(VersionCase{nullptr, 100}, VersionCase{"101", 101}, VersionCase{"2x", 2},
                                           VersionCase{"none", 0}));

TEST(GameBaseInstallFolder, AnInstallPathIsUsedOnlyWithoutAFirstPackBesideTheExecutable)
{
    TempFolder folder;
    folder.WriteFile("registry.ini", "[SOFTWARE\\Test Studio\\Test Game]\nInstallPath=Z:\\elsewhere\n");
    Platform::SetRegistryFileForRoot(Platform::HKEY_LOCAL_MACHINE, folder.Win("registry.ini"));
    BareGame game("Test Studio", "Test Game", 100);
    // Clearing the registry before the folder is asked for shows that the path was taken during
    // construction.
    Platform::SetRegistryFileForRoot(Platform::HKEY_LOCAL_MACHINE, "");

    const std::string executable = KestrelEngine::GetExecutableDirectory();
    // The test cannot choose what lies beside its own executable, so it looks first and expects
    // the matching result.
    const bool packBeside = KestrelEngine::PathExists(executable + "\\data\\pack0.pak");
    EXPECT_EQ(game.GetInstallFolder(), packBeside ? executable : std::string("Z:\\elsewhere"));

    // With no registered path the executable's folder is the answer whether or not a pack is
    // there.
    BareGame unregistered("Test Studio", "Other Game", 100);
    EXPECT_EQ(unregistered.GetInstallFolder(), executable);
}

} // namespace
