// Blob numbers, curve key blobs, RSA2 blobs and the RSA2 envelopes.
#include "security/pkiblob.h"

#include "bignum_reference.h"
#include "security/bignum_arith.h"
#include "security/ec_group.h"
#include "security/rsa.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using sectest::Bytes;

// Adds constructors to TBigNum so that a test number is never used uninitialised, while its
// address still passes as a TBigNum pointer. The hex constructor leaves all setup to
// BigNumFromHex.
struct PkiblobNum : TBigNum {
    PkiblobNum() { BigNumInit(this); }
    explicit PkiblobNum(const char* hex) { BigNumFromHex(this, hex); }
};

// A number is stored as a count of 32-bit words, a sign byte, then the words from the lowest up,
// each with its low byte first. So 1 becomes 01 00 01000000.
TEST(PkiBlobNumber, EncodingOfKnownNumbers) {
    unsigned char out[64];
    int length = 0;
    PkiblobNum one("1");
    ASSERT_EQ(PkiWriteBlobNumber(out, &length, sizeof(out), &one), 0);
    EXPECT_EQ(sectest::ToHex(out, static_cast<size_t>(length)), "010001000000");

    PkiblobNum big("80000000000000000000000000000000000000000000000000000001");  // 224 bits
    ASSERT_EQ(PkiWriteBlobNumber(out, &length, sizeof(out), &big), 0);
    // 224 bits are 7 words, so the length is 2 + 7 * 4 = 30, and the last byte is the top byte of
    // the number.
    EXPECT_EQ(length, 30);
    EXPECT_EQ(sectest::ToHex(out, 6), "070001000000");
    EXPECT_EQ(out[29], 0x80);
    PkiblobNum back;
    int readLength = 0;
    ASSERT_EQ(PkiReadBlobNumber(&back, &readLength, out, length), 0);
    EXPECT_EQ(readLength, 30);
    EXPECT_EQ(BigNumCmp(&back, &big), 0);

    PkiblobNum negative("-1234567890");
    ASSERT_EQ(PkiWriteBlobNumber(out, &length, sizeof(out), &negative), 0);
    // The value 0x1234567890 splits into the low word 34567890, stored as 90 78 56 34, and the
    // high word 12, stored as 12 00 00 00. The sign byte is 1.
    EXPECT_EQ(sectest::ToHex(out, static_cast<size_t>(length)), "02019078563412000000");
}

