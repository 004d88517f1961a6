// The text-file writer: marks and line ends per encoding, UTF-8 beyond the
// basic plane, and a round trip through the engine's text-file reader.
#include "content/forge/TextFileWriter.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "engine/core/MessageManager.h"
#include "support/TempFolder.h"

using namespace KestrelEngine;

// Compares encoded text with exact bytes, then sends it through FileManager and FileTextual to
// show that the engine reads back what was written. The Unicode encodings start with a mark while
// Ansi has none, and CR LF stands between lines but not after the last. A section is written as
// its key in brackets followed by its text.
TEST(TextFileWriter, MarksAndLineEnds)
{
    using Bytes = std::vector<uint8_t>;
    EXPECT_EQ(Forge::EncodeTextLines({u"A", u"\u0411"}, TextEncoding::Utf16LittleEndian),
              (Bytes{0xFF, 0xFE, 'A', 0, '\r', 0, '\n', 0, 0x11, 0x04}));
    EXPECT_EQ(Forge::EncodeTextLines({u"A", u"\u0411"}, TextEncoding::Utf16BigEndian),
              (Bytes{0xFE, 0xFF, 0, 'A', 0, '\r', 0, '\n', 0x04, 0x11}));
    EXPECT_EQ(Forge::EncodeTextLines({u"A", u"\u0411"}, TextEncoding::Utf8),
              (Bytes{0xEF, 0xBB, 0xBF, 'A', '\r', '\n', 0xD0, 0x91}));
    EXPECT_EQ(Forge::EncodeTextLines({u"A", u"b"}, TextEncoding::Ansi), (Bytes{'A', '\r', '\n', 'b'}));
    EXPECT_EQ(Forge::BuildTextFile({{"K", u"v"}}, TextEncoding::Ansi), (Bytes{'[', 'K', ']', '\r', '\n', 'v'}));
}

TEST(TextFileWriter, Utf8BothWays)
{
    // One character for each UTF-8 length, from one byte to four; the last is a surrogate pair in
    // UTF-16.
    const std::u16string text = u"a\u00e9\u20ac\U0001F600";
    const std::string bytes = Forge::Utf16ToUtf8(text);
    EXPECT_EQ(bytes, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(Forge::Utf8ToUtf16(bytes), text);
    // The x ends the hex escape, so a high surrogate stands without its partner. It becomes U+FFFD
    // and the x after it survives.
    EXPECT_EQ(Forge::Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx") << "lone surrogate";
    EXPECT_EQ(Forge::Utf8ToUtf16("\xC3"), u"\uFFFD") << "cut sequence";
}

TEST(TextFileWriter, RoundTripThroughTheReader)
{
    TempFolder dir;
    MessageManager log("T", false, false, "", "");
    FileManager files(&log, dir.Win(), "");
    for (TextEncoding encoding : {TextEncoding::Utf16LittleEndian, TextEncoding::Utf8}) {
        // Both passes write the same name; the reader of the first is destroyed at the end of its
        // pass, before the file is replaced.
        dir.WriteFile("t.ini",
                      Forge::BuildTextFile({{"ONE", u"\u041e\u0434\u0438\u043d"}, {"TWO", u" two "}}, encoding));
        std::unique_ptr<FileTextual> file(files.OpenTextual("t.ini", false));
        // The encoding was not passed to OpenTextual, so the reader has to find it in the file.
        EXPECT_EQ(file->GetEncoding(), encoding);
        std::u16string line;
        std::vector<std::u16string> lines;
        while (file->ReadLine(line, false, false))
            lines.push_back(line);
        // The spaces around "two" must survive, so a reader that trims would fail here.
        EXPECT_EQ(lines, (std::vector<std::u16string>{u"[ONE]", u"\u041e\u0434\u0438\u043d", u"[TWO]", u" two "}));
    }
}
