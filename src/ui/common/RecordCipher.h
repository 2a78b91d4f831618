// RecordCipher: the text ciphers of stored records.
//
//  - encrypt/decrypt: AES-256-CBC with an all-zero vector and PKCS#7
//    padding under the SHA-256 digest of a password, as Base64 text.
//  - AES128Encrypt/AES128Decrypt: AES-128-ECB with PKCS#7 padding under
//    the key text's UTF-8 bytes (the first 16, zero-filled when shorter),
//    as upper-case hexadecimal text.
//
// These forms are fixed by the values already stored and by the programs
// that share them; they are weak (no salt, no vector, no authentication,
// ECB shows equal blocks) and serve those values only. New secrets go to
// the secret store (KivKeychain). Nothing here logs a text or a key.
//
// Thread-safety: stateless; any thread.
#pragma once

#include <optional>

#include <QString>

class RecordCipher {
public:
    RecordCipher() = delete;

    // The Base64 text of the enciphered text; empty when enciphering fails.
    static QString encrypt(const QString& text, const QString& password);
    // The text of encrypt's output; nil when it does not decipher under the
    // password or is not UTF-8.
    static std::optional<QString> decrypt(const QString& base64Text, const QString& password);
    // The key encrypt and decrypt derive from a password, and the two
    // under a key so derived: a caller that holds one password for the
    // whole process derives its key once.
    static QByteArray keyOf(const QString& password);
    static QString encryptUnderKey(const QString& text, const QByteArray& key);
    static std::optional<QString> decryptUnderKey(const QString& base64Text, const QByteArray& key);
    // The upper-case hex of the enciphered text; nil on a cipher error.
    static std::optional<QString> AES128Encrypt(const QString& text, const QString& key);
    // The text of AES128Encrypt's output; nil when it does not decipher
    // under the key or is not UTF-8.
    static std::optional<QString> AES128Decrypt(const QString& hexText, const QString& key);
};
