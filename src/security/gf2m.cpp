#include "security/gf2m.h"

#include "security/bignum_internal.h"
#include "security/bignum_prime.h"
#include "security/randpool.h"
#include "vezeveza/check.h"
#include "vezeveza/memory.h"

#include <cstring>

using namespace bignum_detail;

namespace {

constexpr uint32_t kSpread[16] = {0, 1, 4, 5, 16, 17, 20, 21, 64, 65, 68, 69, 80, 81, 84, 85};
constexpr int kShortList = 6;
constexpr int kSolveTries = 50;

// Bits 0..15 of w spread to the even bits of a word.
uint32_t Spread16(uint32_t w) {
    return kSpread[w & 15] | kSpread[(w >> 4) & 15] << 8 | kSpread[(w >> 8) & 15] << 16 |
           kSpread[(w >> 12) & 15] << 24;
}

uint64_t Mul1x1(uint32_t a, uint32_t b) {
    uint32_t high, low;
    Gf2mMul1x1(&high, &low, a, b);
    return uint64_t{high} << 32 | low;
}

// The 128-bit product of (x1, x0) and (y1, y0) from three word products.
void Mul2x2(uint32_t out[4], uint32_t x1, uint32_t x0, uint32_t y1, uint32_t y0) {
    uint64_t hi = Mul1x1(x1, y1);
    uint64_t lo = Mul1x1(x0, y0);
    uint64_t mid = Mul1x1(x0 ^ x1, y0 ^ y1) ^ hi ^ lo;
    out[0] = static_cast<uint32_t>(lo);
    out[1] = static_cast<uint32_t>(lo >> 32) ^ static_cast<uint32_t>(mid);
    out[2] = static_cast<uint32_t>(hi) ^ static_cast<uint32_t>(mid >> 32);
    out[3] = static_cast<uint32_t>(hi >> 32);
}

// A term list on the heap, freed when it goes out of scope.
class HeapList {
public:
    explicit HeapList(const TBigNum* p) {
        int room = BigNumNumBits(p) + 1;
        list_ = static_cast<int*>(clibMalloc(sizeof(int) * room));
        if (list_ && Gf2mPolyToArr(p, list_, room) == 0) {
            clibFree(list_);
            list_ = nullptr;
        }
    }
    ~HeapList() { clibFree(list_); }
    HeapList(const HeapList&) = delete;
    HeapList& operator=(const HeapList&) = delete;
    const int* get() const { return list_; }

private:
    int* list_;
};

// A term list of at most six entries; false when p is zero or has more
// than six terms. A six-term list has no room for its -1, which the
// reduction does not read.
bool ShortList(const TBigNum* p, int list[kShortList]) {
    int n = Gf2mPolyToArr(p, list, kShortList);
    return n > 0 && n <= kShortList;
}

}  // namespace

void Gf2mMul1x1(uint32_t* high, uint32_t* low, uint32_t a, uint32_t b) {
    uint32_t a1 = a & 0x3FFFFFFF;
    uint32_t a2 = a1 << 1, a4 = a1 << 2;
    const uint32_t table[8] = {0, a1, a2, a1 ^ a2, a4, a1 ^ a4, a2 ^ a4, a1 ^ a2 ^ a4};
    uint64_t r = 0;
    for (int shift = 0; shift < 32; shift += 3) r ^= uint64_t{table[(b >> shift) & 7]} << shift;
    if (a & 0x40000000u) r ^= uint64_t{b} << 30;
    if (a & 0x80000000u) r ^= uint64_t{b} << 31;
    *high = static_cast<uint32_t>(r >> 32);
    *low = static_cast<uint32_t>(r);
}

int Gf2mAdd(TBigNum* r, const TBigNum* a, const TBigNum* b) {
    if (a->used < b->used) {
        const TBigNum* t = a;
        a = b;
        b = t;
    }
    if (!BigNumExpand(r, a->used)) return 0;
    int i = 0;
    for (; i < b->used; ++i) r->words[i] = a->words[i] ^ b->words[i];
    for (; i < a->used; ++i) r->words[i] = a->words[i];
    r->used = a->used;
    r->negative = 0;
    Normalize(r);
    return 1;
}

