// KivUtil's wrappers over the string ciphers: they only turn strings into
// byte strings and back.
#include "SessionManager/bridge/text/KivUtilCipher.h"

#include <vector>

#include "SessionManager/bridge/text/GbkText.h"
#include "SessionManager/bridge/text/StringCiphers.h"
#include "SessionManager/bridge/text/StringUtil.h"

namespace {

constexpr int kCryptoOutSize = 4096;

std::optional<QString> StrictUtf8(const QByteArray& bytes) { return DecodeText(bytes, TextEncoding::UTF8); }

}  // namespace

std::optional<QString> KivUtil::ChangeZipBase64ToStr(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    const QByteArray unpacked = UnzipBase64String(text.toUtf8().constData());
    if (unpacked.isEmpty()) return std::nullopt;
    return DecodeGB18030(unpacked);
}

std::optional<QString> KivUtil::DesEncrypt(const QString& text, const QString& key) {
    if (text.isNull()) return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    const QByteArray keyBytes = key.toUtf8();
    return StrictUtf8(DesHexCrypt(bytes.constData(), key.isNull() ? nullptr : keyBytes.constData(), true));
}

std::optional<QString> KivUtil::DesDecrypt(const QString& hexText, const QString& key) {
    if (hexText.isNull()) return std::nullopt;
    const QByteArray bytes = hexText.toUtf8();
    const QByteArray keyBytes = key.toUtf8();
    return StrictUtf8(DesHexCrypt(bytes.constData(), key.isNull() ? nullptr : keyBytes.constData(), false));
}

std::optional<QString> KivUtil::BlowfishCrypto(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    std::vector<char> out(kCryptoOutSize, '\0');
    BlowfishStringCrypt(text.toUtf8().constData(), true, out.data(), kCryptoOutSize);
    return QString::fromUtf8(out.data());
}
