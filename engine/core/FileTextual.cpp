/*
 * Reads and writes text in four encodings over a byte file, through one buffer. Words and lines
 * are both cut by ReadItem, which takes units from ReadByte or ReadWideChar; output gathers in
 * WriteByte and leaves through Flush, the last of it in the destructor. The unit that ends an item
 * is pushed back, and the next ReadItem skips it as the separator. In both directions bufferIndex
 * is the last byte used, -1 when there is none. endOfFile is set by trying to read past the last
 * byte, not by reading it.
 */
#include "engine/core/FileTextual.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringPlatform.h"
#include "engine/core/StringUtils.h"

namespace KestrelEngine {

namespace {

constexpr char16_t CR = 13;
constexpr char16_t LF = 10;

bool IsUnitSpace(char16_t u, bool wide)
{
    // Without the range test the cast would turn a unit such as 0x2020 into 0x20, a space.
    return wide ? IsWideSpaceUnit(u) : (u < 0x100 && IsSpaceByte(static_cast<unsigned char>(u)));
}

// Blanks in front of the comment stay: "a = 1 // x" leaves "a = 1 ".
void CutAtComment(std::u16string& text)
{
    const size_t at = text.find(u"//");
    if (at != std::u16string::npos)
        text.resize(at);
}

} // namespace

// The encoding passed in counts for writing only. A file being read is judged by its first bytes
// and taken as Ansi when they are no mark.
FileTextual::FileTextual(MessageManager* log, FileBinary* fileIn, bool write, TextEncoding encodingIn)
    : log(log), writeFlag(write), encoding(encodingIn), file(fileIn)
{
    if (writeFlag) {
        switch (encoding) {
        case TextEncoding::Utf16BigEndian:
        case TextEncoding::Utf16LittleEndian: WriteChar(0xFEFF); break;
        case TextEncoding::Utf8:
            WriteByte(0xEF);
            WriteByte(0xBB);
            WriteByte(0xBF);
            break;
        case TextEncoding::Ansi:
        default: break;
        }
        return;
    }

    const uint8_t b0 = ReadByte();
    const uint8_t b1 = ReadByte();
    if (!endOfFile && b0 == 0xFF && b1 == 0xFE) {
        encoding = TextEncoding::Utf16LittleEndian;
    } else if (!endOfFile && b0 == 0xFE && b1 == 0xFF) {
        // The third byte is read only after the first two match. If it differs, as in EF BB 41,
        // the branch below rewinds and all three are read again as text.
        encoding = TextEncoding::Utf16BigEndian;
    } else if (!endOfFile && b0 == 0xEF && b1 == 0xBB && ReadByte() == 0xBF && !endOfFile) {
        encoding = TextEncoding::Utf8;
    } else {
        encoding = TextEncoding::Ansi;
        // Also clears the endOfFile that a file of fewer than two bytes has set by now, so its
        // text can still be read.
        Rewind();
    }
}

FileTextual::~FileTextual()
{
    if (writeFlag) {
        try {
            Flush();
        } catch (const Error& error) {
            // A destructor must not throw; the failure still reaches the log.
            if (log)
                log->LogError(error.GetText());
        }
    }
}

// Counted from the file size, mark included: units for UTF-16, bytes otherwise. For UTF-8 that is
// an upper bound on the units.
uint32_t FileTextual::GetLength() const
{
    const uint32_t size = file ? file->GetSize() : 0;
    if (encoding == TextEncoding::Utf16BigEndian || encoding == TextEncoding::Utf16LittleEndian)
        return size / 2;
    return size;
}

void FileTextual::Rewind()
{
    file->Seek(0, 0);
    // Makes the next ReadByte fill the buffer again instead of going on with the old bytes.
    bufferIndex = -1;
    bufferFill = 0;
    pushedBack = false;
    atStart = true;
    endOfFile = false;
}

uint8_t FileTextual::ReadByte()
{
    if (pushedBack) {
        pushedBack = false;
        return static_cast<uint8_t>(pushedUnit & 0xFF);
    }
    // Refills before the first byte and after a full buffer has been used up. A buffer that was
    // only partly filled is not refilled; running past bufferFill counts as the end.
    if (bufferIndex == -1 || bufferIndex + 1 == BUFFER_SIZE) {
        uint32_t count = 0;
        file->Read(buffer, BUFFER_SIZE, &count);
        if (count == 0) {
            endOfFile = true;
            return 0;
        }
        bufferFill = static_cast<int32_t>(count);
        bufferIndex = 0;
        return buffer[0];
    }
    ++bufferIndex;
    if (bufferIndex >= bufferFill) {
        bufferIndex = bufferFill - 1; // stay at the end for later calls
        endOfFile = true;
        return 0;
    }
    return buffer[bufferIndex];
}

char16_t FileTextual::ReadWideChar()
{
    // Tested before any byte is read, so that the ReadByte calls below cannot take the pushed-back
    // unit for a byte.
    if (pushedBack) {
        pushedBack = false;
        return pushedUnit;
    }
    if (encoding == TextEncoding::Utf8) {
        const uint8_t lead = ReadByte();
        int ones = 0;
        // The leading one bits of the first byte give the length of the sequence: 0x41 has none
        // and stands for itself, 0xC3 has two, 0xE2 three.
        while (ones < 8 && (lead & (0x80 >> ones)))
            ++ones;
        if (ones == 0)
            return lead;
        if (ones == 2) {
            const uint8_t c1 = ReadByte();
            return static_cast<char16_t>(((lead & 0x1F) << 6) | (c1 & 0x3F));
        }
        if (ones == 3) {
            const uint8_t c1 = ReadByte();
            const uint8_t c2 = ReadByte();
            // E2 82 AC gives 0x2000, 0x80 and 0x2C, together 0x20AC.
            return static_cast<char16_t>(((lead & 0x0F) << 12) | ((c1 & 0x3F) << 6) | (c2 & 0x3F));
        }
        // One byte is used up for each U+FFFD, be it a stray continuation byte or a lead with four
        // or more ones.
        return 0xFFFD;
    }
    const uint8_t first = ReadByte();
    const uint8_t second = ReadByte();
    if (encoding == TextEncoding::Utf16BigEndian)
        return static_cast<char16_t>((first << 8) | second);
    return static_cast<char16_t>((second << 8) | first);
}

uint16_t FileTextual::NextUnit(bool wide)
{
    return wide ? ReadWideChar() : ReadByte();
}

// Cuts the next line, or in word mode the next word, and returns false only if the end was reached
// before the call. An empty result with true is a blank line or, in word mode, two separators in a
// row.
bool FileTextual::ReadItem(std::u16string& result, bool wide, bool stripComments, bool wordMode)
{
    result.clear();
    if (endOfFile)
        return false;
    char16_t ch = NextUnit(wide);
    // The first item has no separator in front of it, so its first unit is already content.
    if (atStart) {
        atStart = false;
    } else if (wordMode) {
        if (IsUnitSpace(ch, wide))
            ch = NextUnit(wide);
    } else {
        // Takes CR LF, a lone CR or a lone LF as one line break. In "a", CR LF, CR LF, "b" the
        // second call stops at the second CR and yields the blank line.
        if (ch == CR)
            ch = NextUnit(wide);
        if (ch == LF)
            ch = NextUnit(wide);
    }
    bool wordFlag = wordMode;
    // A unit cut short by the end of the file sets endOfFile while it is read and is dropped here.
    while (ch != CR && ch != LF && !endOfFile && !(wordFlag && IsUnitSpace(ch, wide))) {
        result += ch;
        if (stripComments && wordFlag && result == u"//")
            wordFlag = false; // a comment word swallows the rest of its line
        ch = NextUnit(wide);
    }
    pushedBack = true;
    pushedUnit = ch;
    if (stripComments)
        CutAtComment(result);
    return true;
}

bool FileTextual::ReadLine(std::string& result, bool stripComments, bool wordMode)
{
    result.clear();
    if (endOfFile || writeFlag)
        return false;
    std::u16string units;
    if (encoding == TextEncoding::Ansi) {
        ReadItem(units, false, stripComments, wordMode);
        result.reserve(units.size());
        // In an Ansi file each unit holds one byte, so the cast gives back the bytes as they were.
        for (char16_t u : units)
            result += static_cast<char>(u);
    } else {
        ReadItem(units, true, stripComments, wordMode);
        WideToAnsi(units, result, replacement);
    }
    return true;
}

bool FileTextual::ReadLine(std::u16string& result, bool stripComments, bool wordMode)
{
    result.clear();
    if (endOfFile || writeFlag)
        return false;
    if (encoding == TextEncoding::Ansi) {
        std::u16string units;
        ReadItem(units, false, stripComments, wordMode);
        std::string bytes;
        bytes.reserve(units.size());
        for (char16_t u : units)
            bytes += static_cast<char>(u);
        AnsiToWide(bytes, result);
    } else {
        ReadItem(result, true, stripComments, wordMode);
    }
    return true;
}

bool FileTextual::ReadWord(std::string& result, bool underscoresToSpaces)
{
    result.clear();
    // Empty items come from repeated separators, blank lines and comments, and are passed over
    // until a word or the end comes.
    while (result.empty()) {
        if (!ReadLine(result, true, true)) {
            // Differs from endOfFile, which is already set once a last word runs right up to the
            // end.
            ranOutOfWords = true;
            return false;
        }
    }
    // Done after the cut, so one word can carry spaces: "Red_Fox" gives "Red Fox".
    if (underscoresToSpaces)
        ReplaceAll(result, "_", " ");
    return true;
}

int32_t FileTextual::ReadInt()
{
    std::string word;
    // The result is not checked: with no word left, an empty string is converted and ranOutOfWords
    // tells of it.
    ReadWord(word, false);
    return StringToInt(word, 10);
}

float FileTextual::ReadFloat()
{
    std::string word;
    ReadWord(word, false);
    return StringToFloat(word);
}

bool FileTextual::ReadBool()
{
    // Any number but 0 is true, 2 and -1 included.
    return ReadInt() != 0;
}

// Goes on from the current position and joins the lines with CR LF, whatever breaks the file has.
// A break at the very end is kept, since an empty last line follows it: "a", LF gives "a", CR LF.
void FileTextual::ReadAll(std::u16string& result, bool stripComments)
{
    result.clear();
    result.reserve(static_cast<size_t>(GetLength()) + 2);
    bool first = true;
    std::u16string line;
    while (!endOfFile) {
        if (!ReadLine(line, stripComments, false))
            break;
        // A flag and not a test for an empty result, because a blank first line must still get its
        // break.
        if (!first)
            result += u"\r\n";
        result += line;
        first = false;
    }
}

void FileTextual::Write(const std::string& text)
{
    if (!writeFlag)
        return;
    if (encoding == TextEncoding::Ansi) {
        for (char c : text) {
            // A zero byte ends the text, even if the string goes on after it.
            if (c == 0)
                break;
            WriteByte(static_cast<uint8_t>(c));
        }
        return;
    }
    std::u16string wide;
    AnsiToWide(text, wide);
    for (char16_t u : wide)
        WriteChar(u);
}

void FileTextual::WriteNewLine()
{
    if (!writeFlag)
        return;
    // WriteChar writes nothing for Ansi, so the two bytes go out directly.
    if (encoding == TextEncoding::Ansi) {
        WriteByte(13);
        WriteByte(10);
    } else {
        WriteChar(13);
        WriteChar(10);
    }
}

void FileTextual::WriteByte(uint8_t b)
{
    // Makes room first, so a full buffer is written only when one more byte comes.
    if (bufferIndex + 1 >= BUFFER_SIZE)
        Flush();
    ++bufferIndex;
    buffer[bufferIndex] = b;
}

void FileTextual::WriteChar(char16_t u)
{
    switch (encoding) {
    case TextEncoding::Utf16BigEndian:
        WriteByte(static_cast<uint8_t>(u >> 8));
        WriteByte(static_cast<uint8_t>(u & 0xFF));
        break;
    case TextEncoding::Utf16LittleEndian:
        WriteByte(static_cast<uint8_t>(u & 0xFF));
        WriteByte(static_cast<uint8_t>(u >> 8));
        break;
    case TextEncoding::Utf8:
        // One byte below 0x80, two below 0x800, three from there on: 0xE9 becomes C3 A9 and 0x20AC
        // becomes E2 82 AC, the forms ReadWideChar puts together again.
        if (u < 0x80) {
            WriteByte(static_cast<uint8_t>(u));
        } else if (u < 0x800) {
            WriteByte(static_cast<uint8_t>(0xC0 | (u >> 6)));
            WriteByte(static_cast<uint8_t>(0x80 | (u & 0x3F)));
        } else {
            WriteByte(static_cast<uint8_t>(0xE0 | (u >> 12)));
            WriteByte(static_cast<uint8_t>(0x80 | ((u >> 6) & 0x3F)));
            WriteByte(static_cast<uint8_t>(0x80 | (u & 0x3F)));
        }
        break;
    case TextEncoding::Ansi:
    default:
        // Only reached for the mark, which an Ansi file does not have.
        break;
    }
}

void FileTextual::Flush()
{
    if (bufferIndex >= 0) {
        const uint32_t n = static_cast<uint32_t>(bufferIndex + 1);
        // Emptied before the write: if that throws, the flush in the destructor does not send the
        // same bytes again.
        bufferIndex = -1;
        file->Write(buffer, n);
    }
}

void FileTextual::AnsiToWide(const std::string& text, std::u16string& result)
{
    result.clear();
    NarrowToWideUnits(text, result, false, 0);
}

void FileTextual::WideToAnsi(const std::u16string& text, std::string& result, char replacementChar)
{
    result.clear();
    WideToNarrowBytes(text, result, true, replacementChar);
}

} // namespace KestrelEngine