TEST(PkiBlobNumber, RefusedNumbersAndBounds) {
    unsigned char out[64];
    int length = 0;
    PkiblobNum zero;
    // Zero has no blob form, because a word count of 0 is refused by the reader too.
    EXPECT_EQ(PkiWriteBlobNumber(out, &length, sizeof(out), &zero), 1);
    PkiblobNum one("1");
    // One word needs 2 + 4 = 6 bytes. Capacity 5 cuts the word, capacity 1 cuts even the header,
    // and 6 is exactly enough.
    EXPECT_EQ(PkiWriteBlobNumber(out, &length, 5, &one), 1);
    EXPECT_EQ(PkiWriteBlobNumber(out, &length, 1, &one), 1);
    ASSERT_EQ(PkiWriteBlobNumber(out, &length, 6, &one), 0);

    PkiblobNum n;
    const unsigned char topZero[] = {0, 0, 1, 0, 0, 0};
    EXPECT_EQ(PkiReadBlobNumber(&n, &length, topZero, sizeof(topZero)), 1);
    // The count says two words but the upper one is zero. Such a number must be written with one
    // word, so the longer form is refused.
    const unsigned char zeroTopWord[] = {2, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(PkiReadBlobNumber(&n, &length, zeroTopWord, sizeof(zeroTopWord)), 1);
    // Two words need 10 bytes and only 9 are present.
    const unsigned char cut[] = {2, 0, 1, 0, 0, 0, 1, 0, 0};
    EXPECT_EQ(PkiReadBlobNumber(&n, &length, cut, sizeof(cut)), 1);
    EXPECT_EQ(PkiReadBlobNumber(&n, &length, cut, 1), 1);
    const unsigned char negativeOne[] = {1, 1, 1, 0, 0, 0};
    ASSERT_EQ(PkiReadBlobNumber(&n, &length, negativeOne, sizeof(negativeOne)), 0);
    EXPECT_EQ(bntest::Hex(n), "-01");
}

// The key points at the group, pub and priv of the same object, so a copy would still refer to the
// members of its source. The tests therefore create it in place on the heap. Check ok before use:
// it stays false when the curve is refused or key generation fails.
struct CurveKey {
    EcGroup group;
    EcPoint generator, pub;
    PkiblobNum priv;
    EcKey key;
    bool ok = false;

    explicit CurveKey(int id) {
        EcKeyInit(&key, &group);
        if (!EcKeySetCurve(&key, id, &generator)) return;
        EcPointInit(&group, &pub);
        key.pub_key = &pub;
        key.priv_key = &priv;
        // Generation writes through the pointers set just above, so they must be in place first.
        ok = EcKeyGenerate(&key) == 1;
    }
};

TEST(PkiCurveBlob, RoundTripsAndSizes) {
    for (int id : {711, 713, 415, 715, 716, 1044, 958, 10001, 10002, 10003}) {
        SCOPED_TRACE(id);
        auto k = std::make_unique<CurveKey>(id);
        ASSERT_TRUE(k->ok);
        const int degree = EcGroupGetDegree(&k->group);
        std::vector<unsigned char> pub(PkiCurvePublicBlobSize(degree)),
            priv(PkiCurvePrivateBlobSize(degree));
        ASSERT_EQ(PkiWriteCurvePublicBlob(&k->key, 3, pub.data()), 0);
        ASSERT_EQ(PkiWriteCurvePrivateBlob(&k->key, 3, priv.data()), 0);
        // The first byte holds the curve index, with the high bit set in a public blob only: 0x80
        // + 3 = 0x83.
        EXPECT_EQ(pub[0], 0x83);
        EXPECT_EQ(priv[0], 3);

        // This object starts with a random key of its own, so the comparisons below hold only if
        // the blobs really replace both parts.
        auto back = std::make_unique<CurveKey>(id);
        int index = -1;
        ASSERT_EQ(PkiReadCurvePublicBlob(&back->key, &index, pub.data()), 0);
        EXPECT_EQ(index, 3);
        EXPECT_EQ(EcPointCompare(&k->group, &back->pub, &k->pub), 0);
        ASSERT_EQ(PkiReadCurvePrivateBlob(&back->key, &index, priv.data()), 0);
        EXPECT_EQ(BigNumCmp(&back->priv, &k->priv), 0);
        // Passes only if the private number and the public point, read from separate blobs, belong
        // together.
        EXPECT_EQ(EcKeyCheck(&back->key), 1);

        // The key types refuse each other's blobs.
        EXPECT_EQ(PkiReadCurvePublicBlob(&back->key, &index, priv.data()), 1);
        EXPECT_EQ(PkiReadCurvePrivateBlob(&back->key, &index, pub.data()), 1);
    }
    // A 224-bit number takes 30 bytes, so the public blob is 1 + 3 * 30 = 91 for X, Y and Z, and
    // the private one 1 + 30 = 31. At 521 bits there are 17 words, or 70 bytes, giving 211 and 71.
    EXPECT_EQ(PkiCurvePublicBlobSize(224), 91);
    EXPECT_EQ(PkiCurvePrivateBlobSize(224), 31);
    EXPECT_EQ(PkiCurvePublicBlobSize(521), 211);
    EXPECT_EQ(PkiCurvePrivateBlobSize(521), 71);
}

TEST(PkiCurveBlob, PublicPointsAreHeldValuesAndAreChecked) {
    auto k = std::make_unique<CurveKey>(415);
    ASSERT_TRUE(k->ok);
    // For 256 bits a number takes 2 + 32 bytes, so the blob is 1 + 3 * 34 = 103.
    unsigned char blob[103];
    ASSERT_EQ(PkiWriteCurvePublicBlob(&k->key, 2, blob), 0);
    // X as held: Montgomery form of the affine x (Z is R mod p after the
    // multiplication has been made affine, or a Jacobian Z otherwise).
    PkiblobNum x;
    int length = 0;
    ASSERT_EQ(PkiReadBlobNumber(&x, &length, blob + 1, 102), 0);
    EXPECT_EQ(BigNumCmp(&x, &k->pub.X), 0);

    auto reader = std::make_unique<CurveKey>(415);
    int index = 0;
    unsigned char bad[103];
    std::memcpy(bad, blob, sizeof(bad));
    // Without the high bit this is the first byte of a private blob.
    bad[0] = 0x02;
    EXPECT_EQ(PkiReadCurvePublicBlob(&reader->key, &index, bad), 1);
    // The high bit is right but index 5 is out of range.
    bad[0] = 0x85;
    EXPECT_EQ(PkiReadCurvePublicBlob(&reader->key, &index, bad), 1);
    std::memcpy(bad, blob, sizeof(bad));
    // Bytes 1 and 2 are the header of X, so byte 5 lies inside its lowest word. The number still
    // parses and only the curve check can refuse it.
    bad[5] ^= 0x40;  // a point off the curve
    EXPECT_EQ(PkiReadCurvePublicBlob(&reader->key, &index, bad), 1);
    std::memcpy(bad, blob, sizeof(bad));
    bad[1] = 0;  // top 0 spoils the whole blob
    EXPECT_EQ(PkiReadCurvePublicBlob(&reader->key, &index, bad), 1);
    // The earlier refusals must leave the key usable, so the intact blob still loads into it.
    EXPECT_EQ(PkiReadCurvePublicBlob(&reader->key, &index, blob), 0);
}

struct Rsa2Pair {
    std::vector<unsigned char> pub, priv;
};

// Returns two empty vectors on failure, which is why callers check pub before going on.
Rsa2Pair Generate(int bits) {
    int privSize = 0, pubSize = 0;
    // The size call takes the private size first, while the generating call takes the public
    // buffer first. Swapping them would hand over a buffer that is too small.
    PkiRsa2KeySizes(bits, &privSize, &pubSize);
    Rsa2Pair pair{std::vector<unsigned char>(pubSize), std::vector<unsigned char>(privSize)};
    if (PkiRsa2GenerateKeyPair(bits, pair.pub.data(), pair.priv.data()) != 0) return {};
    return pair;
}

// Runs one envelope operation and returns its output. An empty result means failure, since these
// tests expect no successful empty output.
Bytes Envelope(int (*op)(unsigned char*, int*, const unsigned char*, int, const unsigned char*),
               const Bytes& in, const std::vector<unsigned char>& blob, int capacity = 2048) {
    Bytes out(static_cast<size_t>(capacity), 0xEE);
    // The length is passed both ways: the capacity going in, the number of bytes written coming
    // out.
    int length = capacity;
    if (op(out.data(), &length, in.data(), static_cast<int>(in.size()), blob.data()) != 0) {
        return {};
    }
    out.resize(static_cast<size_t>(length));
    return out;
}

TEST(PkiRsa2, KeySizes) {
    int priv = 0, pub = 0;
    PkiRsa2KeySizes(1024, &priv, &pub);
    // The modulus takes 2 + 128 bytes and a one-word exponent 6, so with the index byte the public
    // size is 1 + 130 + 6 = 137. The private size matches 1 + 6 + 2 * 130 + 5 * 66 = 597, with
    // five numbers of half the length.
    EXPECT_EQ(pub, 137);
    EXPECT_EQ(priv, 597);
    PkiRsa2KeySizes(4096, &priv, &pub);
    EXPECT_EQ(pub, 521);
    EXPECT_EQ(priv, 2325);
    // Either size may be wanted alone; here the private one is skipped with a null pointer.
    PkiRsa2KeySizes(512, nullptr, &pub);
    EXPECT_EQ(pub, 73);
}

TEST(PkiRsa2, EnvelopesOfA512BitKey) {
    Rsa2Pair pair = Generate(512);
    ASSERT_FALSE(pair.pub.empty());
    // Both blobs start with the plain index. Unlike curve blobs, RSA2 blobs carry no high bit to
    // tell public from private.
    EXPECT_EQ(pair.pub[0], 2);
    EXPECT_EQ(pair.priv[0], 2);

    Bytes text(100, 'x');
    // The letters repeat every 26 bytes, which does not divide the 64-byte block, so blocks in the
    // wrong order would show. None of the bytes is zero.
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<unsigned char>('A' + i % 26);
    int size = 0;
    ASSERT_EQ(PkiRsa2CipherSize(pair.pub.data(), &size, 100), 0);
    // 100 bytes need two 64-byte blocks.
    EXPECT_EQ(size, 128);
    Bytes c = Envelope(PkiRsa2PublicEncrypt, text, pair.pub);
    ASSERT_EQ(c.size(), 128u);
    EXPECT_EQ(Envelope(PkiRsa2PrivateDecrypt, c, pair.priv), text);
    // The other direction.
    Bytes s = Envelope(PkiRsa2PrivateEncrypt, text, pair.priv);
    ASSERT_EQ(s.size(), 128u);
    EXPECT_EQ(Envelope(PkiRsa2PublicDecrypt, s, pair.pub), text);

    // A text that fills its block gets no extra padding block and must come back without any zero
    // byte to end it.
    Bytes exact(64, 'q');
    EXPECT_EQ(Envelope(PkiRsa2PublicEncrypt, exact, pair.pub).size(), 64u);
    EXPECT_EQ(
        Envelope(PkiRsa2PrivateDecrypt, Envelope(PkiRsa2PublicEncrypt, exact, pair.pub), pair.priv),
        exact);

    // A zero byte ends the text of its block.
    Bytes withZero = text;
    withZero[10] = 0;
    // The first block yields its 10 bytes before the zero, and the 36 bytes of the second block
    // follow directly, so 46 bytes come back.
    Bytes expected(text.begin(), text.begin() + 10);
    expected.insert(expected.end(), text.begin() + 64, text.end());
    EXPECT_EQ(Envelope(PkiRsa2PrivateDecrypt, Envelope(PkiRsa2PublicEncrypt, withZero, pair.pub),
                       pair.priv),
              expected);
}

TEST(PkiRsa2, EnvelopeFailures) {
    Rsa2Pair pair = Generate(512);
    ASSERT_FALSE(pair.pub.empty());
    Bytes text(100, 'm');
    Bytes c = Envelope(PkiRsa2PublicEncrypt, text, pair.pub);
    ASSERT_EQ(c.size(), 128u);
    // Not whole blocks, empty input, too small an output.
    EXPECT_TRUE(Envelope(PkiRsa2PrivateDecrypt, Bytes(c.begin(), c.end() - 1), pair.priv).empty());
    EXPECT_TRUE(Envelope(PkiRsa2PublicEncrypt, Bytes(), pair.pub).empty());
    // Two blocks need 128 bytes; 127 is one short.
    EXPECT_TRUE(Envelope(PkiRsa2PublicEncrypt, text, pair.pub, 127).empty());
    // A second block not below n: nothing of the first block's text stays.
    Bytes bad = c;
    std::fill(bad.begin() + 64, bad.end(), 0xFF);
    Bytes out(256, 0xEE);
    int length = 256;
    EXPECT_EQ(PkiRsa2PrivateDecrypt(out.data(), &length, bad.data(), 128, pair.priv.data()), 1);
    // On failure the length keeps the capacity passed in, so it must not be read as an output
    // size.
    EXPECT_EQ(length, 256);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 64), Bytes(64, 0));
    // A block whose text is empty fails.
    Bytes empty(64, 0);
    EXPECT_TRUE(Envelope(PkiRsa2PrivateDecrypt, empty, pair.priv).empty());
    // Index bytes above 6, unlisted sizes.
    std::vector<unsigned char> wrong = pair.pub;
    wrong[0] = 7;
    EXPECT_TRUE(Envelope(PkiRsa2PublicEncrypt, text, wrong).empty());
    int size = 0;
    EXPECT_EQ(PkiRsa2CipherSize(wrong.data(), &size, 10), 1);
    EXPECT_EQ(PkiRsa2CipherSize(pair.pub.data(), &size, 0), 1);
    std::vector<unsigned char> b(4096);
    // The size is refused, so sharing one buffer for both keys does no harm.
    EXPECT_EQ(PkiRsa2GenerateKeyPair(1000, b.data(), b.data()), 1);
    // A blob number with top 0 spoils the blob.
    wrong = pair.priv;
    // Byte 0 is the index, so byte 1 is the word count of the first number.
    wrong[1] = 0;
    EXPECT_TRUE(Envelope(PkiRsa2PrivateDecrypt, c, wrong).empty());
}

