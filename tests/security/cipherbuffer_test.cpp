// The cipher buffer form shared by every block cipher class.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "security/t3des.h"
#include "security/tblowfis.h"
#include "security/tidea.h"
#include "security/trc2.h"
#include "security/trc5.h"
#include "security/trc6.h"
#include "security/tsm4.h"
#include "testutil.h"

namespace {

using sectest::Bytes;

// One block cipher class behind uniform buffer calls.
struct Cipher {
    std::string name;
    // Builds a newly keyed cipher per call, so a test does not depend on what an earlier one did
    // with its object.
    std::function<std::unique_ptr<TBlockTransformation>()> make;
    // Gives the number of bytes written, or -1 when the call is refused. The cipher passed in must
    // come from this entry's own make.
    std::function<int(TBlockTransformation&, const void*, std::uint32_t, void*, std::uint32_t)>
        encrypt;
    std::function<int(TBlockTransformation&, const void*, std::uint32_t, void*, std::uint32_t)>
        decrypt;
};

// Wraps the calls of T in lambdas that take the base class. The static_cast down to T is
// unchecked, so handing over an object of another cipher class would be undefined behaviour.
template <class T>
Cipher Make(std::string name, std::function<std::unique_ptr<T>()> make) {
    return {std::move(name), [make] { return std::unique_ptr<TBlockTransformation>(make()); },
            [](TBlockTransformation& c, const void* in, std::uint32_t n, void* out,
               std::uint32_t cap) { return static_cast<T&>(c).EncryptBuffer(in, n, out, cap); },
            [](TBlockTransformation& c, const void* in, std::uint32_t n, void* out,
               std::uint32_t cap) { return static_cast<T&>(c).DecryptBuffer(in, n, out, cap); }};
}

// Holds 32 characters plus the closing zero, more than the 16 bytes that the entries below pass as
// key length.
const char kKey[] = "0123456789abcdef0123456789abcdef";

// Builds the table that the tests loop over. The four T3DES rows differ just in the mode number,
// which also changes the block size, so tests ask BlockSize() and do not assume 8.
// OnlyTheSameAlgorithmAndKeyDecrypt compares the names, so a renamed row must be renamed there
// too.
std::vector<Cipher> Ciphers() {
    return {
        Make<TBLOWFIS>("Blowfish", [] { return std::make_unique<TBLOWFIS>(kKey, 16); }),
        Make<T3DES>("DES", [] { return std::make_unique<T3DES>(0, kKey, 16); }),
        Make<T3DES>("DDES", [] { return std::make_unique<T3DES>(1, kKey, 16); }),
        Make<T3DES>("D2DES", [] { return std::make_unique<T3DES>(2, kKey, 16); }),
        Make<T3DES>("D3DES", [] { return std::make_unique<T3DES>(3, kKey, 16); }),
        Make<TRC2>("RC2", [] { return std::make_unique<TRC2>(kKey, 16, 1024); }),
        Make<TRC5>("RC5", [] { return std::make_unique<TRC5>(kKey, 16, 12); }),
        Make<TRC6>("RC6", [] { return std::make_unique<TRC6>(kKey, 16, 20); }),
        Make<TIDEA>("IDEA", [] { return std::make_unique<TIDEA>(kKey, 16); }),
        Make<TSM4>("SM4", [] { return std::make_unique<TSM4>(kKey, 16); }),
    };
}

// Fills byte i with i * 31 + 7 cut to 8 bits: 7, 38, 69 and so on, with 286 stored as 30 at i = 9.
// A shorter result is a prefix of a longer one, which LengthsAndPaddingBlocks relies on.
Bytes Plain(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 31 + 7);
    return b;
}

TEST(CipherBuffer, EmptyInputWritesNothing) {
    for (const Cipher& c : Ciphers()) {
        SCOPED_TRACE(c.name);
        auto cipher = c.make();
        Bytes out(64, 0xEE);
        // Even with 64 bytes of room, empty input yields 0 bytes and not a lone length field. The
        // 0xEE fill would show a stray write.
        EXPECT_EQ(c.encrypt(*cipher, out.data(), 0, out.data(), 64), 0);
        EXPECT_EQ(out, Bytes(64, 0xEE));
        EXPECT_EQ(c.decrypt(*cipher, out.data(), 0, out.data(), 64), 0);
        EXPECT_EQ(out, Bytes(64, 0xEE));
    }
}

