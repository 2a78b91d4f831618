/*
 * Checks the digit-array arithmetic, the RSA key generators and the RSA block operations against
 * OpenSSL's BIGNUM and against hand-worked values. Random operands go through the function under
 * test and through OpenSSL, and Same compares the two results as BIGNUMs. Digit arrays reach that
 * form through MpEncode, so the arithmetic tests lean on the encoding that the first test pins
 * down. Key records are read as fixed-width, big-endian, right-aligned fields. CheckKey recomputes
 * a key's numeric relations from p, q, d and e, and several key tests share it.
 */
#include "security/smallrsa.h"

#include <openssl/bn.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "bignum_reference.h"
#include "testutil.h"

namespace {

using bntest::Bn;
using sectest::Bytes;
using sectest::ToHex;
// Deleter that lets a unique_ptr free the context on each way out of a test, including the early
// return that a failed ASSERT makes.
struct SmallrsaCtxFree {
    void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};

// The null third argument makes OpenSSL allocate a new number, which the returned Bn owns. Leading
// zero bytes do not change the value, so a zero-padded key field can be passed whole.
Bn FromBytes(const unsigned char* p, std::size_t n) {
    return Bn(BN_bin2bn(p, static_cast<int>(n), nullptr));
}

Bn FromDigits(const MpDigit* a, unsigned int digits) {
    // A digit has 32 bits, so 3 digits take 12 bytes and no significant byte is cut off.
    std::vector<unsigned char> bytes(4 * digits);
    MpEncode(bytes.data(), static_cast<unsigned int>(bytes.size()), a, digits);
    return FromBytes(bytes.data(), bytes.size());
}

// Digits from used upward stay zero, which gives values shorter than their array. used must not
// exceed digits, or the loop writes past the end.
std::vector<MpDigit> RandomDigits(std::mt19937& rng, unsigned int digits, unsigned int used) {
    std::vector<MpDigit> a(digits, 0);
    for (unsigned int i = 0; i < used; ++i) a[i] = rng();
    return a;
}

bool Same(const BIGNUM* a, const BIGNUM* b) { return BN_cmp(a, b) == 0; }

TEST(SmallMp, EncodeDecodeIsBigEndianRightAligned) {
    const Bytes bytes = sectest::FromHex("0102030405");
    MpDigit a[3];
    // The last four bytes, 02 03 04 05, form digit 0, the lowest. The leftover 01 goes to digit 1,
    // and digit 2 must be cleared by the call because the array starts uninitialised.
    MpDecode(a, 3, bytes.data(), 5);
    EXPECT_EQ(a[0], 0x02030405u);
    EXPECT_EQ(a[1], 0x01u);
    EXPECT_EQ(a[2], 0u);
    unsigned char out[8];
    // Three digits would fill 12 bytes, but the value needs five, so 8 bytes hold it behind three
    // zero bytes.
    MpEncode(out, 8, a, 3);
    EXPECT_EQ(ToHex(out, 8), "0000000102030405");
    EXPECT_EQ(MpDigits(a, 3), 2u);
}

TEST(SmallMp, ArithmeticMatchesOpenSslBignum) {
    // A seed gives the same std::mt19937 sequence on each platform, so the index printed on a
    // failure leads back to the same operands.
    std::mt19937 rng(4691);
    std::unique_ptr<BN_CTX, SmallrsaCtxFree> ctx(BN_CTX_new());
    for (int i = 0; i < 300; ++i) {
        const unsigned int digits = 1 + rng() % MP_MAX_DIGITS;
        auto b = RandomDigits(rng, digits, 1 + rng() % digits);
        auto c = RandomDigits(rng, digits, 1 + rng() % digits);
        // c is the divisor further down, so an all-zero draw is replaced by 1.
        if (MpDigits(c.data(), digits) == 0) c[0] = 1;
        const Bn bb = FromDigits(b.data(), digits), cb = FromDigits(c.data(), digits);

        std::vector<MpDigit> product(2 * digits);
        MpMult(product.data(), b.data(), c.data(), digits);
        Bn expect(BN_new());
        BN_mul(expect.get(), bb.get(), cb.get(), ctx.get());
        EXPECT_TRUE(Same(FromDigits(product.data(), 2 * digits).get(), expect.get())) << i;

        // Quotient and remainder of the product plus b, divided by c.
        std::vector<MpDigit> dividend(2 * digits, 0), wideB(2 * digits, 0);
        // MpAdd takes one length for both operands, so b is widened with zero digits to the length
        // of the product.
        std::copy(b.begin(), b.end(), wideB.begin());
        // The sum fits without a carry out: with B = 2^(32 * digits), it is at most (B-1)^2 +
        // (B-1) = B(B-1), which is below B^2.
        MpAdd(dividend.data(), product.data(), wideB.data(), 2 * digits);
        // The quotient gets the dividend's full length because a small c makes it longer than b:
        // with c = 1 the dividend is 2b and so is the quotient. The remainder is below c, so
        // digits are enough for it.
        std::vector<MpDigit> q(2 * digits), r(digits);
        MpDiv(q.data(), r.data(), dividend.data(), 2 * digits, c.data(), digits);
        Bn qe(BN_new()), re(BN_new());
        BN_div(qe.get(), re.get(), FromDigits(dividend.data(), 2 * digits).get(), cb.get(),
               ctx.get());
        EXPECT_TRUE(Same(FromDigits(q.data(), 2 * digits).get(), qe.get())) << i;
        EXPECT_TRUE(Same(FromDigits(r.data(), digits).get(), re.get())) << i;

        std::vector<MpDigit> g(digits);
        MpGcd(g.data(), b.data(), c.data(), digits);
        BN_gcd(expect.get(), bb.get(), cb.get(), ctx.get());
        EXPECT_TRUE(Same(FromDigits(g.data(), digits).get(), expect.get())) << i;

        const int cmp = MpCmp(b.data(), c.data(), digits);
        // The exact results are compared, not just their signs, so MpCmp must return -1, 0 or 1 as
        // BN_cmp does.
        EXPECT_EQ(cmp, BN_cmp(bb.get(), cb.get()));
        std::vector<MpDigit> diff(digits);
        const MpDigit borrow = MpSub(diff.data(), b.data(), c.data(), digits);
        // A borrow out of the top digit means b < c. In one digit, 3 - 5 wraps to 0xFFFFFFFE and
        // borrows.
        EXPECT_EQ(borrow != 0, cmp < 0);
    }
}

TEST(SmallMp, ModularOperationsMatchOpenSslBignum) {
    std::mt19937 rng(4692);
    std::unique_ptr<BN_CTX, SmallrsaCtxFree> ctx(BN_CTX_new());
    for (int i = 0; i < 60; ++i) {
        const unsigned int digits = 1 + rng() % 17;
        auto m = RandomDigits(rng, digits, digits);
        m[0] |= 1;  // odd modulus
        // The shift is 0 to 30, so one of bits 31 to 1 is set and the top digit is not zero. With
        // a single digit and shift 30 this sets the value 2, and together with the low bit the
        // modulus is at least 3, so it cannot be 1.
        m[digits - 1] |= 0x80000000u >> (rng() % 31);
        // b has as many digits as m and is not reduced, so the modular functions also get operands
        // larger than the modulus.
        auto b = RandomDigits(rng, digits, digits);
        auto e = RandomDigits(rng, digits, 1 + rng() % digits);
        const Bn mb = FromDigits(m.data(), digits), bb = FromDigits(b.data(), digits),
                 eb = FromDigits(e.data(), digits);
        std::vector<MpDigit> out(digits);
        MpModExp(out.data(), b.data(), e.data(), digits, m.data(), digits);
        Bn expect(BN_new());
        BN_mod_exp(expect.get(), bb.get(), eb.get(), mb.get(), ctx.get());
        EXPECT_TRUE(Same(FromDigits(out.data(), digits).get(), expect.get())) << i;

        MpModMult(out.data(), b.data(), e.data(), m.data(), digits);
        BN_mod_mul(expect.get(), bb.get(), eb.get(), mb.get(), ctx.get());
        EXPECT_TRUE(Same(FromDigits(out.data(), digits).get(), expect.get())) << i;

        std::vector<MpDigit> reduced(digits);
        // MpModInv gets b already reduced, while OpenSSL gets b itself. Both stand for the same
        // residue, so the inverses must agree.
        MpMod(reduced.data(), b.data(), digits, m.data(), digits);
        Bn g(BN_new());
        BN_gcd(g.get(), bb.get(), mb.get(), ctx.get());
        // An inverse exists only when b and m share no factor; other draws skip this step.
        if (BN_is_one(g.get())) {
            MpModInv(out.data(), reduced.data(), m.data(), digits);
            BN_mod_inverse(expect.get(), bb.get(), mb.get(), ctx.get());
            EXPECT_TRUE(Same(FromDigits(out.data(), digits).get(), expect.get())) << i;
        }
    }
    // The random exponents are practically never zero, so this case is built by hand: 5^0 mod 7 =
    // 1.
    MpDigit one[2] = {5, 0}, zero[2] = {}, mod[2] = {7, 0}, out[2];
    MpModExp(out, one, zero, 2, mod, 2);
    EXPECT_EQ(out[0], 1u);
}

TEST(SmallMp, DigitHelpers) {
    MpDigit product[2];
    // (2^32 - 1)^2 = 2^64 - 2^33 + 1, which splits into the high digit 0xFFFFFFFE and the low
    // digit 1.
    MpDigitMult(product, 0xFFFFFFFFu, 0xFFFFFFFFu);
    EXPECT_EQ(product[1], 0xFFFFFFFEu);
    EXPECT_EQ(product[0], 1u);
    MpDigit q = 0;
    // The quotient fits in one digit because the high digit 0xFFFFFFFE is below the divisor
    // 0xFFFFFFFF.
    MpDigitDiv(&q, product, 0xFFFFFFFFu);
    EXPECT_EQ(q, 0xFFFFFFFFu);
}

bool IsPrime(const unsigned char* p, std::size_t n) {
    std::unique_ptr<BN_CTX, SmallrsaCtxFree> ctx(BN_CTX_new());
    const Bn b = FromBytes(p, n);
    // BN_check_prime returns a negative value on an internal error, so comparing with 1 counts an
    // error as not prime.
    return BN_check_prime(b.get(), ctx.get(), nullptr) == 1;
}

// The records hold n = pq, d = e^-1 mod (p-1)(q-1), d mod (p-1), d mod (q-1)
// and q^-1 mod p, with p > q both prime.
void CheckKey(const SmallRsaPublicKey& pub, const SmallRsaPrivateKey& priv, unsigned int bits,
              unsigned long e) {
    std::unique_ptr<BN_CTX, SmallrsaCtxFree> c(BN_CTX_new());
    EXPECT_EQ(pub.bits, bits);
    EXPECT_EQ(priv.bits, bits);
    const Bn n = FromBytes(pub.modulus, 128), eb = FromBytes(pub.exponent, 128);
    const Bn p = FromBytes(priv.prime[0], 64), q = FromBytes(priv.prime[1], 64);
    const Bn d = FromBytes(priv.exponent, 128);
    EXPECT_EQ(BN_num_bits(n.get()), static_cast<int>(bits));
    EXPECT_EQ(BN_get_word(eb.get()), e);
    EXPECT_EQ(std::memcmp(pub.modulus, priv.modulus, 128), 0);
    EXPECT_EQ(std::memcmp(pub.exponent, priv.publicExponent, 128), 0);
    EXPECT_TRUE(IsPrime(priv.prime[0], 64));
    EXPECT_TRUE(IsPrime(priv.prime[1], 64));
    // The order of the primes matters because the coefficient is the inverse of the second modulo
    // the first.
    EXPECT_GT(BN_cmp(p.get(), q.get()), 0);
    // p1 and q1 are copies because BN_sub_word changes its argument in place, and p and q are
    // still needed for the coefficient.
    Bn t(BN_new()), p1(BN_dup(p.get())), q1(BN_dup(q.get())), phi(BN_new());
    BN_mul(t.get(), p.get(), q.get(), c.get());
    EXPECT_TRUE(Same(t.get(), n.get()));
    BN_sub_word(p1.get(), 1);
    BN_sub_word(q1.get(), 1);
    // A small key shows the relations: p = 11, q = 5, e = 3 give phi = 40 and d = 27, since 81 mod
    // 40 = 1. The prime exponents are 27 mod 10 = 7 and 27 mod 4 = 3, and the coefficient is 9,
    // since 5 * 9 = 45 leaves 1 modulo 11.
    BN_mul(phi.get(), p1.get(), q1.get(), c.get());
    BN_mod_mul(t.get(), d.get(), eb.get(), phi.get(), c.get());
    EXPECT_TRUE(BN_is_one(t.get()));
    BN_mod(t.get(), d.get(), p1.get(), c.get());
    EXPECT_TRUE(Same(t.get(), FromBytes(priv.primeExponent[0], 64).get()));
    BN_mod(t.get(), d.get(), q1.get(), c.get());
    EXPECT_TRUE(Same(t.get(), FromBytes(priv.primeExponent[1], 64).get()));
    BN_mod_inverse(t.get(), q.get(), p.get(), c.get());
    EXPECT_TRUE(Same(t.get(), FromBytes(priv.coefficient, 64).get()));
}

TEST(SmallRsa, SizesOutsideTheRangeAreRefused) {
    SmallRsaPublicKey pub;
    SmallRsaPrivateKey priv;
    // The fill value lets the loops at the end show that a refused call wrote nothing to either
    // record.
    std::memset(&pub, 0xAB, sizeof pub);
    std::memset(&priv, 0xAB, sizeof priv);
    // The sizes lie just outside the accepted range, one above 1024 and one below the minimum,
    // plus zero. The two generators have separate minimum constants.
    EXPECT_EQ(SmallRsaGenerateKeys(0, 0, &pub, &priv), 1031);
    EXPECT_EQ(SmallRsaGenerateKeys(1025, 0, &pub, &priv), 1031);
    EXPECT_EQ(SmallRsaGenerateKeys(SMALLRSA_MIN_BITS - 1, 0, &pub, &priv), 1031);
    EXPECT_EQ(SmallRsaGenerateKeysAlt(1025, 0, &pub, &priv), 1031);
    EXPECT_EQ(SmallRsaGenerateKeysAlt(SMALLRSA_ALT_MIN_BITS - 1, 0, &pub, &priv), 1031);
    for (std::size_t i = 0; i < sizeof pub; ++i)
        ASSERT_EQ(reinterpret_cast<unsigned char*>(&pub)[i], 0xAB);
    for (std::size_t i = 0; i < sizeof priv; ++i)
        ASSERT_EQ(reinterpret_cast<unsigned char*>(&priv)[i], 0xAB);
}

TEST(SmallRsa, Key512Bits) {
    for (int large : {0, 1}) {
        SmallRsaPublicKey pub;
        SmallRsaPrivateKey priv;
        ASSERT_EQ(SmallRsaGenerateKeys(512, large, &pub, &priv), 0);
        CheckKey(pub, priv, 512, large ? 65537 : 3);
        // A 64-byte modulus with its top bit set; primes of 256 bits with their
        // top two bits set.
        EXPECT_EQ(std::count(pub.modulus, pub.modulus + 64, 0), 64);
        // The field has 128 bytes and the modulus 64, so its top byte sits at index 64.
        EXPECT_GE(pub.modulus[64], 0x80);
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(std::count(priv.prime[k], priv.prime[k] + 32, 0), 32);
            // A prime with both top bits set is at least 3/4 of 2^256. The product of two is then
            // at least 9/16 of 2^512, which is above 2^511 and so has the full 512 bits.
            EXPECT_GE(priv.prime[k][32], 0xC0);
        }
    }
}

