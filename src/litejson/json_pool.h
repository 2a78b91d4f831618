// The process-wide pool of JSON nodes and child containers.
//
// Nodes, object member lists and array element arrays are taken from and
// given back to one pool of fixed-size blocks (1,024 per chunk) that never
// returns memory while the process runs. A liveness word tells whether the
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

#include "vezeveza/collection/coll_array.h"

struct JsonVariant;
class CJsonMembers;

// Each returns a constructed element, or null when the pool is not alive or
// has no memory. A new node has one reference, type JT_NULL, no parent,
// slot 0, empty key and value and no container.
JsonVariant* JsonPoolNewVariant();
CJsonMembers* JsonPoolNewObjectList();
TArray<void*>* JsonPoolNewArray();
// Destroy the element and keep its block for reuse; skipped when the pool is
// not alive. Null is ignored.
void JsonPoolFreeVariant(JsonVariant* hJsonVariant);
void JsonPoolFreeObjectList(CJsonMembers* pList);
void JsonPoolFreeArray(TArray<void*>* pArray);

// Elements currently taken from the pool, for leak checks.
struct JsonPoolCounts {
    int nVariants;
    int nObjectLists;
    int nArrays;
};
JsonPoolCounts JsonPoolGetCounts();
