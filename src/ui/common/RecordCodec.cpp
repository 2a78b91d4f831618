/*
 * Converts bytes to Base64 and hexadecimal text and back. Writing relies on the library encoders,
 * while reading is done by hand, one character at a time, because the decoders must tolerate stray
 * characters instead of rejecting the text. Neither decoder reports malformed input, so a caller
 * learns of damage only from what it does with the bytes.
 */
#include "ui/common/RecordCodec.h"

#include "ui/platform/Base64.h"

namespace {

// The value of a Base64 character; -1 outside the alphabet.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// The value of a hexadecimal digit; -1 for any other character.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

QString base64StringFromData(const QByteArray& data, qsizetype) { return kiv::platform::base64Text(data); }

QString hexStringFromData(const QByteArray& data) { return QString::fromLatin1(data.toHex().toUpper()); }

QByteArray base64DataFromString(const QString& text) {
    QByteArray bytes;
    int aValues[4] = {};
    int nValues = 0;
    for (char c : text.toUtf8()) {
        if (c == '=') {
            // A value missing from the group counts 0.
            for (int i = nValues; i < 4; ++i) aValues[i] = 0;
            // The array still holds the previous group's values, hence the zeroing above. "TWE="
            // has the values 19, 22 and 4 and gives 77 and 97, "Ma"; a lone value also gives a
            // byte, so "T=" yields 76.
            if (nValues >= 1) bytes.append(static_cast<char>(aValues[0] << 2 | aValues[1] >> 4));
            if (nValues == 3) bytes.append(static_cast<char>((aValues[1] & 0x0F) << 4 | aValues[2] >> 2));
            return bytes;
        }
        const int nValue = Base64Value(c);
        // A skipped character does not advance the group, so line breaks may fall anywhere inside
        // one.
        if (nValue < 0) continue;
        aValues[nValues++] = nValue;
        if (nValues == 4) {
            // Four 6-bit values are repacked into three bytes: "TWFu" is 19, 22, 5, 46 and gives
            // 77, 97, 110, "Man". The masks keep just the low bits that the byte before did not
            // take.
            bytes.append(static_cast<char>(aValues[0] << 2 | aValues[1] >> 4));
            bytes.append(static_cast<char>((aValues[1] & 0x0F) << 4 | aValues[2] >> 2));
            bytes.append(static_cast<char>((aValues[2] & 0x03) << 6 | aValues[3]));
            nValues = 0;
        }
    }
    return bytes;
}

std::optional<QByteArray> dataForHexString(const QString& text) {
    if (text.isNull()) return std::nullopt;
    const QByteArray chars = text.toLower().toUtf8();
    QByteArray bytes;
    bytes.reserve(chars.size() / 2);
    for (qsizetype i = 0; i < chars.size();) {
        if (chars[i] == ' ') {
            ++i;
            continue;
        }
        const int nHigh = std::max(HexValue(chars[i]), 0);
        const int nLow = i + 1 < chars.size() ? HexValue(chars[i + 1]) : -1;
        bytes.append(static_cast<char>(nHigh * 16 + std::max(nLow, 0)));
        // Both places are consumed even when the second was no digit, so a blank there is
        // swallowed: "a b" gives A0 B0.
        i += 2;
    }
    return bytes;
}
