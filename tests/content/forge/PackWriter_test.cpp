/*
 * Builds packs in memory, checks the header bytes, then writes a pack to a temporary folder and
 * compares each entry's size and data as the engine's reader returns them. It also fixes the limit
 * on name length and checks that equal input gives equal bytes.
 */
#include "content/forge/PackWriter.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/MessageManager.h"
#include "engine/core/PackFile.h"
#include "support/TempFolder.h"

using namespace KestrelEngine;

TEST(PackWriter, RoundTripThroughTheReader)
{
    std::vector<Forge::PackEntry> entries;
    // 5 + 250 = 255 characters, the longest name used here; 256 is refused at the end of the test.
    const std::string longName = "data\\" + std::string(250, 'n');
    for (const std::string& name :
         {std::string("data\\a.txt"), std::string("data\\sub\\B.bin"), std::string("data\\empty"), longName}) {
        Forge::PackEntry entry;
        entry.name = name;
        // Sizes vary with the name's length: 10 characters give 30 % 17 = 13 bytes, while 255 give
        // 765 % 17 = 0, so the long name also covers an entry without data.
        for (size_t i = 0; i < name.size() * 3 % 17; ++i)
            entry.data.push_back(static_cast<uint8_t>(i * 31));
        entries.push_back(entry);
    }
    // Index 2 is data\empty in the list above; keep the two in step.
    entries[2].data.clear();
    const std::vector<uint8_t> bytes = Forge::BuildPack(entries);
    // Header as the reader checks it: stored length, magic, version, count.
    ASSERT_GE(bytes.size(), 17u);
    EXPECT_EQ(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24, static_cast<int>(bytes.size()));
    EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 9), PackFile::MAGIC);
    EXPECT_EQ(bytes[9], PackFile::VERSION);
    EXPECT_EQ(bytes[13], 4);

    TempFolder dir;
    dir.WriteFile("r.pak", bytes);
    MessageManager log("T", false, false, "", "");
    PackFile pack(&log, dir.Win("r.pak"));
    EXPECT_EQ(pack.GetEntryCount(), entries.size());
    for (const Forge::PackEntry& entry : entries) {
        uint32_t size = 0;
        ASSERT_TRUE(pack.GetSize(entry.name, size)) << entry.name;
        std::vector<uint8_t> read(size);
        // An empty vector may have a null data pointer, so there is no read for a size of 0.
        if (size)
            pack.Read(entry.name, read.data());
        EXPECT_EQ(read, entry.data) << entry.name;
    }

    Forge::PackEntry tooLong;
    tooLong.name = std::string(256, 'x');
    EXPECT_THROW(Forge::BuildPack({tooLong}), std::invalid_argument);
}

TEST(PackWriter, SameInputsSameBytes)
{
    Forge::PackEntry entry;
    entry.name = "data\\x";
    entry.data = {1, 2, 3};
    EXPECT_EQ(Forge::BuildPack({entry, entry}), Forge::BuildPack({entry, entry}));
}
