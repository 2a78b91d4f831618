/*
 * Stores, compares and converts big numbers of fixed capacity, sign and magnitude apart. words[0]
 * is the least significant word, used counts the words in use, and zero has used 0. Nothing here
 * allocates: a value that does not fit makes the call fail with null or 0. The bit count and the
 * comparisons rely on the top used word being nonzero, which is why both parsers end with
 * Normalize. Words at or above used may hold leftovers.
 */
#include "security/bignum.h"

#include "security/bignum_internal.h"

#include <cctype>
#include <cstring>

using namespace bignum_detail;

namespace {

constexpr TBigNum kOne = {1, BIGNUM_WORDS, 0, BIGNUM_FLAG_STATIC, {1}};

constexpr unsigned char kBitsOfByte[256] = {
    0, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};

constexpr int kMaxHexDigits = BIGNUM_WORDS * 8;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    // Right only for hex digits; BigNumFromHex has checked each character with isxdigit before it
    // comes here.
    return c - 'A' + 10;
}

}  // namespace

void BigNumInit(TBigNum* a) {
    // Must come before other calls on a new number, since they read capacity. BigNumClear, by
    // contrast, leaves capacity and flags alone.
    std::memset(a, 0, sizeof(*a));
    a->capacity = BIGNUM_WORDS;
    a->flags = BIGNUM_FLAG_STATIC;
}

void BigNumClear(TBigNum* a) {
    std::memset(a->words, 0, sizeof(uint32_t) * a->capacity);
    a->used = 0;
    a->negative = 0;
}

TBigNum* BigNumExpand(TBigNum* a, int n) { return n <= a->capacity ? a : nullptr; }

// Rounds up to whole words: 32 bits need one word, 33 need two.
TBigNum* BigNumExpandBits(TBigNum* a, int bits) { return BigNumExpand(a, (bits + 31) / 32); }

TBigNum* BigNumCopy(TBigNum* dst, const TBigNum* src) {
    if (dst == src) return dst;
    if (!BigNumExpand(dst, src->used)) return nullptr;
    // Copies the used words and the sign; dst keeps its own flags and capacity.
    std::memcpy(dst->words, src->words, sizeof(uint32_t) * src->used);
    dst->used = src->used;
    dst->negative = src->negative;
    return dst;
}

int BigNumSetWord(TBigNum* a, uint32_t w) {
    if (!BigNumExpand(a, 1)) return 0;
    a->negative = 0;
    a->words[0] = w;
    a->used = w ? 1 : 0;
    return 1;
}

const TBigNum* BigNumValueOne() { return &kOne; }

int BigNumSetBit(TBigNum* a, int i) {
    if (i < 0) return 0;
    int word = i / 32;
    if (word >= a->used) {
        if (!BigNumExpand(a, word + 1)) return 0;
        // Words above used may be stale, so they are zeroed before they join the value. Setting
        // bit 70 with used 1 clears words 1 and 2, then sets bit 6 of word 2.
        for (int k = a->used; k <= word; ++k) a->words[k] = 0;
        a->used = word + 1;
    }
    a->words[word] |= 1u << (i % 32);
    return 1;
}

int BigNumIsBitSet(const TBigNum* a, int i) {
    // Bits beyond the used words read as 0, as does a negative index.
    if (i < 0 || i / 32 >= a->used) return 0;
    return (a->words[i / 32] >> (i % 32)) & 1;
}

int BigNumNumBitsWord(uint32_t w) {
    // Finds the highest nonzero byte, looks up its bits and adds 8 for each byte below it.
    if (w < 0x10000) {
        if (w & 0xFF00) return kBitsOfByte[w >> 8] + 8;
        return kBitsOfByte[w];
    }
    if (w < 0x1000000) return kBitsOfByte[w >> 16] + 16;
    return kBitsOfByte[w >> 24] + 24;
}

int BigNumNumBits(const TBigNum* a) {
    if (a->used == 0) return 0;
    // Two used words with a top word of 1 give 32 + 1 = 33 bits.
    return 32 * (a->used - 1) + BigNumNumBitsWord(a->words[a->used - 1]);
}

int BigNumUCmp(const TBigNum* a, const TBigNum* b) {
    // The result here is a difference of word counts, so test its sign, not for 1 or -1; BigNumCmp
    // reduces it to those.
    if (a->used != b->used) return a->used - b->used;
    for (int i = a->used - 1; i >= 0; --i) {
        if (a->words[i] != b->words[i]) return a->words[i] > b->words[i] ? 1 : -1;
    }
    return 0;
}

int BigNumCmp(const TBigNum* a, const TBigNum* b) {
    // A null number sorts after every real one, and two nulls are equal.
    if (!a || !b) {
        if (a) return -1;
        return b ? 1 : 0;
    }
    if (a->negative != b->negative) return a->negative ? -1 : 1;
    int order = BigNumUCmp(a, b);
    order = order > 0 ? 1 : (order < 0 ? -1 : 0);
    return a->negative ? -order : order;
}

// Zero is never given a minus sign.
void BigNumSetNegative(TBigNum* a, int b) { a->negative = (b && a->used != 0) ? 1 : 0; }

