// XML reader: the first byte chooses a given root (bit 0) or none; the rest
// is a text file in any encoding. A given root never meets the errors of a
// missing one; without a root, a failed read leaves no tree behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileTextual.h"
#include "tools/XMLNode.h"
#include "tools/XMLParser.h"

namespace {

// Parses the input as XML, with or without a root supplied by the caller, then checks the error
// text or walks the resulting tree. The helper here recognises an error by the end of its message;
// the size test comes first because the subtraction would wrap on a text shorter than the tail.
bool EndsWithCode(const std::string& text, const char* code)
{
    const std::string tail = std::string(": ") + code;
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Visits the tree with its own stack, so deep nesting costs heap and not call depth. Converted
// values are dropped: the conversions only have to survive odd text, while a wrong parent link
// aborts.
void Walk(GameTools::XMLNode* root)
{
    std::vector<GameTools::XMLNode*> pending{root};
    while (!pending.empty()) {
        GameTools::XMLNode* node = pending.back();
        pending.pop_back();
        int values[3] = {0, 0, 0};
        node->GetValue().AsIntList(values, 3);
        node->GetValue().AsString();
        for (GameTools::XMLNode* child : node->GetChildren()) {
            if (child->GetParent() != node)
                std::abort();
            for (const char* name : {"name", "count", "net_size"}) {
                if (GameTools::XMLValue* value = child->GetAttribute(name)) {
                    value->AsIntPair();
                    value->AsFloat();
                    value->AsString();
                }
            }
            pending.push_back(child);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace KestrelEngine;
    if (size == 0)
        return 0;
    const bool givenRoot = (data[0] & 1) != 0;
    std::u16string text;
    {
        // The inner block ends the reader's life before parsing starts; only the decoded text goes
        // on.
        auto* file = new FileBinary(nullptr, "fuzz.xml", false, false, true, static_cast<uint32_t>(size - 1), data + 1);
        FileTextual textual(nullptr, file, false, TextEncoding::Ansi);
        textual.ReadAll(text, false);
    }

    GameTools::XMLNode* root = givenRoot ? new GameTools::XMLNode() : nullptr;
    // ParseText can change root, so this copy is what shows whether a supplied root was replaced.
    GameTools::XMLNode* const given = root;
    try {
        GameTools::XMLParser::ParseText(root, text);
        if (!root || (givenRoot && root != given))
            std::abort();
    } catch (const FileError& error) {
        const std::string& message = error.GetText();
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (message.rfind("XML format error at line ", 0) != 0)
            std::abort();
        if (givenRoot && (EndsWithCode(message, "code 0") || EndsWithCode(message, "code 12") ||
                          EndsWithCode(message, "code 13") || EndsWithCode(message, "code 15")))
            std::abort();
        if (!givenRoot && root)
            std::abort();
    }
    // A supplied root also gets here after a FileError, so whatever was attached before the
    // failure is walked and freed too.
    if (root) {
        Walk(root);
        delete root;
    }
    return 0;
}