// Keys made back to back, within the same second, must not repeat.
TEST(SmallRsa, KeysMadeAtOnceDiffer) {
    using Generator = int (*)(unsigned int, int, SmallRsaPublicKey*, SmallRsaPrivateKey*);
    for (Generator generate : {&SmallRsaGenerateKeys, &SmallRsaGenerateKeysAlt}) {
        SmallRsaPublicKey pub1, pub2;
        SmallRsaPrivateKey priv1, priv2;
        ASSERT_EQ(generate(256, 1, &pub1, &priv1), 0);
        ASSERT_EQ(generate(256, 1, &pub2, &priv2), 0);
        EXPECT_NE(std::memcmp(pub1.modulus, pub2.modulus, sizeof pub1.modulus), 0);
    }
}

TEST(SmallRsa, Key513BitsHasPrimesOf257And256Bits) {
    SmallRsaPublicKey pub;
    SmallRsaPrivateKey priv;
    // An odd size cannot be halved evenly, so the first prime takes the extra bit. This also keeps
    // p above q.
    ASSERT_EQ(SmallRsaGenerateKeys(513, 1, &pub, &priv), 0);
    CheckKey(pub, priv, 513, 65537);
    EXPECT_EQ(BN_num_bits(FromBytes(priv.prime[0], 64).get()), 257);
    EXPECT_EQ(BN_num_bits(FromBytes(priv.prime[1], 64).get()), 256);
}

