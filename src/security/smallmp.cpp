#include "security/smallmp.h"

#include <bit>
#include <cstring>
#include <initializer_list>

#include "security/wipe.h"

namespace {

constexpr unsigned int kWide = 2 * MP_MAX_DIGITS;

// a = b x c + a over digits, returning the carry out of the top digit.
MpDigit AddDigitMult(MpDigit* a, const MpDigit* b, MpDigit c, unsigned int digits) {
    std::uint64_t carry = 0;
    for (unsigned int i = 0; i < digits; ++i) {
        const std::uint64_t t = std::uint64_t(b[i]) * c + a[i] + carry;
        a[i] = static_cast<MpDigit>(t);
        carry = t >> 32;
    }
    return static_cast<MpDigit>(carry);
}

// a = a - b x c over digits, returning the borrow out of the top digit.
MpDigit SubDigitMult(MpDigit* a, const MpDigit* b, MpDigit c, unsigned int digits) {
    std::uint64_t borrow = 0;
    for (unsigned int i = 0; i < digits; ++i) {
        const std::uint64_t product = std::uint64_t(b[i]) * c + borrow;
        const auto low = static_cast<MpDigit>(product);
        borrow = (product >> 32) + (a[i] < low ? 1 : 0);
        a[i] -= low;
    }
    return static_cast<MpDigit>(borrow);
}

// a = b << bits (bits below 32) over digits, returning the bits shifted out.
MpDigit ShiftLeft(MpDigit* a, const MpDigit* b, unsigned int bits, unsigned int digits) {
    if (bits == 0) {
        std::memmove(a, b, digits * sizeof(MpDigit));
        return 0;
    }
    MpDigit carry = 0;
    for (unsigned int i = 0; i < digits; ++i) {
        const MpDigit t = b[i];
        a[i] = t << bits | carry;
        carry = t >> (32 - bits);
    }
    return carry;
}

void ShiftRight(MpDigit* a, const MpDigit* b, unsigned int bits, unsigned int digits) {
    if (bits == 0) {
        std::memmove(a, b, digits * sizeof(MpDigit));
        return;
    }
    MpDigit carry = 0;
    for (unsigned int i = digits; i-- > 0;) {
        const MpDigit t = b[i];
        a[i] = t >> bits | carry;
        carry = t << (32 - bits);
    }
}

bool IsZero(const MpDigit* a, unsigned int digits) { return MpDigits(a, digits) == 0; }

}  // namespace

void MpDecode(MpDigit* a, unsigned int digits, const unsigned char* b, unsigned int length) {
    MpAssignZero(a, digits);
    for (unsigned int i = 0; i < length; ++i) {
        const unsigned int place = length - 1 - i;  // byte significance
        if (place / 4 < digits) a[place / 4] |= MpDigit(b[i]) << (8 * (place % 4));
    }
}

void MpEncode(unsigned char* a, unsigned int length, const MpDigit* b, unsigned int digits) {
    for (unsigned int i = 0; i < length; ++i) {
        const unsigned int place = length - 1 - i;
        a[i] =
            place / 4 < digits ? static_cast<unsigned char>(b[place / 4] >> (8 * (place % 4))) : 0;
    }
}

void MpAssign(MpDigit* a, const MpDigit* b, unsigned int digits) {
    std::memmove(a, b, digits * sizeof(MpDigit));
}

void MpAssignZero(MpDigit* a, unsigned int digits) { std::memset(a, 0, digits * sizeof(MpDigit)); }

MpDigit MpAdd(MpDigit* a, const MpDigit* b, const MpDigit* c, unsigned int digits) {
    std::uint64_t carry = 0;
    for (unsigned int i = 0; i < digits; ++i) {
        const std::uint64_t t = std::uint64_t(b[i]) + c[i] + carry;
        a[i] = static_cast<MpDigit>(t);
        carry = t >> 32;
    }
    return static_cast<MpDigit>(carry);
}

MpDigit MpSub(MpDigit* a, const MpDigit* b, const MpDigit* c, unsigned int digits) {
    MpDigit borrow = 0;
    for (unsigned int i = 0; i < digits; ++i) {
        const std::uint64_t t = std::uint64_t(b[i]) - c[i] - borrow;
        a[i] = static_cast<MpDigit>(t);
        borrow = (t >> 63) ? 1 : 0;
    }
    return borrow;
}

