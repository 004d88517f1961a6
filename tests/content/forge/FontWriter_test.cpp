// The KEFNT writer's bytes and the font list's words. The reader's side of
// the round trip is in the GUI font tests.
#include "content/forge/FontWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "engine/gui/GUIFileFormats.h"

using namespace KestrelEngine;

namespace {

// Reads a little-endian number whatever the host's byte order. Each byte is widened before the
// shift, so a top byte of 0x80 or more does not overflow a signed int.
uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

float F32(const std::vector<uint8_t>& b, size_t at)
{
    // The bits are copied, since reading them through a cast pointer would break the aliasing
    // rules.
    const uint32_t bits = U32(b, at);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

} // namespace

TEST(FontWriter, HeaderAndRecordsAtTheReadersOffsets)
{
    // The fractions are exact in binary, so the floats can be compared with plain equality.
    Forge::FontGlyph a{u'A', 0.25f, 0.5f, 0.125f, 0.0625f, 0.75f};
    Forge::FontGlyph ya{u'\u044f', 0.0f, 0.0f, 1.0f, 1.0f, 2.0f};
    const std::vector<uint8_t> bytes = Forge::BuildFontFile({a, ya});
    ASSERT_EQ(bytes.size(), FONT_FILE_HEADER_SIZE + 2 * FONT_GLYPH_RECORD_SIZE);
    EXPECT_EQ(U32(bytes, 0), bytes.size());
    EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 9), FONT_FILE_MAGIC);
    EXPECT_EQ(U32(bytes, 9), FONT_FILE_VERSION);
    EXPECT_EQ(U32(bytes, 13), 2u);
    // Records start at 17, after 4 + 5 + 4 + 4 header bytes. Each takes 2 bytes for the character
    // and 5 * 4 for the floats, so the second starts at 39.
    EXPECT_EQ(bytes[17] | bytes[18] << 8, 'A');
    EXPECT_EQ(F32(bytes, 19), 0.25f);
    EXPECT_EQ(F32(bytes, 23), 0.5f);
    EXPECT_EQ(F32(bytes, 27), 0.125f);
    EXPECT_EQ(F32(bytes, 31), 0.0625f);
    EXPECT_EQ(F32(bytes, 35), 0.75f);
    EXPECT_EQ(bytes[39] | bytes[40] << 8, 0x44f);

    Forge::FontFileOptions damaged;
    // The deltas are added to the true header values: the stored length becomes one less than the
    // size, and the count becomes 1 + 5 = 6.
    damaged.version = 202;
    damaged.lengthDelta = -1;
    damaged.countDelta = 5;
    const std::vector<uint8_t> bad = Forge::BuildFontFile({a}, damaged);
    EXPECT_EQ(U32(bad, 0), bad.size() - 1);
    EXPECT_EQ(U32(bad, 9), 202u);
    EXPECT_EQ(U32(bad, 13), 6u);
}

TEST(FontWriter, FontListReadsWordByWord)
{
    Forge::FontListEntry entry;
    entry.fontFile = "ui\\fonts\\button_caption.fnt";
    entry.diffuse = "ui\\fonts\\button_caption.tga";
    entry.size = 24.5f;
    entry.spaceWidth = 0.25f;
    entry.lowerCaseAliases = true;
    // The list opens with the number of entries, then the first argument, hence 2 and 1 below.
    const std::string list = Forge::BuildFontList(1, {entry, entry});
    std::istringstream in(list);
    std::vector<std::string> words;
    // Extraction splits on any whitespace, so the test fixes the words and their order but not the
    // line layout.
    for (std::string w; in >> w;)
        words.push_back(w);
    const std::vector<std::string> row = {
        "ui\\fonts\\button_caption.fnt", "ui\\fonts\\button_caption.tga", "32bit", "24.5", "0.25", "1", "1", "0"};
    std::vector<std::string> expected = {"2", "1"};
    expected.insert(expected.end(), row.begin(), row.end());
    expected.insert(expected.end(), row.begin(), row.end());
    EXPECT_EQ(words, expected);
    // A space inside a name would read as two words and shift the rest of the list, so the writer
    // must refuse it.
    entry.diffuse = "has space.tga";
    EXPECT_THROW(Forge::BuildFontList(0, {entry}), std::invalid_argument);
}