TEST(SmallRsa, SmallestAndLargestKeys) {
    SmallRsaPublicKey pub;
    SmallRsaPrivateKey priv;
    ASSERT_EQ(SmallRsaGenerateKeys(SMALLRSA_MIN_BITS, 0, &pub, &priv), 0);
    CheckKey(pub, priv, SMALLRSA_MIN_BITS, 3);
    // At 1024 bits the modulus fills its 128-byte field and the 512-bit primes fill their 64-byte
    // fields, with no padding left.
    ASSERT_EQ(SmallRsaGenerateKeys(1024, 1, &pub, &priv), 0);
    CheckKey(pub, priv, 1024, 65537);
}

TEST(SmallRsa, AlternativeGeneratorMakesFullSizeKeys) {
    // The braced list needs one element type, so SMALLRSA_ALT_MIN_BITS has to be an unsigned int
    // like the other values.
    for (unsigned int bits : {SMALLRSA_ALT_MIN_BITS, 128u, 512u, 1024u}) {
        SCOPED_TRACE(bits);
        SmallRsaPublicKey pub;
        SmallRsaPrivateKey priv;
        ASSERT_EQ(SmallRsaGenerateKeysAlt(bits, bits == 512 ? 0 : 1, &pub, &priv), 0);
        CheckKey(pub, priv, bits, bits == 512 ? 3 : 65537);
        unsigned char one[1] = {1}, out[128], back[128];
        unsigned int n = 0;
        ASSERT_EQ(SmallRsaPublicBlock(out, &n, one, 1, &pub), 0);
        // n is both the input length and the output length. The input copy is taken by value
        // before the call, so overwriting n does no harm.
        ASSERT_EQ(SmallRsaPrivateBlock(back, &n, out, n, &priv), 0);
        EXPECT_EQ(back[n - 1], 1);
    }
}

