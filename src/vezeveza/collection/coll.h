// Node blocks, raw memory blocks, element routines and the doubly linked list
// of the collection library.
//
// Node-based containers never allocate single nodes: they carve them from
// node blocks (TCollBucket) of a fixed number of nodes, keep unused nodes on a
// free chain and release all blocks at once. None of the containers locks;
// an owner that shares one between threads guards it with its own lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "vezeveza/collection/clibstr.h"
#include "vezeveza/gnu2win.h"

// A section of an XML profile, into which the containers save themselves.
class CXMLProfileSection;

// An iteration position: the address of a node, or one of the two marks
// below. Hash containers start at BEFORE_START_POSITION (null when empty);
// lists start at their head node. Every walk ends at null.
struct TCollPosition;
using POSITION = TCollPosition*;
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(~std::uintptr_t{0}))

// An owned raw byte block, used as a growable scratch buffer. Not copyable.
struct TMemBlock {
    BYTE* m_pMem = nullptr;
    DWORD m_nMemSize = 0;

    TMemBlock() = default;
    TMemBlock(const TMemBlock&) = delete;
    TMemBlock& operator=(const TMemBlock&) = delete;
    ~TMemBlock() { Free(); }

    // Sets up a new block of n bytes without looking at the current one (call
    // Free first when it holds memory). n == 0 gives an empty block and true;
    // false only when the allocation failed (the block is then empty).
    bool Alloc(DWORD n);
    // Resizes to n bytes keeping the content; false leaves block and size as
    // they were.
    bool Grow(DWORD n);
    // Frees the block, if any, and empties it.
    void Free();
};

// A node block: one allocation holding the link to the block created before
// it, followed by the uninitialised storage of its elements.
struct TCollBucket {
    TCollBucket* pNext;

    void* data() { return this + 1; }

    // Allocates a block of count elements of size bytes and makes it the new
    // head of the chain. Null (reported as a failed check) when there is no
    // memory; the chain is then unchanged.
    static TCollBucket* Create(TCollBucket*& pHead, UINT nCount, UINT nElementSize);
    // Frees the block and every block behind it; null is ignored. The caller
    // clears its head afterwards.
    static void FreeDataChain(TCollBucket* pBlock);

    // Creates a block of nCount nodes and threads them onto the free chain
    // pFree (linked through pNext) so that they are handed out in address
    // order, the block's first node first. False when no block could be had.
    template <class TNode>
    static bool AddFreeNodes(TCollBucket*& pHead, int nCount, TNode*& pFree) {
        TCollBucket* block = Create(pHead, static_cast<UINT>(nCount), sizeof(TNode));
        if (!block) return false;
        TNode* nodes = static_cast<TNode*>(block->data());
        for (int i = nCount - 1; i >= 0; --i) {
            nodes[i].pNext = pFree;
            pFree = &nodes[i];
        }
        return true;
    }

    // Takes the first node off the free chain pFree, adding a block of nCount
    // nodes first when the chain is empty. The node's content is left as it
    // was. Null when the chain stays empty (no block could be had, or a count
    // below 1 gave a block without nodes).
    template <class TNode>
    static TNode* TakeFree(TCollBucket*& pHead, int nCount, TNode*& pFree) {
        if (!pFree) AddFreeNodes(pHead, nCount, pFree);
        TNode* node = pFree;
        if (!node) return nullptr;
        pFree = node->pNext;
        return node;
    }
};

