// The engine's string pool: texts that formulas pass around as numbers. Each
// text sits in a 251-byte slot (250 bytes and a NUL) and is named by its
// 1-based slot number, its handle, which travels through series as a float.
// The string handle table maps a text to its handle so the same text always
// gets the same handle; the pool itself only appends.
//
// Engine-wide state: one pool per process, created on first use with room
// for 2 MiB of slots and growing by 2 MiB. Thread-safety: none (the engine
// runs on the main thread).
#pragma once

#include "formula/compiler_containers.h"

#include <vector>

class FormulaStringPool {
public:
    static constexpr int kSlotSize = 251;
    static constexpr int kTextMax = 250;
    static constexpr int kGrowBytes = 2 * 1024 * 1024;
    static constexpr int kHandleTableBuckets = 83;

    // The process-wide pool.
    static FormulaStringPool& Instance();

    // Appends a slot holding the first 250 bytes of the text; the slot's
    // 0-based number, or -1 when the pool cannot grow.
    int Append(const char* text);
    // The text of a 1-based handle; null when the handle is below 1 or
    // beyond the pool.
    const char* GetText(int handle) const;
    int Count() const { return count_; }

    // The handle of a text, adding it when it is new; -1 for a null text or
    // when the pool cannot take it. Texts are cut to 250 bytes; a found text
    // moves to the front of its hash chain.
    int Intern(const char* text);

    StringHashTable& HandleTable() { return handles_; }

    // Drops every text and handle (a new engine starts from an empty pool).
    void Reset();

private:
    FormulaStringPool();

    std::vector<char> slots_;
    int count_ = 0;
    StringHashTable handles_;
};

// The handle of a text in the engine's string pool (see Intern).
int InternText(const char* text);
