// Reading XML text into a tree: the dialect's leniency, its numbered format
// errors with their lines, and reading files through the file manager.
#include "tools/XMLParser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "support/TempFolder.h"
#include "tools/XMLNode.h"

using namespace GameTools;
using KestrelEngine::FileError;

namespace {

// Parses into a given root and returns the error text ("" when none).
std::string ParseInto(XMLNode& root, const std::string& text)
{
    // ParseText takes its root pointer by reference, so it needs a named variable. A non-null root
    // is kept as the container and the parsed elements become its children.
    XMLNode* given = &root;
    try {
        XMLParser::ParseText(given, KestrelEngine::ToWide(text));
    } catch (const FileError& error) {
        return error.GetText();
    }
    return "";
}

// Parses with a null root, where the reader has to build the root itself. The pointer must still
// be null after an error, so nothing is left for the caller to free.
std::string ErrorWithoutRoot(const std::string& text)
{
    XMLNode* root = nullptr;
    try {
        XMLParser::ParseText(root, KestrelEngine::ToWide(text));
    } catch (const FileError& error) {
        EXPECT_EQ(root, nullptr) << "the reader frees the tree it built itself";
        return error.GetText();
    }
    // On success the tree belongs to the caller.
    delete root;
    return "";
}

TEST(XMLParserTest, SelfClosingElementWithBothQuotes)
{
    // The root lives on the stack, and its destructor frees the children that parsing hangs on it.
    XMLNode root;
    ASSERT_EQ(ParseInto(root, "<a b=\"one\" c='two words' />"), "");
    ASSERT_EQ(root.GetChildren().size(), 1u);
    XMLNode* a = root.GetChildren()[0];
    EXPECT_EQ(a->GetName(), "a");
    EXPECT_EQ(a->GetParent(), &root);
    EXPECT_EQ(a->GetAttribute("b")->AsString(), "one");
    EXPECT_EQ(a->GetAttribute("c")->AsString(), "two words");
    EXPECT_TRUE(a->GetChildren().empty());
}

TEST(XMLParserTest, TextCommentsAndProcessingInstructions)
{
    XMLNode root;
    // The first item holds a '>' inside quotes and double quotes inside single ones. Both must
    // stay part of the value instead of ending the tag or the attribute.
    ASSERT_EQ(ParseInto(root, "<?xml version=\"1.0\"?>\r\n<!-- a note -->\r\n"
                              "<list>\r\n  <item v=\"1>2\" w='say \"hi\"'/>\r\n"
                              "  <item> word </item>\r\n</list>\r\n"),
              "");
    ASSERT_EQ(root.GetChildren().size(), 1u) << "instruction and comment skipped";
    XMLNode* list = root.GetChildren()[0];
    EXPECT_EQ(list->GetName(), "list");
    EXPECT_TRUE(list->GetValue().GetWide().empty()) << "only white space and line breaks around its children";
    ASSERT_EQ(list->GetChildren().size(), 2u);
    EXPECT_EQ(list->GetChildren()[0]->GetAttribute("v")->AsString(), "1>2");
    EXPECT_EQ(list->GetChildren()[0]->GetAttribute("w")->AsString(), "say \"hi\"");
    EXPECT_EQ(list->GetChildren()[1]->GetValue().AsString(), " word ") << "kept with its spaces";
    EXPECT_TRUE(root.GetValue().GetWide().empty());

    XMLNode other;
    ASSERT_EQ(ParseInto(other, "<!--tight--><a />"), "");
    ASSERT_EQ(other.GetChildren().size(), 1u);
    EXPECT_EQ(other.GetChildren()[0]->GetName(), "!--tight--") << "no white space after !--: an element";
    // The element is never closed, so the <a /> that follows is nested in it instead of standing
    // beside it.
    ASSERT_EQ(other.GetChildren()[0]->GetChildren().size(), 1u);

    XMLNode text;
    ASSERT_EQ(ParseInto(text, "top\r\n<a>x<b />y</a>"), "");
    EXPECT_EQ(text.GetValue().AsString(), "top\r\n") << "top-level text goes to the given root";
    EXPECT_EQ(text.GetChildren()[0]->GetValue().AsString(), "y") << "the text before the closing tag wins";
}

TEST(XMLParserTest, FormatErrorsCarryTheirCodeAndLine)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"<>", "line 1: code 1"},
        {"<a/></a>", "line 1: code 2"}, // the slash belongs to the name "a/"
        {"<a>\r\n\r\n</b>", "line 3: code 2"},
        {"</x>", "line 1: code 2"}, // meets the given root, whose name is empty
        {"<a =\"1\" />", "line 1: code 4"},
        {"<a / b=\"1\">", "line 1: code 5"},
        {"<a b/>", "line 1: code 6"},
        {"<a b=\"1\"\r\n b='2'\r\n/>", "line 3: code 7"},
        {"<a b=1 />", "line 1: code 8"},
        {"<a b>", "line 1: code 10"},
        {"<a b=>", "line 1: code 11"},
        {"<a b=\"1>", "line 1: code 14"}, // the quote swallows the '>'
        {"<a></a", "line 1: code 14"},
        {"<?xml\r\n", "line 2: code 14"},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh root, because an error leaves the nodes read so far in the given
        // one.
        XMLNode root;
        EXPECT_EQ(ParseInto(root, c.text), std::string("XML format error at ") + c.error) << c.text;
    }
}

