// One XML element: a name, its text, attributes found by name and owned
// children in document order.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/XMLValue.h"

namespace GameTools {

class XMLNode {
public:
    // A root: no name, no parent.
    XMLNode();
    // Appended to the parent's children when there is a parent.
    XMLNode(const std::string& name, XMLNode* parent);
    // Leaves the parent, then frees the whole subtree (without recursion, so
    // a deeply nested file cannot exhaust the stack).
    virtual ~XMLNode();

    XMLNode(const XMLNode&) = delete;
    XMLNode& operator=(const XMLNode&) = delete;

    // Detaches the child from wherever it hangs, then appends it here.
    void AddChild(XMLNode* child);
    // Removes the child and deletes it; a pointer that is no child is ignored.
    void RemoveChild(XMLNode* child);

    XMLAttribute* FindAttribute(const std::string& name);
    XMLValue* GetAttribute(const std::string& name);
    bool HasAttribute(const std::string& name) const;
    void SetAttribute(const std::string& name, const std::u16string& value);

    const std::string& GetName() const { return name; }
    XMLValue& GetValue() { return value; }
    XMLNode* GetParent() const { return parent; }
    const std::vector<XMLNode*>& GetChildren() const { return children; }
    std::size_t GetAttributeCount() const { return attributes.size(); }

private:
    // Forgets the child without deleting it.
    void Detach(XMLNode* child);

    std::string name;
    XMLValue value;
    std::map<std::string, std::unique_ptr<XMLAttribute>> attributes;
    std::vector<XMLNode*> children;
    XMLNode* parent = nullptr;
};

} // namespace GameTools