void MpMult(MpDigit* a, const MpDigit* b, const MpDigit* c, unsigned int digits) {
    MpDigit t[2 * kWide] = {};
    const unsigned int bDigits = MpDigits(b, digits);
    const unsigned int cDigits = MpDigits(c, digits);
    for (unsigned int i = 0; i < bDigits; ++i)
        t[i + cDigits] += AddDigitMult(t + i, c, b[i], cDigits);
    MpAssign(a, t, 2 * digits);
    security::Wipe(t, sizeof t);
}

unsigned int MpDigits(const MpDigit* a, unsigned int digits) {
    while (digits > 0 && a[digits - 1] == 0) --digits;
    return digits;
}

int MpCmp(const MpDigit* a, const MpDigit* b, unsigned int digits) {
    for (unsigned int i = digits; i-- > 0;) {
        if (a[i] > b[i]) return 1;
        if (a[i] < b[i]) return -1;
    }
    return 0;
}

void MpDiv(MpDigit* a, MpDigit* b, const MpDigit* c, unsigned int cDigits, const MpDigit* d,
           unsigned int dDigits) {
    const unsigned int dd = MpDigits(d, dDigits);
    MpDigit quotient[kWide] = {};
    MpDigit cc[kWide + 1] = {};
    MpDigit dn[MP_MAX_DIGITS] = {};
    if (dd == 0) {
        if (a) MpAssignZero(a, cDigits);
        if (b) MpAssignZero(b, dDigits);
        return;
    }
    const unsigned int cd = MpDigits(c, cDigits);
    if (cd < dd) {
        // The dividend is below the divisor: it is the remainder.
        MpDigit rest[MP_MAX_DIGITS] = {};
        MpAssign(rest, c, cd);
        if (a) MpAssignZero(a, cDigits);
        if (b) MpAssign(b, rest, dDigits);
        security::Wipe(rest, sizeof rest);
        return;
    }
    // Normalise so that the divisor's top digit has its top bit set.
    const unsigned int shift = static_cast<unsigned int>(std::countl_zero(d[dd - 1]));
    cc[cd] = ShiftLeft(cc, c, shift, cd);
    ShiftLeft(dn, d, shift, dd);
    const std::uint64_t top = dn[dd - 1];
    const std::uint64_t next = dd > 1 ? dn[dd - 2] : 0;
    for (unsigned int i = cd + 1 - dd; i-- > 0;) {
        // Estimate the quotient digit from the top two digits, then correct it.
        const std::uint64_t num = std::uint64_t(cc[i + dd]) << 32 | cc[i + dd - 1];
        std::uint64_t qhat = num / top;
        std::uint64_t rhat = num % top;
        if (qhat > 0xFFFFFFFFu) {
            qhat = 0xFFFFFFFFu;
            rhat = num - qhat * top;
        }
        while (rhat <= 0xFFFFFFFFu && dd > 1 &&
               qhat * next > (rhat << 32 | (i + dd >= 2 ? cc[i + dd - 2] : 0))) {
            --qhat;
            rhat += top;
        }
        const MpDigit borrow = SubDigitMult(cc + i, dn, static_cast<MpDigit>(qhat), dd);
        const MpDigit old = cc[i + dd];
        cc[i + dd] -= borrow;
        if (old < borrow) {
            --qhat;
            cc[i + dd] += MpAdd(cc + i, cc + i, dn, dd);
        }
        quotient[i] = static_cast<MpDigit>(qhat);
    }
    if (a) MpAssign(a, quotient, cDigits);
    if (b) {
        MpAssignZero(b, dDigits);
        ShiftRight(cc, cc, shift, dd);
        MpAssign(b, cc, dd);
    }
    security::Wipe(quotient, sizeof quotient);
    security::Wipe(cc, sizeof cc);
    security::Wipe(dn, sizeof dn);
}

void MpMod(MpDigit* a, const MpDigit* b, unsigned int bDigits, const MpDigit* c,
           unsigned int cDigits) {
    MpDiv(nullptr, a, b, bDigits, c, cDigits);
}

