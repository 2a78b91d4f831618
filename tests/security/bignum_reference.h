// Shared helpers of the big-number tests: conversion between our records
// and OpenSSL's BIGNUM (the reference the differential tests compare with),
// and a seeded source of operands of every size and bit pattern.
#pragma once

#include "security/bignum.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/err.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

namespace bntest {

struct BnFree {
    void operator()(BIGNUM* b) const { BN_free(b); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

struct CtxFree {
    void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
using BnCtx = std::unique_ptr<BN_CTX, CtxFree>;

inline Bn NewBn() { return Bn(BN_new()); }

// A record read from hex text; a text that does not read fails the test.
inline TBigNum NumFromHex(const char* text) {
    TBigNum a;
    EXPECT_EQ(BigNumFromHex(&a, text), 1) << text;
    return a;
}

// A record's hex text, "<none>" when it has none.
inline std::string ToHex(const TBigNum& a) {
    char buffer[8 * BIGNUM_WORDS + 2];
    const char* text = BigNumToHex(&a, buffer, sizeof(buffer));
    return text ? text : "<none>";
}

inline TBigNum Zero() {
    TBigNum a;
    BigNumInit(&a);
    return a;
}

// The value of a record as an OpenSSL number (a zero is never negative
// there).
inline Bn ToBn(const TBigNum& a) {
    Bn out = NewBn();
    unsigned char bytes[4 * BIGNUM_WORDS];
    int n = BigNumToBin(&a, bytes);
    BN_bin2bn(bytes, n, out.get());
    BN_set_negative(out.get(), a.negative && a.used ? 1 : 0);
    return out;
}

inline void FromBn(TBigNum* r, const BIGNUM* b) {
    BigNumInit(r);
    unsigned char bytes[4 * BIGNUM_WORDS];
    int n = BN_bn2bin(b, bytes);
    BigNumFromBin(bytes, static_cast<unsigned>(n), r);
    r->negative = BN_is_negative(b) ? 1 : 0;
}

inline std::string Hex(const BIGNUM* b) {
    char* text = BN_bn2hex(b);
    std::string out = text;
    OPENSSL_free(text);
    return out;
}

inline std::string Hex(const TBigNum& a) { return Hex(ToBn(a).get()); }

// True when the record is normalised and equals the reference value.
inline bool Same(const TBigNum& a, const BIGNUM* b) {
    if (a.used > 0 && a.words[a.used - 1] == 0) return false;
    return BN_cmp(ToBn(a).get(), b) == 0;
}

// Operands with long runs of zero and all-one words as well as random
// words, so that carries and borrows cross many words.
class Operands {
public:
    explicit Operands(uint64_t seed) : rng_(seed) {}

    uint32_t Word() {
        switch (rng_() % 8) {
            case 0: return 0;
            case 1: return 0xFFFFFFFFu;
            case 2: return 1u << (rng_() % 32);
            default: return static_cast<uint32_t>(rng_());
        }
    }
    int Below(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }
    bool Coin() { return rng_() & 1; }

    // A normalised number of exactly `words` words (zero for 0).
    void Number(TBigNum* r, int words, bool allowNegative = true) {
        BigNumInit(r);
        for (int i = 0; i < words; ++i) r->words[i] = Word();
        if (words > 0 && r->words[words - 1] == 0) {
            // Drawn one after the other: the order of two draws in one
            // expression is the compiler's, and every build must draw the
            // same numbers.
            const uint32_t word = Word();
            r->words[words - 1] = word | 1u << Below(32);
        }
        r->used = words;
        r->negative = allowNegative && words > 0 && Coin() ? 1 : 0;
    }
    // A number of `bits` bits exactly (zero for 0).
    void Bits(TBigNum* r, int bits) {
        Number(r, (bits + 31) / 32, false);
        if (bits == 0) return;
        int top = (bits - 1) % 32;
        uint32_t& w = r->words[r->used - 1];
        if (top < 31) w &= (2u << top) - 1;
        w |= 1u << top;
    }

private:
    std::mt19937_64 rng_;
};

}  // namespace bntest
