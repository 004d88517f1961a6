// Typed readings of XML values and the ownership rules of nodes.
#include "tools/XMLValue.h"

#include <gtest/gtest.h>

#include "tools/XMLNode.h"

using namespace GameTools;

namespace {

// Builds a value in its wide form, so that each reading below starts from UTF-16 text.
XMLValue Wide(const std::u16string& text)
{
    XMLValue value;
    value.SetWide(text);
    return value;
}

TEST(XMLValueTest, IntListReadsRunsOfNumberCharactersAndLeavesTheRest)
{
    struct Case {
        std::u16string text;
        unsigned count;
        // All three entries are compared whatever the count, and each starts as 99. A 99 that
        // survives proves that the entry was not written, so {1, 2, 99} for a count of 2 also
        // shows that nothing is stored past the count.
        int expected[3];
    };
    // In the last row "+4.5" is one run and reads as 4, the commas separate, and "x" is a run
    // without digits that stores 0. The third entry finds no run and keeps its 99.
    const Case cases[] = {
        {u"10, -3; 7", 3, {10, -3, 7}}, {u"1 2 3", 2, {1, 2, 99}}, // stops after count numbers
        {u"1a2", 2, {1, 99, 99}},                                  // one run, read as its leading digit
        {u"", 3, {99, 99, 99}},                                    // no number: entries untouched
        {u"  5  ", 3, {5, 99, 99}},                                // a number that ends with the text
        {u"+4.5,,x", 3, {4, 0, 99}},                               // a run without digits still fills its entry
    };
    for (const Case& c : cases) {
        int values[3] = {99, 99, 99};
        Wide(c.text).AsIntList(values, c.count);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(values[i], c.expected[i]) << "entry " << i << " of text with count " << c.count;
        }
    }
    // Unlike the list reading, a pair has no earlier contents to keep, so a missing second number
    // comes out as 0.
    EXPECT_EQ(Wide(u"3").AsIntPair(), std::make_pair(3, 0));
    EXPECT_EQ(Wide(u"640x480").AsIntPair(), std::make_pair(640, 0)) << "one run: letters belong to a number";
    EXPECT_EQ(Wide(u"4 5").AsIntPair(), std::make_pair(4, 5));
}

TEST(XMLValueTest, ReadingsFollowTheCurrentTextAndNarrowingDropsUnconvertibleCharacters)
{
    XMLValue empty;
    EXPECT_EQ(empty.GetForm(), XMLValue::FORM_NARROW);
    EXPECT_EQ(empty.AsString(), "");
    EXPECT_EQ(empty.AsInt(), 0);
    EXPECT_FALSE(empty.AsBool());

    XMLValue number = Wide(u"-12.5");
    EXPECT_EQ(number.GetForm(), XMLValue::FORM_WIDE);
    // The fraction is cut towards zero; rounding down would give -13.
    EXPECT_EQ(number.AsInt(), -12);
    EXPECT_FLOAT_EQ(number.AsFloat(), -12.5f);
    EXPECT_TRUE(number.AsBool());
    // AsString converts the stored text, not just a copy: the form is narrow afterwards and later
    // readings use the narrow text.
    EXPECT_EQ(number.AsString(), "-12.5");
    EXPECT_EQ(number.GetForm(), XMLValue::FORM_NARROW);
    EXPECT_FLOAT_EQ(number.AsFloat(), -12.5f) << "read from the narrow text now";

    EXPECT_FALSE(Wide(u"0").AsBool());
    EXPECT_FALSE(Wide(u"yes").AsBool()) << "only a non-zero integer is true";

    XMLValue mixed = Wide(u"a\u4E16b");
    EXPECT_EQ(mixed.AsString(), "ab");
    // Setting wide text after a narrowing must discard the narrow text, or the next reading would
    // still return "ab".
    mixed.SetWide(u"7");
    EXPECT_EQ(mixed.AsString(), "7") << "the text set last is the current one";
}

TEST(XMLNodeTest, ChildrenMoveBetweenParentsAndAreFreedWithTheirParent)
{
    XMLNode root;
    // The constructor hands the new node to its parent, which then owns it. That is why these
    // nodes are on the heap and most are never deleted here.
    XMLNode* a = new XMLNode("a", &root);
    XMLNode* b = new XMLNode("b", &root);
    XMLNode* c = new XMLNode("c", a);
    ASSERT_EQ(root.GetChildren().size(), 2u);
    EXPECT_EQ(c->GetParent(), a);

    b->AddChild(c);
    EXPECT_TRUE(a->GetChildren().empty()) << "detached from its old parent";
    ASSERT_EQ(b->GetChildren().size(), 1u);
    EXPECT_EQ(c->GetParent(), b);

    b->AddChild(c);
    EXPECT_EQ(b->GetChildren().size(), 1u) << "adding a child again does not list it twice";

    a->RemoveChild(c);
    EXPECT_EQ(b->GetChildren().size(), 1u) << "no child of a: nothing changes";

    // By now c belongs to b, so deleting a must leave c alive and only unlink a from the root.
    delete a;
    ASSERT_EQ(root.GetChildren().size(), 1u) << "a deleted child leaves its parent";
    EXPECT_EQ(root.GetChildren()[0], b);

    root.RemoveChild(b); // deletes b and c; the sanitizer sees any leak or double free
    EXPECT_TRUE(root.GetChildren().empty());
}

TEST(XMLNodeTest, AttributesAreOnePerNameAndSettingAgainReplacesTheValue)
{
    XMLNode node("n", nullptr);
    EXPECT_FALSE(node.HasAttribute("x"));
    EXPECT_EQ(node.FindAttribute("x"), nullptr);
    EXPECT_EQ(node.GetAttribute("x"), nullptr);

    node.SetAttribute("x", u"1");
    // The second call replaces the value under the same name, so the count stays at 1.
    node.SetAttribute("x", u"2");
    EXPECT_EQ(node.GetAttributeCount(), 1u);
    ASSERT_NE(node.GetAttribute("x"), nullptr);
    EXPECT_EQ(node.GetAttribute("x")->AsInt(), 2);
    EXPECT_EQ(node.FindAttribute("x")->GetName(), "x");
    EXPECT_FALSE(node.HasAttribute("X")) << "names are case-sensitive";
}

TEST(XMLNodeTest, ADeepTreeIsFreedWithoutExhaustingTheStack)
{
    auto* root = new XMLNode();
    XMLNode* node = root;
    // Each new node becomes the child of the previous one, giving a single chain 200000 deep. A
    // destructor that recursed into its children would need as many nested calls.
    for (int i = 0; i < 200000; ++i)
        node = new XMLNode("a", node);
    delete root;
}

} // namespace
