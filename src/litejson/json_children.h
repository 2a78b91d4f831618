// The children of a JSON object or array: one block holding a short header
// and the handles in order, so that a container costs one allocation and
// its children are read without following list links. Objects also get an
// index from key to the first member of that key once they have grown past
// a few members.
//
// Keys of linked members change only through JsonVariantSetName and
// JsonVariantInit, which advance a process-wide key generation; an index
// built under an older generation is rebuilt before it is used again, so a
// lookup always finds the first member in order whose key is equal.
//
// Not locked: a container is used by one thread at a time, like its tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "litejson/json_pool.h"

struct JsonVariant;

class CJsonChildren {
public:
    // Handles a block of the smallest size has room for.
    static constexpr int kSmallCapacity = 6;

    // An empty block for an object's members or an array's elements; null
    // when no memory can be had.
    static CJsonChildren* Create(bool bObject);
    // The same from a reader's supply, with room for about nChildren: the
    // block of the smallest pool class that holds them, at most the largest
    // (a guess never takes a block from the heap).
    static CJsonChildren* Create(bool bObject, CJsonPoolSupply& supply, int nChildren = 0) {
        if (nChildren <= kSmallCapacity) [[likely]] {
            void* p = supply.Take(bObject ? EJsonBlocks::ObjectLists : EJsonBlocks::Arrays);
            return p ? ::new (p) CJsonChildren(bObject, kSmallCapacity) : nullptr;
        }
        return CreateSized(bObject, supply, nChildren);
    }
    // Gives the block back; the children's references are the caller's.
    // Null is ignored.
    static void Destroy(CJsonChildren* pChildren);
    // The same, a block of the pool without an index joining the returns of
    // a tree's release.
    static void Destroy(CJsonChildren* pChildren, CJsonPoolReturns& returns) {
        EJsonBlocks eKind;
        if (!pChildren || pChildren->m_pIndex || !returns.Alive() ||
            !JsonChildrenBlocks(pChildren->IsObject(), BytesFor(pChildren->m_nCapacity), &eKind)) {
            Destroy(pChildren);
            return;
        }
        returns.Give(eKind, pChildren);
    }
    // Makes room for nCount handles in all, moving the block when it grows:
    // *ppChildren is then the new block. False, nothing changed, when no
    // memory can be had.
    static bool Reserve(CJsonChildren** ppChildren, int nCount) {
        return nCount <= static_cast<int>((*ppChildren)->m_nCapacity) ||
               Grow(ppChildren, nCount, nullptr);
    }
    // The same for a reader: pool blocks are taken from its supply, and the
    // block left behind goes back to it, to be handed out next.
    static bool Reserve(CJsonChildren** ppChildren, int nCount, CJsonPoolSupply& supply) {
        return nCount <= static_cast<int>((*ppChildren)->m_nCapacity) ||
               Grow(ppChildren, nCount, &supply);
    }

    bool IsObject() const { return m_bObject != 0; }
    int Count() const { return m_nCount; }
    JsonVariant* At(int nIndex) const { return m_items[nIndex]; }
    JsonVariant* const* Items() const { return m_items; }

    // Appends a handle; room must have been reserved. Duplicates of a key
    // are kept behind the first. An index is kept up to date once a lookup
    // has made one: filling an object builds none.
    void Append(JsonVariant* hChild) {
        m_items[m_nCount++] = hChild;
        if (m_pIndex) IndexLast();
    }
    // Puts a handle in the place at the index; for an object the new
    // member's key must equal the one it replaces. References are the
    // caller's.
    void Replace(int nIndex, JsonVariant* hChild);
    // Index of the first member whose key equals the text (byte-wise); -1
    // when none. Arrays are searched in order by their elements' keys.
    int Find(const char* pszKey);
    // Forgets every handle; references are the caller's.
    void Clear();

    // Marks every index of every object as out of date: called when the key
    // of a node that may be linked changes.
    static void KeysChanged();

private:
    struct CIndex;

    CJsonChildren(bool bObject, int nCapacity);
    ~CJsonChildren();
    CJsonChildren(const CJsonChildren&) = delete;
    CJsonChildren& operator=(const CJsonChildren&) = delete;

    // Below this many members a walk of the handles is cheaper than an
    // index.
    static constexpr int kIndexFrom = 16;

    static bool Grow(CJsonChildren** ppChildren, int nCount, CJsonPoolSupply* pSupply);
    static CJsonChildren* CreateSized(bool bObject, CJsonPoolSupply& supply, int nChildren);
    // Enters the last handle into the index.
    void IndexLast();
    // Bytes of a block with room for nCapacity handles.
    static std::size_t BytesFor(unsigned nCapacity) {
        return offsetof(CJsonChildren, m_items) + nCapacity * sizeof(JsonVariant*);
    }
    // A block from the supply when one is given and its size is a pool's.
    static CJsonChildren* Allocate(bool bObject, int nCapacity, CJsonPoolSupply* pSupply = nullptr);
    // The index, built or rebuilt as needed; null while the object is small.
    CIndex* Index() { return m_pIndex || m_nCount >= kIndexFrom ? CurrentIndex() : nullptr; }
    CIndex* CurrentIndex();

    int m_nCount = 0;
    unsigned m_nCapacity : 31;
    unsigned m_bObject : 1;
    CIndex* m_pIndex = nullptr;
    // The handles; the block has room for m_nCapacity of them.
    JsonVariant* m_items[1];
};