TEST(SmallRsa, BlockOperations) {
    SmallRsaPublicKey pub;
    SmallRsaPrivateKey priv;
    ASSERT_EQ(SmallRsaGenerateKeys(512, 1, &pub, &priv), 0);
    // The number 1 stays 1, written in 64 bytes.
    unsigned char in[64] = {};
    in[63] = 1;
    unsigned char out[128];
    std::memset(out, 0xEE, sizeof out);
    unsigned int n = 0;
    ASSERT_EQ(SmallRsaPublicBlock(out, &n, in, 64, &pub), 0);
    EXPECT_EQ(n, 64u);
    EXPECT_EQ(ToHex(out, 64), std::string(126, '0') + "01");
    // The byte after the block keeps its fill value, so exactly 64 bytes were written.
    EXPECT_EQ(out[64], 0xEE);
    // A block equal to n, or larger, is refused and nothing is written.
    std::memset(out, 0xEE, sizeof out);
    EXPECT_EQ(SmallRsaPublicBlock(out, &n, pub.modulus + 64, 64, &pub), 1025);
    EXPECT_EQ(SmallRsaPrivateBlock(out, &n, pub.modulus + 64, 64, &priv), 1025);
    // 140 bytes are more than the 128 of the largest modulus, and the leading 1 makes the value
    // itself too large as well.
    unsigned char big[140] = {1};
    EXPECT_EQ(SmallRsaPublicBlock(out, &n, big, sizeof big, &pub), 1025);
    EXPECT_EQ(out[0], 0xEE);
    SmallRsaPublicKey broken = pub;
    broken.bits = 2048;
    EXPECT_EQ(SmallRsaPublicBlock(out, &n, in, 64, &broken), 1031);
}

