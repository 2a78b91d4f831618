// TIXFieldIndex: the column lookups of a data set by field ID and by key.
//
// A data set finds a column for every value read or set by ID or key; a walk
// over up to 128 columns per value made reading a wide answer by key
// quadratic in its width. The index hashes the field list once (it is built
// on the first lookup after the list changed) and answers each lookup with
// a probe or two. The first column carrying an ID or key wins, as the walk
// gave. Keys compare with ASCII letters folded, like strcasecmp in the C
// locale; other bytes (GBK among them) compare as they are.
//
// Thread-safety: none; it belongs to one data set.
#pragma once

#include "feature/ixdict.h"
#include "vezeveza/gnu2win.h"

class TIXFieldIndex {
public:
    static constexpr WORD kNone = 0xFFFF;

    // The field list changed: the next lookup rebuilds the index. The
    // lookups take the data set's own arrays, the same on every call.
    void Invalidate() { m_bValid = false; }

    // The first of the nCount columns whose reference carries the ID.
    WORD FindID(const IXFIELDREF* pRefs, const char* const* ppKeys, WORD wCount, WORD wFieldID);
    // The first column with a key equal to the text (ASCII case folded);
    // columns without a key never match; kNone for a null text.
    WORD FindKey(const IXFIELDREF* pRefs, const char* const* ppKeys, WORD wCount, const char* lpszKey);

    // ASCII case-folded equality of two keys.
    static bool SameKey(const char* a, const char* b);

private:
    // Twice the most columns a data set holds, a power of two.
    static constexpr int kSlots = 2 * IX_MAX_FIELDS;

    void Build(const IXFIELDREF* pRefs, const char* const* ppKeys, WORD wCount);
    static unsigned KeyHash(const char* lpszKey);

    bool m_bValid = false;
    WORD m_awByID[kSlots] = {};   // column, or kNone for an empty slot
    WORD m_awByKey[kSlots] = {};  // column, or kNone for an empty slot
};
