/*
 * Allocates, grows and searches the single block holding a container's child handles. Blocks come
 * from the pool, or from a reader's supply when one is passed, and the capacity in the header
 * decides where they go back. Lookups walk the handles until an object has 16 members, then use a
 * hash index that counts as current only while its generation equals the process-wide counter.
 */
#include "litejson/json_children.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>

#include "litejson/json_pool.h"
#include "litejson/json_variant.h"

namespace {

// Fits the 31-bit capacity field and keeps the doubling in Grow within int.
constexpr int kMaxCapacity = 0x3FFFFFFF;

std::atomic<std::uint64_t> g_keyGeneration{0};

std::string_view keyOf(const JsonVariant* hMember) {
    return std::string_view(hMember->m_strKey.Str());
}

bool sameKey(const JsonVariant* hMember, const char* pszKey) {
    const char* pszMember = hMember->m_strKey.Str();
    return pszMember == pszKey ||
           (pszMember[0] == pszKey[0] && std::strcmp(pszMember, pszKey) == 0);
}

}  // namespace

// Views of the members' own key texts (up to their first zero byte, as
// lookups compare them), each valid while its member is linked and its key
// unchanged.
struct CJsonChildren::CIndex {
    std::unordered_map<std::string_view, int> map;
    std::uint64_t generation;
};

CJsonChildren::CJsonChildren(bool bObject, int nCapacity)
    : m_nCapacity(static_cast<unsigned>(nCapacity)), m_bObject(bObject ? 1u : 0u) {
    // The inline Create takes the smallest block without computing a size, so the pool's block
    // must match this layout.
    static_assert(offsetof(CJsonChildren, m_items) + kSmallCapacity * sizeof(JsonVariant*) ==
                  kJsonSmallChildrenBytes);
}

CJsonChildren::~CJsonChildren() { delete m_pIndex; }

CJsonChildren* CJsonChildren::Allocate(bool bObject, int nCapacity, CJsonPoolSupply* pSupply) {
    const std::size_t nBytes = BytesFor(static_cast<unsigned>(nCapacity));
    EJsonBlocks eKind;
    void* p = pSupply && JsonChildrenBlocks(bObject, nBytes, &eKind)
                  ? pSupply->Take(eKind)
                  : JsonPoolTakeChildren(bObject, nBytes);
    return p ? ::new (p) CJsonChildren(bObject, nCapacity) : nullptr;
}

CJsonChildren* CJsonChildren::Create(bool bObject) { return Allocate(bObject, kSmallCapacity); }

CJsonChildren* CJsonChildren::CreateSized(bool bObject, CJsonPoolSupply& supply, int nChildren) {
    int nCapacity = kSmallCapacity;
    // Seven children give room for 14, fifteen for 30. The loop stops before the largest medium
    // class is exceeded, so the result can be below nChildren; Reserve then grows it.
    while (nCapacity < nChildren && BytesFor(static_cast<unsigned>(nCapacity) * 2 + 2) <=
                                        kJsonMediumChildrenBytes[kJsonMediumClasses - 1])
        nCapacity = nCapacity * 2 + 2;
    return Allocate(bObject, nCapacity, &supply);
}

void CJsonChildren::Destroy(CJsonChildren* pChildren) {
    if (!pChildren) return;
    // Kind and size select the pool and must be read before the destructor ends the header's life.
    const bool bObject = pChildren->IsObject();
    const std::size_t nBytes = BytesFor(pChildren->m_nCapacity);
    pChildren->~CJsonChildren();
    JsonPoolGiveChildren(bObject, pChildren, nBytes);
}

bool CJsonChildren::Grow(CJsonChildren** ppChildren, int nCount, CJsonPoolSupply* pSupply) {
    CJsonChildren* pOld = *ppChildren;
    if (nCount > kMaxCapacity) return false;
    int nCapacity = static_cast<int>(pOld->m_nCapacity);
    while (nCapacity < nCount)
        nCapacity = nCapacity > kMaxCapacity / 2 ? kMaxCapacity : nCapacity * 2 + 2;
    CJsonChildren* pNew = Allocate(pOld->IsObject(), nCapacity, pSupply);
    if (!pNew) return false;
    pNew->m_nCount = pOld->m_nCount;
    std::memcpy(pNew->m_items, pOld->m_items,
                static_cast<std::size_t>(pOld->m_nCount) * sizeof(JsonVariant*));
    // The index holds positions, not addresses: it moves along.
    pNew->m_pIndex = pOld->m_pIndex;
    // Otherwise the old block's destructor would delete the index the new block now owns.
    pOld->m_pIndex = nullptr;
    pOld->m_nCount = 0;
    EJsonBlocks eKind;
    if (pSupply && JsonChildrenBlocks(pOld->IsObject(), BytesFor(pOld->m_nCapacity), &eKind)) {
        pOld->~CJsonChildren();
        pSupply->Give(eKind, pOld);
    } else {
        Destroy(pOld);
    }
    *ppChildren = pNew;
    return true;
}

void CJsonChildren::KeysChanged() { g_keyGeneration.fetch_add(1, std::memory_order_relaxed); }

CJsonChildren::CIndex* CJsonChildren::CurrentIndex() {
    const std::uint64_t generation = g_keyGeneration.load(std::memory_order_relaxed);
    if (m_pIndex && m_pIndex->generation == generation) return m_pIndex;
    delete m_pIndex;
    m_pIndex = nullptr;
    // Null, here or after a failed allocation, sends Find to the plain walk.
    if (!IsObject() || m_nCount < kIndexFrom) return nullptr;
    auto* index = new (std::nothrow) CIndex();
    if (!index) return nullptr;
    index->generation = generation;
    index->map.reserve(static_cast<std::size_t>(m_nCount) * 2);
    // emplace leaves an existing key alone: members a, b, a map a to 0, the first in order.
    for (int i = 0; i < m_nCount; ++i) index->map.emplace(keyOf(m_items[i]), i);
    m_pIndex = index;
    return m_pIndex;
}

int CJsonChildren::Find(const char* pszKey) {
    if (!pszKey) pszKey = "";
    if (CIndex* index = Index()) {
        auto it = index->map.find(std::string_view(pszKey));
        return it == index->map.end() ? -1 : it->second;
    }
    for (int i = 0; i < m_nCount; ++i)
        if (m_items[i] && sameKey(m_items[i], pszKey)) return i;
    return -1;
}

// The count already includes the new handle. If CurrentIndex rebuilds, it enters the handle itself
// and this emplace changes nothing.
void CJsonChildren::IndexLast() {
    const int nIndex = m_nCount - 1;
    if (CIndex* index = CurrentIndex()) index->map.emplace(keyOf(m_items[nIndex]), nIndex);
}

void CJsonChildren::Replace(int nIndex, JsonVariant* hChild) {
    CIndex* index = IsObject() && m_pIndex ? CurrentIndex() : nullptr;
    // The map's key is a view into the old member's text, so the whole entry is replaced; updating
    // just the position would leave a view that dangles once that member is freed.
    if (index) index->map.erase(keyOf(m_items[nIndex]));
    m_items[nIndex] = hChild;
    if (index) index->map.emplace(keyOf(hChild), nIndex);
}

void CJsonChildren::Clear() {
    m_nCount = 0;
    // The views point into members the caller may now release.
    delete m_pIndex;
    m_pIndex = nullptr;
}
