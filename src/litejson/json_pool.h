// The process-wide pool of JSON nodes and child containers.
//
// Nodes and the small blocks of children of objects and arrays are taken
// from and given back to pools of fixed-size blocks (1,024 per chunk) that
// never return memory while the process runs; larger blocks of children come
// from the heap. A liveness word tells whether the
// pool may be used: it is set when the pool is constructed with the static
// objects and cleared when they are destroyed. Before and after that, taking
// gives null and giving back does nothing, so nodes released by other static
// objects at exit pass by the pool; their memory stays valid because the
// pool's chunks are never freed.
//
// Thread-safety: every operation may be called from any thread. Each thread
// takes and gives back blocks through its own chain of free blocks
// (vezeveza/collection/threadblocks.h), so that no lock is taken for a
// node.
#pragma once

#include <cstddef>

struct JsonVariant;

// A constructed node, or null when the pool is not alive or has no memory.
// A new node has one reference, type JT_NULL, no parent, slot 0, empty key
// and value and no container.
JsonVariant* JsonPoolNewVariant();
// Destroys the node and keeps its block for reuse; skipped when the pool is
// not alive. Null is ignored.
void JsonPoolFreeVariant(JsonVariant* hJsonVariant);

// Raw memory of nBytes for the children of an object or an array: a pool
// block up to kJsonSmallChildrenBytes, else a heap block. Null when the pool
// is not alive or no memory can be had.
constexpr std::size_t kJsonSmallChildrenBytes = 64;
void* JsonPoolTakeChildren(bool bObject, std::size_t nBytes);
// Gives back memory taken with the same kind and size; skipped when the pool
// is not alive. Null is ignored.
void JsonPoolGiveChildren(bool bObject, void* p, std::size_t nBytes);

// Elements currently taken from the pool, for leak checks.
struct JsonPoolCounts {
    int nVariants;
    int nObjectLists;
    int nArrays;
};
JsonPoolCounts JsonPoolGetCounts();
