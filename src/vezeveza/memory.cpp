#include "vezeveza/memory.h"

#include <cstdlib>
#include <cstring>

void* clibMallocDbg(std::size_t size, const char*, int) { return std::malloc(size); }

void* clibReallocDbg(void* block, std::size_t size, const char*, int) {
    return std::realloc(block, size);
}

void clibFreeDbg(void* block, const char*, int) { std::free(block); }

char* clibStrDupDbg(const char* text, const char*, int) {
    if (!text) return nullptr;
    std::size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(std::malloc(n));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}
