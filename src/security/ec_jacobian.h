// Point arithmetic in Jacobian coordinates over the limb fields of
// ec_field.h, and the scalar multiplications built on it:
//   - MulSecret: any point times a secret scalar, in signed fixed windows
//     of 5 bits;
//   - MulBaseSecret: the generator times a secret scalar, from a table of
//     its multiples (one table per window of 6 bits, so no doubling);
//   - MulPublic: a sum of two products with public scalars (signature
//     checks), in windowed non-adjacent form.
// The two secret forms perform the same sequence of point operations and
// read every entry of a table whatever the scalar's bits; a Probe observes
// both (see limbs::NoProbe). Additions treat the point at infinity (Z = 0)
// by masks; the one branch left is the doubling of an addition whose two
// points are equal, which a scalar below the group order never meets.
#pragma once

#include "security/ec_field.h"

#include <cstdint>

namespace ec_field {

template <class F>
struct Jac {
    typename F::E X, Y, Z;
};

template <class F>
struct Aff {
    typename F::E x, y;
};

template <class F>
void Double(const F& f, Jac<F>& r, const Jac<F>& a) {
    typename F::E delta, gamma, beta, alpha, t, u;
    f.Sqr(delta, a.Z);
    f.Sqr(gamma, a.Y);
    f.Mul(beta, a.X, gamma);
    if (f.aIsMinus3) {
        // alpha = 3 (X - delta)(X + delta)
        f.Sub(t, a.X, delta);
        f.Add(u, a.X, delta);
        f.Mul(alpha, t, u);
    } else {
        // alpha = 3 X^2 + a delta^2
        f.Sqr(alpha, a.X);
        f.Sqr(u, delta);
        f.Mul(u, u, f.a);
    }
    f.Add(t, alpha, alpha);
    f.Add(alpha, alpha, t);
    if (!f.aIsMinus3) f.Add(alpha, alpha, u);
    // Z3 = (Y + Z)^2 - gamma - delta
    f.Add(t, a.Y, a.Z);
    f.Sqr(t, t);
    f.Sub(t, t, gamma);
    f.Sub(r.Z, t, delta);
    // X3 = alpha^2 - 8 beta; Y3 = alpha (4 beta - X3) - 8 gamma^2
    f.Add(beta, beta, beta);
    f.Add(beta, beta, beta);
    f.Sqr(t, alpha);
    f.Add(u, beta, beta);
    f.Sub(r.X, t, u);
    f.Sub(t, beta, r.X);
    f.Mul(t, alpha, t);
    f.Sqr(u, gamma);
    f.Add(u, u, u);
    f.Add(u, u, u);
    f.Add(u, u, u);
    f.Sub(r.Y, t, u);
}

template <class F>
void SelectPoint(const F& f, Jac<F>& r, Limb mask, const Jac<F>& a, const Jac<F>& b) {
    f.Select(r.X, mask, a.X, b.X);
    f.Select(r.Y, mask, a.Y, b.Y);
    f.Select(r.Z, mask, a.Z, b.Z);
}

// r = a + b. bAffine: b's Z is one (b.Z is then not read) and bInfinity
// says whether b stands for the point at infinity.
template <class F, class Probe>
void AddPoints(const F& f, Probe& probe, Jac<F>& r, const Jac<F>& a, const typename F::E& bx,
               const typename F::E& by, const typename F::E* bz, Limb bInfinity) {
    typename F::E z1z1, u1, u2, s1, s2, h, rr, t;
    f.Sqr(z1z1, a.Z);
    if (bz) {
        typename F::E z2z2;
        f.Sqr(z2z2, *bz);
        f.Mul(u1, a.X, z2z2);
        f.Mul(s1, a.Y, *bz);
        f.Mul(s1, s1, z2z2);
    } else {
        u1 = a.X;
        s1 = a.Y;
    }
    f.Mul(u2, bx, z1z1);
    f.Mul(s2, by, a.Z);
    f.Mul(s2, s2, z1z1);
    f.Sub(h, u2, u1);
    f.Sub(rr, s2, s1);
    const Limb aInfinity = f.IsZero(a.Z);
    if ((f.IsZero(h) & f.IsZero(rr) & ~aInfinity & ~bInfinity) != 0) {
        // The same point twice: the sum is its double.
        probe.Step('X');
        Double(f, r, a);
        return;
    }
    Jac<F> sum;
    typename F::E hh, hhh, v;
    f.Sqr(hh, h);
    f.Mul(hhh, hh, h);
    f.Mul(v, u1, hh);
    f.Sqr(t, rr);
    f.Sub(t, t, hhh);
    f.Sub(t, t, v);
    f.Sub(sum.X, t, v);
    f.Sub(t, v, sum.X);
    f.Mul(t, rr, t);
    f.Mul(s1, s1, hhh);
    f.Sub(sum.Y, t, s1);
    if (bz) {
        f.Mul(t, a.Z, *bz);
        f.Mul(sum.Z, t, h);
    } else {
        f.Mul(sum.Z, a.Z, h);
    }
    Jac<F> b;
    b.X = bx;
    b.Y = by;
    b.Z = bz ? *bz : f.One();
    SelectPoint(f, sum, aInfinity, b, sum);
    SelectPoint(f, r, bInfinity, a, sum);
}

template <class F, class Probe>
void Add(const F& f, Probe& probe, Jac<F>& r, const Jac<F>& a, const Jac<F>& b) {
    AddPoints(f, probe, r, a, b.X, b.Y, &b.Z, f.IsZero(b.Z));
}

// entry `index` (1 .. count) of the table, or all zeros for 0, reading
// every entry.
template <class T, class Probe>
void SelectEntry(Probe& probe, T& r, const T* table, int count, Limb index) {
    constexpr int kLimbsPerEntry = sizeof(T) / sizeof(Limb);
    Limb* out = reinterpret_cast<Limb*>(&r);
    for (int j = 0; j < kLimbsPerEntry; ++j) out[j] = 0;
    for (int i = 0; i < count; ++i) {
        probe.Read(table, i);
        const Limb mask = limbs::ZeroMask(static_cast<Limb>(i + 1) ^ index);
        const Limb* entry = reinterpret_cast<const Limb*>(&table[i]);
        for (int j = 0; j < kLimbsPerEntry; ++j) out[j] |= entry[j] & mask;
    }
}

// The bits [pos, pos + width) of a scalar of `count` limbs, pos >= -1
// (bit -1 reads as zero). Positions are public.
inline Limb ScalarBits(const Limb* s, int count, int pos, int width) {
    Limb v;
    if (pos < 0) {
        v = s[0] << 1;
    } else {
        const int at = pos / 64, shift = pos % 64;
        v = at < count ? s[at] >> shift : 0;
        if (shift && shift + width > 64 && at + 1 < count) v |= s[at + 1] << (64 - shift);
    }
    return v & ((Limb{1} << width) - 1);
}

// The signed digit of a window of w + 1 bits (the window's w bits and the
// bit below them): its magnitude and an all-ones mask when negative.
inline void BoothDigit(Limb bits, int w, Limb* magnitude, Limb* negative) {
    const int64_t digit =
        static_cast<int64_t>((bits + 1) >> 1) - static_cast<int64_t>((bits >> w) << w);
    const Limb sign = static_cast<Limb>(digit >> 63);
    *negative = sign;
    *magnitude = (static_cast<Limb>(digit) ^ sign) - sign;
}

constexpr int kSecretWindow = 5;
constexpr int kSecretTable = 1 << (kSecretWindow - 1);

// r = s P for a secret scalar of `bits` bits (s has `count` limbs, bits <
// 64 count). Same steps for every scalar of that length: 5 doublings, one
// table read over all 16 multiples and one addition per window.
template <class F, class Probe>
void MulSecret(const F& f, Probe& probe, Jac<F>& r, const Jac<F>& p, const Limb* s, int count,
               int bits) {
    Jac<F> table[kSecretTable];
    table[0] = p;
    Double(f, table[1], p);
    for (int i = 2; i < kSecretTable; ++i) Add(f, probe, table[i], table[i - 1], p);
    const int windows = bits / kSecretWindow + 1;
    Jac<F> acc{}, entry;
    for (int i = windows - 1; i >= 0; --i) {
        for (int j = 0; j < kSecretWindow; ++j) {
            probe.Step('D');
            Double(f, acc, acc);
        }
        Limb magnitude, negative;
        BoothDigit(ScalarBits(s, count, kSecretWindow * i - 1, kSecretWindow + 1), kSecretWindow,
                   &magnitude, &negative);
        SelectEntry(probe, entry, table, kSecretTable, magnitude);
        f.NegateIf(entry.Y, negative, entry.Y);
        probe.Step('A');
        Add(f, probe, acc, acc, entry);
    }
    r = acc;
}

// Multiples of the generator: window i holds j 2^(6i) G for j = 1 .. 32,
// affine, enough windows for scalars of 64 K bits.
constexpr int kBaseWindow = 6;
constexpr int kBaseTable = 1 << (kBaseWindow - 1);

template <class F>
struct BaseTable {
    static constexpr int kWindows = 64 * F::K / kBaseWindow + 1;
    Aff<F> entry[kWindows][kBaseTable];
};

// Brings one window's row of points to Z = 1 with one inversion (none may be
// at infinity).
template <class F>
void ToAffine(const F& f, Aff<F> (&out)[kBaseTable], const Jac<F> (&in)[kBaseTable]) {
    typename F::E prefix[kBaseTable], inverse, zi, zi2, t;
    prefix[0] = in[0].Z;
    for (int i = 1; i < kBaseTable; ++i) f.Mul(prefix[i], prefix[i - 1], in[i].Z);
    f.Invert(inverse, prefix[kBaseTable - 1]);
    for (int i = kBaseTable - 1; i >= 0; --i) {
        if (i > 0) {
            f.Mul(zi, inverse, prefix[i - 1]);
            f.Mul(inverse, inverse, in[i].Z);
        } else {
            zi = inverse;
        }
        f.Sqr(zi2, zi);
        f.Mul(out[i].x, in[i].X, zi2);
        f.Mul(t, zi2, zi);
        f.Mul(out[i].y, in[i].Y, t);
    }
}

template <class F>
void BuildBaseTable(const F& f, BaseTable<F>* table, const Aff<F>& g) {
    limbs::NoProbe probe;
    Jac<F> base{g.x, g.y, f.One()}, row[kBaseTable];
    for (int i = 0; i < BaseTable<F>::kWindows; ++i) {
        row[0] = base;
        Double(f, row[1], base);
        for (int j = 2; j < kBaseTable; ++j) Add(f, probe, row[j], row[j - 1], base);
        ToAffine(f, table->entry[i], row);
        for (int j = 0; j < kBaseWindow; ++j) Double(f, base, base);
    }
}

// r = s G for a secret scalar below 2^(64 K) (s has F::K limbs): one table
// read over all 32 entries and one addition per window, no doubling.
template <class F, class Probe>
void MulBaseSecret(const F& f, Probe& probe, Jac<F>& r, const BaseTable<F>& table, const Limb* s) {
    Jac<F> acc{};
    Aff<F> entry;
    for (int i = 0; i < BaseTable<F>::kWindows; ++i) {
        Limb magnitude, negative;
        BoothDigit(ScalarBits(s, F::K, kBaseWindow * i - 1, kBaseWindow + 1), kBaseWindow,
                   &magnitude, &negative);
        SelectEntry(probe, entry, table.entry[i], kBaseTable, magnitude);
        f.NegateIf(entry.y, negative, entry.y);
        probe.Step('A');
        AddPoints(f, probe, acc, acc, entry.x, entry.y, nullptr, limbs::ZeroMask(magnitude));
    }
    r = acc;
}

// The width-(w + 1) non-adjacent form of a public scalar, least significant
// digit first; returns the digit count (at most 64 count + 1).
inline int Wnaf(signed char* digits, const Limb* s, int count, int w) {
    Limb k[kFieldLimbs + 2] = {};
    for (int i = 0; i < count; ++i) k[i] = s[i];
    const int n = count + 1;
    const Limb full = Limb{1} << (w + 1);
    int length = 0;
    for (;;) {
        Limb any = 0;
        for (int i = 0; i < n; ++i) any |= k[i];
        if (!any) break;
        int digit = 0;
        if (k[0] & 1) {
            digit = static_cast<int>(k[0] & (full - 1));
            if (digit >= (1 << w)) digit -= static_cast<int>(full);
            // k -= digit
            if (digit > 0) {
                Limb borrow = static_cast<Limb>(digit);
                for (int i = 0; i < n && borrow; ++i) {
                    const Limb old = k[i];
                    k[i] -= borrow;
                    borrow = old < borrow;
                }
            } else {
                Limb carry = static_cast<Limb>(-digit);
                for (int i = 0; i < n && carry; ++i) {
                    k[i] += carry;
                    carry = k[i] < carry;
                }
            }
        }
        digits[length++] = static_cast<signed char>(digit);
        for (int i = 0; i < n; ++i) k[i] = k[i] >> 1 | (i + 1 < n ? k[i + 1] << 63 : 0);
    }
    return length;
}

constexpr int kPublicWindow = 5;
constexpr int kPublicTable = 1 << (kPublicWindow - 1);
constexpr int kMaxDigits = 64 * (kFieldLimbs + 1) + 2;

// The odd multiples P, 3P, ..., 15P.
template <class F>
void OddMultiples(const F& f, Jac<F>* table, const Jac<F>& p) {
    limbs::NoProbe probe;
    Jac<F> twice;
    Double(f, twice, p);
    table[0] = p;
    for (int i = 1; i < kPublicTable; ++i) Add(f, probe, table[i], table[i - 1], twice);
}

// r = a P + b Q for public scalars (count limbs each; either point may be
// absent). With a base table, a P is taken from it (P is then the
// generator and a below 2^(64 K)).
template <class F>
void MulPublic(const F& f, Jac<F>& r, const Jac<F>* p, const Limb* a, const BaseTable<F>* table,
               const Jac<F>* q, const Limb* b, int count) {
    limbs::NoProbe probe;
    signed char digitsP[kMaxDigits], digitsQ[kMaxDigits];
    Jac<F> tableP[kPublicTable], tableQ[kPublicTable], entry;
    int lengthP = 0, lengthQ = 0;
    if (p && !table) {
        lengthP = Wnaf(digitsP, a, count, kPublicWindow);
        OddMultiples(f, tableP, *p);
    }
    if (q) {
        lengthQ = Wnaf(digitsQ, b, count, kPublicWindow);
        OddMultiples(f, tableQ, *q);
    }
    Jac<F> acc{};
    const int length = lengthP > lengthQ ? lengthP : lengthQ;
    for (int i = length - 1; i >= 0; --i) {
        Double(f, acc, acc);
        const int dp = i < lengthP ? digitsP[i] : 0;
        const int dq = i < lengthQ ? digitsQ[i] : 0;
        for (int pass = 0; pass < 2; ++pass) {
            const int d = pass ? dq : dp;
            if (!d) continue;
            entry = (pass ? tableQ : tableP)[(d < 0 ? -d : d) / 2];
            if (d < 0) f.NegateIf(entry.Y, ~Limb{0}, entry.Y);
            Add(f, probe, acc, acc, entry);
        }
    }
    if (p && table) {
        for (int i = 0; i < BaseTable<F>::kWindows; ++i) {
            Limb magnitude, negative;
            BoothDigit(ScalarBits(a, F::K, kBaseWindow * i - 1, kBaseWindow + 1), kBaseWindow,
                       &magnitude, &negative);
            if (!magnitude) continue;
            const Aff<F>& e = table->entry[i][magnitude - 1];
            typename F::E y = e.y;
            f.NegateIf(y, negative, y);
            AddPoints(f, probe, acc, acc, e.x, y, nullptr, 0);
        }
    }
    r = acc;
}

}  // namespace ec_field
