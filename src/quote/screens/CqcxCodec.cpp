/*
 * Writes the request for one security's ex-rights list and turns the answer into rows of display
 * text. Parsing first matches the answer's code and market against the security asked for, then
 * limits the record count to the bytes present, and only then reads records.
 */
#include "quote/screens/CqcxCodec.h"

#include <algorithm>

#include "SessionManager/bridge/quote/ByteIO.h"

namespace kiv::screens {

namespace {

constexpr qsizetype kRequestCodeBytes = 21;
constexpr qsizetype kAnswerCodeAt = 2;
constexpr qsizetype kAnswerCodeWidth = 36;
constexpr qsizetype kCountAt = 38;
constexpr std::uint8_t kExRights = 1;

// The answer's code up to its zero; none without a zero in its field.
std::optional<QByteArray> AnswerCode(const QByteArray& data) {
    // Data shorter than the field lowers the end, so the search stays inside the array.
    const qsizetype end = std::min(data.size(), kAnswerCodeAt + kAnswerCodeWidth);
    for (qsizetype i = kAnswerCodeAt; i < end; ++i) {
        if (data[i] == '\0') return data.sliced(kAnswerCodeAt, i - kAnswerCodeAt);
    }
    return std::nullopt;
}

}  // namespace

QByteArray BuildCqcxRequest(std::int32_t setcode, const QString& code) {
    LEWriter w(kCqcxRequestSize);
    w.U16(0, kCqcxFuncID);
    w.U16(2, static_cast<quint16>(setcode));
    w.Text(4, code.toUtf8(), kRequestCodeBytes);
    return w.Take();
}

QString CqcxValueText(float value) {
    // The value is tested before rounding, so 0.004 shows as "0.00" and not as blank.
    return value > 0.0001f ? QString::asprintf("%.2f", static_cast<double>(value)) : QString();
}

std::optional<std::vector<QStringList>> ParseCqcxAnswer(const QByteArray& data, std::int32_t setcode,
                                                        const QString& code) {
    const LEReader in(data);
    const std::optional<QByteArray> answerCode = AnswerCode(data);
    if (!answerCode || QString::fromUtf8(*answerCode) != code || in.I16(0) != setcode) return std::nullopt;
    // An answer of 118 bytes has room for (118 - 50) / 29 = 2 records, so a stated count of 5
    // becomes 2 and a negative one 0.
    const qsizetype room = data.size() > kCqcxRecordsAt ? (data.size() - kCqcxRecordsAt) / kCqcxRecordSize : 0;
    const qsizetype n = std::clamp<qsizetype>(in.I32(kCountAt), 0, room);
    std::vector<QStringList> rows;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype at = kCqcxRecordsAt + kCqcxRecordSize * i;
        if (in.U8(at + 4) != kExRights) continue;
        // Columns are not in record order: the bonus at 13 precedes the dividend at 5, and the
        // rights issue at 17 the price at 9.
        rows.push_back({QString::asprintf("%i", in.I32(at)), CqcxValueText(in.F32(at + 13)),
                        CqcxValueText(in.F32(at + 5)), CqcxValueText(in.F32(at + 17)), CqcxValueText(in.F32(at + 9))});
    }
    return rows;
}

}  // namespace kiv::screens
