/*
 * Exercises the text layer over FileBinary in both directions: bytes into lines, words and
 * numbers, and text back into bytes. A byte order mark at the start decides the encoding when
 * reading, while the string type passed to ReadLine decides whether the result is UTF-16 or bytes
 * in the current code page. That code page is shared by the process, so the tests that set it hold
 * a guard. Most reading tests run on memory; the writing tests use real files and destroy the
 * writer before they look at the result.
 */
#include "engine/core/FileTextual.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/FileBinary.h"
#include "support/TempFolder.h"
#include "platform/win32/CodePage.h"

using namespace KestrelEngine;

namespace {

// Wraps bytes held in memory. The size is passed separately, so zero bytes inside UTF-16 text do
// not end the data. Ansi is what applies when no mark is found; a mark overrides it. The
// FileBinary is handed to the FileTextual and is not deleted here.
std::unique_ptr<FileTextual> Reader(const std::string& bytes)
{
    auto* file =
        new FileBinary(nullptr, "t.txt", false, false, true, static_cast<uint32_t>(bytes.size()), bytes.data());
    return std::make_unique<FileTextual>(nullptr, file, false, TextEncoding::Ansi);
}

std::vector<std::string> Lines(const std::string& bytes, bool strip = false, bool words = false)
{
    auto reader = Reader(bytes);
    std::vector<std::string> lines;
    std::string line;
    while (reader->ReadLine(line, strip, words))
        lines.push_back(line);
    return lines;
}

// Passing a u16string selects the wide ReadLine, which shows decoded characters before any
// narrowing to the code page.
std::u16string WideLine(const std::string& bytes)
{
    std::u16string line;
    Reader(bytes)->ReadLine(line, false, false);
    return line;
}

struct CodePageGuard {
    // Runs even when a failed ASSERT leaves the test early, so later tests do not inherit a
    // changed code page.
    ~CodePageGuard() { Platform::SetCurrentCodePage(1252); }
};

using Strings = std::vector<std::string>;

} // namespace

TEST(FileTextual, ByteOrderMarks)
{
    // The byte literals are split because a hex escape would otherwise swallow a following A or b
    // as another digit. The length 6 is explicit since the UTF-16 cases contain zeros. After FF
    // FE, the pair 16 04 is read low byte first and gives U+0416.
    struct Case {
        std::string bytes;
        TextEncoding encoding;
        std::u16string first;
    } cases[] = {
        {std::string("\xFF\xFE"
                     "A\0\x16\x04",
                     6),
         TextEncoding::Utf16LittleEndian, u"A\u0416"},
        {std::string("\xFE\xFF"
                     "\0A\x04\x16",
                     6),
         TextEncoding::Utf16BigEndian, u"A\u0416"},
        {"\xEF\xBB\xBF"
         "A\xD0\x96",
         TextEncoding::Utf8, u"A\u0416"},
        {"\xEF\xBB"
         "A",
         TextEncoding::Ansi, u"\u00EF\u00BBA"}, // no byte lost
        {"\xEF\xBB", TextEncoding::Ansi, u"\u00EF\u00BB"},
        {"x", TextEncoding::Ansi, u"x"},
        {"", TextEncoding::Ansi, u""},
    };
    for (const Case& c : cases) {
        auto reader = Reader(c.bytes);
        EXPECT_EQ(reader->GetEncoding(), c.encoding) << c.bytes;
        std::u16string line;
        EXPECT_TRUE(reader->ReadLine(line, false, false));
        EXPECT_EQ(line, c.first) << c.bytes;
        // The second read fails, so even empty input holds exactly one line, an empty one.
        EXPECT_FALSE(reader->ReadLine(line, false, false));
    }
    // The length is in two-byte units and includes the mark: 6 bytes give 3.
    EXPECT_EQ(Reader(std::string("\xFF\xFE"
                                 "a\0b\0",
                                 6))
                  ->GetLength(),
              3u);
}

