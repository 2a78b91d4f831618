// Allocation wrappers through which every allocation of the base library
// and its containers goes. The source file and line identify the call site
// and are not otherwise used. Failures come back as null; nothing is reported.
#pragma once

#include <cstddef>

#include "vezeveza/check.h"

// clibFree and clibStrDup, which release and duplicate these blocks, are
// functions of the small-allocation routines.
#include "vezeveza/clibmisc/misc.h"

void* clibMallocDbg(std::size_t size, const char* file, int line);
// A null block allocates.
void* clibReallocDbg(void* block, std::size_t size, const char* file, int line);
// A null block is ignored.
void clibFreeDbg(void* block, const char* file, int line);
// Heap copy of a text (null for a null text), released with clibFreeDbg.
char* clibStrDupDbg(const char* text, const char* file, int line);

#define clibMalloc(size) clibMallocDbg((size), CLIB_SOURCE_NAME, __LINE__)
#define clibRealloc(block, size) clibReallocDbg((block), (size), CLIB_SOURCE_NAME, __LINE__)
