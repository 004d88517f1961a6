/*
 * Keeps a tree in which each parent owns its children through raw pointers, while attributes are
 * owned by a map keyed by name. The child list and the parent pointer are always changed together,
 * so a node is listed under one parent at most. Deleting a node unlinks it from its parent and
 * frees everything below it with a loop instead of recursion.
 */
#include "tools/XMLNode.h"

#include <algorithm>

namespace GameTools {

XMLNode::XMLNode() = default;

XMLNode::XMLNode(const std::string& name, XMLNode* parent) : name(name)
{
    if (parent)
        parent->AddChild(this);
}

XMLNode::~XMLNode()
{
    if (parent)
        parent->Detach(this);
    // Each node taken from the list hands its children on before it goes, so
    // its own destructor finds neither parent nor children.
    std::vector<XMLNode*> pending;
    pending.swap(children);
    while (!pending.empty()) {
        XMLNode* node = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), node->children.begin(), node->children.end());
        node->children.clear();
        node->parent = nullptr;
        delete node;
    }
}

// Unlinks without deleting; the caller decides what becomes of the child.
void XMLNode::Detach(XMLNode* child)
{
    auto found = std::find(children.begin(), children.end(), child);
    if (found != children.end())
        children.erase(found);
    child->parent = nullptr;
}

void XMLNode::AddChild(XMLNode* child)
{
    if (!child || child == this)
        return;
    // This also runs when the child is already here, so adding it again moves it to the end of the
    // list instead of listing it twice.
    if (child->parent)
        child->parent->Detach(child);
    children.push_back(child);
    child->parent = this;
}

void XMLNode::RemoveChild(XMLNode* child)
{
    auto found = std::find(children.begin(), children.end(), child);
    if (found == children.end())
        return;
    children.erase(found);
    if (child->parent == this) {
        child->parent = nullptr;
        // The parent pointer was cleared first, so the child's destructor does not come back to
        // this list.
        delete child;
    }
}

XMLAttribute* XMLNode::FindAttribute(const std::string& name)
{
    auto found = attributes.find(name);
    return found == attributes.end() ? nullptr : found->second.get();
}

XMLValue* XMLNode::GetAttribute(const std::string& name)
{
    XMLAttribute* attribute = FindAttribute(name);
    return attribute ? &attribute->GetValue() : nullptr;
}

bool XMLNode::HasAttribute(const std::string& name) const
{
    return attributes.count(name) != 0;
}

void XMLNode::SetAttribute(const std::string& name, const std::u16string& value)
{
    auto found = attributes.find(name);
    // The existing attribute object is kept and only its value changes, so pointers from
    // FindAttribute stay valid.
    if (found != attributes.end())
        found->second->GetValue().SetWide(value);
    else
        attributes.emplace(name, std::make_unique<XMLAttribute>(name, value));
}

} // namespace GameTools