TEST(SmallRsa, PrivateBlockInvertsPublicBlockAndMatchesOpenSsl) {
    SmallRsaPublicKey pub;
    SmallRsaPrivateKey priv;
    ASSERT_EQ(SmallRsaGenerateKeys(768, 1, &pub, &priv), 0);
    std::mt19937 rng(4693);
    std::unique_ptr<BN_CTX, SmallrsaCtxFree> ctx(BN_CTX_new());
    const Bn n = FromBytes(pub.modulus, 128), e = FromBytes(pub.exponent, 128);
    for (int i = 0; i < 20; ++i) {
        Bytes block = sectest::RandomBytes(rng, 96);
        // With the top bit clear the block is below 2^767, which a modulus of full 768 bits
        // exceeds. The comparison that follows keeps the block below n in any case.
        block[0] &= 0x7F;
        if (BN_cmp(FromBytes(block.data(), 96).get(), n.get()) >= 0) continue;
        unsigned char c[128], m[128];
        unsigned int cn = 0, mn = 0;
        ASSERT_EQ(SmallRsaPublicBlock(c, &cn, block.data(), 96, &pub), 0);
        ASSERT_EQ(cn, 96u);
        Bn expect(BN_new());
        BN_mod_exp(expect.get(), FromBytes(block.data(), 96).get(), e.get(), n.get(), ctx.get());
        EXPECT_TRUE(Same(FromBytes(c, cn).get(), expect.get()));
        ASSERT_EQ(SmallRsaPrivateBlock(m, &mn, c, cn, &priv), 0);
        // The comparison includes the length, so leading zero bytes of the block must come back
        // too.
        EXPECT_EQ(Bytes(m, m + mn), block);
    }
}

