/*
 * Exercises the HTML log: the markup for each kind of message, the records kept in memory, the
 * choice of file path and the behaviour when the file cannot be opened. The header is written on
 * opening and the footer on destruction, so most tests keep the log in an inner scope and read the
 * file after it. Records are kept whether or not there is a file. Since both banners carry the
 * current time, exact comparisons first pass the text through MaskDates.
 */
#include "engine/core/MessageManager.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <unistd.h>

#include "engine/core/Error.h"
#include "engine/core/FilePaths.h"
#include "support/TempFolder.h"
#include "platform/files/VirtualDrive.h"

using namespace KestrelEngine;

namespace {

// The header for a log titled "T", with DATE standing where MaskDates puts it. Header and footer
// hold two line breaks each, which the thread test adds to its total.
const std::string HEADER = "<HTML><HEAD><TITLE>T Log</TITLE></HEAD><BODY bgcolor=\"#000000\">"
                           "<FONT color=\"#FFFFFF\"><FONT color=\"#FFFFFF\">======== </FONT>"
                           "<FONT color=\"#00FF00\">T Log: DATE</FONT>"
                           "<FONT color=\"#FFFFFF\"> ========<BR><BR></FONT>";
const std::string FOOTER = "<FONT color=\"#FFFFFF\"><BR>======== </FONT><FONT color=\"#00FF00\">T Log end: "
                           "DATE</FONT><FONT color=\"#FFFFFF\"> ========<BR></FONT></FONT></BODY></HTML>";

// The ctime form "Wed Jun 30 21:49:08 1993": 24 characters.
bool IsCtimeText(const std::string& t)
{
    // The size is tested first, so the fixed positions below stay within the string.
    if (t.size() != 24 || t[3] != ' ' || t[7] != ' ' || t[10] != ' ' || t[13] != ':' || t[16] != ':' || t[19] != ' ')
        return false;
    for (int i : {11, 12, 14, 15, 17, 18, 20, 21, 22, 23})
        if (!std::isdigit(static_cast<unsigned char>(t[i])))
            return false;
    // A day below ten may be padded with a space, so position 8 accepts a blank while position 9
    // must be a digit.
    return std::isdigit(static_cast<unsigned char>(t[9])) &&
           (t[8] == ' ' || std::isdigit(static_cast<unsigned char>(t[8])));
}

// Replaces each date after a banner with DATE; a malformed date stays, so the
// comparison fails.
std::string MaskDates(std::string html)
{
    for (const std::string banner : {"T Log: ", "T Log end: "}) {
        // The colon keeps the page title "T Log" from matching, and "T Log: " does not occur
        // inside the end banner. Each search starts afresh, because the replacement shortens the
        // text.
        const size_t at = html.find(banner);
        if (at != std::string::npos && IsCtimeText(html.substr(at + banner.size(), 24)))
            html.replace(at + banner.size(), 24, "DATE");
    }
    return html;
}

size_t Count(const std::string& text, const std::string& piece)
{
    size_t n = 0;
    // Steps past each match, so overlapping ones are not counted. The piece must not be empty, or
    // the position would never advance.
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++n;
    return n;
}

} // namespace

TEST(MessageManager, WritesEveryKindByteForByte)
{
    TempFolder dir;
    {
        MessageManager log("T", true, false, dir.Win(), "run");
        log.LogMessage("a\nb");
        // Markup in a message is passed through unescaped.
        log.LogHighlight("h <b>&");
        log.LogWarning("w");
        log.LogError("x");
        // With newline mode off, a plain message gets no break at all, and an error loses its
        // surrounding blank lines but keeps one break at its end.
        log.SetNewlineMode(false);
        log.LogMessage("......");
        log.LogError("y");
        log.SetNewlineMode(true);
        // A value outside the known kinds is still logged, in white, with nothing added to its
        // text.
        log.Write(static_cast<MessageType>(9), "odd");
        // The text is logged before the exception leaves, and catching it here lets the log reach
        // the end of its scope and write the footer.
        EXPECT_THROW(log.LogFatal("z"), FatalError);
    }
    const std::string body = "a<BR>b<BR>"
                             "<FONT color=\"#00FF00\">h <b>&<BR></FONT>"
                             "<FONT color=\"#7F7F7F\"><BR>Warning: w!<BR><BR></FONT>"
                             "<FONT color=\"#FF0000\"><BR>Error: x!<BR><BR></FONT>"
                             "......<FONT color=\"#FF0000\">Error: y!<BR></FONT>"
                             "<FONT color=\"#FFFFFF\">odd</FONT>"
                             "<FONT color=\"#FF0000\">PROGRAM ABORTING: z<BR></FONT>";
    const std::string html = dir.ReadFile("run.html");
    EXPECT_EQ(MaskDates(html), HEADER + body + FOOTER);
    // Newlines inside a message become breaks as well, so no raw one may remain.
    EXPECT_EQ(html.find('\n'), std::string::npos);
}