int Gf2mModArr(TBigNum* r, const TBigNum* a, const int p[]) {
    if (p[0] == 0) {
        SetZero(r);
        return 1;
    }
    if (r != a && !BigNumCopy(r, a)) return 0;
    uint32_t* z = r->words;
    const int topWord = p[0] / 32;
    int j = r->used - 1;
    while (j > topWord) {
        uint32_t zz = z[j];
        if (zz == 0) {
            --j;
            continue;
        }
        z[j] = 0;
        // t^m = the other terms, so each term receives zz at its distance
        // below t^m; the constant term at distance m.
        for (int k = 1;; ++k) {
            int distance = p[0] - p[k];
            int d0 = distance % 32;
            int n = distance / 32;
            z[j - n] ^= zz >> d0;
            if (d0) z[j - n - 1] ^= zz << (32 - d0);
            if (p[k] == 0) break;
        }
    }
    while (j == topWord) {
        int d0 = p[0] % 32;
        uint32_t zz = z[topWord] >> d0;
        if (zz == 0) break;
        z[topWord] = d0 ? z[topWord] & ((1u << d0) - 1) : 0;
        z[0] ^= zz;
        for (int k = 1; p[k] != 0; ++k) {
            int n = p[k] / 32;
            int shift = p[k] % 32;
            z[n] ^= zz << shift;
            if (shift) {
                uint32_t spill = zz >> (32 - shift);
                if (spill) z[n + 1] ^= spill;
            }
        }
    }
    r->negative = 0;
    Normalize(r);
    return 1;
}

int Gf2mMod(TBigNum* r, const TBigNum* a, const TBigNum* p) {
    int list[kShortList];
    if (!ShortList(p, list)) return 0;
    return Gf2mModArr(r, a, list);
}

int Gf2mPolyToArr(const TBigNum* a, int p[], int n) {
    int k = 0;
    for (int i = a->used - 1; i >= 0; --i) {
        uint32_t w = a->words[i];
        for (int bit = 31; w && bit >= 0; --bit) {
            if (w & (1u << bit)) {
                if (k < n) p[k] = 32 * i + bit;
                ++k;
            }
        }
    }
    if (k == 0) return 0;
    if (k < n) p[k++] = -1;
    return k;
}

int Gf2mArrToPoly(const int p[], TBigNum* r) {
    SetZero(r);
    for (int i = 0; p[i] != -1; ++i) {
        if (!BigNumSetBit(r, p[i])) return 0;
    }
    return 1;
}

int Gf2mModMulArr(TBigNum* r, const TBigNum* a, const TBigNum* b, const int p[]) {
    if (a == b) return Gf2mModSqrArr(r, a, p);
    int n = a->used + b->used + 4;
    if (n > BIGNUM_WORDS + 4) return 0;
    uint32_t product[BIGNUM_WORDS + 4] = {};
    for (int j = 0; j < b->used; j += 2) {
        uint32_t y0 = b->words[j];
        uint32_t y1 = j + 1 < b->used ? b->words[j + 1] : 0;
        for (int i = 0; i < a->used; i += 2) {
            uint32_t x0 = a->words[i];
            uint32_t x1 = i + 1 < a->used ? a->words[i + 1] : 0;
            uint32_t block[4];
            Mul2x2(block, x1, x0, y1, y0);
            for (int k = 0; k < 4; ++k) product[i + j + k] ^= block[k];
        }
    }
    int used = a->used + b->used;
    while (used > 0 && product[used - 1] == 0) --used;
    LocalNum s;
    if (!BigNumExpand(&s, used)) return 0;
    std::memcpy(s.words, product, sizeof(uint32_t) * used);
    s.used = used;
    return Gf2mModArr(r, &s, p);
}

