/*
 * Builds the two request packets byte by byte and turns the answers back into chapter records and
 * displayable text. The Put helpers append little-endian values whatever the machine's byte order.
 * The At helpers and FieldText read without bounds checks, so the two decoders compare sizes
 * before they call them. Short or undecodable input gives fewer records or empty text, with no
 * separate error signal.
 */
#include "web/F10Codec.h"

#include <algorithm>
#include <cstring>

#include "SessionManager/bridge/text/GbkText.h"

namespace {

void PutF10U16(QByteArray& out, std::uint16_t v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

void PutI32(QByteArray& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.append(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// Each byte passes through uint8_t first: a signed char holding 0x80 would extend its sign and set
// all the higher bits.
std::int32_t I32At(const QByteArray& data, int offset) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[offset + i])) << (8 * i);
    return static_cast<std::int32_t>(u);
}

// The result is signed: FF FF gives -1, which the callers treat as no records or no text.
std::int16_t I16At(const QByteArray& data, int offset) {
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(data[offset]) |
                                     static_cast<std::uint8_t>(data[offset + 1]) << 8);
}

// A text field of at most width bytes, ended early by a zero byte.
QString FieldText(const QByteArray& data, int offset, int width) {
    return DecodeGB18030Text(QByteArrayView(data.constData() + offset, width)).value_or(QString());
}

// Every corner and joint becomes a horizontal line and every vertical bar
// three blanks, in this order.
const char16_t* const kLines[] = {u"┼", u"┬", u"├", u"┤", u"┐", u"┌", u"└", u"┴", u"┘"};
const char16_t* const kBars[] = {u"｜", u"│"};

}  // namespace

int f10::RequestTarget(int setcode) { return setcode >= -1 && setcode <= 1 ? 0 : 1; }

QByteArray getF10CFGReq_ALL(const QString& code, std::int32_t setcode) {
    QByteArray out;
    PutF10U16(out, f10::kChapterListFunc);
    // The cast keeps the low 16 bits, so market -1 goes out as FF FF.
    PutF10U16(out, static_cast<std::uint16_t>(setcode));
    // The code carries neither a length nor a terminator; a code of six bytes makes a request of
    // 14.
    out.append(code.toUtf8());
    PutF10U16(out, 0);
    PutF10U16(out, 0);
    return out;
}

QByteArray getF10TxtReqEx(const QString& code, std::int32_t setcode, std::int32_t which, const QString& path,
                          std::int32_t nOffset, std::int32_t nLength) {
    QByteArray out;
    PutF10U16(out, f10::kChapterTextFunc);
    PutF10U16(out, static_cast<std::uint16_t>(setcode));
    out.append(code.toUtf8());
    PutF10U16(out, static_cast<std::uint16_t>(which));
    // Padded by bytes: a path whose characters take more bytes than one
    // still fills exactly 80.
    QByteArray pathBytes = path.toUtf8();
    if (pathBytes.size() < f10::kPathBytes) pathBytes.append(QByteArray(f10::kPathBytes - pathBytes.size(), '\0'));
    out.append(pathBytes);
    PutI32(out, nOffset);
    PutI32(out, nLength);
    PutF10U16(out, static_cast<std::uint16_t>(which));
    PutF10U16(out, static_cast<std::uint16_t>(which));
    return out;
}

void getF10CFGAsn_ALL(const QByteArray& data, QList<F10Title_Unit>& dataArray) {
    if (data.size() < 2) return;
    const int count = I16At(data, 0);
    for (int k = 0; k < count; ++k) {
        // Records follow the two-byte count: record 2 starts at 2 + 152 * 2 = 306 and needs an
        // answer of 458 bytes. The 152 are 64 for the title, 80 for the path and 4 each for offset
        // and length.
        const int base = 2 + f10::kRecordBytes * k;
        if (base + f10::kRecordBytes > data.size()) return;
        F10Title_Unit unit;
        unit.sTitle = FieldText(data, base, f10::kTitleBytes);
        unit.sFilePath = FieldText(data, base + f10::kTitleBytes, f10::kPathBytes);
        unit.nOffset = I32At(data, base + f10::kTitleBytes + f10::kPathBytes);
        unit.nLength = I32At(data, base + f10::kTitleBytes + f10::kPathBytes + 4);
        dataArray.append(unit);
    }
}

QString getF10TxtAsnEx(const QByteArray& data) {
    if (data.size() < 12) return QString();
    const int length = I16At(data, 10);
    if (length <= 0) return QString();
    // The text starts after 12 bytes, and its stated length is capped by what arrived: a length of
    // 100 in a 20-byte answer decodes 8 bytes.
    const int available = std::min<int>(length, static_cast<int>(data.size()) - 12);
    QString text = DecodeGB18030Text(QByteArrayView(data.constData() + 12, available)).value_or(QString());
    CleanF10Text(text);
    return text;
}

void CleanF10Text(QString& text) {
    // The replacement is also the character FitRules looks for: a border such as ┌─┬─┐ becomes
    // ─────, an unbroken rule that it can resize.
    for (const char16_t* line : kLines) text.replace(QString::fromUtf16(line), QStringLiteral("─"));
    for (const char16_t* bar : kBars) text.replace(QString::fromUtf16(bar), QStringLiteral("   "));
}
