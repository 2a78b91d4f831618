// SM2 key blobs, encryption with blobs, signed envelopes and sizes.
#include "security/smx/kiv_sm2.h"

#include "../testutil.h"
#include "security/pkiblob.h"
#include "vezeveza/check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sectest::Bytes;

// An empty pub marks a pair whose generation failed; the tests check for it before using either
// blob.
struct KivSm2Pair {
    Bytes pub, priv;
};

KivSm2Pair KivSm2Generate(int index) {
    int privSize = 0, pubSize = 0;
    if (Sm2GetKeySizes(index, &privSize, &pubSize) != 0) return {};
    // The sizes are reported private first, but the members are declared public first, so the
    // order here is the reverse of the call above.
    KivSm2Pair p{Bytes(static_cast<size_t>(pubSize)), Bytes(static_cast<size_t>(privSize))};
    if (Sm2GenerateKeyBlobs(index, p.pub.data(), p.priv.data()) != 0) return {};
    return p;
}

using KivSm2EnvelopeOp = int (*)(unsigned char*, int*, const unsigned char*, int,
                                 const unsigned char*);

// Runs one blob operation with a buffer of the given capacity. The length goes in as the capacity
// and comes back as the bytes used, and out is trimmed to it. On failure out keeps its full
// capacity, so a caller can check that the fill bytes are untouched.
bool KivSm2Apply(KivSm2EnvelopeOp op, const Bytes& in, const Bytes& blob, Bytes* out,
                 int capacity) {
    out->assign(static_cast<size_t>(capacity), 0xEE);
    int length = capacity;
    if (op(out->data(), &length, in.data(), static_cast<int>(in.size()), blob.data()) != 0) {
        EXPECT_EQ(length, capacity) << "the length is left unchanged on failure";
        return false;
    }
    out->resize(static_cast<size_t>(length));
    return true;
}

TEST(Sm2KeyBlobs, SizesFollowTheCurves) {
    // The rows follow 4w + 3 for private and 12w + 7 for public blobs, with w = 6, 8, 8, 7, 9
    // four-byte words. For w = 7 that is 31 and 91.
    const struct {
        int index, priv, pub;
    } rows[] = {{0, 27, 79}, {1, 35, 103}, {2, 35, 103}, {3, 31, 91}, {4, 39, 115}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        int priv = 0, pub = 0;
        ASSERT_EQ(Sm2GetKeySizes(row.index, &priv, &pub), 0);
        EXPECT_EQ(priv, row.priv);
        EXPECT_EQ(pub, row.pub);
        KivSm2Pair p = KivSm2Generate(row.index);
        ASSERT_FALSE(p.pub.empty());
        // The first byte carries the curve index, and its top bit tells a public blob from a
        // private one.
        EXPECT_EQ(p.pub[0], 0x80 | row.index);
        EXPECT_EQ(p.priv[0], row.index);
    }
    int size = 0;
    // One of the two outputs may be null, but not both.
    EXPECT_EQ(Sm2GetKeySizes(1, nullptr, nullptr), 1);
    EXPECT_EQ(Sm2GetKeySizes(1, &size, nullptr), 0);
    EXPECT_EQ(size, 35);
    EXPECT_EQ(Sm2GetKeySizes(5, &size, nullptr), 1);
}

TEST(Sm2KeyBlobs, OutputSizes) {
    // One byte is enough here because the size depends on the curve index and the kind of blob,
    // both held in the first byte.
    const unsigned char encrypt[] = {0x81}, sign[] = {0x01}, sign193[] = {0x03};
    int size = 0;
    ASSERT_EQ(Sm2GetOutputSize(encrypt, &size, 460), 0);
    EXPECT_EQ(size, 557);
    // Two 32-byte chunks: (4 * 8 + 2) * 2 * 2 + 50 + 4.
    ASSERT_EQ(Sm2GetOutputSize(sign, &size, 50), 0);
    EXPECT_EQ(size, 34 * 4 + 54);
    // 24-byte chunks on the 193-bit curve, w = 7.
    ASSERT_EQ(Sm2GetOutputSize(sign193, &size, 50), 0);
    // 50 bytes in chunks of 24 make three chunks. Each has two numbers of 4 * 7 + 2 = 30 bytes, so
    // the total is 180 + 54 = 234.
    EXPECT_EQ(size, 30 * 3 * 2 + 54);
    const unsigned char bad[] = {0x85};
    EXPECT_EQ(Sm2GetOutputSize(bad, &size, 10), 1);
    EXPECT_EQ(Sm2GetOutputSize(nullptr, &size, 10), 1);
}

TEST(Sm2KeyBlobs, BadIndexIsReported) {
    // The string is static so that the lambda can use it without a capture; a lambda with a
    // capture would not convert to a plain function pointer.
    static std::string text;
    CLIB_CHECK_OBSERVER previous = clibSetCheckObserver(
        [](const char* file, int, const char* cond) { text = std::string(file) + " " + cond; });
    Bytes pub(200), priv(200);
    EXPECT_EQ(Sm2GenerateKeyBlobs(5, pub.data(), priv.data()), 1);
    // The previous observer is put back before the comparison, so later tests do not report into
    // this string.
    clibSetCheckObserver(previous);
    EXPECT_EQ(text, "security/smx/kiv_sm2.cpp nIndex>=0&&nIndex<ARRAYSIZE(SM2_NIDS)");
}

