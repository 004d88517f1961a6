/*
 * Formats log messages, writes them to an HTML page and keeps them in memory as records. The
 * constructor writes the page head, each Log method shapes its text and passes it to Write, and
 * the destructor writes the page's end. Write sends the text to the file if there is one and
 * stores the record either way, so a file that cannot be opened costs no records. The file stays
 * open throughout, or is reopened for each message when reopenPerMessage is set. One recursive
 * mutex guards the records, the modes and the file after construction.
 */
#include "engine/core/MessageManager.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/core/Error.h"
#include "engine/core/FilePaths.h"
#include "platform/win32/LastError.h"

namespace KestrelEngine {

namespace {

struct Rgb {
    float r, g, b;
};

// Error and Fatal share red, and a value outside the enum falls back to white.
Rgb ColorOf(MessageType type)
{
    switch (type) {
    case MessageType::Highlight: return {0.0f, 1.0f, 0.0f};
    case MessageType::Warning: return {0.5f, 0.5f, 0.5f};
    case MessageType::Error:
    case MessageType::Fatal: return {1.0f, 0.0f, 0.0f};
    case MessageType::Normal:
    default: return {1.0f, 1.0f, 1.0f};
    }
}

} // namespace

std::string WithPlatformCause(const std::string& text)
{
    const std::string cause = Platform::TakeLastErrorText();
    return cause.empty() ? text : text + " (" + cause + ")";
}

MessageManager::MessageManager(const std::string& title, bool writeFile, bool reopenPerMessage,
                               const std::string& folder, const std::string& fileName)
    : title(title), newlineMode(true), writeFile(writeFile), reopenPerMessage(reopenPerMessage), file(nullptr)
{
    const std::string name = fileName.empty() ? title : fileName;
    // Without a file the path stays empty, and messages go to the records alone.
    if (!writeFile)
        return;

    // A colon as second character marks a path with a drive, which is used as given; any other
    // folder is placed under the executable's directory. With the name "game", "C:\logs" gives
    // "C:\logs\game.html", while "logs" gives "logs\game.html" below the executable.
    if (folder.empty())
        filePath = GetExecutableDirectory() + "\\" + name + ".html";
    else if (folder.size() >= 2 && folder[1] == ':')
        filePath = folder + "\\" + name + ".html";
    else
        filePath = GetExecutableDirectory() + "\\" + folder + "\\" + name + ".html";

    // The user folder does not exist on the first run of an install.
    CreateDirectories(filePath);
    file = OpenLogFile("wt");
    if (!file)
        return;

    WriteHtml("<HTML>");
    WriteHtml("<HEAD>");
    WriteHtml("<TITLE>" + title + " Log</TITLE>");
    WriteHtml("</HEAD>");
    WriteHtml("<BODY bgcolor=\"" + FormatColor(0, 0, 0) + "\">");
    // This outer white font stays open for the whole page, so normal messages need no tag of their
    // own. The destructor closes it with its second </FONT> in a row.
    WriteFontOpen(1, 1, 1);
    WriteFontOpen(1, 1, 1);
    WriteHtml("======== ");
    WriteHtml("</FONT>");
    WriteFontOpen(0, 1, 0);
    WriteHtml(title + " Log: " + CurrentTimeText());
    WriteHtml("</FONT>");
    WriteFontOpen(1, 1, 1);
    WriteHtml(" ========\n\n");
    WriteHtml("</FONT>");

    // The header is closed off here, and later opens use "at", since "wt" would truncate it.
    if (reopenPerMessage) {
        std::fclose(file);
        file = nullptr;
    }
}

MessageManager::~MessageManager()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (writeFile) {
        // In this mode the file is closed between messages, so it has to be opened again for the
        // footer.
        if (reopenPerMessage && !filePath.empty())
            file = OpenLogFile("at");
        if (file) {
            WriteFontOpen(1, 1, 1);
            WriteHtml("\n======== ");
            WriteHtml("</FONT>");
            WriteFontOpen(0, 1, 0);
            WriteHtml(title + " Log end: " + CurrentTimeText());
            WriteHtml("</FONT>");
            WriteFontOpen(1, 1, 1);
            WriteHtml(" ========\n");
            WriteHtml("</FONT>");
            WriteHtml("</FONT>");
            WriteHtml("</BODY>");
            WriteHtml("</HTML>");
            std::fclose(file);
            file = nullptr;
        }
    }
    records.clear();
}

// The lock covers the read of newlineMode as well as the write. Write locks the same mutex again,
// which works only because it is recursive.
void MessageManager::LogMessage(const std::string& text)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    Write(MessageType::Normal, newlineMode ? text + "\n" : text);
}

void MessageManager::LogHighlight(const std::string& text)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    Write(MessageType::Highlight, newlineMode ? text + "\n" : text);
}

