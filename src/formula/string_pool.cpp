/*
 * Keeps texts back to back in one growing buffer of fixed-size slots and finds repeats through a
 * hash table. Intern looks a text up first and appends a slot on a miss, while GetText turns a
 * handle back into an address inside the buffer.
 */
#include "formula/string_pool.h"

#include <cstring>
#include <new>
#include <string>

FormulaStringPool::FormulaStringPool() : handles_(kHandleTableBuckets) { slots_.reserve(kGrowBytes); }

FormulaStringPool& FormulaStringPool::Instance() {
    static FormulaStringPool* pool = new FormulaStringPool();
    return *pool;
}

int FormulaStringPool::Append(const char* text) {
    size_t used = static_cast<size_t>(count_) * kSlotSize;
    try {
        if (used + kSlotSize > slots_.capacity()) slots_.reserve(slots_.capacity() + kGrowBytes);
        slots_.resize(used + kSlotSize, 0);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    char* slot = slots_.data() + used;
    size_t length = text ? strnlen(text, kTextMax) : 0;
    if (length) std::memcpy(slot, text, length);
    slot[length] = 0;
    return count_++;
}

const char* FormulaStringPool::GetText(int handle) const {
    if (handle < 1 || handle > count_) return nullptr;
    // Handle 3 starts at byte 2 * 251 = 502. The address points into slots_, so it lasts until an
    // append reallocates the buffer or Reset clears it.
    return slots_.data() + static_cast<size_t>(handle - 1) * kSlotSize;
}

int FormulaStringPool::Intern(const char* text) {
    if (!text) return -1;
    std::string key(text, strnlen(text, kTextMax));
    if (int64_t handle = handles_.find(key.c_str(), true)) return static_cast<int>(handle);
    int slot = Append(key.c_str());
    if (slot < 0) return -1;
    handles_.insert(key.c_str(), handles_.count() + 1);
    return slot + 1;
}

void FormulaStringPool::Reset() {
    slots_.clear();
    count_ = 0;
    handles_.reinit(kHandleTableBuckets);
}

int InternText(const char* text) { return FormulaStringPool::Instance().Intern(text); }