TEST(XMLParserTest, WithoutARootTheFirstElementBecomesTheRoot)
{
    // With a null root the first element is returned as the root itself, not as a child of a
    // container. The instruction before it and the line break after it are accepted.
    XMLNode* root = nullptr;
    XMLParser::ParseText(root, u"<?x?>\r\n<r k='v'><c /></r>\r\n");
    // Ownership is taken before the assertion, which returns from the test when it fails and would
    // otherwise leak the tree.
    std::unique_ptr<XMLNode> owned(root);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "r");
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(root->GetAttribute("k")->AsString(), "v");
    EXPECT_EQ(root->GetChildren().size(), 1u);

    // Without a given root the text must supply exactly one top-level element. Empty text
    // therefore fails, and so do a second element and text outside the root, all of which a given
    // root accepts. A stray closing tag gets code 0 here because no node is open to compare it
    // with; a given root yields code 2.
    EXPECT_EQ(ErrorWithoutRoot(""), "XML format error at line 1: code 15");
    EXPECT_EQ(ErrorWithoutRoot("</a>"), "XML format error at line 1: code 0");
    EXPECT_EQ(ErrorWithoutRoot("<a />\r\n<b />"), "XML format error at line 2: code 12");
    EXPECT_EQ(ErrorWithoutRoot("x<a />"), "XML format error at line 1: code 13");
    // In the last two cases the error comes after nodes exist, so they exercise the freeing of a
    // partly built tree. In the second, </a> arrives while b is still open, since only c has been
    // closed.
    EXPECT_EQ(ErrorWithoutRoot("<a b='1' b='2' />"), "XML format error at line 1: code 7");
    EXPECT_EQ(ErrorWithoutRoot("<a><b><c></c></a>"), "XML format error at line 1: code 2");
}

TEST(XMLParserTest, AnErrorKeepsWhatWasReadBeforeIt)
{
    XMLNode root;
    // A given root stays with the caller, so the nodes finished or begun before the error remain
    // in it. That is the opposite of the null-root case, where the partial tree is freed.
    EXPECT_EQ(ParseInto(root, "<a />\r\n<b><c x='1' x='2'/></b>"), "XML format error at line 2: code 7");
    ASSERT_EQ(root.GetChildren().size(), 2u);
    EXPECT_EQ(root.GetChildren()[1]->GetName(), "b");
    ASSERT_EQ(root.GetChildren()[1]->GetChildren().size(), 1u) << "c was created before its second x";
    // The first x keeps its value; the rejected duplicate does not overwrite it.
    EXPECT_EQ(root.GetChildren()[1]->GetChildren()[0]->GetAttribute("x")->AsInt(), 1);
}

