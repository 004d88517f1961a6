// The backing's OpenGL call count is only honest while every 1.1 function
// it calls by name has its counting wrapper: a call added without one would
// quietly go uncounted. This reads the backing's sources for such calls.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool IdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Names of the form glName called as functions (glName followed by '('),
// not members (gl.Name) nor qualified names (::glName).
std::set<std::string> CalledGlFunctions(const std::string& text)
{
    std::set<std::string> names;
    for (std::size_t at = text.find("gl"); at != std::string::npos; at = text.find("gl", at + 2)) {
        const char before = at > 0 ? text[at - 1] : ' ';
        if (IdentifierChar(before) || before == '.' || before == ':' || before == '>')
            continue;
        if (at + 2 >= text.size() || !std::isupper(static_cast<unsigned char>(text[at + 2])))
            continue;
        std::size_t end = at + 2;
        while (end < text.size() && IdentifierChar(text[end]))
            ++end;
        std::size_t next = end;
        while (next < text.size() && (text[next] == ' ' || text[next] == '\n'))
            ++next;
        if (next < text.size() && text[next] == '(')
            names.insert(text.substr(at, end - at));
    }
    return names;
}

TEST(GlFunctions, EveryOpenGlFunctionTheBackingCallsIsCounted)
{
    const char* source = std::getenv("KESTREL_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const fs::path folder = fs::path(source) / "platform" / "ddraw" / "gl";
    const std::string wrappers = ReadAll(folder / "GlFunctions.h");
    ASSERT_FALSE(wrappers.empty());

    std::set<std::string> called;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const fs::path& path = entry.path();
        if (path.filename() == "GlFunctions.h" || (path.extension() != ".cpp" && path.extension() != ".h"))
            continue;
        for (const std::string& name : CalledGlFunctions(ReadAll(path)))
            called.insert(name);
    }
    // The frame's own calls at the least: a scan that found none is broken.
    EXPECT_TRUE(called.count("glEnable"));
    EXPECT_TRUE(called.count("glTexImage2D"));
    for (const std::string& name : called)
        EXPECT_NE(wrappers.find("#define " + name + "(...)"), std::string::npos) << name << " is called uncounted";
}

TEST(GlFunctions, TheScanFindsCallsAndNothingElse)
{
    const std::set<std::string> found =
        CalledGlFunctions("glEnable(GL_BLEND); x = glGetString (GL_VERSION); gl.BindFramebuffer(0, 1);\n"
                          "::glFlush(); LoadOne(f, \"glActiveTexture\"); SDL_GL_SwapWindow(w); glDisable\n(GL_FOG);");
    EXPECT_EQ(found, (std::set<std::string>{"glDisable", "glEnable", "glGetString"}));
}

} // namespace