// A block of an RSA2 envelope is the zero-filled text raised to the
// exponent, as OpenSSL's modular exponentiation computes it.
TEST(PkiRsa2, BlocksAreZeroFilledAndRaisedToTheExponent) {
    Rsa2Pair pair = Generate(256);
    ASSERT_FALSE(pair.pub.empty());
    RsaKeyNumbers numbers;
    RsaKey key;
    RsaKeyAttach(&key, &numbers, true);
    // Success is the key size in bits here, not 0 as with most calls in these tests.
    ASSERT_EQ(PkiRsa2ReadPublicBlob(&key, pair.pub.data()), 256);
    Bytes text = sectest::Text("session key");
    Bytes c = Envelope(PkiRsa2PublicEncrypt, text, pair.pub);
    ASSERT_EQ(c.size(), 32u);
    Bytes block = text;
    block.resize(32, 0);
    bntest::BnCtx ctx(BN_CTX_new());
    auto m = bntest::NewBn(), r = bntest::NewBn();
    // BN_bin2bn reads the high byte first, so the text sits at the top of the number and the zero
    // fill at the bottom.
    BN_bin2bn(block.data(), 32, m.get());
    BN_mod_exp(r.get(), m.get(), bntest::ToBn(numbers.e).get(), bntest::ToBn(numbers.n).get(),
               ctx.get());
    Bytes expected(32);
    // The padded form keeps leading zero bytes. Without them a small result would be shifted
    // against the 32-byte block.
    BN_bn2binpad(r.get(), expected.data(), 32);
    EXPECT_EQ(c, expected);
}

}  // namespace
