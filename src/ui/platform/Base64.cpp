/*
 * Converts between bytes and Base64 text with one encoder and two decoders, one that refuses
 * malformed text and one that drops what it does not know.
 */
#include "ui/platform/Base64.h"

namespace kiv::platform {

QString base64Text(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

std::optional<QByteArray> bytesFromBase64(const QString& text) {
    // Qt's strict mode still takes a last group without its padding; a
    // strict reader does not.
    if (text.size() % 4 != 0) return std::nullopt;
    for (QChar c : text) {
        if (c.unicode() > 0x7F) return std::nullopt;
    }
    // Empty text passes both checks and gives an empty array, not nullopt.
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return *decoded;
}

QByteArray bytesFromBase64SkippingJunk(const QString& text) {
    QByteArray kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        char16_t u = c.unicode();
        bool alphabet =
            (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/';
        if (alphabet) kept += char(u);
    }
    // The "=" signs were dropped too, so "QQ==QQ==" is decoded as the single run "QQQQ" and gives
    // three bytes.
    return QByteArray::fromBase64(kept);
}

}  // namespace kiv::platform