TEST(XMLParserTest, DeepNestingNeedsNoRecursionNorRescans)
{
    std::u16string open;
    for (int i = 0; i < 100000; ++i)
        open += u"<a>";
    auto root = std::make_unique<XMLNode>();
    XMLNode* given = root.get();
    XMLParser::ParseText(given, open); // unclosed elements are no error
    XMLNode* node = root.get();
    int depth = 0;
    // Walks down the first children with a loop, so the check itself does not recurse either. Each
    // step is one of the 100000 nested elements.
    while (!node->GetChildren().empty())
        node = node->GetChildren()[0], ++depth;
    EXPECT_EQ(depth, 100000);

    // White space collects across closing tags; a reader that scanned it
    // again at every tag would take minutes here.
    std::u16string closed = open;
    for (int i = 0; i < 100000; ++i)
        closed += u"\r\n </a>";
    XMLNode other;
    XMLNode* otherRoot = &other;
    XMLParser::ParseText(otherRoot, closed + u"x<b />");
    // Two children show that all 100000 closing tags were matched: the reader is back at the root
    // when it meets b, which becomes a sibling of the outermost a.
    ASSERT_EQ(other.GetChildren().size(), 2u);
    EXPECT_EQ(other.GetChildren()[1]->GetName(), "b");
    // Each closing tag is preceded by three characters, "\r", "\n" and a space, so 100000 of them
    // give 300000, and the x makes 300001.
    EXPECT_EQ(other.GetValue().GetWide().size(), 300001u) << "the root's text: all the white space and the x";
}

// The member order matters: files is built from the address of log and the path of dir, so both
// must be declared before it. Destruction runs in reverse, so the file manager goes first.
class XMLParserFileTest : public ::testing::Test {
protected:
    TempFolder dir;
    KestrelEngine::MessageManager log{"test", false, false, "", ""};
    KestrelEngine::FileManager files{&log, dir.Win(), ""};
};

TEST_F(XMLParserFileTest, ReadsAFileInItsEncodingAndReportsAMissingOne)
{
    // UTF-16 little-endian with a byte-order mark; the Cyrillic letter has no
    // narrow form in the default code page.
    const std::u16string text = u"<r a='\u0416x' b='//kept' />\r\n<s />";
    std::vector<uint8_t> bytes = {0xFF, 0xFE};
    // The low byte goes first to match the FF FE mark: U+0416 is written as 16 04.
    for (char16_t u : text) {
        bytes.push_back(static_cast<uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<uint8_t>(u >> 8));
    }
    dir.WriteFile("list.xml", bytes);

    XMLParser parser(&files);
    XMLNode root;
    parser.Parse(&root, "list.xml");
    ASSERT_EQ(root.GetChildren().size(), 2u);
    XMLNode* r = root.GetChildren()[0];
    EXPECT_EQ(r->GetAttribute("a")->GetWide(), u"\u0416x");
    // Narrowing drops the Cyrillic letter and keeps the rest, while the wide reading above still
    // has both characters. The wide check comes first because AsString switches the value to its
    // narrow form.
    EXPECT_EQ(r->GetAttribute("a")->AsString(), "x");
    EXPECT_EQ(r->GetAttribute("b")->AsString(), "//kept") << "double slashes are no comment here";

    XMLNode missing;
    try {
        parser.Parse(&missing, "nowhere.xml");
        FAIL() << "no error for a missing file";
    } catch (const FileError& error) {
        // Only part of the message is compared, so the rest of its wording can change without
        // breaking the test.
        EXPECT_NE(error.GetText().find("Failed to open"), std::string::npos) << error.GetText();
    }
}

} // namespace