TEST(Sm2KeyBlobs, EncryptionRoundTripsOnEveryCurve) {
    Bytes text(460);
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<unsigned char>(i * 7);
    // The overhead is 2l + 33 for coordinates of l bytes: one leading byte, two coordinates and a
    // 32-byte digest. For l = 25 this gives 83.
    const int overhead[] = {81, 97, 97, 83, 99};
    for (int index = 0; index < 5; ++index) {
        SCOPED_TRACE(index);
        KivSm2Pair p = KivSm2Generate(index);
        ASSERT_FALSE(p.pub.empty());
        Bytes cipher, back;
        int size = 0;
        ASSERT_EQ(Sm2GetOutputSize(p.pub.data(), &size, 460), 0);
        ASSERT_TRUE(KivSm2Apply(Sm2EncryptWithBlob, text, p.pub, &cipher, size));
        EXPECT_EQ(static_cast<int>(cipher.size()), 460 + overhead[index]);
        ASSERT_TRUE(KivSm2Apply(Sm2DecryptWithBlob, cipher, p.priv, &back, 460));
        EXPECT_EQ(back, text);
        // A public blob does not decrypt; a private one does not encrypt.
        EXPECT_FALSE(KivSm2Apply(Sm2DecryptWithBlob, cipher, p.pub, &back, 460));
        EXPECT_FALSE(KivSm2Apply(Sm2EncryptWithBlob, text, p.priv, &back, size));
        Bytes bad = cipher;
        // The last byte belongs to the digest at the end, so the text decrypts unchanged and just
        // the digest comparison can fail.
        bad.back() ^= 1;
        EXPECT_FALSE(KivSm2Apply(Sm2DecryptWithBlob, bad, p.priv, &back, 460));
        // The buffer still holds its fill bytes, so a failed decryption hands out no plaintext.
        EXPECT_EQ(back, Bytes(460, 0xEE));
    }
}

TEST(Sm2KeyBlobs, PublicBlobsWithPointsOffTheCurveAreRefused) {
    KivSm2Pair p = KivSm2Generate(1);
    ASSERT_FALSE(p.pub.empty());
    Bytes bad = p.pub;
    bad[10] ^= 0x08;
    Bytes text(10, 'a'), out;
    EXPECT_FALSE(KivSm2Apply(Sm2EncryptWithBlob, text, bad, &out, 107));
    // The unchanged blob works with the same text and capacity, so the refusal above comes from
    // the altered byte alone.
    EXPECT_TRUE(KivSm2Apply(Sm2EncryptWithBlob, text, p.pub, &out, 107));
}

TEST(Sm2KeyBlobs, SignedEnvelopeOfFiftyBytes) {
    KivSm2Pair p = KivSm2Generate(1);
    ASSERT_FALSE(p.pub.empty());
    Bytes data(50);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>('0' + i % 10);
    int size = 0;
    ASSERT_EQ(Sm2GetOutputSize(p.priv.data(), &size, 50), 0);
    Bytes env, back;
    ASSERT_TRUE(KivSm2Apply(Sm2SignEnvelope, data, p.priv, &env, size));
    // The envelope starts with the data length as four little-endian bytes: 50 is 0x32.
    EXPECT_EQ(sectest::ToHex(env.data(), 4), "32000000");
    // Two chunks: four blob numbers after the data.
    int used = 54, numbers = 0;
    TBigNum n;
    BigNumInit(&n);
    // Each read reports how many bytes it took, and the walk must end exactly at the end of the
    // envelope.
    while (used < static_cast<int>(env.size())) {
        int length = 0;
        ASSERT_EQ(
            PkiReadBlobNumber(&n, &length, env.data() + used, static_cast<int>(env.size()) - used),
            0);
        used += length;
        ++numbers;
    }
    EXPECT_EQ(numbers, 4);
    ASSERT_TRUE(KivSm2Apply(Sm2OpenEnvelope, env, p.pub, &back, 50));
    EXPECT_EQ(back, data);
    // The step of 7 touches eight data bytes, five in the first 32-byte chunk and three in the
    // second, so both signatures are put to the test.
    for (size_t i = 4; i < 54; i += 7) {
        SCOPED_TRACE(i);
        Bytes bad = env;
        bad[i] ^= 0x01;
        EXPECT_FALSE(KivSm2Apply(Sm2OpenEnvelope, bad, p.pub, &back, 50));
    }
    // Missing signatures, a length beyond the envelope, an empty envelope.
    EXPECT_FALSE(
        KivSm2Apply(Sm2OpenEnvelope, Bytes(env.begin(), env.begin() + 54), p.pub, &back, 50));
    Bytes longer = env;
    // The second length byte adds 256, so the envelope claims 306 bytes. The capacity of 400 would
    // hold them, which leaves the envelope's own size as the reason for refusal.
    longer[1] = 1;
    EXPECT_FALSE(KivSm2Apply(Sm2OpenEnvelope, longer, p.pub, &back, 400));
    ASSERT_TRUE(KivSm2Apply(Sm2OpenEnvelope, Bytes{0, 0, 0, 0}, p.pub, &back, 0));
    EXPECT_TRUE(back.empty());
    // Another key's envelope.
    KivSm2Pair q = KivSm2Generate(1);
    // The second key is on the same curve, so sizes and layout match and the signature check
    // decides.
    EXPECT_FALSE(KivSm2Apply(Sm2OpenEnvelope, env, q.pub, &back, 50));
}

}  // namespace