TEST(FileTextual, LineEndings)
{
    EXPECT_EQ(Lines(""), Strings{""});
    // CR directly followed by LF is one line end; either of them alone is one too. An ending at
    // the very end of the data opens a last, empty line.
    EXPECT_EQ(Lines("a\r\nb"), (Strings{"a", "b"}));
    EXPECT_EQ(Lines("a\r\nb\r\n"), (Strings{"a", "b", ""}));
    EXPECT_EQ(Lines("a\rb\nc"), (Strings{"a", "b", "c"}));
    EXPECT_EQ(Lines("a\r\n\r\nb"), (Strings{"a", "", "b"}));
    EXPECT_EQ(Lines("a\n\r"), (Strings{"a", "", ""})); // LF then CR: two line ends
    // A line far longer than the 1024-byte buffer, crossing several refills.
    const std::string longLine(3000, 'q');
    EXPECT_EQ(Lines(longLine + "\r\n" + "end"), (Strings{longLine, "end"}));
}

TEST(FileTextual, CommentsAndWords)
{
    // Stripping cuts at the slashes and leaves the space before them.
    EXPECT_EQ(Lines("x = 1 // note\r\ny", true), (Strings{"x = 1 ", "y"}));
    EXPECT_EQ(Lines("x = 1 // note", false), (Strings{"x = 1 // note"}));

    // A word that begins with slashes drops the rest of its line, so "b c" on the first line
    // vanishes. Slashes inside a word cut only that word: "a//b" gives "a" and reading goes on
    // with "c". Quotes do not group words.
    auto reader = Reader("a //b c\r\nd a//b c \"two words\"\r\n  big_word 12 3.5 1 x");
    std::string word;
    Strings words;
    for (int i = 0; i < 6 && reader->ReadWord(word, false); ++i)
        words.push_back(word);
    EXPECT_EQ(words, (Strings{"a", "d", "a", "c", "\"two", "words\""}));
    // The true flag turns underscores into spaces.
    reader->ReadWord(word, true);
    EXPECT_EQ(word, "big word");
    EXPECT_EQ(reader->ReadInt(), 12);
    EXPECT_FLOAT_EQ(reader->ReadFloat(), 3.5f);
    EXPECT_TRUE(reader->ReadBool());
    // Text that is no number reads as 0, the same value as a missing word; HasRunOutOfWords tells
    // the two apart.
    EXPECT_EQ(reader->ReadInt(), 0); // "x"
    EXPECT_FALSE(reader->HasRunOutOfWords()) << "the last word was there";
    EXPECT_FALSE(reader->ReadWord(word, false));
    EXPECT_TRUE(reader->HasRunOutOfWords());
    EXPECT_EQ(reader->ReadInt(), 0);

    // Trailing blank lines and comments are not words.
    auto tail = Reader("7\r\n\r\n// end\r\n");
    EXPECT_EQ(tail->ReadInt(), 7);
    // The flag is set by a read that finds no word, not by reaching the last one, although only
    // blank lines and a comment remain.
    EXPECT_FALSE(tail->HasRunOutOfWords());
    EXPECT_EQ(tail->ReadInt(), 0);
    EXPECT_TRUE(tail->HasRunOutOfWords());
}

TEST(FileTextual, Utf8Decoding)
{
    const std::string mark = "\xEF\xBB\xBF";
    EXPECT_EQ(WideLine(mark + "\xE2\x82\xAC"), u"\u20AC");
    EXPECT_EQ(WideLine(mark + "\xC3\xA9"), u"\u00E9");
    // Four-byte sequences are not decoded; each of the four bytes becomes its own U+FFFD.
    EXPECT_EQ(WideLine(mark + "\xF0\x9F\x98\x80"), u"\uFFFD\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(WideLine(mark + "a\x80"
                              "b"),
              u"a\uFFFDb"); // stray continuation
    EXPECT_EQ(WideLine(mark + "\xFF"), u"\uFFFD");
    EXPECT_EQ(WideLine(mark + "a\xE2\x82"), u"a"); // cut short: the end comes first
}

