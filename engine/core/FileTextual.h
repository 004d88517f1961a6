// A text file over a FileBinary: the encoding from the byte-order mark, lines,
// words and numbers with "//" comments removed on request; writing with the
// chosen encoding's mark and CR LF line ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/TextEncoding.h"

namespace KestrelEngine {

class FileBinary;
class MessageManager;

class FileTextual {
public:
    static constexpr int BUFFER_SIZE = 1024;

    // Takes over the file.
    FileTextual(MessageManager* log, FileBinary* file, bool write, TextEncoding encoding);
    virtual ~FileTextual();

    FileTextual(const FileTextual&) = delete;
    FileTextual& operator=(const FileTextual&) = delete;

    uint32_t GetLength() const;
    TextEncoding GetEncoding() const { return encoding; }
    bool IsEndOfFile() const { return endOfFile; }
    // True once a word was asked for past the last one: a list read by the
    // count at its head stops here instead of reading empty entries.
    bool HasRunOutOfWords() const { return ranOutOfWords; }

    bool ReadLine(std::string& result, bool stripComments, bool wordMode);
    bool ReadLine(std::u16string& result, bool stripComments, bool wordMode);
    bool ReadWord(std::string& result, bool underscoresToSpaces);
    int32_t ReadInt();
    float ReadFloat();
    bool ReadBool();
    void ReadAll(std::u16string& result, bool stripComments);

    void Write(const std::string& text);
    void WriteNewLine();

private:
    uint8_t ReadByte();
    char16_t ReadWideChar();
    uint16_t NextUnit(bool wide);
    bool ReadItem(std::u16string& result, bool wide, bool stripComments, bool wordMode);
    void Rewind();
    void WriteByte(uint8_t b);
    void WriteChar(char16_t u);
    void Flush();

    static void AnsiToWide(const std::string& text, std::u16string& result);
    static void WideToAnsi(const std::u16string& text, std::string& result, char replacement);

    MessageManager* log;
    bool writeFlag;
    TextEncoding encoding;
    std::unique_ptr<FileBinary> file;
    bool endOfFile = false;
    bool ranOutOfWords = false;
    uint8_t buffer[BUFFER_SIZE] = {};
    int32_t bufferIndex = -1;
    int32_t bufferFill = 0;
    char replacement = '?';
    bool atStart = true;
    bool pushedBack = false;
    char16_t pushedUnit = 0;
};

} // namespace KestrelEngine
