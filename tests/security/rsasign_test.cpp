// Detached signatures over RSA2 key blobs: the PKCS #1 v1.5 block a
// signature opens to, and the signatures that must not verify.
#include "security/rsasign.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "security/pkiblob.h"
#include "security/rsa.h"
#include "testutil.h"

namespace {

struct KeyPair {
    std::vector<unsigned char> pub, priv;
};

// The pair is generated on the first call and shared by the tests after that, since a
// function-local static is initialised once. Both vectors stay const, so no test can alter the key
// another one uses. The lambda checks with EXPECT because ASSERT needs a function returning void.
const KeyPair& Keys1024() {
    static const KeyPair keys = [] {
        KeyPair k;
        int nPrivate = 0, nPublic = 0;
        // The sizes must be known before generation, as the generator gets bare pointers and no
        // capacities.
        PkiRsa2KeySizes(1024, &nPrivate, &nPublic);
        k.pub.resize(static_cast<std::size_t>(nPublic));
        k.priv.resize(static_cast<std::size_t>(nPrivate));
        EXPECT_EQ(PkiRsa2GenerateKeyPair(1024, k.pub.data(), k.priv.data()), 0);
        return k;
    }();
    return keys;
}

TEST(RsaSign, Sha256OfKnownMessages) {
    std::uint8_t digest[RSA_SHA256_DIGEST_SIZE];
    Sha256OfBuffer("abc", 3, digest);
    EXPECT_EQ(sectest::ToHex(digest, sizeof digest),
              "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
    // A length of zero is a valid message with a digest of its own, and the result must fully
    // replace the one left in the buffer.
    Sha256OfBuffer("", 0, digest);
    EXPECT_EQ(sectest::ToHex(digest, sizeof digest),
              "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855");
}

TEST(RsaSign, TheSignatureOpensToThePkcs1BlockOfTheDigest) {
    const KeyPair& k = Keys1024();
    std::uint8_t digest[RSA_SHA256_DIGEST_SIZE];
    Sha256OfBuffer("package bytes", 13, digest);
    std::vector<unsigned char> signature;
    ASSERT_TRUE(PkiRsa2SignSha256(k.priv.data(), k.priv.size(), digest, &signature));
    ASSERT_EQ(signature.size(), 128u);

    // Raised to the public exponent without any padding rule: the block of
    // RFC 8017, 9.2, byte for byte.
    RsaKeyNumbers numbers;
    RsaKey key;
    RsaKeyAttach(&key, &numbers, true);
    ASSERT_EQ(PkiRsa2ReadPublicBlob(&key, k.pub.data()), 1024);
    unsigned char block[128];
    ASSERT_EQ(RsaPublicDecrypt(128, signature.data(), block, &key, RSA_NO_PADDING), 128);
    const std::string prefix = "3031300D060960864801650304020105000420";
    // The block is 128 bytes: 3 for 00, 01 and the 00 separator, 51 for the 19-byte prefix plus
    // the 32-byte digest, which leaves 74 bytes of FF, or 148 hex digits.
    std::string expected =
        "0001" + std::string(2 * (128 - 3 - 51), 'F') + "00" + prefix + sectest::ToHex(digest, 32);
    EXPECT_EQ(sectest::ToHex(block, 128), expected);
    EXPECT_TRUE(PkiRsa2VerifySha256(k.pub.data(), k.pub.size(), digest, signature.data(),
                                    signature.size()));
}

TEST(RsaSign, SignaturesThatMustNotVerify) {
    const KeyPair& k = Keys1024();
    std::uint8_t digest[RSA_SHA256_DIGEST_SIZE];
    Sha256OfBuffer("package bytes", 13, digest);
    std::vector<unsigned char> signature;
    ASSERT_TRUE(PkiRsa2SignSha256(k.priv.data(), k.priv.size(), digest, &signature));

    std::uint8_t other[RSA_SHA256_DIGEST_SIZE];
    std::memcpy(other, digest, sizeof other);
    // Changes one bit in the last digest byte, so a comparison that stops early would be noticed.
    other[31] ^= 1;
    EXPECT_FALSE(
        PkiRsa2VerifySha256(k.pub.data(), k.pub.size(), other, signature.data(), signature.size()));
    std::vector<unsigned char> flipped = signature;
    flipped[60] ^= 0x10;
    EXPECT_FALSE(
        PkiRsa2VerifySha256(k.pub.data(), k.pub.size(), digest, flipped.data(), flipped.size()));
    std::vector<unsigned char> longer = signature;
    // A leading zero leaves the signature's number unchanged, so only a check of its length, 129
    // against 128, can refuse it.
    longer.insert(longer.begin(), 0);
    EXPECT_FALSE(
        PkiRsa2VerifySha256(k.pub.data(), k.pub.size(), digest, longer.data(), longer.size()));
    EXPECT_FALSE(PkiRsa2VerifySha256(k.pub.data(), k.pub.size(), digest, signature.data(),
                                     signature.size() - 1));
    // The pointer still leads to the whole blob; only the stated length is short, so the refusal
    // has to come from that length.
    EXPECT_FALSE(PkiRsa2VerifySha256(k.pub.data(), 20, digest, signature.data(), signature.size()))
        << "a cut key";
    EXPECT_FALSE(PkiRsa2VerifySha256(nullptr, 0, digest, signature.data(), signature.size()));
    // Zero raised to any public exponent stays zero, so this opens to a block without the 01 byte.
    const std::vector<unsigned char> zeros(128, 0);
    EXPECT_FALSE(
        PkiRsa2VerifySha256(k.pub.data(), k.pub.size(), digest, zeros.data(), zeros.size()));

    EXPECT_FALSE(PkiRsa2SignSha256(k.pub.data(), k.pub.size(), digest, &signature))
        << "a public key cannot sign";
    // The vector held the 128-byte signature from above, so being empty shows that a failed
    // signing clears its output.
    EXPECT_TRUE(signature.empty());
}

}  // namespace
