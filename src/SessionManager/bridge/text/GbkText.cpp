#include "SessionManager/bridge/text/GbkText.h"

#include <QStringDecoder>

#include "vezeveza/encoding.h"

namespace {

// Appends the GBK form of one BMP character; false when it has none. Every
// form of a character above ASCII is two bytes with a lead byte of 0x81 or
// more: the table writes nothing, a stand-in or a lone byte for the others,
// none of which may pass as the character.
bool AppendGbk(char16_t unit, QByteArray& out) {
    if (unit < 0x80) {
        out.append(static_cast<char>(unit));
        return true;
    }
    char form[4] = {};
    const WCHAR wide = unit;
    if (clibUtf16ToGbk(&wide, 1, form, sizeof form) != 2) return false;
    if (static_cast<unsigned char>(form[0]) < 0x81) return false;
    out.append(form, 2);
    return true;
}

}  // namespace

GbkConversion UTF8ToGBKStrict(const QByteArray& utf8) {
    GbkConversion result;
    // Bytes that are not UTF-8 decode as U+FFFD, which GBK lacks, so the
    // conversion stops there as it does on a character GBK lacks.
    const QString text = QString::fromUtf8(utf8);
    result.gbk.reserve(text.size() * 2);
    qsizetype nChar = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++nChar) {
        const char16_t unit = text.at(i).unicode();
        if (unit == 0) break;
        if (QChar::isSurrogate(unit) || !AppendGbk(unit, result.gbk)) {
            result.nFailedAt = nChar;
            break;
        }
    }
    return result;
}

QByteArray UTF8ToGBK(const QByteArray& utf8) { return UTF8ToGBKStrict(utf8).gbk; }

std::optional<QString> DecodeGB18030(QByteArrayView bytes) {
    if (bytes.isEmpty()) return QString();
    // Stateless: a sequence cut at the end counts as an error too.
    QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (!decoder.isValid() || decoder.hasError()) return std::nullopt;
    return text;
}

std::optional<QString> DecodeGB18030Text(QByteArrayView bytes) {
    const qsizetype nEnd = bytes.indexOf('\0');
    return DecodeGB18030(nEnd < 0 ? bytes : bytes.first(nEnd));
}

bool GB18030DecoderAvailable() { return QStringDecoder("GB18030").isValid(); }

std::optional<QString> DecodeText(QByteArrayView bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::GB18030) return DecodeGB18030(bytes);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

QByteArray EncodeText(const QString& text, TextEncoding encoding) {
    return encoding == TextEncoding::GB18030 ? UTF8ToGBK(text) : text.toUtf8();
}
