// CJsonRef: one owned reference of a JSON node (litejson), given back when
// the holder goes; and the member reads of the quote services, for which a
// missing member reads as 0 or as the empty text.
//
// A holder belongs to one thread at a time, like the tree it points into.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "litejson/json_variant.h"
#include "vezeveza/collection/clibstr.h"

class CJsonRef {
public:
    // Takes over the reference the caller owns (null: none).
    explicit CJsonRef(JsonVariant* hNode = nullptr) : m_hNode(hNode) {}
    ~CJsonRef() { JsonVariantRelease(m_hNode); }
    CJsonRef(CJsonRef&& other) noexcept : m_hNode(std::exchange(other.m_hNode, nullptr)) {}
    CJsonRef& operator=(CJsonRef&& other) noexcept {
        Reset(std::exchange(other.m_hNode, nullptr));
        return *this;
    }
    CJsonRef(const CJsonRef&) = delete;
    CJsonRef& operator=(const CJsonRef&) = delete;

    JsonVariant* Get() const { return m_hNode; }
    // Gives back the held reference and takes over the new one.
    void Reset(JsonVariant* hNode = nullptr) {
        JsonVariantRelease(m_hNode);
        m_hNode = hNode;
    }
    // The type code; JT_NULL when empty.
    int Type() const { return JsonVariantGetType(m_hNode); }

    // The member of an object (or element of an array) by name, or empty.
    CJsonRef Member(const char* pszName) const {
        return CJsonRef(m_hNode ? JsonVariantGetByName(m_hNode, pszName, FALSE) : nullptr);
    }
    // The element at the index, or empty.
    CJsonRef At(int nIndex) const { return CJsonRef(m_hNode ? JsonVariantGetAt(m_hNode, nIndex, FALSE) : nullptr); }
    int Count() const { return JsonVariantGetCount(m_hNode); }
    int Int() const { return JsonVariantGetInt(m_hNode); }
    double Double() const { return JsonVariantGetDouble(m_hNode); }
    // The value text; "" for null and for a missing node.
    const char* Text() const { return m_hNode ? JsonVariantGetText(m_hNode, TRUE) : ""; }

    // Member reads: 0 or "" when the member is missing or null.
    int MemberInt(const char* pszName) const { return Member(pszName).Int(); }
    double MemberDouble(const char* pszName) const { return Member(pszName).Double(); }
    TClibStr MemberText(const char* pszName) const { return TClibStr(Member(pszName).Text()); }

    // Sets a member of an object to a new value node (the holder keeps no
    // reference of the value).
    void SetMember(const char* pszName, JsonVariant* hValue) const {
        JsonVariantSetByName(m_hNode, pszName, hValue);
        JsonVariantRelease(hValue);
    }

private:
    JsonVariant* m_hNode;
};

// The member reads of a node the caller keeps (no reference of it is
// taken): 0 or "" when the node or the member is missing or null.
inline int JsonMemberInt(JsonVariant* hNode, const char* pszName) {
    return CJsonRef(hNode ? JsonVariantGetByName(hNode, pszName, FALSE) : nullptr).Int();
}
inline std::string JsonMemberText(JsonVariant* hNode, const char* pszName) {
    return CJsonRef(hNode ? JsonVariantGetByName(hNode, pszName, FALSE) : nullptr).Text();
}
