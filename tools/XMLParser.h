// Reads a small XML dialect (elements, attributes in either quote, text,
// comments, processing instructions; no entities, CDATA or doctype) into a
// tree of XMLNode. Format errors raise FileError with the line they met.
#pragma once

#include <string>

namespace KestrelEngine {
class Engine;
class FileManager;
} // namespace KestrelEngine

namespace GameTools {

class XMLNode;

class XMLParser {
public:
    explicit XMLParser(KestrelEngine::Engine* engine);
    explicit XMLParser(KestrelEngine::FileManager* files);
    virtual ~XMLParser() = default;

    // Fills the caller's root (the file's top-level elements become its
    // children). On an error the root keeps what was read before it.
    void Parse(XMLNode* root, const std::string& fileName);
    // With a null root the first element becomes the root, owned by the
    // caller; on an error that tree is freed and root is null again.
    void ParseFile(XMLNode*& root, const std::string& fileName);
    // The reading itself, over text already in memory.
    static void ParseText(XMLNode*& root, const std::u16string& text);

private:
    KestrelEngine::FileManager* files;
};

} // namespace GameTools
