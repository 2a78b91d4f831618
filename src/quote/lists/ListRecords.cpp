/*
 * Writes list requests at fixed little-endian offsets and turns the binary answers into structs,
 * text rows or maps. Each parser first checks that the header is present, then walks fixed-size
 * records or, for related blocks, a JSON text of announced length. Undecodable text costs a block
 * side its code and name and a new-issue row only that text, but it rejects a whole related-blocks
 * answer.
 */
#include "quote/lists/ListRecords.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

#include "SessionManager/bridge/quote/ByteIO.h"
#include "quote/core/Gb18030Text.h"

namespace kiv::lists {

namespace {

std::optional<QString> StrictUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() is lazy: the bytes are converted while its result becomes a QString, so hasError()
    // has a meaning only after this line. Stateless makes a sequence cut off at the end an error
    // instead of keeping it for a next call.
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

BlockSide ReadSide(const LEReader& in, qsizetype at) {
    BlockSide side;
    if (!in.Has(at, kBlockSubRecordSize)) return side;
    // The numbers are set before the texts are decoded, so a side with a bad code or name still
    // carries its market and prices. Code and name are set together or not at all.
    side.setcode = in.I16(at);
    side.price = in.F32(at + 68);
    side.speed = in.F32(at + 72);
    side.close = in.F32(at + 76);
    QByteArray code(22, '\0');
    QByteArray name(44, '\0');
    in.Copy(at + 2, code.data(), code.size());
    in.Copy(at + 24, name.data(), name.size());
    const std::optional<QString> codeText = StrictUtf8(code);
    const std::optional<QString> nameText = kiv::quote::DecodeGb18030Field(name);
    if (!codeText || !nameText) return side;
    side.code = *codeText;
    side.code.remove(QLatin1Char(' '));
    side.name = *nameText;
    return side;
}

QString Gb18030Text(const LEReader& in, qsizetype at, qsizetype width) {
    QByteArray bytes(width, '\0');
    in.Copy(at, bytes.data(), width);
    return kiv::quote::DecodeGb18030Field(bytes).value_or(QString());
}

}  // namespace

QByteArray BlockListRequest(const BlockListAsk& ask) {
    LEWriter out(kBlockListRequestSize);
    out.U16(0, kBlockListFunc);
    out.I16(2, ask.wantNum);
    out.U8(4, ask.blockType);
    out.U8(5, ask.ascending ? 1 : 0);
    out.U8(6, ask.bySpeed ? 1 : 0);
    out.U8(7, ask.wantSpeed ? 1 : 0);
    out.U16(8, ask.startRow);
    out.U8(10, 1);
    return out.Take();
}

QByteArray NewIssueRequest() {
    LEWriter out(kNewIssueRequestSize);
    out.U16(0, kNewIssueFunc);
    return out.Take();
}

std::optional<BlockListAnswer> ParseBlockList(const QByteArray& data) {
    const LEReader in(data);
    if (!in.Has(0, 4)) return std::nullopt;
    BlockListAnswer answer;
    answer.head = in.I16(0);
    answer.count = in.I16(2);
    for (qsizetype i = 0; i < answer.count; ++i) {
        const qsizetype at = 4 + kBlockRecordSize * i;
        // One byte inside the data is enough to keep a record, as ReadSide leaves a half that does
        // not fit blank. With count 3 and 264 bytes, record 1 (at 164) has its block but a blank
        // leader, and record 2 (at 324) ends the loop.
        if (!in.Has(at, 1)) break;
        answer.blocks.push_back({ReadSide(in, at), ReadSide(in, at + kBlockSubRecordSize)});
    }
    return answer;
}

std::vector<QStringList> ParseNewIssues(const QByteArray& data) {
    const LEReader in(data);
    std::vector<QStringList> rows;
    if (!in.Has(0, 2)) return rows;
    const qsizetype whole = (in.Size() - 2) / kNewIssueRecordSize;
    // The announced count is trusted only up to the whole records: 180 bytes hold (180 - 2) / 56 =
    // 3, so an announced 5 gives 3 rows.
    const qsizetype count = std::min<qsizetype>(std::max<qsizetype>(in.I16(0), 0), whole);
    for (qsizetype i = count - 1; i >= 0; --i) {
        const qsizetype at = 2 + kNewIssueRecordSize * i;
        const float rate = in.F32(at + 40);
        // The order of these texts is the column order, not the byte order: the 16-bit number at
        // the record's start comes last. A rate of 0 or less gives an empty text, not "0.0000%".
        rows.push_back({
            QString::asprintf("%i", in.I32(at + 24)),
            Gb18030Text(in, at + 2, 11),
            Gb18030Text(in, at + 13, 11),
            QString::asprintf("%i", in.I32(at + 44)),
            QString::asprintf("%.2f", double(in.F32(at + 28))),
            QString::asprintf("%.2f", double(in.F32(at + 32))),
            QString::asprintf("%i", in.I32(at + 36)),
            QString::asprintf("%.2f", double(in.F32(at + 48))),
            rate > 0 ? QString::asprintf("%.4f%%", double(rate)) : QString(),
            QString::asprintf("%i", in.I32(at + 52)),
            QString::asprintf("%i", int(in.I16(at))),
        });
    }
    return rows;
}

QByteArray RelatedBlocksRequest(quint16 setcode, const QString& code) {
    LEWriter out(kRelatedBlocksRequestSize);
    out.U16(0, kRelatedBlocksFunc);
    out.U16(2, setcode);
    out.Text(4, code.toUtf8(), 22);
    out.Text(28, "Stock_GLHQ", 20);
    return out.Take();
}

namespace {

// A JSON scalar as the text it shows; none for an object or an array.
std::optional<QString> ScalarText(const QJsonValue& value) {
    if (value.isString()) return value.toString();
    // QJsonDocument writes only arrays and objects, so the number is wrapped in an array and the
    // brackets are cut off: 12.5 becomes "[12.5]", then "12.5". Compact keeps line breaks and
    // indents out of the result.
    if (value.isDouble())
        return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    if (value.isObject() || value.isArray()) return std::nullopt;
    // Null and booleans become an empty text, so their row is kept.
    return QString();
}

double Number(const QJsonValue& value) { return value.isString() ? value.toString().toDouble() : value.toDouble(); }

}  // namespace

std::optional<std::vector<QVariantMap>> ParseRelatedBlocks(const QByteArray& data) {
    const LEReader in(data);
    if (!in.Has(0, kRelatedBlocksHeadSize)) return std::nullopt;
    const quint64 length = in.U32(23);
    // The length fills the last four bytes of the head. The sum is made in 64 bits, as a length
    // near the 32-bit limit would wrap and pass the test. Bytes after the announced text are
    // ignored.
    if (length == 0 || quint64(data.size()) < length + quint64(kRelatedBlocksHeadSize)) return std::nullopt;
    const std::optional<QString> text =
        kiv::quote::DecodeGb18030Bytes(QByteArrayView(data).sliced(kRelatedBlocksHeadSize, qsizetype(length)));
    if (!text) return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
    if (!doc.isArray()) return std::nullopt;
    std::vector<QVariantMap> rows;
    for (const QJsonValue& entry : doc.array()) {
        // An entry that is no array rejects the whole answer, whereas a short row is only skipped.
        if (!entry.isArray()) return std::nullopt;
        const QJsonArray row = entry.toArray();
        if (row.size() < 6) continue;
        const std::optional<QString> name = ScalarText(row[3]);
        const std::optional<QString> now = ScalarText(row[4]);
        if (!name || !now) continue;
        rows.push_back({{"INDEX", Number(row[0])},
                        {"ZQSETCODE", row[1].toVariant()},
                        {"ZQCODE", row[2].toVariant()},
                        {"ZQNAME", *name},
                        {"NOW", *now},
                        {"CLOSE", Number(row[5])}});
    }
    // Stable, so rows of equal INDEX keep the order of the answer; an INDEX that is no number
    // counts as 0.
    std::stable_sort(rows.begin(), rows.end(), [](const QVariantMap& a, const QVariantMap& b) {
        return a.value("INDEX").toDouble() < b.value("INDEX").toDouble();
    });
    return rows;
}

}  // namespace kiv::lists
