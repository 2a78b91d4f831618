// Heap lists: named heaps of elements of one fixed size.
//
// A heap list hands out elements carved from blocks of n elements that it
// allocates as needed, takes them back onto a free list and hands the oldest
// given-back element out first. It counts what is in use, can cap that count
// and can charge its memory to a shared budget (THeapManager). The XML node
// store and the resource manager's pools are built on it.
//
// Thread-safety: every heap list has its own lock, taken by Alloc, Free,
// DumpToFile and the counts (a plain mutex: nothing under it takes it
// again, and it costs a fraction of a recursive one on every element); a
// heap manager locks itself and is always locked inside a heap list's lock,
// never the other way round. Iteration takes no lock: the caller keeps the
// heap unchanged while it walks.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "vezeveza/collection/coll.h"
#include "vezeveza/collection/coll_hashlist.h"
#include "vezeveza/gnu2win.h"

class IHeapManager {
public:
    virtual ~IHeapManager() = default;
};

// A memory budget shared by heap lists: the MiB its heaps may hold (negative:
// no cap) and the bytes they hold now. Thread-safe.
class THeapManager : public IHeapManager {
public:
    explicit THeapManager(int nBudgetMB);
    ~THeapManager() override;
    THeapManager(const THeapManager&) = delete;
    THeapManager& operator=(const THeapManager&) = delete;

    int GetBudgetMB() const;
    void SetBudgetMB(int nBudgetMB);
    std::uint64_t GetUsedBytes() const;

    // nBytes from the memory wrappers, charged to the budget. Null when the
    // budget is not negative and (bytes in use + nBytes) >> 20 would exceed
    // it, or when there is no memory; nothing is charged then.
    void* AllocCharged(std::size_t nBytes);
    // Frees a block that AllocCharged gave for nBytes and uncharges it.
    void FreeCharged(void* pBlock, std::size_t nBytes);

private:
    mutable CRITICAL_SECTION m_cs;
    int m_nBudgetMB;
    std::uint64_t m_nUsedBytes = 0;
};

// The interface through which heap lists are used. Positions of GetNext are
// those of the hash containers.
class IHeapList {
public:
    // The name (at most 63 characters), owned by the heap.
    virtual const char* GetName() const = 0;
    // The caller-defined type given at creation.
    virtual int GetType() const = 0;
    // An element, or null when the maximum count is reached, the budget
    // would be exceeded or memory runs out. Element memory is not
    // initialised.
    virtual void* Alloc() = 0;
    // Gives back an element this heap handed out; null is ignored, and so
    // (reported as a failed check) is an element that is not in use.
    virtual void Free(void* pElement) = 0;
    // Writes every block whole, in allocation order, to a new file. TRUE when
    // the file was opened, written and closed; FALSE otherwise.
    virtual BOOL DumpToFile(const char* pszPath) = 0;
    virtual int GetBlockCount() const = 0;
    virtual int GetElementSize() const = 0;
    // Elements per block times blocks.
    virtual int GetCapacity() const = 0;
    virtual int GetUsedCount() const = 0;
    virtual int GetFreeCount() const = 0;
    // The cap on elements in use (0 or negative: none), raised at creation
    // to a multiple of the elements per block.
    virtual int GetMaxCount() const = 0;
    // BEFORE_START_POSITION when any element is in use, else null.
    virtual POSITION GetStartPosition() const = 0;
    // The element in use at the position; the position moves on, null after
    // the last. Elements come in the in-use set's order, not allocation order.
    virtual void* GetNext(POSITION& rPosition) const = 0;
    virtual ~IHeapList() = default;
};

class THeapList : public IHeapList {
public:
    // With preallocation, elements come from blocks of nElementsPerBlock and
    // nInitBlocks blocks are made at once (one that cannot be had is reported
    // and skipped); without it, each element is allocated and freed on its
    // own. pHeapManager, when not null, is charged with all memory taken and
    // must outlive the heap.
    THeapList(const char* pszName, int nType, int nInitBlocks, int nElementsPerBlock,
              int nElementSize, int nMaxCount, bool bPrealloc, THeapManager* pHeapManager);
    // Frees every block and every element still in use; their users must
    // not touch them afterwards.
    ~THeapList() override;
    THeapList(const THeapList&) = delete;
    THeapList& operator=(const THeapList&) = delete;

    const char* GetName() const override { return m_szName; }
    int GetType() const override { return m_nType; }
    void* Alloc() override;
    void Free(void* pElement) override;
    BOOL DumpToFile(const char* pszPath) override;
    int GetBlockCount() const override;
    int GetElementSize() const override { return m_nElementSize; }
    int GetCapacity() const override;
    int GetUsedCount() const override { return m_nUsedCount.load(); }
    int GetFreeCount() const override;
    int GetMaxCount() const override { return m_nMaxCount; }
    POSITION GetStartPosition() const override;
    void* GetNext(POSITION& rPosition) const override;

private:
    // Bytes of one block (preallocation) or one element; 0 when the heap was
    // given no positive sizes and cannot hand anything out.
    std::size_t UnitBytes() const;
    void* TakeMemory(std::size_t nBytes);
    void ReturnMemory(void* pMemory, std::size_t nBytes);
    // Allocates a block and queues its elements, lowest address first, on
    // the free list; null when the block cannot be had.
    void* AddBlock();

    // Makes the in-use marks of a new block; false when memory runs out.
    bool AddMarks(char* pBlock);
    // Words of in-use bits per block.
    std::size_t MarkWords() const;
    // The element's index over the blocks in address order (the blocks'
    // elements one after another); false for an address no element starts
    // at.
    bool Locate(const void* pElement, std::size_t* pIndex) const;
    // The first element in use at or after that index; false when none
    // follows.
    bool FindInUse(std::size_t nFrom, std::size_t* pFound) const;
    std::uint64_t& MarkWord(std::size_t nIndex);

    mutable std::mutex m_lock;
    char m_szName[64];
    int m_nType;
    int m_nElementsPerBlock;
    int m_nElementSize;
    int m_nMaxCount;
    bool m_bPrealloc;
    bool m_bMarked;
    THeapManager* m_pHeapManager;
    std::atomic<LONG> m_nUsedCount{0};
    TList<void*> m_blocks;
    TList<void*> m_free;
    // Elements in use. A preallocating heap with large blocks keeps its
    // blocks' addresses in order and one bit per element, block after
    // block: marking an element costs a search among the blocks instead of
    // a hash set of every element in use. Other heaps keep the set.
    std::vector<char*> m_blockStarts;
    std::vector<std::uint64_t> m_marks;
    THashList<void*> m_inUse;
};

// A new heap list (THeapList with the same arguments), released with
// clibReleaseHeapList or by deleting it through the interface.
IHeapList* clibCreateHeapList(const char* pszName, int nType, int nInitBlocks,
                              int nElementsPerBlock, int nElementSize, int nMaxCount,
                              bool bPrealloc, THeapManager* pHeapManager);
// Destroys the heap list; null is ignored.
void clibReleaseHeapList(IHeapList* pHeapList);
