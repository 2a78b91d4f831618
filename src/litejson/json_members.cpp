/*
 * Keeps an object's members in a linked list and finds them by key, by a walk while there are
 * fewer than 16 and through a hash index of list positions from then on. The index is built on
 * demand and dropped when the key generation, a counter of this file's own, has moved on.
 */
#include "litejson/json_members.h"

#include <atomic>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "litejson/json_variant.h"

namespace {

constexpr int kListBlock = 10;
// Below this many members a walk of the list is cheaper than an index.
constexpr int kIndexFrom = 16;

std::atomic<std::uint64_t> g_keyGeneration{0};

JsonVariant* memberAt(POSITION position, const TList<void*>& list) {
    return static_cast<JsonVariant*>(list.GetAt(position));
}

std::string_view keyOf(const JsonVariant* hMember) {
    return std::string_view(hMember->m_strKey.Str());
}

}  // namespace

// Views of the members' own key texts, each valid while its member is
// linked and its key unchanged.
struct CJsonMembers::CIndex {
    std::unordered_map<std::string_view, POSITION> map;
    std::uint64_t generation;
};

CJsonMembers::CJsonMembers() : m_list(kListBlock) {}

// Defined here because deleting the index needs the complete CIndex type.
CJsonMembers::~CJsonMembers() = default;

void CJsonMembers::KeysChanged() { g_keyGeneration.fetch_add(1, std::memory_order_relaxed); }

CJsonMembers::CIndex* CJsonMembers::Index() {
    const std::uint64_t generation = g_keyGeneration.load(std::memory_order_relaxed);
    if (m_pIndex && m_pIndex->generation == generation) return m_pIndex.get();
    m_pIndex.reset();
    if (m_list.m_nCount < kIndexFrom) return nullptr;
    auto index = std::make_unique<CIndex>();
    index->generation = generation;
    index->map.reserve(static_cast<std::size_t>(m_list.m_nCount) * 2);
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        // GetNext advances pos, so the member's own position is saved first.
        POSITION at = pos;
        index->map.emplace(keyOf(static_cast<JsonVariant*>(m_list.GetNext(pos))), at);
    }
    m_pIndex = std::move(index);
    return m_pIndex.get();
}

POSITION CJsonMembers::Find(const char* pszKey) {
    if (!pszKey) pszKey = "";
    if (CIndex* index = Index()) {
        auto it = index->map.find(std::string_view(pszKey));
        return it == index->map.end() ? nullptr : it->second;
    }
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        POSITION at = pos;
        const char* pszMember = static_cast<JsonVariant*>(m_list.GetNext(pos))->m_strKey.Str();
        if (pszMember[0] == pszKey[0] && std::strcmp(pszMember, pszKey) == 0) return at;
    }
    return nullptr;
}

POSITION CJsonMembers::AddTail(JsonVariant* hChild) {
    POSITION position = m_list.AddTail(hChild);
    if (!position) return nullptr;
    // The sixteenth member makes Index build the map with that member included, and this emplace
    // then does nothing. A repeated key keeps its earlier position.
    if (CIndex* index = Index()) index->map.emplace(keyOf(hChild), position);
    return position;
}

bool CJsonMembers::Replace(POSITION position, JsonVariant* hChild) {
    // Inserting before removing keeps the member's place in the order and leaves the list
    // unchanged when the insertion fails.
    POSITION inserted = m_list.InsertAfter(position, hChild);
    if (!inserted) return false;
    CIndex* index = Index();
    // An index rebuilt just now has seen both members and kept the old one, which comes first, so
    // erasing by key is right either way. It must precede RemoveAt, after which the position can't
    // be read.
    if (index) index->map.erase(keyOf(memberAt(position, m_list)));
    m_list.RemoveAt(position);
    if (index) index->map.emplace(keyOf(hChild), inserted);
    return true;
}

void CJsonMembers::RemoveAll() {
    m_list.RemoveAll();
    m_pIndex.reset();
}
