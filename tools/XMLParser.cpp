/*
 * Builds a node tree from XML text in one forward pass, one UTF-16 unit at a time. Element text
 * and tag text gather in separate buffers; a finished tag is either matched against the open
 * element's name or split into a name and attributes. The pointer to the open element moves down
 * to each element left open and back to its parent at a closing tag. Format errors leave as
 * FileError, and the text entry point then frees the tree only if the caller passed a null root.
 */
#include "tools/XMLParser.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "engine/core/StringPlatform.h"
#include "engine/core/StringUtils.h"
#include "tools/XMLNode.h"

using namespace KestrelEngine;

namespace GameTools {

namespace {

bool IsWhite(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

// U+00A0 and surrogate halves count as printable. Control characters that are not white space are
// neither white nor printable, so tags drop them outside quotes.
bool IsPrintable(char16_t c)
{
    return c > u' ' && c != 0x7F;
}

bool IsQuote(char16_t c)
{
    return c == u'"' || c == u'\'';
}

// Each call site passes its own code, so the number alone identifies the broken rule.
[[noreturn]] void Fail(unsigned line, int code)
{
    throw FileError("XML format error at line " + std::to_string(line) + ": code " + std::to_string(code));
}

class Reader {
public:
    explicit Reader(XMLNode*& root) : root(root), current(root) { }

    void Run(const std::u16string& text)
    {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char16_t c = text[i];
            // Counted before the unit is handled. Attribute errors surface only at the tag's '>',
            // so a tag spread over several lines reports its last line.
            if (c == u'\n')
                ++line;
            // A processing instruction ends at the first '>', quoted or not, and never reaches
            // EndTag.
            if (!inTag)
                Outside(c);
            else if (skipping)
                skipping = inTag = c != u'>';
            else
                Inside(c);
        }
        if (inTag)
            Fail(line, 14);
        if (!root)
            Fail(line, 15);
    }

    // The element being built when no root existed yet; freed on an error.
    std::unique_ptr<XMLNode> orphan;

private:
    void Outside(char16_t c)
    {
        if (c == u'<') {
            if (current) {
                // Only white space and line breaks: the text keeps collecting.
                if (contentHasText) {
                    // Replaces any earlier text: in "<a>x<b />y</a>" the "x" is stored at "<b" and
                    // the "y" at "</a", so a ends up with "y".
                    current->GetValue().SetWide(content);
                    ClearContent();
                }
            } else if (root) {
                Fail(line, 12);
            }
            inTag = true;
            closing = false;
            quote = 0;
            tagText.clear();
        } else if (current) {
            content += c;
            // Tracked as it grows, so a long run of white space is not scanned
            // again at every tag.
            contentHasText = contentHasText || !IsWideSpaceUnit(c);
        } else if (IsPrintable(c)) {
            Fail(line, 13);
        }
    }

    void Inside(char16_t c)
    {
        if (c == u'/' && tagText.empty() && !quote) {
            closing = true;
            if (!current)
                Fail(line, 0);
        } else if (IsQuote(c) && !tagText.empty()) {
            // Only the same kind of quote closes the value, so in x="it's > 1" the apostrophe and
            // the '>' are both kept.
            if (!quote)
                quote = c;
            else if (c == quote)
                quote = 0;
            tagText += c;
        } else if (quote) {
            tagText += c;
        } else if (c == u'?' && tagText.empty()) {
            skipping = true;
        } else if (c == u'>') {
            inTag = false;
            EndTag();
        } else if (IsPrintable(c) || (IsWhite(c) && !tagText.empty())) {
            tagText += c;
        }
    }

    void EndTag()
    {
        if (tagText.empty())
            Fail(line, 1);
        // current is not null here, because Inside refuses a closing '/' when no element is open.
        if (closing) {
            if (TrimmedRight(ToNarrow(tagText)) != current->GetName())
                Fail(line, 2);
            current = current->GetParent();
            return;
        }
        OpenElement();
        ClearContent();
    }

    void ClearContent()
    {
        content.clear();
        contentHasText = false;
    }

    // Splits tagText unit by unit: b x="1" / gives the name b, the attribute x with value 1, and a
    // self-closing element.
    void OpenElement()
    {
        XMLNode* parent = current;
        current = nullptr;
        std::u16string name;
        bool named = false;
        XMLNode* element = nullptr;
        std::u16string attributeName;
        std::u16string attributeValue;
        bool valueExpected = false;
        char16_t valueQuote = 0;
        bool selfClosing = false;

        for (std::size_t i = 0; i < tagText.size(); ++i) {
            const char16_t c = tagText[i];
            if (!named) {
                if (IsWhite(c)) {
                    if (name.empty())
                        continue;
                    named = true;
                    // The name alone marks a comment; current is put back so the enclosing element
                    // stays open.
                    if (name == u"!--") {
                        current = parent;
                        return;
                    }
                    element = Create(name, parent);
                } else if (IsPrintable(c)) {
                    name += c;
                }
            } else if (valueQuote) {
                if (c != valueQuote) {
                    attributeValue += c;
                    continue;
                }
                valueQuote = 0;
                const std::string key = ToNarrow(attributeName);
                if (element->HasAttribute(key))
                    Fail(line, 7);
                element->SetAttribute(key, attributeValue);
                attributeName.clear();
            } else if (!IsPrintable(c)) {
                continue;
            } else if (valueExpected) {
                if (!IsQuote(c))
                    Fail(line, 8);
                valueExpected = false;
                valueQuote = c;
                attributeValue.clear();
            } else if (c == u'=') {
                if (attributeName.empty())
                    Fail(line, 4);
                valueExpected = true;
            } else if (c == u'/') {
                if (!attributeName.empty())
                    Fail(line, 6);
                if (i + 1 != tagText.size())
                    Fail(line, 5);
                selfClosing = true;
            } else {
                attributeName += c;
            }
        }

        if (name.empty())
            Fail(line, 9);
        // Tested before the pending name, which is still set when a value is missing: "a x="
        // reports 11, "a x" reports 10.
        if (valueExpected || valueQuote)
            Fail(line, 11);
        if (!attributeName.empty())
            Fail(line, 10);
        if (!element)
            element = Create(name, parent);
        // Ownership passes from orphan to the caller's pointer. Without the release, the Reader's
        // destructor would free the tree the caller just received.
        if (!root) {
            root = element;
            orphan.release();
        }
        current = selfClosing ? parent : element;
    }

    // With a parent, the tree owns the element at once; without one, orphan holds it until it
    // becomes the root.
    XMLNode* Create(const std::u16string& name, XMLNode* parent)
    {
        XMLNode* element = new XMLNode(ToNarrow(name), parent);
        if (!parent)
            orphan.reset(element);
        return element;
    }

    XMLNode*& root;
    XMLNode* current;
    unsigned line = 1;
    bool inTag = false;
    bool closing = false;
    bool skipping = false;
    char16_t quote = 0;
    std::u16string tagText;
    std::u16string content;
    bool contentHasText = false;
};

} // namespace

XMLParser::XMLParser(Engine* engine) : files(engine->GetFileManager())
{ }

XMLParser::XMLParser(FileManager* files) : files(files)
{ }

// Works on a copy of the pointer, so root must not be null: the caller would never receive a newly
// created tree.
void XMLParser::Parse(XMLNode* root, const std::string& fileName)
{
    XMLNode* given = root;
    ParseFile(given, fileName);
}

void XMLParser::ParseFile(XMLNode*& root, const std::string& fileName)
{
    std::u16string text;
    {
        // The inner scope destroys the file object before parsing starts.
        std::unique_ptr<FileTextual> file(files->OpenTextual(fileName, false));
        file->ReadAll(text, false);
    }
    ParseText(root, text);
}

void XMLParser::ParseText(XMLNode*& root, const std::u16string& text)
{
    // Remembered before Reader can change root, to tell a tree built here from one the caller
    // owns.
    XMLNode* const given = root;
    Reader reader(root);
    try {
        reader.Run(text);
    } catch (const FileError&) {
        if (!given) {
            delete root;
            root = nullptr;
        }
        throw;
    }
}

} // namespace GameTools