void MpModMult(MpDigit* a, const MpDigit* b, const MpDigit* c, const MpDigit* d,
               unsigned int digits) {
    MpDigit t[kWide];
    MpMult(t, b, c, digits);
    MpMod(a, t, 2 * digits, d, digits);
    security::Wipe(t, sizeof t);
}

void MpModExp(MpDigit* a, const MpDigit* b, const MpDigit* c, unsigned int cDigits,
              const MpDigit* d, unsigned int dDigits) {
    MpDigit powers[3][MP_MAX_DIGITS];
    MpDigit t[MP_MAX_DIGITS] = {1};
    MpMod(powers[0], b, dDigits, d, dDigits);
    MpModMult(powers[1], powers[0], powers[0], d, dDigits);
    MpModMult(powers[2], powers[1], powers[0], d, dDigits);
    bool started = false;
    for (unsigned int i = MpDigits(c, cDigits); i-- > 0;) {
        for (int bit = 30; bit >= 0; bit -= 2) {
            const unsigned int pair = (c[i] >> bit) & 3;
            if (started) {
                MpModMult(t, t, t, d, dDigits);
                MpModMult(t, t, t, d, dDigits);
            }
            if (pair) {
                if (started) {
                    MpModMult(t, t, powers[pair - 1], d, dDigits);
                } else {
                    MpAssign(t, powers[pair - 1], dDigits);
                    started = true;
                }
            }
        }
    }
    if (!started) MpMod(t, t, dDigits, d, dDigits);  // b^0 = 1 mod d
    MpAssign(a, t, dDigits);
    security::Wipe(powers, sizeof powers);
    security::Wipe(t, sizeof t);
}

void MpModInv(MpDigit* a, const MpDigit* b, const MpDigit* c, unsigned int digits) {
    MpDigit q[MP_MAX_DIGITS], t1[MP_MAX_DIGITS], t3[MP_MAX_DIGITS], u1[MP_MAX_DIGITS],
        u3[MP_MAX_DIGITS], v1[MP_MAX_DIGITS], v3[MP_MAX_DIGITS], w[2 * MP_MAX_DIGITS];
    MpAssignZero(u1, digits);
    u1[0] = 1;
    MpAssignZero(v1, digits);
    MpAssign(u3, b, digits);
    MpAssign(v3, c, digits);
    int sign = 1;
    while (!IsZero(v3, digits)) {
        MpDiv(q, t3, u3, digits, v3, digits);
        MpMult(w, q, v1, digits);
        MpAdd(t1, u1, w, digits);
        MpAssign(u1, v1, digits);
        MpAssign(v1, t1, digits);
        MpAssign(u3, v3, digits);
        MpAssign(v3, t3, digits);
        sign = -sign;
    }
    if (sign < 0) {
        MpSub(a, c, u1, digits);
    } else {
        MpAssign(a, u1, digits);
    }
    for (MpDigit* p : {q, t1, t3, u1, u3, v1, v3})
        security::Wipe(p, MP_MAX_DIGITS * sizeof(MpDigit));
    security::Wipe(w, sizeof w);
}

void MpGcd(MpDigit* a, const MpDigit* b, const MpDigit* c, unsigned int digits) {
    MpDigit t[MP_MAX_DIGITS], u[MP_MAX_DIGITS], v[MP_MAX_DIGITS];
    MpAssign(u, b, digits);
    MpAssign(v, c, digits);
    while (!IsZero(v, digits)) {
        MpMod(t, u, digits, v, digits);
        MpAssign(u, v, digits);
        MpAssign(v, t, digits);
    }
    MpAssign(a, u, digits);
    security::Wipe(t, sizeof t);
    security::Wipe(u, sizeof u);
    security::Wipe(v, sizeof v);
}

void MpDigitMult(MpDigit a[2], MpDigit b, MpDigit c) {
    const std::uint64_t t = std::uint64_t(b) * c;
    a[0] = static_cast<MpDigit>(t);
    a[1] = static_cast<MpDigit>(t >> 32);
}

void MpDigitDiv(MpDigit* a, const MpDigit b[2], MpDigit c) {
    const std::uint64_t n = std::uint64_t(b[1]) << 32 | b[0];
    *a = c ? static_cast<MpDigit>(n / c) : 0;
}
