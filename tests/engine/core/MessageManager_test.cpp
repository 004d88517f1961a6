#include "engine/core/MessageManager.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "engine/core/Error.h"
#include "engine/core/FilePaths.h"
#include "engine/core/TempFolder.h"

using namespace KestrelEngine;

namespace {

const std::string DATE = "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d{2}:\\d{2}:\\d{2} \\d{4}";

const std::string HEADER = "<HTML><HEAD><TITLE>T Log</TITLE></HEAD><BODY bgcolor=\"#000000\">"
                           "<FONT color=\"#FFFFFF\"><FONT color=\"#FFFFFF\">======== </FONT>"
                           "<FONT color=\"#00FF00\">T Log: " + DATE + "</FONT>"
                           "<FONT color=\"#FFFFFF\"> ========<BR><BR></FONT>";
const std::string FOOTER = "<FONT color=\"#FFFFFF\"><BR>======== </FONT><FONT color=\"#00FF00\">T Log end: " +
                           DATE + "</FONT><FONT color=\"#FFFFFF\"> ========<BR></FONT></FONT></BODY></HTML>";

std::string Escape(const std::string& text)
{
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

} // namespace

TEST(MessageManager, WritesEveryKindByteForByte)
{
    TempFolder dir;
    {
        MessageManager log("T", true, false, dir.Win(), "run");
        log.LogMessage("a\nb");
        log.LogHighlight("h <b>&");
        log.LogWarning("w");
        log.LogError("x");
        log.SetNewlineMode(false);
        log.LogMessage("......");
        log.LogError("y");
        log.SetNewlineMode(true);
        log.Write(static_cast<MessageType>(9), "odd");
        EXPECT_THROW(log.LogFatal("z"), FatalError);
    }
    const std::string body = Escape(
        "a<BR>b<BR>"
        "<FONT color=\"#00FF00\">h <b>&<BR></FONT>"
        "<FONT color=\"#7F7F7F\"><BR>Warning: w!<BR><BR></FONT>"
        "<FONT color=\"#FF0000\"><BR>Error: x!<BR><BR></FONT>"
        "......<FONT color=\"#FF0000\">Error: y!<BR></FONT>"
        "<FONT color=\"#FFFFFF\">odd</FONT>"
        "<FONT color=\"#FF0000\">PROGRAM ABORTING: z<BR></FONT>");
    const std::string html = dir.ReadFile("run.html");
    EXPECT_TRUE(std::regex_match(html, std::regex(HEADER + body + FOOTER))) << html;
    EXPECT_EQ(html.find('\n'), std::string::npos);
}

TEST(MessageManager, RecordsKeepTextAndKind)
{
    MessageManager log("T", false, false, "", "");
    log.LogError("x");
    log.LogMessage("m");
    try {
        log.LogFatal("y");
        FAIL();
    } catch (const Error& error) {  // caught as the base too
        EXPECT_EQ(error.GetText(), "y");
    }
    ASSERT_EQ(log.GetRecordCount(), 3u);
    EXPECT_EQ(log.GetRecord(0).type, MessageType::Error);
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
        EXPECT_EQ(log.GetFilePath(), dir.Win("user\\logs") + "\\Title.html");
        log.LogMessage("first");
    }
    EXPECT_NE(dir.ReadFile("user/logs/Title.html").find("first<BR>"), std::string::npos);

    MessageManager memoryOnly("T", false, false, "logs", "x");
    EXPECT_TRUE(memoryOnly.GetFilePath().empty());  // nothing touches the disk
}

TEST(MessageManager, RelativeFolderLiesUnderExecutable)
{
    const std::string name = "kestrel-log-test-" + std::to_string(::getpid());
    std::string path;
    {
        MessageManager log("T", true, true, "logtest", name);
        path = log.GetFilePath();
    }
    EXPECT_EQ(path, GetExecutableDirectory() + "\\logtest\\" + name + ".html");
    EXPECT_TRUE(PathExists(path));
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
    EXPECT_TRUE(std::regex_match(html, std::regex(HEADER + "one<BR>"))) << html;
    log.LogWarning("two");
    html = dir.ReadFile("r.html");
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
        EXPECT_EQ(log.GetRecordCount(), 2u * PER_THREAD);
    }
    const std::string html = dir.ReadFile("mt.html");
    // Every message reached the file whole, none interleaved with another.
    int whole = 0;
    const std::regex message("([ab])\\1{31}<BR>");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), message); it != std::sregex_iterator(); ++it)
        ++whole;
    EXPECT_EQ(whole, 2 * PER_THREAD);
}
