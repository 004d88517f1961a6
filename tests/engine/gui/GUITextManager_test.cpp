// Localised texts: the key-line rules, every encoding a text file may have,
// case-free keys, the index suffix and a missing file.
#include "engine/gui/GUITextManager.h"

#include <gtest/gtest.h>

#include "content/forge/TextFileWriter.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "support/TempFolder.h"

using namespace KestrelEngine;

namespace {

// Text files are written into a temporary data folder, loaded by a GUITextManager through a
// FileManager, and read back by key. The fixture holds the folder, the log and the file manager,
// while the tests make their own text managers over them, so no loaded text passes from one test
// to the next. A file has to be written before LoadTextFile is called on it. Lookups that find
// nothing give the text UNKNOWN, which the tests use to show that a key was not stored.
class GuiTexts : public ::testing::Test {
protected:
    void SetUp() override { files = std::make_unique<FileManager>(&log, dir.Win(), ""); }

    void Write(const std::string& name, const std::vector<std::u16string>& lines,
               TextEncoding encoding = TextEncoding::Utf16LittleEndian)
    {
        // The file lands under data/, but LoadTextFile is given the name without that folder:
        // data/rules.ini is loaded as rules.ini.
        dir.WriteFile("data/" + name, Forge::EncodeTextLines(lines, encoding));
    }

    TempFolder dir;
    MessageManager log{"Texts", false, false, "", ""};
    // Declared after the log and the folder, so it is destroyed before them and the log pointer it
    // was given stays valid for its whole life.
    std::unique_ptr<FileManager> files;
};

TEST_F(GuiTexts, EveryEncodingGivesTheSameTexts)
{
    const std::pair<TextEncoding, const char*> encodings[] = {
        {TextEncoding::Utf16LittleEndian, "le"},
        {TextEncoding::Utf16BigEndian, "be"},
        {TextEncoding::Utf8, "u8"},
        {TextEncoding::Ansi, "cp"},
    };
    for (const auto& [encoding, name] : encodings) {
        SCOPED_TRACE(name);
        // A new manager for every encoding, so that a text left from the previous file cannot
        // satisfy the lookups below.
        GUITextManager manager(&log, files.get());
        // Cyrillic does not survive the western code page, so the code-page
        // file keeps to Latin-1.
        const std::u16string second =
            encoding == TextEncoding::Ansi ? u"Caf\u00e9" : u"\u041f\u0440\u0438\u0432\u0435\u0442";
        // The empty line after the first key is skipped, so GAME_TITLE gets "Title here" and not
        // an empty text.
        Write(std::string(name) + ".ini", {u"[GAME_TITLE]", u"", u"Title here", u"[second]", second}, encoding);
        manager.LoadTextFile(std::string(name) + ".ini");
        EXPECT_EQ(manager.GetText("GAME_TITLE"), u"Title here");
        EXPECT_EQ(manager.GetText("SECOND"), second);
    }
}

TEST_F(GuiTexts, KeyLineRules)
{
    GUITextManager manager(&log, files.get());
    Write("rules.ini", {
                           u"  [Spaced Key ]  ", // leading and trailing blanks around the brackets
                           u"  text keeps its blanks  ",
                           u"[CUT]",
                           u"before // after",
                           u"// a comment line only",
                           u"[COMMENT_THEN_TEXT]",
                           u"// nothing here",
                           u"after comment",
                           u"not a key ] [",
                           u"[", // one character is no key line
                           u"[DUP]",
                           u"first",
                           u"[DUP]",
                           u"second",
                           u"[LAST]",
                           u"",
                           u"",
                       });
    manager.LoadTextFile("rules.ini");
    // Blanks outside the brackets are dropped but the one before the closing bracket belongs to
    // the key, so the lookup needs it too and fails without it on the next line.
    EXPECT_EQ(manager.GetText("SPACED KEY "), u"  text keeps its blanks  ");
    EXPECT_EQ(manager.GetText("SPACED KEY"), u"UNKNOWN");
    EXPECT_EQ(manager.GetText("CUT"), u"before ");
    EXPECT_EQ(manager.GetText("COMMENT_THEN_TEXT"), u"after comment");
    EXPECT_EQ(manager.GetText("DUP"), u"second");
    EXPECT_EQ(manager.GetText("LAST"), u"UNKNOWN");
    // The four are "SPACED KEY ", CUT, COMMENT_THEN_TEXT and DUP. The second DUP replaces the
    // first, and LAST adds nothing because only empty lines follow it.
    EXPECT_EQ(manager.GetTextCount(), 4u);
}

TEST_F(GuiTexts, KeysAreCaseFreeAndIndexSuffixed)
{
    GUITextManager manager(&log, files.get());
    dir.WriteFile(
        "data/ui/texts/en/help.ini",
        Forge::BuildTextFile({{"help_text_0", u"page zero"}, {"Help_Text_2", u"page two"}, {"HELP_TEXT_", u"no page"}},
                             TextEncoding::Utf8));
    // Backslashes in the name find the file that was written with forward slashes.
    manager.LoadTextFile("ui\\texts\\en\\help.ini");
    // The index is appended to the key as a number: HELP_TEXT_ with 0 looks up HELP_TEXT_0. With
    // -1, or no index, the key is used as it stands.
    EXPECT_EQ(manager.GetText("HELP_TEXT_", 0), u"page zero");
    EXPECT_EQ(manager.GetText("help_text_", 2), u"page two");
    EXPECT_EQ(manager.GetText("Help_Text_"), u"no page");
    EXPECT_EQ(manager.GetText("HELP_TEXT_", -1), u"no page");
    EXPECT_EQ(manager.GetText("HELP_TEXT_", 1), u"UNKNOWN");
    manager.SetText("help_text_1", u"set");
    EXPECT_EQ(manager.GetText("HELP_TEXT_", 1), u"set");

    // The caller's-string form replaces whatever the string held.
    std::u16string out = u"a longer text from an earlier lookup";
    manager.GetText(out, "help_text_", 2);
    EXPECT_EQ(out, u"page two");
    manager.GetText(out, "help_text_");
    EXPECT_EQ(out, u"no page");
    manager.GetText(out, "HELP");
    EXPECT_EQ(out, u"UNKNOWN");
}

TEST_F(GuiTexts, MissingFileIsLoggedAndKeepsWhatWasRead)
{
    GUITextManager manager(&log, files.get());
    Write("a.ini", {u"[A]", u"alpha"});
    manager.LoadTextFile("a.ini");
    // The count is also the index of the next record, so the error logged by the failed load is
    // read back at this position.
    const unsigned before = log.GetRecordCount();
    manager.LoadTextFile("missing.ini");
    ASSERT_EQ(log.GetRecordCount(), before + 1);
    EXPECT_EQ(log.GetRecord(before).type, MessageType::Error);
    EXPECT_NE(log.GetRecord(before).text.find("Error: "), std::string::npos);
    EXPECT_EQ(manager.GetText("A"), u"alpha");
}

} // namespace
