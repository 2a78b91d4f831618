/*
 * Turns text into storable cipher text and back by chaining key derivation, the platform ciphers
 * and the text forms of RecordCodec. The password forms derive a key, hand it to the under-key
 * forms and wipe it; the under-key forms leave the caller's key alone. The AES-128 pair builds and
 * wipes its own key in each call. Failures travel as values, so a caller has to look at the
 * result.
 */
#include "ui/common/RecordCipher.h"

#include "SessionManager/bridge/text/GbkText.h"
#include "ui/common/RecordCodec.h"
#include "ui/platform/Crypto.h"

namespace {

namespace crypto = kiv::platform::crypto;

constexpr int kAes128KeySize = 16;
constexpr int kAesBlockSize = 16;

QByteArray PasswordKey(const QString& password) { return crypto::digest(crypto::Digest::Sha256, password.toUtf8()); }

// The cut and the fill count UTF-8 bytes, not characters: "abc" becomes 3 bytes and 13 zeros, and
// a character that straddles byte 16 is split.
QByteArray Aes128Key(const QString& key) {
    QByteArray bytes = key.toUtf8().left(kAes128KeySize);
    bytes.append(QByteArray(kAes128KeySize - bytes.size(), '\0'));
    return bytes;
}

// A failed decipher passes through as nil, so callers can wipe first and return this one result.
std::optional<QString> Utf8Text(const std::optional<QByteArray>& bytes) {
    if (!bytes) return std::nullopt;
    return DecodeText(*bytes, TextEncoding::UTF8);
}

}  // namespace

QByteArray RecordCipher::keyOf(const QString& password) { return PasswordKey(password); }

QString RecordCipher::encrypt(const QString& text, const QString& password) {
    QByteArray key = PasswordKey(password);
    QString sealed = encryptUnderKey(text, key);
    crypto::wipe(key);
    return sealed;
}

std::optional<QString> RecordCipher::decrypt(const QString& base64Text, const QString& password) {
    QByteArray key = PasswordKey(password);
    std::optional<QString> text = decryptUnderKey(base64Text, key);
    crypto::wipe(key);
    return text;
}

QString RecordCipher::encryptUnderKey(const QString& text, const QByteArray& key) {
    // Padding always adds 1 to 16 bytes, so a text of 16 bytes enciphers to 32, which is 44 Base64
    // characters.
    const std::optional<QByteArray> sealed =
        crypto::encrypt(crypto::Cipher::Aes256Cbc, key, QByteArray(kAesBlockSize, '\0'), text.toUtf8());
    return sealed ? base64StringFromData(*sealed, sealed->size()) : QStringLiteral("");
}

std::optional<QString> RecordCipher::decryptUnderKey(const QString& base64Text, const QByteArray& key) {
    std::optional<QByteArray> plain = crypto::decrypt(crypto::Cipher::Aes256Cbc, key, QByteArray(kAesBlockSize, '\0'),
                                                      base64DataFromString(base64Text));
    std::optional<QString> text = Utf8Text(plain);
    // The decoded text is a separate copy, so clearing the bytes does not touch it.
    if (plain) crypto::wipe(*plain);
    return text;
}

std::optional<QString> RecordCipher::AES128Encrypt(const QString& text, const QString& key) {
    QByteArray keyBytes = Aes128Key(key);
    const std::optional<QByteArray> sealed = crypto::encrypt(crypto::Cipher::Aes128Ecb, keyBytes, {}, text.toUtf8());
    // Wiped before the result is tested, so the failing return passes through here as well.
    crypto::wipe(keyBytes);
    if (!sealed) return std::nullopt;
    return hexStringFromData(*sealed);
}

std::optional<QString> RecordCipher::AES128Decrypt(const QString& hexText, const QString& key) {
    const std::optional<QByteArray> sealed = dataForHexString(hexText);
    // Returns before the key bytes exist, so there is nothing to wipe on this path.
    if (!sealed) return std::nullopt;
    QByteArray keyBytes = Aes128Key(key);
    std::optional<QByteArray> plain = crypto::decrypt(crypto::Cipher::Aes128Ecb, keyBytes, {}, *sealed);
    crypto::wipe(keyBytes);
    std::optional<QString> text = Utf8Text(plain);
    if (plain) crypto::wipe(*plain);
    return text;
}
