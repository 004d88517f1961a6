// The text sources as a native player reads them: one name for one thing in
// each language, and French spacing before its high marks.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const LANGUAGES[] = {"en", "ru", "ge", "fr", "it", "sp", "cz"};

std::filesystem::path TextsDir()
{
    if (const char* source = std::getenv("KESTREL_SOURCE_DIR"))
        return std::filesystem::path(source) / "content/sources/texts";
    return (std::filesystem::path(__FILE__).parent_path() / "../../../content/sources/texts").lexically_normal();
}

// Every KEY = text line of the language, as UTF-8.
std::map<std::string, std::string> ReadTexts(const std::string& code)
{
    std::map<std::string, std::string> texts;
    for (const auto& source : std::filesystem::directory_iterator(TextsDir() / code)) {
        std::ifstream in(source.path());
        std::string line;
        while (std::getline(in, line)) {
            const size_t equals = line.find(" = ");
            if (line.empty() || line[0] == '#' || equals == std::string::npos)
                continue;
            texts[line.substr(0, equals)] = line.substr(equals + 3);
        }
    }
    return texts;
}

// The words of a text, ASCII letters folded to lower case; bytes of other
// letters (UTF-8 sequences) are kept as they are.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words(1);
    for (unsigned char c : text) {
        if (c >= 0x80 || std::isalpha(c))
            words.back() += char(std::tolower(c));
        else if (!words.back().empty())
            words.emplace_back();
    }
    if (words.back().empty())
        words.pop_back();
    return words;
}

TEST(TextWording, OneThingKeepsOneNameOnEveryScreen)
{
    // Texts on two screens that name the same thing.
    const std::pair<const char*, const char*> same[] = {
        {"MAIN_MENU_HIGH_SCORES", "HIGH_SCORES_TITLE"},
        {"GAME_LOGIC_SCORE", "CONTINUE_GAME_LOGIC_SCORE"},
        {"GAME_LOGIC_LEVEL", "CONTINUE_GAME_LOGIC_LEVEL"},
    };
    // The second names of a thing that slipped in beside its first: the
    // pieces are stones, a stage is not a level, the host's power is one word,
    // and the game speaks informally.
    const std::map<std::string, std::set<std::string>> others = {
        {"en", {"item", "items"}},
        {"ru", {"предмет", "предмета", "предметы", "предмету", "Предмет"}},
        {"ge", {"stufe", "stufen"}},
        {"fr", {"objet", "objets"}},
        {"it", {"oggetto", "oggetti", "prego"}},
        {"sp", {"objeto", "objetos"}},
        {"cz", {"předmět", "předměty", "předmětu", "moc"}},
    };
    for (const char* code : LANGUAGES) {
        const std::map<std::string, std::string> texts = ReadTexts(code);
        ASSERT_GT(texts.size(), 100u) << code;
        for (const auto& [a, b] : same) {
            ASSERT_TRUE(texts.count(a) && texts.count(b)) << code << " " << a << " " << b;
            EXPECT_EQ(texts.at(a), texts.at(b)) << code << " " << a << " and " << b;
        }
        for (const auto& [key, text] : texts)
            for (const std::string& word : Words(text))
                EXPECT_FALSE(others.at(code).count(word)) << code << " " << key << " says \"" << word << "\"";
    }
}

// French sets a narrow no-break space (U+202F) before ! ? : and ;, so a line
// never breaks before the mark and the gap is the typographer's.
TEST(TextWording, FrenchHighMarksFollowANarrowNoBreakSpace)
{
    const std::string narrow = "\xE2\x80\xAF";
    int marks = 0;
    for (const auto& [key, text] : ReadTexts("fr"))
        for (size_t i = 1; i < text.size(); ++i) {
            if (text[i] != '!' && text[i] != '?' && text[i] != ':' && text[i] != ';')
                continue;
            ++marks;
            EXPECT_TRUE(i >= 3 && text.compare(i - 3, 3, narrow) == 0) << key << ": \"" << text << "\"";
        }
    EXPECT_GT(marks, 10);
}

} // namespace