TEST(CipherBuffer, LengthsAndPaddingBlocks) {
    for (const Cipher& c : Ciphers()) {
        SCOPED_TRACE(c.name);
        auto cipher = c.make();
        const std::uint32_t b = cipher->BlockSize();
        Bytes out(4 * b + 8);
        const Bytes one = Plain(b);
        // An exact block gets no extra padding block: with b = 8 the result is 8 + 4 = 12 bytes.
        ASSERT_EQ(
            c.encrypt(*cipher, one.data(), b, out.data(), static_cast<std::uint32_t>(out.size())),
            static_cast<int>(b + 4));
        // The last four bytes hold the plain length, low byte first and unencrypted, so b = 8
        // gives 08 00 00 00.
        EXPECT_EQ(sectest::ToHex(out.data() + b, 4),
                  sectest::ToHex(Bytes{static_cast<std::uint8_t>(b), 0, 0, 0}));
        // One byte more opens a second block: with b = 8, 9 bytes round up to 16 and the result is
        // 20.
        const Bytes more = Plain(b + 1);
        ASSERT_EQ(c.encrypt(*cipher, more.data(), b + 1, out.data(),
                            static_cast<std::uint32_t>(out.size())),
                  static_cast<int>(2 * b + 4));
        // The whole first block is the first block of the one-block buffer.
        Bytes first(b + 4);
        // The same object is used again after two calls, so equal first blocks also show that no
        // chaining value carries over from call to call.
        c.encrypt(*cipher, one.data(), b, first.data(), b + 4);
        EXPECT_EQ(std::memcmp(first.data(), out.data(), b), 0);
    }
}

TEST(CipherBuffer, OutputOneByteShortIsRefused) {
    for (const Cipher& c : Ciphers()) {
        SCOPED_TRACE(c.name);
        auto cipher = c.make();
        const std::uint32_t b = cipher->BlockSize();
        const Bytes plain = Plain(b + 3);
        // b + 3 bytes round up to two blocks plus the length field: with b = 8, 11 bytes need 16 +
        // 4 = 20, and a capacity of 19 is refused.
        const std::uint32_t need = 2 * b + 4;
        Bytes out(need, 0xEE);
        EXPECT_EQ(c.encrypt(*cipher, plain.data(), b + 3, out.data(), need - 1), -1);
        // The capacity has to be checked before the first write, because a refused call must leave
        // the output as it was.
        EXPECT_EQ(out, Bytes(need, 0xEE));
        EXPECT_EQ(c.encrypt(*cipher, plain.data(), b + 3, out.data(), need),
                  static_cast<int>(need));
    }
}

TEST(CipherBuffer, InputIsNeverPaddedInPlace) {
    for (const Cipher& c : Ciphers()) {
        SCOPED_TRACE(c.name);
        auto cipher = c.make();
        const std::uint32_t b = cipher->BlockSize();
        Bytes in = Plain(b + 1);
        in.resize(2 * b, 0xEE);  // room the class could be tempted to pad into
        const Bytes before = in;
        Bytes out(2 * b + 4);
        ASSERT_EQ(c.encrypt(*cipher, in.data(), b + 1, out.data(), 2 * b + 4),
                  static_cast<int>(2 * b + 4));
        // Compares the b + 1 plain bytes and also the b - 1 spare bytes behind them, where padding
        // would land.
        EXPECT_EQ(in, before);
    }
}

TEST(CipherBuffer, LengthFieldChecks) {
    for (const Cipher& c : Ciphers()) {
        SCOPED_TRACE(c.name);
        auto cipher = c.make();
        const std::uint32_t b = cipher->BlockSize();
        // A bare length field of 0 is a valid empty message. A field of 1 with no block before it
        // is not, and 3 bytes cannot even hold the field.
        Bytes buf = {0, 0, 0, 0};
        EXPECT_EQ(c.decrypt(*cipher, buf.data(), 4, buf.data(), 4), 0);
        buf = {1, 0, 0, 0};
        EXPECT_EQ(c.decrypt(*cipher, buf.data(), 4, buf.data(), 4), -1);
        EXPECT_EQ(c.decrypt(*cipher, buf.data(), 3, buf.data(), 4), -1);

        Bytes cipherText(b + 4);
        const Bytes plain = Plain(b);
        ASSERT_EQ(c.encrypt(*cipher, plain.data(), b, cipherText.data(), b + 4),
                  static_cast<int>(b + 4));
        Bytes out(b, 0xEE);
        // One byte less leaves b - 1 bytes in front of the four that are read as the length field.
        EXPECT_EQ(c.decrypt(*cipher, cipherText.data(), b + 3, out.data(), b),
                  -1);  // not whole blocks
        EXPECT_EQ(c.decrypt(*cipher, cipherText.data(), b + 4, out.data(), b - 1),
                  -1);  // over capacity
        // Neither refusal may leave partly decrypted bytes behind.
        EXPECT_EQ(out, Bytes(b, 0xEE));
        Bytes negative = cipherText;
        // Sets the high byte of the length field: with b = 8 it reads 0x80000008, negative as a
        // signed number and far above the capacity as an unsigned one.
        negative[b + 3] = 0x80;  // -2^31 + b
        EXPECT_EQ(c.decrypt(*cipher, negative.data(), b + 4, out.data(), b), -1);
        Bytes shorter = cipherText;
        shorter[b] = 0;  // plain length 0 does not round up to one block
        EXPECT_EQ(c.decrypt(*cipher, shorter.data(), b + 4, out.data(), b), -1);
        EXPECT_EQ(out, Bytes(b, 0xEE));
        // The damaged fields were made in copies, so the intact buffer must still decrypt, here
        // into a capacity of exactly the plain length.
        EXPECT_EQ(c.decrypt(*cipher, cipherText.data(), b + 4, out.data(), b), static_cast<int>(b));
        EXPECT_EQ(out, plain);
    }
}