TEST(SmallRsa, FindPrimeTakesTheFirstPassingCandidate) {
    std::unique_ptr<BN_CTX, SmallrsaCtxFree> ctx(BN_CTX_new());
    std::mt19937 rng(4694);
    for (int i = 0; i < 20; ++i) {
        // Sizes of 20 to 59 bits keep the whole reference walk within 64-bit arithmetic.
        const unsigned int bits = 20 + rng() % 40;
        const MpDigit start[2] = {static_cast<MpDigit>(rng()), static_cast<MpDigit>(rng())};
        const MpDigit e[1] = {i % 2 ? 65537u : 3u};
        MpDigit prime[2] = {};
        SmallRsaFindPrime(prime, bits, start, 2, e, 1);
        // The reference walk with 64-bit numbers.
        const std::uint64_t quarter = std::uint64_t(1) << (bits - 2);
        // The start lies in the top quarter of the range, so both top bits are set. For 20 bits,
        // quarter is 262144 and c falls between 786432 and 1048575.
        std::uint64_t c = 3 * quarter + ((std::uint64_t(start[1]) << 32 | start[0]) % quarter);
        if (c % 2 == 0) ++c;
        auto passes = [&](std::uint64_t v) {
            for (std::uint64_t s : {3, 5, 7, 11}) {
                if (v % s == 0) return false;
            }
            Bn b(BN_new()), r(BN_new()), two(BN_new());
            BN_set_word(b.get(), v);
            BN_set_word(two.get(), 2);
            // Fermat test to base 2: a prime v gives 2^v mod v = 2.
            BN_mod_exp(r.get(), two.get(), b.get(), b.get(), ctx.get());
            if (!BN_is_word(r.get(), 2)) return false;
            // Euclid's algorithm checks that v - 1 and e share no factor, without which e has no
            // inverse. With e = 3, v = 17 passes because gcd(16, 3) = 1, while v = 13 fails
            // because gcd(12, 3) = 3.
            std::uint64_t x = v - 1, y = e[0];
            while (y) {
                const std::uint64_t t = x % y;
                x = y;
                y = t;
            }
            return x == 1;
        };
        while (!passes(c)) {
            // Past the top of the range the walk goes back to the start of the quarter: for 20
            // bits, 1048575 - 262144 + 2 = 786433, the lowest odd candidate.
            if (c > (std::uint64_t(1) << bits) - 2) c -= quarter;
            c += 2;
        }
        EXPECT_EQ(std::uint64_t(prime[1]) << 32 | prime[0], c) << bits;
    }
}

TEST(SmallRsa, MillerRabinOnPrimesAndCarmichaelNumbers) {
    const std::uint32_t primes[] = {5, 7, 65537, 2147483647u, 4294967291u};
    for (std::uint32_t p : primes) {
        // The zero upper digit checks that the test works with a number shorter than its array.
        const MpDigit a[2] = {p, 0};
        EXPECT_EQ(SmallRsaIsComposite(a, 2), 0) << p;
    }
    // The first five are Carmichael numbers, such as 561 = 3 * 11 * 17. They satisfy Fermat's
    // congruence for each base coprime to them, so a plain Fermat test could take them for primes.
    const std::uint32_t composites[] = {561, 1105, 41041, 825265, 321197185, 9, 65535, 4294967295u};
    for (std::uint32_t c : composites) {
        const MpDigit a[2] = {c, 0};
        EXPECT_NE(SmallRsaIsComposite(a, 2), 0) << c;
    }
    // The smallest values are edge cases: 2 is prime though even, and 1 must count as composite.
    const MpDigit two[1] = {2}, three[1] = {3}, one[1] = {1}, four[1] = {4};
    EXPECT_EQ(SmallRsaIsComposite(two, 1), 0);
    EXPECT_EQ(SmallRsaIsComposite(three, 1), 0);
    EXPECT_NE(SmallRsaIsComposite(one, 1), 0);
    EXPECT_NE(SmallRsaIsComposite(four, 1), 0);
}

}  // namespace