int Gf2mModSqrArr(TBigNum* r, const TBigNum* a, const int p[]) {
    LocalNum s;
    if (!BigNumExpand(&s, 2 * a->used)) return 0;
    for (int i = a->used - 1; i >= 0; --i) {
        s.words[2 * i + 1] = Spread16(a->words[i] >> 16);
        s.words[2 * i] = Spread16(a->words[i] & 0xFFFF);
    }
    s.used = 2 * a->used;
    Normalize(&s);
    return Gf2mModArr(r, &s, p);
}

int Gf2mModMul(TBigNum* r, const TBigNum* a, const TBigNum* b, const TBigNum* p) {
    HeapList list(p);
    return list.get() ? Gf2mModMulArr(r, a, b, list.get()) : 0;
}

int Gf2mModSqr(TBigNum* r, const TBigNum* a, const TBigNum* p) {
    HeapList list(p);
    return list.get() ? Gf2mModSqrArr(r, a, list.get()) : 0;
}

int Gf2mModInv(TBigNum* r, const TBigNum* a, const TBigNum* p) {
    LocalNum u, v, b, c;
    if (!Gf2mMod(&u, a, p) || u.used == 0) return 0;
    if (!BigNumCopy(&v, p)) return 0;
    v.negative = 0;
    const int top = p->used;
    for (int i = u.used; i < top; ++i) u.words[i] = 0;
    u.used = top;
    BigNumSetWord(&b, 1);
    b.used = top;
    for (int i = 1; i < top; ++i) b.words[i] = 0;
    for (int i = 0; i < top; ++i) c.words[i] = 0;
    c.used = top;
    int ubits = BigNumNumBits(&u);
    int vbits = BigNumNumBits(&v);
    TBigNum *pu = &u, *pv = &v, *pb = &b, *pc = &c;
    for (;;) {
        uint32_t* uw = pu->words;
        uint32_t* bw = pb->words;
        while (ubits && !(uw[0] & 1)) {
            for (int i = 0; i < top; ++i)
                uw[i] = (uw[i] >> 1) | (i + 1 < top ? uw[i + 1] << 31 : 0);
            if (bw[0] & 1) {
                for (int i = 0; i < top; ++i) bw[i] ^= p->words[i];
            }
            for (int i = 0; i < top; ++i)
                bw[i] = (bw[i] >> 1) | (i + 1 < top ? bw[i + 1] << 31 : 0);
            --ubits;
        }
        if (ubits <= 32) {
            // u = 0 means a and p share a factor: there is no inverse.
            if (uw[0] == 0) return 0;
            if (uw[0] == 1) break;
        }
        if (ubits < vbits) {
            TBigNum* t = pu;
            pu = pv;
            pv = t;
            t = pb;
            pb = pc;
            pc = t;
            int bits = ubits;
            ubits = vbits;
            vbits = bits;
            uw = pu->words;
            bw = pb->words;
        }
        for (int i = 0; i < top; ++i) {
            uw[i] ^= pv->words[i];
            bw[i] ^= pc->words[i];
        }
        if (ubits == vbits) {
            int i = (ubits - 1) / 32;
            while (i > 0 && uw[i] == 0) --i;
            ubits = 32 * i + BigNumNumBitsWord(uw[i]);
        }
    }
    Normalize(pb);
    pb->negative = 0;
    return BigNumCopy(r, pb) ? 1 : 0;
}

int Gf2mModInvArr(TBigNum* r, const TBigNum* a, const int p[]) {
    LocalNum poly;
    if (!Gf2mArrToPoly(p, &poly)) return 0;
    return Gf2mModInv(r, a, &poly);
}

int Gf2mModDiv(TBigNum* r, const TBigNum* y, const TBigNum* x, const TBigNum* p) {
    LocalNum inverse;
    if (!Gf2mModInv(&inverse, x, p)) return 0;
    return Gf2mModMul(r, y, &inverse, p);
}

