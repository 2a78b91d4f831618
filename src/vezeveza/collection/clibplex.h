// Fixed-size block allocator.
//
// TClibFixedAlloc hands out blocks of one size from chunks ("plexes") that it
// allocates in one piece. A freed block goes back on the allocator's free
// list, never to the heap; chunks are returned only by FreeAll and the
// destructor. The string class keeps four process-wide instances for its
// small text buffers.
//
// Thread-safety: Alloc, Free and FreeAll take the allocator's own recursive
// lock, so one allocator serves every thread.
#pragma once

#include "vezeveza/gnu2win.h"

// One chunk: a link to the chunk allocated before it, then the blocks.
struct TClibPlex {
    TClibPlex* pNext;
    void* data() { return this + 1; }
};

// Allocates a chunk of count x size bytes behind its link, puts it in front
// of the chain and returns it. Null, with the chain unchanged, when count or
// size is not positive, when count x size does not fit in 32 bits, or when
// the heap has no room.
TClibPlex* clibPlexCreate(TClibPlex*& pHead, int nCount, int nSize);
// Frees a chunk and every chunk it links to; null is ignored.
void clibPlexFreeChain(TClibPlex* pPlex);

class TClibFixedAlloc {
public:
    // Blocks of at least nAllocSize bytes (never smaller than a pointer, and
    // rounded up to a multiple of a pointer's size, so that a free block can
    // hold its link), nBlockSize blocks per chunk (at least 1).
    TClibFixedAlloc(int nAllocSize, int nBlockSize = 64);
    // Frees every chunk, as FreeAll.
    virtual ~TClibFixedAlloc();

    TClibFixedAlloc(const TClibFixedAlloc&) = delete;
    TClibFixedAlloc& operator=(const TClibFixedAlloc&) = delete;

    // One block, owned by the caller until Free or FreeAll. When the free
    // list is empty a new chunk is taken; if the heap refuses it, the failure
    // is reported ("pPlex!=NULL") and null is returned.
    void* Alloc();
    // Puts a block from this allocator back on the free list; it is the next
    // one Alloc returns. Null is ignored.
    void Free(void* p);
    // Up to nMax blocks (nMax >= 1) under one lock, as a chain linked through
    // each block's first word and ended by null; *pnTaken gets their number
    // and *ppTail the chain's last block. A new chunk is taken when the free
    // list is empty; null (0 blocks, no tail) when the heap refuses it.
    void* AllocChain(int nMax, int* pnTaken, void** ppTail);
    // Frees every chunk: all blocks handed out become invalid.
    void FreeAll();

    // Bytes per block, as rounded by the constructor.
    int GetAllocSize() const { return m_nAllocSize; }

private:
    struct CNode {
        CNode* pNext;
    };

    int m_nAllocSize;
    int m_nBlockSize;
    TClibPlex* m_pBlocks = nullptr;
    CNode* m_pNodeFree = nullptr;
    CRITICAL_SECTION m_protect;

    // Under the lock: a new chunk's blocks in front of the free list; false
    // when the heap refuses it.
    bool GrowLocked();
};

// Functions of the string module kept with its allocators.

// FreeAll on the four pools of the string class: every string that holds a
// text of 512 bytes or less becomes invalid. Meant for the end of a process.
void clibStrFreeAllocators();
// Address of the string class's pointer to its shared empty text.
const char* const* clibStrEmptyRef();
// UTF-16 text up to its terminator into GBK: at most size - 1 bytes and a
// terminator. Returns the bytes written without the terminator; 0 for a
// null text, or for size <= 0 with a buffer. A null buffer only counts.
int clibWideToGbk(char* pszBuffer, const WCHAR* pwszText, int nSize);
// GBK text up to its terminator into UTF-16: at most size - 1 units and a
// terminator. Returns the units written without the terminator; 0 for a
// null text, or for size <= 0 with a buffer. A null buffer only counts.
int clibGbkToWide(WCHAR* pwszBuffer, const char* pszText, int nSize);
