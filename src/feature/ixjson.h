// Small helpers of the IX text forms over the JSON value tree: an owning
// handle and the readers the JSON-MIX and XML-MIX forms share.
//
// Thread-safety: as the tree itself, one thread at a time.
#pragma once

#include <string>

#include "litejson/json_variant.h"

// Owns one reference of a node and releases it when it goes.
class TIXJsonRef {
public:
    explicit TIXJsonRef(JsonVariant* hNode = nullptr) : m_hNode(hNode) {}
    ~TIXJsonRef() { JsonVariantRelease(m_hNode); }
    TIXJsonRef(const TIXJsonRef&) = delete;
    TIXJsonRef& operator=(const TIXJsonRef&) = delete;

    JsonVariant* Get() const { return m_hNode; }
    // A node that exists and is not JSON null.
    bool IsPresent() const { return m_hNode && JsonVariantGetType(m_hNode) != JT_NULL; }
    // The node's text: "<null>" for JSON null, "" for no node.
    std::string Text() const { return JsonVariantGetText(m_hNode, FALSE); }
    // The text, or "" when the node is missing or JSON null.
    std::string TextOrEmpty() const { return IsPresent() ? Text() : std::string(); }

private:
    JsonVariant* m_hNode;
};

// Appends a child to an array (or, by its key, to an object) and drops the
// caller's reference; false when it could not be added.
inline bool IXJsonAppend(JsonVariant* hParent, JsonVariant* hChild) {
    const bool added = hChild && JsonVariantAddChild(hParent, hChild);
    JsonVariantRelease(hChild);
    return added;
}

// A named member of an object.
inline bool IXJsonAppendMember(JsonVariant* hObject, const char* lpszKey, JsonVariant* hChild) {
    if (hChild) JsonVariantSetName(hChild, lpszKey);
    return IXJsonAppend(hObject, hChild);
}
