/*
 * Checks what ShellExecuteA passes to xdg-open and which files it refuses. The fixture puts a
 * small script in place of the real opener, and the script appends its arguments to a log. Since
 * the opener runs on its own, the tests poll that log through WaitForLog before comparing it.
 * Return values follow the Windows convention: above 32 means success, anything lower is an error
 * code.
 */
#include "platform/win32/Shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/TempFolder.h"

namespace {

using namespace Platform;

std::intptr_t Code(HINSTANCE result)
{
    return reinterpret_cast<std::intptr_t>(result);
}

// A stand-in xdg-open first in PATH that records what it was given.
class ShellOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        temp.MakeFolder("bin");
        // Each call adds one line with the argument count and the first argument, so "1|" at the
        // start of a line proves that nothing else was passed. "$0.log" puts the record beside the
        // script, as bin/xdg-open.log.
        temp.WriteFile("bin/xdg-open", "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> \"$0.log\"\n");
        chmod(temp.Host("bin/xdg-open").c_str(), 0755);
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "";
        // PATH is replaced, not extended, so an opener installed on the machine cannot be reached
        // by a test.
        setenv("PATH", temp.Host("bin").c_str(), 1);
    }
    void TearDown() override { setenv("PATH", oldPath.c_str(), 1); }

    // Waits for the opener's record to hold this many lines.
    std::string WaitForLog(size_t lines)
    {
        std::string log;
        // At most 500 rounds of 10 ms, about five seconds. After that the incomplete log is
        // returned and the caller's comparison fails instead of hanging.
        for (int i = 0; i < 500; ++i) {
            log = temp.ReadFile("bin/xdg-open.log");
            size_t count = 0;
            for (char c : log)
                count += c == '\n';
            if (count >= lines)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return log;
    }

    TempFolder temp;
    std::string oldPath;
};

TEST_F(ShellOpen, HandsUrlsAndDocumentsToTheOpener)
{
    temp.WriteFile("website.url", "[InternetShortcut]\r\nURL=https://example.org/a?b=c\r\n");
    temp.WriteFile("manual.txt", "read me");
    EXPECT_GT(Code(ShellExecuteA(nullptr, "open", temp.Win("website.url").c_str(), nullptr, nullptr, 5)), 32);
    EXPECT_EQ(WaitForLog(1), "1|https://example.org/a?b=c\n");
    // The name differs in case from the file on disk, and the opener must receive the real name,
    // manual.txt.
    EXPECT_GT(Code(ShellExecuteA(nullptr, "open", temp.Win("MANUAL.TXT").c_str(), nullptr, nullptr, 5)), 32);
    EXPECT_EQ(WaitForLog(2), "1|https://example.org/a?b=c\n1|" + temp.Host("manual.txt") + "\n");
}

TEST_F(ShellOpen, NeverRunsProgramsOrUnsafeLinks)
{
    temp.WriteFile("qlaunch.exe", "MZ");
    temp.WriteFile("tool.sh", "#!/bin/sh\ntouch ran\n");
    chmod(temp.Host("tool.sh").c_str(), 0755);
    // Three links that must be refused: a file address, a value starting with a dash that the
    // opener would read as an option, and a shortcut without any address.
    temp.WriteFile("local.url", "[InternetShortcut]\nURL=file:///etc/passwd\n");
    temp.WriteFile("option.url", "URL=--help\n");
    temp.WriteFile("empty.url", "[InternetShortcut]\n");
    for (const char* name : {"qlaunch.exe", "tool.sh", "local.url", "option.url", "empty.url"}) {
        EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", temp.Win(name).c_str(), nullptr, nullptr, 5)),
                  ERROR_ACCESS_DENIED)
            << name;
    }
    EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", temp.Win("play.url").c_str(), nullptr, nullptr, 5)),
              ERROR_FILE_NOT_FOUND);
    temp.WriteFile("doc.txt", "x");
    // A verb other than "open" is refused even for a document; the null verb in the next call
    // counts as "open".
    EXPECT_EQ(Code(ShellExecuteA(nullptr, "print", temp.Win("doc.txt").c_str(), nullptr, nullptr, 5)), SE_ERR_NOASSOC);
    // Only the last, allowed call reaches the opener.
    EXPECT_GT(Code(ShellExecuteA(nullptr, nullptr, temp.Win("doc.txt").c_str(), nullptr, nullptr, 5)), 32);
    EXPECT_EQ(WaitForLog(1), "1|" + temp.Host("doc.txt") + "\n");
    EXPECT_FALSE(temp.Exists("ran"));
}

TEST_F(ShellOpen, NothingHappensWithoutTheOpener)
{
    temp.WriteFile("doc.txt", "x");
    // The folder is never created, so no opener can be found and the call must report an error.
    setenv("PATH", temp.Host("nowhere").c_str(), 1);
    EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", temp.Win("doc.txt").c_str(), nullptr, nullptr, 5)), SE_ERR_NOASSOC);
}

} // namespace