void BigNumSwapIf(uint32_t c, TBigNum* a, TBigNum* b, int n) {
    // Turns c into a mask without a branch, so the steps taken do not depend on c. For c = 0,
    // (0xFFFFFFFF >> 31) - 1 is 0 and nothing changes; for c = 1, 0 - 1 is all ones and the XORs
    // swap. Pass only 0 or 1. Signs, flags and words from n on stay where they are, so n must
    // cover the used words of both.
    uint32_t mask = ((c - 1) >> 31) - 1;
    uint32_t t = (static_cast<uint32_t>(a->used) ^ static_cast<uint32_t>(b->used)) & mask;
    a->used = static_cast<int32_t>(static_cast<uint32_t>(a->used) ^ t);
    b->used = static_cast<int32_t>(static_cast<uint32_t>(b->used) ^ t);
    for (int i = 0; i < n; ++i) {
        t = (a->words[i] ^ b->words[i]) & mask;
        a->words[i] ^= t;
        b->words[i] ^= t;
    }
}

void BigNumWithConstTime(TBigNum* dst, const TBigNum* src) {
    if (dst != src) {
        std::memcpy(dst->words, src->words, sizeof(uint32_t) * src->used);
        dst->used = src->used;
        dst->negative = src->negative;
    }
    // dst keeps its own lowest flag bit and takes from src the flags above the low three. When dst
    // is src, only the flags change.
    dst->flags = (dst->flags & 1) | (src->flags & ~7) | BIGNUM_FLAG_STATIC | BIGNUM_FLAG_CONSTTIME;
}

TBigNum* BigNumFromBin(const unsigned char* bytes, unsigned int n, TBigNum* r) {
    if (!r) return nullptr;
    if (n == 0) {
        r->used = 0;
        return r;
    }
    // Leading zero bytes count towards this limit too.
    if (n > 4u * static_cast<unsigned int>(r->capacity)) return nullptr;
    int used = static_cast<int>((n - 1) / 4 + 1);
    r->used = used;
    r->negative = 0;
    // The input is most significant byte first, so the top word may be short. For 6 bytes, used is
    // 2 and first is 2: two bytes make words[1], the next four words[0].
    unsigned int first = (n - 1) % 4 + 1;
    int index = used - 1;
    uint32_t word = 0;
    unsigned int inWord = first;
    for (unsigned int k = 0; k < n; ++k) {
        word = (word << 8) | bytes[k];
        if (--inWord == 0) {
            r->words[index--] = word;
            word = 0;
            inWord = 4;
        }
    }
    Normalize(r);
    return r;
}

int BigNumToBin(const TBigNum* a, unsigned char* out) {
    // Writes the most significant byte first, with no leading zeros and no sign. Zero writes
    // nothing and returns 0, so the caller must keep the returned length.
    int count = (BigNumNumBits(a) + 7) / 8;
    for (int k = 0; k < count; ++k) {
        int byte = count - 1 - k;
        out[k] = static_cast<unsigned char>(a->words[byte / 4] >> (8 * (byte % 4)));
    }
    return count;
}

int BigNumFromHex(TBigNum* r, const char* text) {
    if (!r) return 0;
    // Set up before parsing, so a text with too many digits leaves r as zero. A null or empty text
    // is a success with value zero.
    BigNumInit(r);
    if (!text || !*text) return 1;
    bool negative = false;
    if (*text == '-') {
        negative = true;
        ++text;
    }
    int digits = 0;
    // Stops at the first character that is not a hex digit and ignores the rest: "12xy" reads as
    // 0x12.
    while (std::isxdigit(static_cast<unsigned char>(text[digits]))) {
        if (++digits > kMaxHexDigits) return 0;
    }
    int word = 0;
    // Takes eight digits at a time from the right: "123456789" gives words[0] = 0x23456789 and
    // words[1] = 1.
    for (int end = digits; end > 0; end -= 8) {
        int start = end > 8 ? end - 8 : 0;
        uint32_t value = 0;
        for (int k = start; k < end; ++k) value = (value << 4) | HexValue(text[k]);
        r->words[word++] = value;
    }
    r->used = word;
    Normalize(r);
    r->negative = negative ? 1 : 0;
    return 1;
}

char* BigNumToHex(const TBigNum* a, char* buffer, int size) {
    static const char kDigits[] = "0123456789ABCDEF";
    // Room for eight digits a word, a sign and the ending zero; for the value zero, 2 bytes hold
    // "0" and its end.
    if (!a || !buffer || size < 8 * a->used + 2) return nullptr;
    char* p = buffer;
    if (a->negative && a->used > 0) *p++ = '-';
    if (a->used == 0) *p++ = '0';
    bool started = false;
    for (int i = a->used - 1; i >= 0; --i) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            unsigned byte = (a->words[i] >> shift) & 0xFF;
            // Leading zeros are skipped by whole bytes, so digits come in pairs: 5 prints as "05"
            // and 0x100 as "0100".
            if (!started && byte == 0) continue;
            started = true;
            *p++ = kDigits[byte >> 4];
            *p++ = kDigits[byte & 15];
        }
    }
    *p = '\0';
    return buffer;
}
