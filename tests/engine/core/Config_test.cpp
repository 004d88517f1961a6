/*
 * Runs a Config against a game.ini in a temporary folder and checks bound variables, value texts,
 * log records and saved bytes. Tests that start from a file write it first, then build the object
 * with Make and call Load, because the constructor does not apply the file's values. Register ties
 * a name to storage owned by the test, Execute and Set change it, Update handles watched values
 * and pending resets, and Save writes the file back. The closing table checks ParseVideoMode
 * without the fixture.
 */
#include "engine/core/Config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "platform/files/FileSystem.h"
#include "engine/core/StringUtils.h"
#include "platform/files/VirtualDrive.h"
#include "engine/core/VideoMode.h"
#include "support/TempFolder.h"

using namespace KestrelEngine;
namespace fs = std::filesystem;

namespace {

// The engine classes are given paths in Windows form, while the standard streams in these tests
// keep the host form, so both forms of one folder are in use side by side.
std::string WindowsForm(const fs::path& host)
{
    return Platform::ToWindowsPath(host.string());
}

class ConfigTest : public ::testing::Test {
protected:
    // The Config is left out here because a test may have to write game.ini or choose the
    // constructor arguments first.
    void SetUp() override
    {
        log = std::make_unique<MessageManager>("Test", false, false, "", "");
        files = std::make_unique<FileManager>(log.get(), WindowsForm(folder), "");
    }

    // Config holds on to the log and the file manager by plain pointer arguments, so it goes first
    // and the log, which the file manager also received, goes last.
    void TearDown() override
    {
        config.reset();
        files.reset();
        log.reset();
    }

    // The new object is complete before the assignment destroys the old one. A test that needs the
    // old one gone first has to reset config itself.
    void Make(const std::string& defaultMode = "1024x768x32", bool forceMode = false)
    {
        config = std::make_unique<Config>(log.get(), files.get(), WindowsForm(folder), "game", forceMode, defaultMode,
                                          false, true);
    }

    // Binary mode keeps the "\r\n" pairs exactly as given. Earlier contents are replaced, and the
    // stream closes on return, so a following Load sees the whole text.
    void WriteFile(const std::string& bytes)
    {
        std::ofstream out(folder / "game.ini", std::ios::binary);
        out << bytes;
    }