// The walk shared by the hash containers over a bucket table of nSize chains
// of nodes linked through pNext: buckets from 0 upward, each chain from its
// head (the newest node) on.
struct TCollChain {
    // The head of the first non-empty bucket from nBucket on; null when none
    // is left or there is no table.
    template <class TNode>
    static TNode* FirstFrom(TNode* const* pTable, UINT nSize, UINT nBucket) {
        for (; pTable && nBucket < nSize; ++nBucket) {
            if (pTable[nBucket]) return pTable[nBucket];
        }
        return nullptr;
    }
    // The node at rPosition (the table's first node for BEFORE_START_POSITION)
    // with rPosition moved on to the node after it, null after the last; the
    // next node is found before returning, so the caller may remove the node
    // it receives. fnBucket(node) gives a node's bucket. When the table holds
    // no node: null, and rPosition becomes null.
    template <class TNode, class FBucket>
    static TNode* Step(TNode* const* pTable, UINT nSize, POSITION& rPosition, FBucket fnBucket) {
        TNode* node = rPosition == BEFORE_START_POSITION ? FirstFrom(pTable, nSize, 0)
                                                         : reinterpret_cast<TNode*>(rPosition);
        if (!node) {
            rPosition = nullptr;
            return nullptr;
        }
        TNode* next = node->pNext ? node->pNext : FirstFrom(pTable, nSize, fnBucket(node) + 1);
        rPosition = reinterpret_cast<POSITION>(next);
        return node;
    }
    // Unlinks from the chain that starts at *ppLink the first node fnMatch
    // accepts and returns it; null when none does.
    template <class TNode, class FMatch>
    static TNode* Unlink(TNode** ppLink, FMatch fnMatch) {
        for (; *ppLink; ppLink = &(*ppLink)->pNext) {
            TNode* node = *ppLink;
            if (fnMatch(node)) {
                *ppLink = node->pNext;
                return node;
            }
        }
        return nullptr;
    }
};

// Element routines the containers apply to their elements. Plain types
// (integers and pointers) are constructed and destroyed by zero fill, copied
// byte for byte, compared by their bits and hashed by the key rules of the
// hash containers. The string specialisation follows the string class's own
// routines. Arg is how a value is handed in: the element itself for plain
// types, a C string for strings.
template <class T>
struct TCollElement {
    using Arg = T;

    static void Construct(T* p, int n) { Zero(p, n); }
    static void Destruct(T* p, int n) { Zero(p, n); }
    static void Assign(T& dst, Arg src) { dst = src; }
    static void CopyN(T* dst, const T* src, int n) {
        if (n > 0) std::memcpy(dst, src, static_cast<std::size_t>(n) * sizeof(T));
    }
    static bool Equal(const T& element, Arg value) { return element == value; }
    static Arg AsArg(const T& element) { return element; }
    // Hash before the modulo: 16- and 32-bit keys shifted right by shift mod
    // 32, 64-bit keys by shift mod 64 and cut to their low 32 bits, pointers
    // shifted right by 4 and cut (their shift is ignored).
    static UINT Hash(Arg key, UINT shift) {
        if constexpr (std::is_pointer_v<T>) {
            return static_cast<UINT>(reinterpret_cast<std::uintptr_t>(key) >> 4);
        } else if constexpr (sizeof(T) == 8) {
            return static_cast<UINT>(key >> (shift % 64));
        } else {
            return static_cast<UINT>(key) >> (shift % 32);
        }
    }

private:
    static void Zero(T* p, int n) {
        if (n > 0) std::memset(static_cast<void*>(p), 0, static_cast<std::size_t>(n) * sizeof(T));
    }
};

// Strings: constructed as the empty string (no allocation), destroyed by
// dropping the buffer reference, copied by assignment, compared exactly
// (strcmp) and hashed by clibHashKey. A null C string counts as "".
template <>
struct TCollElement<TClibStr> {
    using Arg = const char*;

    static void Construct(TClibStr* p, int n) { clibConstructElements(p, n); }
    static void Destruct(TClibStr* p, int n) { clibDestructElements(p, n); }
    static void Assign(TClibStr& dst, Arg src) { dst = src; }
    static void CopyN(TClibStr* dst, const TClibStr* src, int n) { clibCopyElements(dst, src, n); }
    static bool Equal(const TClibStr& element, Arg value) {
        return clibCompareElements(&element, &value);
    }
    static Arg AsArg(const TClibStr& element) { return element.Str(); }
    static UINT Hash(Arg key, UINT shift) { return clibHashKey(key, shift); }
};

