// Helpers shared by the big-number sources; not part of the library's API.
#pragma once

#include "security/bignum.h"

#include <cstring>

namespace bignum_detail {

// Drops zero words from the top so that words[used - 1] is not 0.
inline void Normalize(TBigNum* a) {
    while (a->used > 0 && a->words[a->used - 1] == 0) --a->used;
}

inline void SetZero(TBigNum* a) {
    a->used = 0;
    a->negative = 0;
}

inline bool IsZero(const TBigNum* a) { return a->used == 0; }
inline bool IsOdd(const TBigNum* a) { return a->used > 0 && (a->words[0] & 1); }
inline bool IsOne(const TBigNum* a) { return a->used == 1 && a->words[0] == 1 && !a->negative; }
inline bool IsWord(const TBigNum* a, uint32_t w) {
    return w == 0 ? a->used == 0 : (a->used == 1 && a->words[0] == w && !a->negative);
}

// A record that is initialised where it is declared.
struct LocalNum : TBigNum {
    LocalNum() { BigNumInit(this); }
    LocalNum(const LocalNum&) = delete;
    LocalNum& operator=(const LocalNum&) = delete;
};

}  // namespace bignum_detail