int Gf2mModDivArr(TBigNum* r, const TBigNum* y, const TBigNum* x, const int p[]) {
    LocalNum poly;
    if (!Gf2mArrToPoly(p, &poly)) return 0;
    return Gf2mModDiv(r, y, x, &poly);
}

int Gf2mModExpArr(TBigNum* r, const TBigNum* a, const TBigNum* e, const int p[]) {
    if (e->used == 0) return BigNumSetWord(r, 1);
    if (e->used == 1 && e->words[0] == 1) return BigNumCopy(r, a) ? 1 : 0;
    LocalNum u;
    if (!Gf2mModArr(&u, a, p)) return 0;
    for (int i = BigNumNumBits(e) - 2; i >= 0; --i) {
        if (!Gf2mModSqrArr(&u, &u, p)) return 0;
        if (BigNumIsBitSet(e, i) && !Gf2mModMulArr(&u, &u, a, p)) return 0;
    }
    return BigNumCopy(r, &u) ? 1 : 0;
}

int Gf2mModExp(TBigNum* r, const TBigNum* a, const TBigNum* e, const TBigNum* p) {
    HeapList list(p);
    return list.get() ? Gf2mModExpArr(r, a, e, list.get()) : 0;
}

int Gf2mModSqrtArr(TBigNum* r, const TBigNum* a, const int p[]) {
    if (p[0] == 0) {
        SetZero(r);
        return 1;
    }
    LocalNum e;
    if (!BigNumSetBit(&e, p[0] - 1)) return 0;
    return Gf2mModExpArr(r, a, &e, p);
}

int Gf2mModSqrt(TBigNum* r, const TBigNum* a, const TBigNum* p) {
    HeapList list(p);
    return list.get() ? Gf2mModSqrtArr(r, a, list.get()) : 0;
}

int Gf2mModSolveQuadArr(TBigNum* r, const TBigNum* a, const int p[]) {
    const int m = p[0];
    if (m == 0) {
        SetZero(r);
        return 1;
    }
    LocalNum reduced, z, w;
    if (!Gf2mModArr(&reduced, a, p)) return 0;
    if (reduced.used == 0) {
        SetZero(r);
        return 1;
    }
    if (m & 1) {
        // The half-trace of a.
        if (!BigNumCopy(&z, &reduced)) return 0;
        for (int i = 1; i <= (m - 1) / 2; ++i) {
            if (!Gf2mModSqrArr(&z, &z, p) || !Gf2mModSqrArr(&z, &z, p)) return 0;
            if (!Gf2mAdd(&z, &z, &reduced)) return 0;
        }
    } else {
        RandPool pool;
        std::memset(&pool, 0, sizeof(pool));
        LocalNum rho, w2, product;
        int tries = 0;
        do {
            if (!BigNumRand(&rho, m, 0, 0, &pool)) return 0;
            if (!Gf2mModArr(&rho, &rho, p)) return 0;
            SetZero(&z);
            if (!BigNumCopy(&w, &rho)) return 0;
            for (int j = 1; j <= m - 1; ++j) {
                if (!Gf2mModSqrArr(&z, &z, p) || !Gf2mModSqrArr(&w2, &w, p)) return 0;
                if (!Gf2mModMulArr(&product, &w2, &reduced, p)) return 0;
                if (!Gf2mAdd(&z, &z, &product) || !Gf2mAdd(&w, &w2, &rho)) return 0;
            }
            ++tries;
        } while (w.used == 0 && tries < kSolveTries);
        if (w.used == 0) return 0;
    }
    if (!Gf2mModSqrArr(&w, &z, p) || !Gf2mAdd(&w, &z, &w)) return 0;
    if (BigNumUCmp(&w, &reduced) != 0) return 0;
    return BigNumCopy(r, &z) ? 1 : 0;
}

int Gf2mModSolveQuad(TBigNum* r, const TBigNum* a, const TBigNum* p) {
    HeapList list(p);
    return list.get() ? Gf2mModSolveQuadArr(r, a, list.get()) : 0;
}