TEST(MessageManager, RecordsKeepTextAndKind)
{
    // With the file switched off, the messages are still recorded.
    MessageManager log("T", false, false, "", "");
    log.LogError("x");
    log.LogMessage("m");
    try {
        log.LogFatal("y");
        FAIL();
    } catch (const Error& error) { // caught as the base too
        // The exception carries the bare text, while the record also has the prefix and the line
        // end.
        EXPECT_EQ(error.GetText(), "y");
    }
    ASSERT_EQ(log.GetRecordCount(), 3u);
    EXPECT_EQ(log.GetRecord(0).type, MessageType::Error);
    // Records hold plain newlines and no markup; the breaks and colours belong to the file.
    EXPECT_EQ(log.GetRecord(0).text, "\nError: x!\n\n");
    EXPECT_EQ(log.GetRecord(1).text, "m\n");
    EXPECT_EQ(log.GetRecord(2).type, MessageType::Fatal);
    EXPECT_EQ(log.GetRecord(2).text, "PROGRAM ABORTING: y\n");
    log.ClearRecords();
    EXPECT_EQ(log.GetRecordCount(), 0u);
    EXPECT_TRUE(log.GetFilePath().empty());
}

TEST(MessageManager, PathRulesAndMissingFolderCreated)
{
    TempFolder dir;
    {
        // A folder that does not exist yet, as on the first run of an install.
        MessageManager log("Title", true, false, dir.Win("user\\logs"), "");
        // An empty name falls back to the title, and both missing folder levels are created.
        EXPECT_EQ(log.GetFilePath(), dir.Win("user\\logs") + "\\Title.html");
        log.LogMessage("first");
    }
    EXPECT_NE(dir.ReadFile("user/logs/Title.html").find("first<BR>"), std::string::npos);

    MessageManager memoryOnly("T", false, false, "logs", "x");
    EXPECT_TRUE(memoryOnly.GetFilePath().empty()); // nothing touches the disk
}

TEST(MessageManager, RelativeFolderLiesUnderExecutable)
{
    // The process id keeps test runs at the same time from sharing a file, since this folder is
    // not a temporary one.
    const std::string name = "kestrel-log-test-" + std::to_string(::getpid());
    std::string path;
    {
        MessageManager log("T", true, true, "logtest", name);
        path = log.GetFilePath();
    }
    EXPECT_EQ(path, GetExecutableDirectory() + "\\logtest\\" + name + ".html");
    EXPECT_TRUE(PathExists(path));
    // The file goes first, because a folder can be removed only when empty. Results are ignored,
    // so a folder still in use by another run simply stays.
    std::remove((Platform::ConvertToHostForm(path)).c_str());
    std::remove(Platform::ConvertToHostForm(GetExecutableDirectory() + "\\logtest").c_str());
}

TEST(MessageManager, ReopenPerMessageAppendsAndCloses)
{
    TempFolder dir;
    MessageManager log("T", true, true, dir.Win(), "r");
    log.LogMessage("one");
    // The file is closed between messages, so it is complete on disk already.
    std::string html = dir.ReadFile("r.html");
    // The log is still alive, so the header is there but the footer is not.
    EXPECT_EQ(MaskDates(html), HEADER + "one<BR>");
    log.LogWarning("two");
    html = dir.ReadFile("r.html");
    // The warning directly follows the first message: reopening appends and does not repeat the
    // header.
    EXPECT_NE(html.find("one<BR><FONT color=\"#7F7F7F\"><BR>Warning: two!<BR><BR></FONT>"), std::string::npos);
}