// The doubly linked list. Instances: WORD, DWORD, void* and TClibStr
// elements (added as C strings or as strings). Nodes come from blocks of m_nBlockSize nodes and
// never move, so a position stays valid until its node is removed. With m_bAutoFree (set by the
// constructor) every block is released as soon as the list runs empty. Members are public: users
// read the head, tail and count directly.
//
// A node block that cannot be allocated is reported; the adding operation
// then returns null and the list is unchanged.
template <class T>
class TList {
public:
    using Arg = typename TCollElement<T>::Arg;

    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        T data;
    };

    CNode* m_pNodeHead = nullptr;
    CNode* m_pNodeTail = nullptr;
    int m_nCount = 0;
    CNode* m_pNodeFree = nullptr;
    TCollBucket* m_pBlocks = nullptr;
    int m_nBlockSize;
    bool m_bAutoFree = true;

    // nBlockSize nodes per block, at least 1.
    explicit TList(int nBlockSize);
    ~TList() { RemoveAll(); }
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;

    // Destroys every element and frees every node block, whatever
    // m_bAutoFree says.
    void RemoveAll();
    // Saves every element into the section of a storing XML profile, or
    // replaces the content with the section's when it is loading; true. It
    // is built with the XML profiles: callers include and link
    // "litexml/coll_persist.h".
    bool Exchange(CXMLProfileSection& section);

    // Each returns the new node's position (null when no node could be had).
    POSITION AddHead(Arg value);
    POSITION AddTail(Arg value);
    // Defined here: clang does not match constrained out-of-line definitions
    // that name a member type.
    POSITION AddHead(const T& value) requires(!std::is_same_v<T, Arg>) {
        CNode* node = NewHead();
        if (node) node->data = value;
        return ToPosition(node);
    }
    POSITION AddTail(const T& value) requires(!std::is_same_v<T, Arg>) {
        CNode* node = NewTail();
        if (node) node->data = value;
        return ToPosition(node);
    }
    // Copies of another list's elements (not this list), kept in their order,
    // placed in front of the head or behind the tail.
    void AddHead(const TList* pNewList);
    void AddTail(const TList* pNewList);

    // Unlink the first or last node and return its element (strings: a
    // copy). The list must not be empty.
    T RemoveHead();
    T RemoveTail();

    // A null position inserts at the head (InsertBefore) or tail
    // (InsertAfter).
    POSITION InsertBefore(POSITION position, Arg value);
    POSITION InsertAfter(POSITION position, Arg value);
    // The position must belong to this list.
    void RemoveAt(POSITION position);
    // Removes the node whose element lies at the address; null does nothing.
    void RemoveElement(T* pElement);

    // The node at a zero-based index from the head; null when out of range.
    POSITION FindIndex(int nIndex) const;
    // First node after startAfter (from the head when null) whose element
    // equals the value; null when none. Strings compare exactly.
    POSITION Find(Arg value, POSITION startAfter = nullptr) const;
    // Removes the first matching node; false when none matched.
    bool Remove(Arg value);

    POSITION GetHeadPosition() const { return ToPosition(m_pNodeHead); }
    POSITION GetTailPosition() const { return ToPosition(m_pNodeTail); }
    int GetCount() const { return m_nCount; }
    T& GetAt(POSITION position) const { return ToNode(position)->data; }
    // The element at the position; the position moves to the next (or
    // previous) node, null past the end.
    T& GetNext(POSITION& position) const {
        CNode* node = ToNode(position);
        position = ToPosition(node->pNext);
        return node->data;
    }
    T& GetPrev(POSITION& position) const {
        CNode* node = ToNode(position);
        position = ToPosition(node->pPrev);
        return node->data;
    }

private:
    static POSITION ToPosition(CNode* node) { return reinterpret_cast<POSITION>(node); }
    static CNode* ToNode(POSITION position) { return reinterpret_cast<CNode*>(position); }

    CNode* NewNode(CNode* pPrev, CNode* pNext);
    CNode* NewHead();
    CNode* NewTail();
    void FreeNode(CNode* node);
    void Unlink(CNode* node);
    CNode* FindNode(Arg value, CNode* startAfter) const;
};

// The item record of the tree of text items (TTree, "litexml/coll_tree.h").
// Items are elements of a TList, so an item's handle is its node's address.
struct TTreeItemHandle;
using HTREEITEM = TTreeItemHandle*;

struct TTREEITEM {
    HTREEITEM hFirstChild;   // null when the item has no children
    HTREEITEM hParent;       // null for a top-level item
    HTREEITEM hNextSibling;  // null for the last sibling
    char* lpszText;          // the item's own copy of its text, or null
    std::uint64_t nExtra;    // zero at insertion
    std::uint64_t nData;

    bool operator==(const TTREEITEM&) const = default;
};
