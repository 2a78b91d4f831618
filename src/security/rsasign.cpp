/*
 * Signs and verifies SHA-256 digests with RSA keys that arrive as byte blobs. Sha256OfBuffer makes
 * the digest, and the two PkiRsa2 functions take it from there. Both load the blob into a
 * SignBlobKey on the stack and wrap the digest in the same DigestInfo bytes. Signing then runs the
 * private block operation, while verifying opens the signature with the public one and compares
 * the result with the bytes it expects. Key numbers are wiped when the SignBlobKey goes out of
 * scope, on failure paths too.
 */
#include "security/rsasign.h"

#include "security/pkiblob.h"
#include "security/rsa.h"
#include "security/sha2core.h"
#include "security/wipe.h"

#include <algorithm>
#include <cstring>

namespace {

// DER of DigestInfo { AlgorithmIdentifier { id-sha256, NULL }, OCTET STRING (32) }.
constexpr unsigned char kSha256Prefix[] = {0x30, 0x31, 0x30, 0x0d, 0x06, 0x09, 0x60,
                                           0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02,
                                           0x01, 0x05, 0x00, 0x04, 0x20};
// 19 prefix bytes and 32 digest bytes make 51.
constexpr int kDigestInfoSize = static_cast<int>(sizeof kSha256Prefix) + RSA_SHA256_DIGEST_SIZE;

int MaxBlobSize(bool isPrivate) {
    int privateSize = 0, publicSize = 0;
    PkiRsa2KeySizes(4096, &privateSize, &publicSize);
    return isPrivate ? privateSize : publicSize;
}

// A key read from a blob copied into a zero-filled buffer of the largest
// record size.
struct SignBlobKey {
    // key points into numbers, so a copied SignBlobKey would still refer to the numbers of its
    // source.
    RsaKeyNumbers numbers;
    RsaKey key;
    int bits = 0;

    // bits stays 0 for a null or empty blob, and the callers take 0 as "no key". The key is
    // attached first because the reader fills the numbers through its pointers. A blob longer than
    // the buffer is cut to the buffer's size.
    SignBlobKey(const unsigned char* blob, std::size_t length, bool isPrivate) {
        std::vector<unsigned char> padded(static_cast<std::size_t>(MaxBlobSize(isPrivate)), 0);
        if (blob && length > 0) std::memcpy(padded.data(), blob, std::min(length, padded.size()));
        RsaKeyAttach(&key, &numbers, !isPrivate);
        if (blob && length > 0) {
            bits = isPrivate ? PkiRsa2ReadPrivateBlob(&key, padded.data())
                             : PkiRsa2ReadPublicBlob(&key, padded.data());
        }
        security::Wipe(padded.data(), padded.size());
    }
    ~SignBlobKey() { security::Wipe(&numbers, sizeof(numbers)); }
    // Rounds up to whole bytes: 2047 and 2048 bits both give 256, 2049 bits give 257.
    int ModulusBytes() const { return (BigNumNumBits(key.n) + 7) / 8; }
};

void DigestInfo(const std::uint8_t digest[RSA_SHA256_DIGEST_SIZE], unsigned char* out) {
    std::memcpy(out, kSha256Prefix, sizeof kSha256Prefix);
    std::memcpy(out + sizeof kSha256Prefix, digest, RSA_SHA256_DIGEST_SIZE);
}

}  // namespace

void Sha256OfBuffer(const void* data, std::size_t length,
                    std::uint8_t digest[RSA_SHA256_DIGEST_SIZE]) {
    security::Sha256State state;
    security::Sha256Start(&state, false);
    const auto* p = static_cast<const std::uint8_t*>(data);
    // Sha256Feed takes a 32-bit length, so larger inputs go in pieces of 1 GiB, a multiple of the
    // 64-byte block. With length 0 the loop is skipped, data is not read, and the digest is that
    // of the empty message.
    while (length > 0) {
        const std::uint32_t n =
            length > 0x40000000u ? 0x40000000u : static_cast<std::uint32_t>(length);
        security::Sha256Feed(&state, p, n);
        p += n;
        length -= n;
    }
    security::Sha256Finish(&state, digest);
}

bool PkiRsa2SignSha256(const unsigned char* privateBlob, std::size_t blobLength,
                       const std::uint8_t digest[RSA_SHA256_DIGEST_SIZE],
                       std::vector<unsigned char>* pSignature) {
    if (!pSignature) return false;
    // Cleared before the other checks, so that a false return can't leave an earlier signature in
    // the vector.
    pSignature->clear();
    if (!digest) return false;
    SignBlobKey k(privateBlob, blobLength, true);
    if (k.bits == 0) return false;
    const int size = k.ModulusBytes();
    if (size <= 0 || size > RSA_SHA256_MAX_SIGNATURE) return false;
    unsigned char info[kDigestInfoSize];
    DigestInfo(digest, info);
    // RsaPrivateEncrypt writes exactly size bytes, so the room has to exist before the call.
    pSignature->assign(static_cast<std::size_t>(size), 0);
    if (RsaPrivateEncrypt(kDigestInfoSize, info, pSignature->data(), &k.key, RSA_PKCS1_PADDING) !=
        size) {
        pSignature->clear();
        return false;
    }
    return true;
}

bool PkiRsa2VerifySha256(const unsigned char* publicBlob, std::size_t blobLength,
                         const std::uint8_t digest[RSA_SHA256_DIGEST_SIZE],
                         const unsigned char* signature, std::size_t signatureLength) {
    if (!digest || !signature) return false;
    SignBlobKey k(publicBlob, blobLength, false);
    if (k.bits == 0) return false;
    const int size = k.ModulusBytes();
    // The length test comes before the decryption because that call is told to read size bytes
    // from signature.
    if (size <= 0 || size > RSA_SHA256_MAX_SIGNATURE ||
        signatureLength != static_cast<std::size_t>(size))
        return false;
    unsigned char opened[RSA_SHA256_MAX_SIGNATURE];
    const int n = RsaPublicDecrypt(size, signature, opened, &k.key, RSA_PKCS1_PADDING);
    unsigned char expected[kDigestInfoSize];
    DigestInfo(digest, expected);
    // n is tested first: after a failure it is -1 and opened was never filled. Comparing the whole
    // DigestInfo also ties the signature to SHA-256, not just to the 32 digest bytes.
    return n == kDigestInfoSize && std::memcmp(opened, expected, kDigestInfoSize) == 0;
}
