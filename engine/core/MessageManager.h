// The engine's log: every message goes to a one-line HTML file and into the
// record list the console reads once per frame. Safe to call from the
// loading thread and the main thread at once.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace KestrelEngine {

enum class MessageType : int {
    Normal = 0,
    Highlight = 1,
    Warning = 2,
    Error = 3,
    Fatal = 4,
};

struct MessageRecord {
    MessageType type;
    std::string text; // exactly as passed to Write
};

// The text, then the cause the platform gave for its last failure, if any,
// in brackets (SDL's error text, the system's error text).
std::string WithPlatformCause(const std::string& text);

class MessageManager {
public:
    MessageManager(const std::string& title, bool writeFile, bool reopenPerMessage, const std::string& folder,
                   const std::string& fileName);
    virtual ~MessageManager();

    MessageManager(const MessageManager&) = delete;
    MessageManager& operator=(const MessageManager&) = delete;

    void LogMessage(const std::string& text);
    void LogHighlight(const std::string& text);
    void LogWarning(const std::string& text);
    void LogError(const std::string& text);
    [[noreturn]] void LogFatal(const std::string& text);
    // While on, a fatal error is logged as a plain line: the caller catches it
    // and carries on, so the log must not read as a crash.
    void SetFatalsRecoverable(bool on);
    void Write(MessageType type, const std::string& text);

    void SetNewlineMode(bool on);
    bool GetNewlineMode() const;

    unsigned GetRecordCount() const;
    // Returned by value: the loading thread may append while the caller reads.
    MessageRecord GetRecord(unsigned index) const;
    void ClearRecords();

    const std::string& GetFilePath() const { return filePath; }

    static std::string FormatColor(float r, float g, float b);

private:
    void WriteHtml(const std::string& text);
    void WriteFontOpen(float r, float g, float b);
    static std::string CurrentTimeText();
    // Opens the file in the mode; a failure is told once on standard error,
    // since the log itself cannot carry it.
    std::FILE* OpenLogFile(const char* mode);

    std::string title;
    bool newlineMode;
    bool writeFile;
    bool reopenPerMessage;
    std::string filePath;
    std::FILE* file;
    bool openFailureTold = false;
    bool fatalsRecoverable = false;
    std::vector<MessageRecord> records;
    mutable std::recursive_mutex mutex;
};

} // namespace KestrelEngine
