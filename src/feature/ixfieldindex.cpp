// TIXFieldIndex: open addressing with linear probing over 256 slots for at
// most 128 columns, so that a probe always ends at an empty slot.
#include "feature/ixfieldindex.h"

#include <cstring>

namespace {

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

unsigned IDHash(WORD wFieldID) { return (wFieldID * 40503u) >> 8; }

}  // namespace

bool TIXFieldIndex::SameKey(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (FoldAscii(*a) != FoldAscii(*b)) return false;
        if (*a == 0) return true;
    }
}

unsigned TIXFieldIndex::KeyHash(const char* lpszKey) {
    unsigned hash = 2166136261u;
    for (const char* p = lpszKey; *p; ++p) hash = (hash ^ static_cast<unsigned char>(FoldAscii(*p))) * 16777619u;
    return hash;
}

void TIXFieldIndex::Build(const IXFIELDREF* pRefs, const char* const* ppKeys, WORD wCount) {
    std::memset(m_awByID, 0xFF, sizeof(m_awByID));
    std::memset(m_awByKey, 0xFF, sizeof(m_awByKey));
    for (WORD c = 0; c < wCount && c < IX_MAX_FIELDS; ++c) {
        const WORD id = pRefs[c].wFieldID;
        for (unsigned slot = IDHash(id);; ++slot) {
            WORD& entry = m_awByID[slot % kSlots];
            if (entry == kNone) {
                entry = c;
                break;
            }
            if (pRefs[entry].wFieldID == id) break;  // an earlier column keeps the ID
        }
        const char* key = ppKeys[c];
        if (!key) continue;
        for (unsigned slot = KeyHash(key);; ++slot) {
            WORD& entry = m_awByKey[slot % kSlots];
            if (entry == kNone) {
                entry = c;
                break;
            }
            if (SameKey(ppKeys[entry], key)) break;
        }
    }
    m_bValid = true;
}

WORD TIXFieldIndex::FindID(const IXFIELDREF* pRefs, const char* const* ppKeys, WORD wCount, WORD wFieldID) {
    if (!m_bValid) Build(pRefs, ppKeys, wCount);
    for (unsigned slot = IDHash(wFieldID);; ++slot) {
        const WORD entry = m_awByID[slot % kSlots];
        if (entry == kNone) return kNone;
        if (pRefs[entry].wFieldID == wFieldID) return entry;
    }
}

WORD TIXFieldIndex::FindKey(const IXFIELDREF* pRefs, const char* const* ppKeys, WORD wCount, const char* lpszKey) {
    if (!lpszKey) return kNone;
    if (!m_bValid) Build(pRefs, ppKeys, wCount);
    for (unsigned slot = KeyHash(lpszKey);; ++slot) {
        const WORD entry = m_awByKey[slot % kSlots];
        if (entry == kNone) return kNone;
        if (SameKey(ppKeys[entry], lpszKey)) return entry;
    }
}