// In newline mode "x" becomes a blank-line-framed "Warning: x!"; otherwise just one line break
// follows it. The exclamation mark is added here, so callers leave it out.
void MessageManager::LogWarning(const std::string& text)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    Write(MessageType::Warning, newlineMode ? "\nWarning: " + text + "!\n\n" : "Warning: " + text + "!\n");
}

void MessageManager::LogError(const std::string& text)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    Write(MessageType::Error, newlineMode ? "\nError: " + text + "!\n\n" : "Error: " + text + "!\n");
}

// Ends its line with a break whatever the newline mode. The inner block releases the lock before
// the exception is built and thrown.
void MessageManager::LogFatal(const std::string& text)
{
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        if (fatalsRecoverable)
            Write(MessageType::Normal, text + "\n");
        else
            Write(MessageType::Fatal, "PROGRAM ABORTING: " + text + "\n");
    }
    // Thrown in both modes; fatalsRecoverable changes only the wording and type of the logged
    // message.
    throw FatalError(text);
}

void MessageManager::SetFatalsRecoverable(bool on)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    fatalsRecoverable = on;
}

void MessageManager::Write(MessageType type, const std::string& text)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (writeFile) {
        const Rgb color = ColorOf(type);
        if (reopenPerMessage && !filePath.empty())
            file = OpenLogFile("at");
        if (file) {
            // Normal text inherits the page's outer font.
            if (type == MessageType::Normal) {
                WriteHtml(text);
            } else {
                WriteFontOpen(color.r, color.g, color.b);
                WriteHtml(text);
                WriteHtml("</FONT>");
            }
            // Closing flushes the message to the file at once; a file kept open may hold it in the
            // stream's buffer until later.
            if (reopenPerMessage) {
                std::fclose(file);
                file = nullptr;
            }
        }
    }
    // The record keeps its "\n" characters, which become <BR> only in the file.
    records.push_back(MessageRecord{type, text});
}

void MessageManager::SetNewlineMode(bool on)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    newlineMode = on;
}

bool MessageManager::GetNewlineMode() const
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return newlineMode;
}

// A snapshot: another thread may add or clear records before the caller uses the count.
unsigned MessageManager::GetRecordCount() const
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return static_cast<unsigned>(records.size());
}

MessageRecord MessageManager::GetRecord(unsigned index) const
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // at() throws std::out_of_range for an index past the end, for example after ClearRecords.
    return records.at(index);
}

void MessageManager::ClearRecords()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    records.clear();
}

// Channels are clamped to 0..255 and the fraction is dropped: 0.5 gives 127.5, then 127, written
// as 7F.
std::string MessageManager::FormatColor(float r, float g, float b)
{
    static const char HEX[] = "0123456789ABCDEF";
    std::string out = "#";
    for (float c : {r, g, b}) {
        float scaled = c * 255.0f;
        int v = scaled <= 0.0f ? 0 : (scaled >= 255.0f ? 255 : static_cast<int>(scaled));
        out += HEX[(v >> 4) & 0xF];
        out += HEX[v & 0xF];
    }
    return out;
}

// Writes the runs between line breaks and a <BR> for each break, so "a\n\nb" becomes "a<BR><BR>b";
// the second break has an empty run before it, which is skipped.
void MessageManager::WriteHtml(const std::string& text)
{
    if (!file)
        return;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            if (i > start)
                std::fwrite(text.data() + start, 1, i - start, file);
            std::fwrite("<BR>", 1, 4, file);
            start = i + 1;
        }
    }
    if (start < text.size())
        std::fwrite(text.data() + start, 1, text.size() - start, file);
}

void MessageManager::WriteFontOpen(float r, float g, float b)
{
    WriteHtml("<FONT color=\"" + FormatColor(r, g, b) + "\">");
}

std::FILE* MessageManager::OpenLogFile(const char* mode)
{
    std::FILE* opened = OpenFile(filePath, mode);
    if (opened == nullptr && !openFailureTold) {
        // errno is copied first because the output call may change it.
        const int cause = errno;
        // Never reset, so reopening for each message does not repeat the complaint every time.
        openFailureTold = true;
        std::fprintf(stderr, "%s: cannot open the log file \"%s\": %s\n", title.c_str(), filePath.c_str(),
                     std::strerror(cause));
    }
    return opened;
}

std::string MessageManager::CurrentTimeText()
{
    static const char* const DAYS[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t now = std::time(nullptr);
    // The range checks protect the two name tables from a bad index; on failure the text is empty
    // and the log line simply lacks its time.
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr || local.tm_wday < 0 || local.tm_wday > 6 || local.tm_mon < 0 ||
        local.tm_mon > 11)
        return std::string();
    // The fixed 24-character ctime form, without its newline; the names are
    // spelt out here because strftime's follow the process locale.
    char buffer[64] = {};
    // tm_year counts from 1900, so 100 prints as 2000.
    std::snprintf(buffer, sizeof buffer, "%s %s %2d %02d:%02d:%02d %d", DAYS[local.tm_wday], MONTHS[local.tm_mon],
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
    return buffer;
}

} // namespace KestrelEngine