TEST(FileTextual, CodePageConversions)
{
    CodePageGuard guard;
    ASSERT_TRUE(Platform::SetCurrentCodePage(1251));
    EXPECT_EQ(WideLine("\xCC\xE8\xF0"), u"\u041C\u0438\u0440");
    // Narrowing goes the other way: U+041C becomes CC, and a character that the code page lacks
    // becomes a question mark.
    auto reader = Reader(std::string("\xFF\xFE"
                                     "\x1C\x04"
                                     "\xE9\0"
                                     "z\0",
                                     8));
    std::string narrow;
    reader->ReadLine(narrow, false, false);
    EXPECT_EQ(narrow, "\xCC?z"); // no e acute in 1251
}

TEST(FileTextual, ReadAllJoinsLines)
{
    std::u16string all;
    // Lines are joined with CR LF whatever ended them in the source, and nothing follows the last
    // one.
    Reader("one\ntwo // c\r\nthree")->ReadAll(all, true);
    EXPECT_EQ(all, u"one\r\ntwo \r\nthree");
    // The string still holds the earlier text, so this also shows that ReadAll replaces its
    // contents. Without stripping, slashes inside markup survive.
    Reader("<a>//</a>")->ReadAll(all, false);
    EXPECT_EQ(all, u"<a>//</a>");
}

TEST(FileTextual, WritingEachEncoding)
{
    CodePageGuard guard;
    ASSERT_TRUE(Platform::SetCurrentCodePage(1252));
    TempFolder dir;
    struct Case {
        TextEncoding encoding;
        std::string want;
    } cases[] = {
        {TextEncoding::Ansi, "\xE9"
                             "a\r\n"},
        {TextEncoding::Utf8, "\xEF\xBB\xBF\xC3\xA9"
                             "a\r\n"},
        {TextEncoding::Utf16LittleEndian, std::string("\xFF\xFE\xE9\0a\0\r\0\n\0", 10)},
        {TextEncoding::Utf16BigEndian, std::string("\xFE\xFF\0\xE9\0a\0\r\0\n", 10)},
    };
    for (const Case& c : cases) {
        {
            FileTextual out(nullptr, new FileBinary(nullptr, dir.Win("w.txt"), true, false), true, c.encoding);
            // Writing stops at the first zero, so only E9 and "a" are output although the string
            // has 10 bytes. E9 is U+00E9 in code page 1252, which becomes C3 A9 in UTF-8 and E9 00
            // in little-endian UTF-16.
            out.Write(std::string("\xE9"
                                  "a\0ignored",
                                  10));
            out.WriteNewLine();
        }
        EXPECT_EQ(dir.ReadFile("w.txt"), c.want) << static_cast<int>(c.encoding);
    }

    // More than one buffer's worth, read back through the reader.
    {
        FileTextual out(nullptr, new FileBinary(nullptr, dir.Win("big.txt"), true, false), true,
                        TextEncoding::Utf16LittleEndian);
        // The lines come to 3890 characters plus 1000 for line ends, which makes 9780 bytes after
        // the mark.
        for (int i = 0; i < 500; ++i) {
            out.Write("line " + std::to_string(i));
            out.WriteNewLine();
        }
    }
    FileTextual in(nullptr, new FileBinary(nullptr, dir.Win("big.txt"), false, false), false, TextEncoding::Ansi);
    EXPECT_EQ(in.GetEncoding(), TextEncoding::Utf16LittleEndian);
    std::string line;
    int count = 0;
    // The file ends with a line end, so the last line read is empty and stops the loop before it
    // can be counted.
    while (in.ReadLine(line, false, false) && !line.empty()) {
        EXPECT_EQ(line, "line " + std::to_string(count));
        ++count;
    }
    EXPECT_EQ(count, 500);
}