TEST(MessageManager, TwoThreadsLogAtOnce)
{
    TempFolder dir;
    constexpr int PER_THREAD = 400;
    {
        MessageManager log("T", true, false, dir.Win(), "mt");
        auto writer = [&log](char tag) {
            for (int i = 0; i < PER_THREAD; ++i)
                log.LogMessage(std::string(32, tag));
        };
        std::thread a(writer, 'a');
        std::thread b(writer, 'b');
        a.join();
        b.join();
        // Both threads have been joined, so the count is final: 2 * 400 = 800 records.
        EXPECT_EQ(log.GetRecordCount(), 2u * PER_THREAD);
    }
    const std::string html = dir.ReadFile("mt.html");
    // Every message reached the file whole, none interleaved with another.
    EXPECT_EQ(Count(html, std::string(32, 'a') + "<BR>"), static_cast<size_t>(PER_THREAD));
    EXPECT_EQ(Count(html, std::string(32, 'b') + "<BR>"), static_cast<size_t>(PER_THREAD));
    // The total is 800 + 4 = 804. An extra or lost break would show here even if each message were
    // found whole.
    EXPECT_EQ(Count(html, "<BR>"), 2u * PER_THREAD + 4); // and the banners' own four
}

TEST(MessageManager, AnUnopenableLogSaysSoOnceWithTheReason)
{
    TempFolder dir;
    // A plain file takes the folder's place, so no path below it can be opened and the system
    // reports ENOTDIR.
    dir.WriteFile("blocker", std::string("a file where the log folder should be"));
    // Capturing starts before the constructor, which may already try to open the file, and ends
    // after the destructor, so attempts at either end are included.
    testing::internal::CaptureStderr();
    {
        MessageManager log("T", true, true, dir.Win("blocker"), "run");
        log.LogMessage("one");
        log.LogError("two");
    }
    const std::string told = testing::internal::GetCapturedStderr();
    // With reopening on, each message can meet the same failure again; the notice must still
    // appear only once.
    EXPECT_EQ(Count(told, "cannot open the log file"), 1u) << told;
    EXPECT_NE(told.find(dir.Win("blocker") + "\\run.html"), std::string::npos) << told;
    EXPECT_NE(told.find(std::strerror(ENOTDIR)), std::string::npos) << told;
}

TEST(MessageManager, DateLineIgnoresTheProcessLocale)
{
    // Build a German locale on the side; without the tool the test cannot show anything.
    TempFolder dir;
    // The output folder carries the locale's name because LOCPATH points at its parent and the C
    // library looks the name up below it.
    const std::string command = "localedef -i de_DE -f UTF-8 '" + dir.Host("de_DE.UTF-8") + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "localedef cannot build a German locale here";
    const char* previousPath = std::getenv("LOCPATH");
    // Copied before setenv, which may invalidate the pointer from getenv. Afterwards previousPath
    // only tells whether the variable was set, so that an unset one is removed again instead of
    // being left empty.
    const std::string keptPath = previousPath ? previousPath : "";
    setenv("LOCPATH", dir.Host().c_str(), 1);
    // A null argument only queries the locale. The result is copied because a later setlocale call
    // may overwrite it.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        // The skip leaves the test at once, so the environment has to be restored before it.
        previousPath ? setenv("LOCPATH", keptPath.c_str(), 1) : unsetenv("LOCPATH");
        GTEST_SKIP() << "the German locale does not load";
    }
    {
        // Created and destroyed while the German locale is active, so both banner dates are
        // formatted under it.
        MessageManager log("T", true, false, dir.Win(), "de");
    }
    // Restored before any check, so a failed ASSERT cannot leave the locale changed for later
    // tests.
    std::setlocale(LC_ALL, previous.c_str());
    previousPath ? setenv("LOCPATH", keptPath.c_str(), 1) : unsetenv("LOCPATH");

    const std::string html = dir.ReadFile("de.html");
    for (const std::string banner : {"T Log: ", "T Log end: "}) {
        const size_t at = html.find(banner);
        // Must stop here on failure, since the position is used for the substring below.
        ASSERT_NE(at, std::string::npos);
        const std::string date = html.substr(at + banner.size(), 24);
        EXPECT_TRUE(IsCtimeText(date)) << date;
        // IsCtimeText checks only digits and separators, so a foreign day name of the same width
        // would pass it; the English list catches that.
        const std::string day = date.substr(0, 3);
        EXPECT_NE(std::string("SunMonTueWedThuFriSat").find(day), std::string::npos) << date;
        // The closing tag must follow the 24 characters directly, which rules out the newline that
        // ctime puts at the end.
        EXPECT_EQ(html.compare(at + banner.size() + 24, 7, "</FONT>"), 0) << html.substr(at, 60);
    }
}