TEST(CipherBuffer, DecryptWritesNoMoreThanTheCapacity) {
    for (const Cipher& c : Ciphers()) {
        SCOPED_TRACE(c.name);
        auto cipher = c.make();
        const std::uint32_t b = cipher->BlockSize();
        // Leaves three padding bytes in the second block: with b = 8, 13 plain bytes fill 16.
        const std::uint32_t n = 2 * b - 3;
        const Bytes plain = Plain(n);
        Bytes buf(2 * b + 4);
        ASSERT_EQ(c.encrypt(*cipher, plain.data(), n, buf.data(), 2 * b + 4),
                  static_cast<int>(2 * b + 4));
        // The vector has room for both blocks but the call is told n, so the three bytes after the
        // plain text must keep 0xEE although the last block decrypts to more than fits.
        Bytes out(2 * b, 0xEE);
        ASSERT_EQ(c.decrypt(*cipher, buf.data(), 2 * b + 4, out.data(), n), static_cast<int>(n));
        EXPECT_EQ(Bytes(out.begin(), out.begin() + n), plain);
        EXPECT_EQ(Bytes(out.begin() + n, out.end()), Bytes(3, 0xEE));
    }
}

TEST(CipherBuffer, InPlaceRoundTrip) {
    for (const Cipher& c : Ciphers()) {
        SCOPED_TRACE(c.name);
        auto cipher = c.make();
        // The lengths lie on and beside the edges of the 8-byte and 24-byte blocks, and 100 spans
        // several blocks.
        for (std::uint32_t n : {1u, 7u, 8u, 23u, 24u, 25u, 100u}) {
            const Bytes plain = Plain(n);
            Bytes buf = plain;
            // Leaves room for growth: the 24-byte unit of D3DES adds at most 23 bytes of padding
            // and 4 of length, 27 in total.
            buf.resize(n + 32);
            const int len = c.encrypt(*cipher, buf.data(), n, buf.data(),
                                      static_cast<std::uint32_t>(buf.size()));
            ASSERT_GT(len, 0);
            EXPECT_EQ(c.decrypt(*cipher, buf.data(), static_cast<std::uint32_t>(len), buf.data(),
                                static_cast<std::uint32_t>(buf.size())),
                      static_cast<int>(n));
            EXPECT_EQ(Bytes(buf.begin(), buf.begin() + n), plain) << n;
        }
    }
}

TEST(CipherBuffer, OnlyTheSameAlgorithmAndKeyDecrypt) {
    const std::vector<Cipher> ciphers = Ciphers();
    // 48 is a multiple of 8, 16 and 24, so these block sizes need no padding and give 52 bytes.
    const Bytes plain = Plain(48);
    for (const Cipher& a : ciphers) {
        auto enc = a.make();
        Bytes buf(48 + 4);
        ASSERT_EQ(a.encrypt(*enc, plain.data(), 48, buf.data(), 52), 52);
        for (const Cipher& b : ciphers) {
            auto dec = b.make();
            Bytes out(48);
            // The count alone proves nothing, since the length field can be read without the key.
            // The bytes must match as well.
            const int n = b.decrypt(*dec, buf.data(), 52, out.data(), 48);
            const bool same = n == 48 && out == plain;
            // DES and DDES share one algorithm under one key text.
            const bool related =
                (a.name == "DES" || a.name == "DDES") && (b.name == "DES" || b.name == "DDES");
            // Checks both directions at once: a matching pair must decrypt and a pair that does
            // not match must fail to.
            EXPECT_EQ(same, a.name == b.name || related) << a.name << " -> " << b.name;
        }
        // A wrong key shows in the bytes and not in the return value, which is still 48.
        T3DES otherKey(3, "another key", 11);
        if (a.name == "D3DES") {
            Bytes out(48);
            EXPECT_EQ(otherKey.DecryptBuffer(buf.data(), 52, out.data(), 48), 48);
            EXPECT_NE(out, plain);
        }
    }
}

// Rounding 0xFFFFFFFF up to whole 8-byte blocks in 32 bits wraps to 0, which would pass a plain
// capacity check. The refusal must also come before the data is touched, as both pointers lead to
// a 16-byte array.
TEST(CipherBuffer, HugeLengthsAreRefused) {
    TBLOWFIS cipher(kKey, 16);
    unsigned char out[16];
    EXPECT_EQ(cipher.EncryptBuffer(out, 0xFFFFFFFFu, out, 0xFFFFFFFFu), -1);
}

}  // namespace
