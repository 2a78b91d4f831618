// Detached signatures of files: RSASSA-PKCS1-v1_5 (RFC 8017, section 8.2)
// with SHA-256, over the RSA2 key blobs of pkiblob.h. A signature is k bytes,
// k the modulus length in bytes: the block 00 01 FF...FF 00 DigestInfo(SHA-256)
// raised to the private exponent, big-endian.
//
// Key blobs come from files: the readers copy at most the record size of the
// largest RSA2 key into a zero-filled buffer first, so a short blob never
// makes them read past its end (it fails to verify instead).
//
// Thread-safety: plain functions without shared state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// SHA-256 digest length and the longest signature any RSA2 key makes.
constexpr int RSA_SHA256_DIGEST_SIZE = 32;
constexpr int RSA_SHA256_MAX_SIGNATURE = 4096 / 8;

// The SHA-256 digest of the bytes.
void Sha256OfBuffer(const void* data, std::size_t length,
                    std::uint8_t digest[RSA_SHA256_DIGEST_SIZE]);

// Signs the digest with the private blob; false (the output emptied) when
// the blob does not read as an RSA2 private key or the operation fails.
bool PkiRsa2SignSha256(const unsigned char* privateBlob, std::size_t blobLength,
                       const std::uint8_t digest[RSA_SHA256_DIGEST_SIZE],
                       std::vector<unsigned char>* pSignature);

// True exactly when the signature is k bytes and opens, with the public
// blob, to the PKCS #1 v1.5 block of this digest.
bool PkiRsa2VerifySha256(const unsigned char* publicBlob, std::size_t blobLength,
                         const std::uint8_t digest[RSA_SHA256_DIGEST_SIZE],
                         const unsigned char* signature, std::size_t signatureLength);
