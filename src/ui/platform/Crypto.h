// Ciphers, digests, HMAC and random bytes of the user interface, over
// OpenSSL's libcrypto (EVP): the AES and DES of the record ciphers, the
// digests and HMAC, and the AES-256-GCM sealing of the secret store. Keys
// and initialisation vectors must have the cipher's exact lengths.
// Single DES comes from OpenSSL's legacy provider, loaded into a library
// context of our own; where that provider is missing DES answers nothing.
//
// Thread-safety: the functions share nothing but OpenSSL's own state;
// any thread.
#pragma once

#include <optional>

#include <QByteArray>

namespace kiv::platform::crypto {

enum class Cipher {
    Aes128Ecb,     // key 16 bytes, no vector
    Aes128Cbc,     // key 16, vector 16
    Aes256Ecb,     // key 32, no vector
    Aes256Cbc,     // key 32, vector 16
    DesEcb,        // key 8, no vector
    DesCbc,        // key 8, vector 8
    TripleDesEcb,  // key 24, no vector
    TripleDesCbc,  // key 24, vector 8
};

enum class Padding { Pkcs7, None };

// Encrypts or decrypts data. None when a length is wrong (key, vector, or
// data that is not whole blocks without padding) or, on decryption, the
// padding does not check.
std::optional<QByteArray> encrypt(Cipher cipher, const QByteArray& key, const QByteArray& iv, const QByteArray& data,
                                  Padding padding = Padding::Pkcs7);
std::optional<QByteArray> decrypt(Cipher cipher, const QByteArray& key, const QByteArray& iv, const QByteArray& data,
                                  Padding padding = Padding::Pkcs7);

enum class Digest { Md5, Sha1, Sha256, Sha512 };

QByteArray digest(Digest kind, const QByteArray& data);
QByteArray hmac(Digest kind, const QByteArray& key, const QByteArray& data);

// count bytes from the system's cryptographic generator; empty on failure.
QByteArray randomBytes(int count);

// AES-256-GCM with a fresh random 12-byte nonce: nonce, cipher text and
// 16-byte tag, in that order. associated is authenticated, not enciphered.
// None when the key is not 32 bytes.
std::optional<QByteArray> seal(const QByteArray& key, const QByteArray& plain, const QByteArray& associated);
// The plain text of seal()'s output; none when it was altered, cut short,
// or sealed under another key or other associated data.
std::optional<QByteArray> open(const QByteArray& key, const QByteArray& sealed, const QByteArray& associated);

// Overwrites the bytes (detached first) so a secret does not linger.
void wipe(QByteArray& bytes);

}  // namespace kiv::platform::crypto
