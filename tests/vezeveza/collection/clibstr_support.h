// Views of a TClibStr's buffer record for the string tests.
#pragma once

#include "vezeveza/collection/clibplex.h"
#include "vezeveza/collection/clibstr.h"

namespace kivtest {

inline const TClibStrData* header(const TClibStr& s) {
    return reinterpret_cast<const TClibStrData*>(s.Str()) - 1;
}

inline LONG refs(const TClibStr& s) { return __atomic_load_n(&header(s)->nRefs, __ATOMIC_ACQUIRE); }

// True when the string points at the shared empty record.
inline bool onEmptyRecord(const TClibStr& s) { return s.Str() == *clibStrEmptyRef(); }

// The shared empty record still holds what it was built with.
inline bool emptyRecordIntact() {
    const char* text = *clibStrEmptyRef();
    const auto* h = reinterpret_cast<const TClibStrData*>(text) - 1;
    return text[0] == '\0' && h->nRefs == -1 && h->nDataLength == 0 && h->nAllocLength == 0;
}

}  // namespace kivtest