    // Returns the raw bytes including line ends; a file that does not exist gives an empty string.
    std::string ReadFile()
    {
        std::ifstream in(folder / "game.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Must stay ahead of folder, whose initializer calls temp.Host(). Being declared first, it is
    // also destroyed last, after the objects that work inside the folder.
    TempFolder temp;
    fs::path folder{temp.Host()};
    std::unique_ptr<MessageManager> log;
    std::unique_ptr<FileManager> files;
    std::unique_ptr<Config> config;
};

TEST_F(ConfigTest, ExecuteTable)
{
    Make();
    std::string say = "unset";
    int number = 0;
    // After the type come the read-only flag, the saved flag, the bound storage, the default as
    // text and the watched flag.
    config->Register("say", VariableType::String, false, true, &say, "", false);
    config->Register("ro_number", VariableType::Int, true, true, &number, "4", false);
    EngineVariables& v = config->GetEngineVariables();

    struct Case {
        const char* line;
        ExecuteResult result;
        const char* name;
        bool vsyncAfter; // v_vsync starts true in every row
    };
    const Case cases[] = {
        {"v_vsync 0", ExecuteResult::Done, "v_vsync", false},
        {"   V_VSYNC    0   ", ExecuteResult::Done, "v_vsync", false},
        {"\\v_vsync 0", ExecuteResult::Done, "v_vsync", false},
        {"\\\\\\v_vsync 0", ExecuteResult::Done, "v_vsync", false},
        {"v_vsync\t0", ExecuteResult::Done, "v_vsync", false},
        {"v_vsync", ExecuteResult::Query, "v_vsync", true},
        {"v_vsync   ", ExecuteResult::Query, "v_vsync", true},
        {"v_vsync \\\\ 0", ExecuteResult::Query, "v_vsync", true},
        {"v_vsync true", ExecuteResult::Done, "v_vsync", false}, // a word is no number
        {"v_vsync 2", ExecuteResult::Done, "v_vsync", true},
        {"", ExecuteResult::Empty, "", true},
        {" \t  ", ExecuteResult::Empty, "", true},
        {"no_such_name 1", ExecuteResult::NotFound, "no_such_name", true},
        {"ro_number 9", ExecuteResult::ReadOnly, "ro_number", true},
        {"ro_number", ExecuteResult::Query, "ro_number", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        v.v_vsync = true;
        // The old text proves that Execute writes the name in each row, including the empty lines,
        // where it has to become empty.
        std::string name = "stale";
        EXPECT_EQ(config->Execute(c.line, &name), c.result);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(v.v_vsync, c.vsyncAfter);
    }
    // The default 4 reached the storage at registration although the variable is read-only, and
    // "ro_number 9" did not replace it.
    EXPECT_EQ(number, 4);

    // A null name pointer is allowed. The text from the double backslash on is dropped together
    // with the blank before it.
    EXPECT_EQ(config->Execute("say hello \\\\ and more words", nullptr), ExecuteResult::Done);
    EXPECT_EQ(say, "hello");
    // Blanks around the value go and a run between words shrinks to one, so "  two   words " is
    // stored as "two words".
    EXPECT_EQ(config->Execute("say  two   words ", nullptr), ExecuteResult::Done);
    EXPECT_EQ(say, "two words");

    // IsDone is true while nothing is pending. Executing a command, in either case and with extra
    // words behind it, makes it pending, so Done as a result means the line was accepted and not
    // that the command has been carried out.
    EXPECT_TRUE(config->IsDone("exit"));
    EXPECT_EQ(config->Execute("EXIT right now", nullptr), ExecuteResult::Done);
    EXPECT_FALSE(config->IsDone("exit"));
}

TEST_F(ConfigTest, ValuesAsTextByType)
{
    Make();
    int i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    // Defaults pass through the same text conversion as later values: reading stops at the first
    // character that does not fit, so "-12abc" becomes -12.
    config->Register("t_int", VariableType::Int, false, true, &i, "-12abc", false);
    config->Register("t_float", VariableType::Float, false, true, &f, "1.0", false);
    config->Register("t_bool", VariableType::Bool, false, true, &b, "1", false);
    config->Register("t_str", VariableType::String, false, true, &s, "x y", false);
    EXPECT_EQ(i, -12);
    EXPECT_EQ(config->GetValue("T_INT"), "-12");
    EXPECT_EQ(config->GetValue("t_float"), "1.000000");
    EXPECT_EQ(config->GetValue("t_bool"), "1");
    EXPECT_EQ(config->GetValue("t_str"), "x y");
    // A command has no value and an unknown name has none either; both give empty text and no
    // error.
    EXPECT_EQ(config->GetValue("exit"), "");
    EXPECT_EQ(config->GetValue("missing"), "");
    // Text without a leading number sets 0 and does not keep the former 1.0. In the next call
    // leading blanks are skipped and the tail is ignored, which leaves 2.25.
    config->Set("t_float", "abc");
    EXPECT_EQ(f, 0.0f);
    config->Set("t_float", "  2.25xyz");
    EXPECT_EQ(f, 2.25f);

    // The per-frame reader agrees with reading the text, whatever the type,
    // the case of the name, and for names that are no variable.
    std::string flag = "7";
    config->Register("t_flag", VariableType::String, false, true, &flag, "7", false);
    // The bound storage is written directly, without Set, so a reader that kept an older value
    // would disagree here. The float stays at 2.25 and the flag at "7" in both rounds.
    for (bool value : {false, true}) {
        b = value;
        i = value ? 3 : 0;
        s = value ? "1" : "no";
        for (const char* name : {"t_int", "T_BOOL", "t_str", "t_float", "t_flag", "exit", "missing"})
            EXPECT_EQ(config->GetBool(name), StringToBool(config->GetValue(name))) << name << " " << value;
    }
    // From here on the answer has to come from the text "7" that was kept, not from the local
    // string.
    config->Unregister("t_flag");
    EXPECT_TRUE(config->GetBool("t_flag")) << "kept value of an unregistered variable";
}

TEST_F(ConfigTest, PendingLineAppliedAtRegisterFirstWins)
{
    WriteFile("// saved settings\r\n"
              "ui_console_alpha 0.5\r\n"
              "\r\n"
              "ui_console_alpha 0.7\r\n"
              "ui_console_size\r\n"
              "v_vsync 0 // not now\r\n"
              "v_mode 640x480x16"); // no line end on the last line
    Make();
    // Load applies lines for variables that already exist, such as v_vsync and v_mode. Lines for
    // the two console names wait until someone registers them.
    config->Load();
    EXPECT_FALSE(config->GetEngineVariables().v_vsync);
    EXPECT_EQ(config->GetEngineVariables().v_mode, "640x480x16");

    float alpha = 0;
    float size = 0;
    config->Register("ui_console_alpha", VariableType::Float, false, true, &alpha, "0.95", false);
    config->Register("ui_console_size", VariableType::Float, false, true, &size, "308", false);
    // Of the two waiting lines the first counts, so the result is 0.5 and neither 0.7 nor the
    // default 0.95.
    EXPECT_FLOAT_EQ(alpha, 0.5f);
    EXPECT_FLOAT_EQ(size, 308.0f); // a line without a value keeps the default
    // A value from the file does not change what counts as the default.
    EXPECT_EQ(config->GetDefault("ui_console_alpha"), "0.95");
}

TEST_F(ConfigTest, CommandsInTheFileActAtStartAndResetConfigCancelsThem)
{
    WriteFile("exit\r\nv_vsync 0\r\n");
    Make();
    config->Load();
    EXPECT_FALSE(config->IsDone("exit")); // the game quits at its first check
    EXPECT_FALSE(config->GetEngineVariables().v_vsync);

    // Executing only marks the reset as pending. The work happens in Update, which also clears the
    // "exit" that came from the file, so a reset leaves no command waiting.
    config->Execute("reset_config", nullptr);
    EXPECT_FALSE(config->IsDone("reset_config"));
    config->Update();
    EXPECT_TRUE(config->IsDone("reset_config"));
    EXPECT_TRUE(config->IsDone("exit"));
    EXPECT_TRUE(config->GetEngineVariables().v_vsync);

    // A "reset_config" line in the file throws away what the file set.
    WriteFile("v_vsync 0\r\nreset_config\r\nv_gamma 1.5\r\n");
    // Lines act in order, but the reset waits for Update. So v_gamma is 1.5 right after Load,
    // although its line stands below "reset_config", and returns to 1.0 with the Update.
    config->Load();
    EXPECT_FLOAT_EQ(config->GetEngineVariables().v_gamma, 1.5f);
    config->Update();
    EXPECT_FLOAT_EQ(config->GetEngineVariables().v_gamma, 1.0f);
    EXPECT_TRUE(config->GetEngineVariables().v_vsync);
}

TEST_F(ConfigTest, AnIssuedCommandIsTakenOnceAndACommandStartsIdle)
{
    Make();
    // Idle after registration: nothing to take.
    EXPECT_FALSE(config->TakeCommand("sc_take_screenshot"));
    config->IssueCommand("sc_take_screenshot");
    config->IssueCommand("sc_take_screenshot"); // issuing twice is one issue
    // Taking reports the pending issue and sets the command back to done in one step, which is why
    // the second take gets false.
    EXPECT_TRUE(config->TakeCommand("sc_take_screenshot"));
    EXPECT_TRUE(config->IsDone("sc_take_screenshot"));
    EXPECT_FALSE(config->TakeCommand("sc_take_screenshot"));
    // The console issues commands the same way; a name is taken on its own.
    config->Execute("sc_start_movie_record", nullptr);
    EXPECT_FALSE(config->TakeCommand("sc_stop_movie_record"));
    EXPECT_TRUE(config->TakeCommand("sc_start_movie_record"));
}

TEST_F(ConfigTest, ForcedDefaultVideoMode)
{
    WriteFile("v_mode 640x480x16\r\n");
    // With forceMode set, the mode passed to the constructor beats the line in the file.
    Make("1024x768x32", true);
    config->Load();
    EXPECT_EQ(config->GetEngineVariables().v_mode, "1024x768x32");

    // The first object is destroyed before the second is built, so the two never exist together.
    config.reset();
    Make("", true); // an empty default cannot be forced
    config->Load();
    EXPECT_EQ(config->GetEngineVariables().v_mode, "640x480x16");
    // With an empty mode passed in, the default falls back to 800x600x32 while the file's
    // 640x480x16 is the current value.
    EXPECT_EQ(config->GetDefault("v_mode"), "800x600x32");
}

TEST_F(ConfigTest, SavedFileBytes)
{
    WriteFile("zz_never_registered 3\r\n");
    Make();
    config->Load();
    float music = 0;
    int hidden = 0;
    std::string camera;
    config->Register("g_music_volume", VariableType::Float, false, true, &music, "0.5", false);
    config->Register("a_read_only", VariableType::Int, true, true, &hidden, "1", false);
    config->Register("b_not_saved", VariableType::Int, false, false, &hidden, "1", false);
    {
        // The string dies at the end of this block, so Unregister has to run before that. The
        // saved "fixed" then comes from the kept text.
        std::string gone;
        config->Register("g_camera_type", VariableType::String, false, true, &gone, "free", false);
        config->Set("g_camera_type", "fixed");
        config->Unregister("g_camera_type");
    }
    config->Save();
    // The whole file is compared, so a new built-in variable that is saved needs its own line
    // here. Lines are sorted by name, floats have six decimals, and the read-only and the unsaved
    // variable are absent. The line without an owner is kept, and v_mode shows the mode that Make
    // passes by default.
    EXPECT_EQ(ReadFile(), "c_invert_mouse 0\r\n"
                          "g_camera_type fixed\r\n"
                          "g_music_volume 0.500000\r\n"
                          "r_show_faces_edges 0\r\n"
                          "r_show_faces_normals 0\r\n"
                          "r_show_mip_maps 0\r\n"
                          "r_show_octree_nodes 0\r\n"
                          "r_texture_anisotropy 1\r\n"
                          "r_use_mip_mapping 1\r\n"
                          "r_use_state_caching 1\r\n"
                          "sc_take_screenshot_format 0\r\n"
                          "v_brightness 1.000000\r\n"
                          "v_contrast 1.000000\r\n"
                          "v_fullscreen 1\r\n"
                          "v_gamma 1.000000\r\n"
                          "v_mode 1024x768x32\r\n"
                          "v_vsync 1\r\n"
                          "zz_never_registered 3\r\n");
}

TEST_F(ConfigTest, LinesOfOwnersThatNeverCameAreSavedUnchanged)
{
    // A start that fails before the console or the game registers: their
    // settings go back to the file as they were, the first of two lines only.
    WriteFile("ui_console_alpha   0.5\r\ng_profile \"Anna Lee\"\r\nui_console_alpha 0.9\r\nv_vsync 0\r\n");
    Make();
    config->Load();
    config->Save();
    // The file is read after the object is gone, so anything its destruction might write would be
    // covered as well.
    config = nullptr;
    const std::string saved = ReadFile();
    // The line ends on both sides pin the full line, and the three blanks inside show that the
    // text was not rebuilt from name and value.
    EXPECT_NE(saved.find("\r\nui_console_alpha   0.5\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\ng_profile \"Anna Lee\"\r\n"), std::string::npos) << saved;
    // No other saved value contains "0.9", so a search of the whole text is enough to rule out the
    // second line.
    EXPECT_EQ(saved.find("0.9"), std::string::npos) << saved;
    EXPECT_NE(saved.find("v_vsync 0\r\n"), std::string::npos) << saved;

    // And the next run's owner gets the value.
    Make();
    config->Load();
    float alpha = 0;
    config->Register("ui_console_alpha", VariableType::Float, false, true, &alpha, "0.95", false);
    EXPECT_FLOAT_EQ(alpha, 0.5f);
}

TEST_F(ConfigTest, SaveFailureIsLoggedWithTheSystemsCauseNotThrown)
{
    // The configuration folder is a plain file, so nothing can be created in it.
    {
        // The temporary stream closes at the end of the statement, so the file exists before the
        // Config is given its path as a folder.
        std::ofstream(folder / "blocker") << "x";
    }
    config = std::make_unique<Config>(log.get(), files.get(), WindowsForm(folder / "blocker"), "game", false, "", false,
                                      true);
    // Dropping the earlier records ensures that the ones counted below come from Save.
    log->ClearRecords();
    EXPECT_NO_THROW(config->Save());
    // This has to stop the test on failure, because without a record the index count - 1 below
    // would not be valid.
    ASSERT_GE(log->GetRecordCount(), 1u);
    EXPECT_EQ(log->GetRecord(log->GetRecordCount() - 1).type, MessageType::Error);
    const std::string line = log->GetRecord(log->GetRecordCount() - 1).text;
    // Using a plain file as a folder gives ENOTDIR, and its system text must stand in parentheses
    // after the file name.
    EXPECT_NE(line.find("game.ini\" file (" + std::string(std::strerror(ENOTDIR)) + ")!"), std::string::npos) << line;
}

TEST_F(ConfigTest, AFileThatCannotBeOpenedIsLeftAsItIs)
{
    // Injected, as root ignores permission bits.
    WriteFile("v_vsync 0\r\nv_gamma 1.5\r\n");
    Make();
    {
        // The refusal lasts until the end of the block, so Load, Save and the destruction of the
        // object all run under it. Saving the defaults here would wipe out settings that were
        // never read.
        Platform::ScopedReadRefusal refused(WindowsForm(folder / "game.ini"), EACCES);
        config->Load();
        EXPECT_EQ(config->GetValue("v_vsync"), "1"); // the defaults stand
        config->Save();
        config = nullptr;
    }
    EXPECT_EQ(ReadFile(), "v_vsync 0\r\nv_gamma 1.5\r\n");
    const std::string line = log->GetRecord(log->GetRecordCount() - 1).text;
    EXPECT_NE(line.find(WindowsForm(folder / "game.ini") + "\" cannot be read (" + std::strerror(EACCES) + ")"),
              std::string::npos)
        << line;
}

TEST_F(ConfigTest, OwnersComeAndGo)
{
    Make();
    int first = 0;
    config->Register("g_level", VariableType::Int, false, true, &first, "3", true);
    config->Set("g_level", "7");
    EXPECT_EQ(first, 7);

    // A second live owner gets a copy of the value and a warning, not a binding.
    int second = -1;
    log->ClearRecords();
    config->Register("G_LEVEL", VariableType::Int, false, true, &second, "99", false);
    // The second owner receives the current 7 and not its own default 99. Names ignore case, so
    // G_LEVEL and g_level are one variable.
    EXPECT_EQ(second, 7);
    ASSERT_EQ(log->GetRecordCount(), 1u);
    EXPECT_EQ(log->GetRecord(0).type, MessageType::Warning);
    config->Set("g_level", "8");
    EXPECT_EQ(first, 8);
    EXPECT_EQ(second, 7);

    // After the owner leaves, the value is kept as text and handed to the next.
    config->Unregister("g_level");
    // A value that cannot be mistaken for the kept 8 shows whether anything still reads the old
    // storage.
    first = 1000; // the old storage is no longer touched or read
    EXPECT_EQ(config->GetValue("g_level"), "8");
    // An unregistered name can still be read by GetValue, but Execute does not find it and
    // GetNames does not list it.
    EXPECT_EQ(config->Execute("g_level 5", nullptr), ExecuteResult::NotFound);
    std::vector<std::string> names;
    config->GetNames(names);
    EXPECT_EQ(std::count(names.begin(), names.end(), "g_level"), 0);
    // The variable is watched and has no storage now, so Update must get by without looking at the
    // old address.
    config->Update();

    int third = 0;
    config->Register("g_level", VariableType::Int, false, true, &third, "42", false);
    EXPECT_EQ(third, 8);
    EXPECT_EQ(config->GetDefault("g_level"), "3"); // the first registration's default stays
    EXPECT_TRUE(config->HasChanged("g_level"));    // still watched, as first registered
}

TEST_F(ConfigTest, WatchedVariablesReportChangesForOneFrame)
{
    Make();
    float level = 0;
    config->Register("g_level_f", VariableType::Float, false, true, &level, "1.0", true);
    // This round settles any change reported for the registration itself, so that the next Update
    // compares with a steady 1.0.
    config->Update();
    config->ClearChanged();
    config->Update();
    EXPECT_FALSE(config->HasChanged("g_level_f"));

    level = 1.00005f; // within the tolerance
    config->Update();
    EXPECT_FALSE(config->HasChanged("g_level_f"));
    // The step is now about 0.0002 from 1.0, while the 0.00005 before was not reported.
    level = 1.0002f;
    config->Update();
    EXPECT_TRUE(config->HasChanged("g_level_f"));
    config->Update();
    // A further Update without a new change does not withdraw the report; ClearChanged does that.
    EXPECT_TRUE(config->HasChanged("g_level_f")); // until the frame ends
    config->ClearChanged();
    EXPECT_FALSE(config->HasChanged("g_level_f"));
}

TEST_F(ConfigTest, NumbersUseThePointUnderACommaLocale)
{
    // A locale with ',' as decimal separator, built on the fly when the host has none.
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"};
    const char* found = nullptr;
    // A failed setlocale returns null and leaves the locale as it was, so trying names in turn is
    // harmless.
    for (const char* name : names) {
        if (std::setlocale(LC_NUMERIC, name)) {
            found = name;
            break;
        }
    }
    if (!found) {
        const fs::path locales = folder / "locales";
        fs::create_directories(locales);
        const std::string command =
            "localedef -i de_DE -f UTF-8 " + (locales / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0) {
            // LOCPATH tells the C library where to look for the locale just built; without it the
            // next setlocale would search the system folders alone.
            setenv("LOCPATH", locales.c_str(), 1);
            if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
                found = "de_DE.UTF-8";
        }
    }
    if (!found)
        GTEST_SKIP() << "no locale with a decimal comma available";
    char sample[16];
    // Printing a half shows whether the locale really uses a comma. Without this check the test
    // could pass without testing anything.
    std::snprintf(sample, sizeof sample, "%.1f", 0.5);
    const bool comma = std::string(sample) == "0,5";

    // Building, parsing and formatting all happen while the comma locale is in force.
    Make();
    EngineVariables& v = config->GetEngineVariables();
    config->Execute("v_gamma 1.25", nullptr);
    const float gamma = v.v_gamma;
    const std::string text = config->GetValue("v_gamma");
    // The locale belongs to the whole process, so it is put back before the first assertion.
    // ASSERT_TRUE returns on failure and would otherwise leave the comma to the tests that follow.
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
    ASSERT_TRUE(comma) << "the chosen locale does not use a decimal comma";
    EXPECT_FLOAT_EQ(gamma, 1.25f);
    EXPECT_EQ(text, "1.250000");
}

TEST(ParseVideoMode, Table)
{
    struct Case {
        const char* text;
        std::uint32_t width, height, bits;
    };
    // Text without three parts gives 640x480x16 as a whole. With three parts each is read as a
    // number on its own: "axbxc" gives three zeros, and in " 640x 480x32bit" the blanks and the
    // trailing letters are ignored. A capital X separates too.
    const Case cases[] = {
        {"800x600x32", 800, 600, 32},
        {"1280X1024x16", 1280, 1024, 16},
        {"1024x768", 640, 480, 16},
        {"desktop", 640, 480, 16},
        {"", 640, 480, 16},
        {"axbxc", 0, 0, 0},
        {" 640x 480x32bit", 640, 480, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from 1 shows that a zero in the result was really written.
        std::uint32_t w = 1, h = 1, b = 1;
        ParseVideoMode(c.text, &w, &h, &b);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(b, c.bits);
    }
    std::uint32_t w = 0;
    // Outputs the caller does not want may be null.
    ParseVideoMode("320x200x8", &w, nullptr, nullptr);
    EXPECT_EQ(w, 320u);
}

} // namespace
