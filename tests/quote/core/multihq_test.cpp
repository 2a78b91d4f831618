// The multi-security quote: request bodies by chunk and target, the field
// mask of the columns, the records of an answer and the page's JSON text.
#include <bit>
#include <optional>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "SessionManager/bridge/quote/ByteIO.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "quote/core/MultiHqQuote.h"

using namespace kiv::quote;

namespace {

// Follows the multi-security quote from the page's description to the page's answer. Description
// builds the JSON that PlanMultiHq cuts into request bodies; Answer builds reply bytes, which
// Render passes through DecodeMultiHq and RenderMultiHq. Mask and values have to agree: a record
// has no tags, its values simply follow the set bits from the lowest up, so a test that changes a
// mask must change the values with it.
QString Description(const std::vector<std::pair<int, QString>>& securities, const QList<int>& cols) {
    QJsonArray stk;
    for (const auto& [nMarket, code] : securities) stk.append(QJsonArray{nMarket, code});
    QJsonArray colArray;
    for (int c : cols) colArray.append(c);
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"StkInfo", stk}, {"ColID", colArray}}).toJson());
}

struct AnswerRecord {
    qint16 nMarket;
    QString code;
    QString name;
    std::vector<quint32> values;  // raw 4-byte values in bit order
};

// A 26-byte head, with the mask at 0 and the record count at 24, then the records end to end. The
// count can be given separately, so that a test can claim more records than the data holds, or a
// negative number.
QByteArray Answer(quint32 nMask, const std::vector<AnswerRecord>& records, std::optional<int> count = std::nullopt) {
    QByteArray out;
    LEWriter head(26);
    head.U32(0, nMask);
    head.I16(24, static_cast<qint16>(count.value_or(static_cast<int>(records.size()))));
    out += head.Bytes();
    for (const AnswerRecord& r : records) {
        // The fixed part is 2 bytes of market, 22 of code and 44 of name, 68 in all; three values
        // bring a record to 80 bytes.
        LEWriter w(68 + 4 * static_cast<qsizetype>(r.values.size()));
        w.I16(0, r.nMarket);
        w.Text(2, UTF8ToGBK(r.code), 22);
        w.Text(24, UTF8ToGBK(r.name), 44);
        for (std::size_t i = 0; i < r.values.size(); ++i) w.U32(68 + 4 * static_cast<qsizetype>(i), r.values[i]);
        out += w.Bytes();
    }
    return out;
}

// Values of both kinds share one 4-byte slot, so a float goes into the integer list by its bit
// pattern, not by conversion.
quint32 F(float f) { return std::bit_cast<quint32>(f); }

QString Render(const QByteArray& answer, const QList<int>& cols) { return RenderMultiHq(DecodeMultiHq(answer), cols); }

TEST(MultiHq, ColumnsGiveTheirMaskWithTheDecimalsBit) {
    // Columns may share bits: 2 needs bit 0, 6 needs bit 4, and 14, the change in percent, is
    // worked out from those two, which gives 0x11 for all three. Unknown columns such as 999 and
    // -4 add nothing, and bit 31 is set even for an empty list.
    const struct {
        QList<int> cols;
        quint32 nMask;
    } cases[] = {
        {{2, 6, 14}, 0x80000011u}, {{}, 0x80000000u},           {{15}, 0x8000000Cu},
        {{38}, 0x80000810u},       {{107}, 0x80600000u},        {{1001, 24}, 0x83000000u},
        {{999, -4}, 0x80000000u},  {{1003, 1004}, 0xB0000000u}, {{169, 25, 26}, 0x80064000u},
    };
    for (const auto& c : cases) EXPECT_EQ(MultiHqMask(c.cols), c.nMask) << c.nMask;
}

TEST(MultiHq, SecuritiesAreCutIntoChunksOfEightyPerTarget) {
    std::vector<std::pair<int, QString>> securities;
    // 170 securities of market 1 fill two chunks of 80 and leave 10. The five of market 31 go to
    // target 1 and so start a body of their own instead of filling up the third.
    for (int i = 0; i < 170; ++i) securities.push_back({1, QString::number(600000 + i)});
    for (int i = 0; i < 5; ++i) securities.push_back({31, QStringLiteral("0070%1").arg(i)});
    const auto plan = PlanMultiHq(Description(securities, {2, 6, 14}));
    ASSERT_TRUE(plan);
    const struct {
        quint32 nTarget;
        int n;
        QString first;
    } expected[] = {{0, 80, "600000"}, {0, 80, "600080"}, {0, 10, "600160"}, {1, 5, "00700"}};
    // Stops the test on a wrong number of bodies, as the loop indexes them by the expected table.
    ASSERT_EQ(plan->bodies.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const QByteArray& body = plan->bodies[i].body;
        const LEReader r(body);
        EXPECT_EQ(plan->bodies[i].nTarget, expected[i].nTarget) << i;
        // Head and entry are 24 bytes each, so a full chunk is 24 + 24 * 80 = 1944 bytes.
        ASSERT_EQ(body.size(), 24 + 24 * expected[i].n) << i;
        // The head holds the function number, the mask at 2, sixteen zero bytes and the count at
        // 22. The first entry follows at 24, with its market before its code.
        EXPECT_EQ(r.U16(0), 4651);
        EXPECT_EQ(r.U32(2), 0x80000011u);
        EXPECT_EQ(body.mid(6, 16), QByteArray(16, '\0'));
        EXPECT_EQ(r.U16(22), expected[i].n);
        EXPECT_EQ(r.I16(24), expected[i].nTarget ? 31 : 1);
        EXPECT_EQ(QString::fromLatin1(r.Text(26, 22)), expected[i].first) << i;
    }
}

TEST(MultiHq, MarketsAndCodesOfTheBody) {
    const QString longCode = QString(25, u'9');
    // The third security belongs to another target, so the fourth moves up behind the second: the
    // first body holds three entries in their input order, at 24, 48 and 72.
    const auto plan = PlanMultiHq(Description({{-5, "A"}, {0, "000001"}, {2, "IF01"}, {1, longCode}}, {2}));
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->bodies.size(), 2u);
    const QByteArray& first = plan->bodies[0].body;
    ASSERT_EQ(first.size(), 24 + 3 * 24);
    const LEReader r(first);
    EXPECT_EQ(r.I16(24), -1) << "markets below -1 go as -1, to target 0";
    EXPECT_EQ(r.I16(48), 0);
    EXPECT_EQ(r.I16(72), 1);
    // All 22 bytes are filled, with no closing zero; a reader must stop at the field's length.
    EXPECT_EQ(first.mid(74, 22), QByteArray(22, '9')) << "a long code is cut at its field";
    EXPECT_EQ(LEReader(plan->bodies[1].body).I16(24), 2);
}

TEST(MultiHq, DescriptionsWithoutSecuritiesSendNothing) {
    const QString escaped = QString::fromLatin1(QUrl::toPercentEncoding(Description({{1, "600000"}}, {2})));
    EXPECT_TRUE(PlanMultiHq(escaped)) << "percent escapes are resolved";
    // In turn: no text, broken JSON, an array where an object is needed, an empty security list,
    // and no list at all.
    for (const QString& text : {QString(), QStringLiteral("{"), QStringLiteral("[1,2]"),
                                QStringLiteral("{\"StkInfo\":[],\"ColID\":[2]}"), QStringLiteral("{\"ColID\":[2]}")})
        EXPECT_FALSE(PlanMultiHq(text)) << text.toStdString();
}

TEST(Hq4651, RowsRenderTheColumnsOfTheRecord) {
    // In bit order: bit 0 the close, bit 4 the current price, bit 31 the decimals. Column 14 is
    // then (10.50 - 10.00) / 10.00 = 5.00%.
    const std::vector<quint32> values{F(10.00f), F(10.50f), 2};
    const QByteArray answer = Answer(0x80000011u, {{1, "600000", "浦发银行", values}});
    // ColID comes back as a string that holds a list, while StkInfo is a real array.
    EXPECT_EQ(Render(answer, {2, 6, 14}),
              QString::fromUtf8("{\"ColID\":\"[2,6,14]\",\"StkInfo\":[[1,\"600000\",\"浦发银行\",\"10.00\",\"10.50\","
                                "\"5.00%\"]]}"));
    EXPECT_EQ(answer.size(), 26 + 80) << "a record of three values is 80 bytes";
}

TEST(Hq4651, EdgeRows) {
    // Each row takes away something a cell relies on. With a current price of 0 the price column
    // shows the close, 8.00, and the change is 0.00 instead of -8.00. The range is (11 - 9) / 10 =
    // 20.00% when the close is there and 0.00% when it isn't. Without the decimals bit two places
    // are used, so 1.234 reads 1.23. Open interest, from integer values, is 1250 - 1000 = 250.
    const struct {
        const char* what;
        quint32 nMask;
        std::vector<quint32> values;
        QList<int> cols;
        const char* cells;
    } cases[] = {
        {"suspended", 0x80000011u, {F(8.00f), 0, 2}, {6, 12, 14}, "\"8.00\",\"0.00\",\"0.00%\""},
        {"range alone", 0x8000000Cu, {F(11.0f), F(9.0f), 2}, {15}, "\"0.00%\""},
        {"range with close", 0x8000000Du, {F(10.0f), F(11.0f), F(9.0f), 2}, {2, 15}, "\"10.00\",\"20.00%\""},
        {"three decimals", 0x80000010u, {F(1.234f), 3}, {6, 168}, "\"1.234\",\"1.234\""},
        {"no decimals bit", 0x00000010u, {F(1.234f)}, {6}, "\"1.23\""},
        {"first levels",
         0x83060000u,
         {F(9.99f), F(10.01f), 300, 500, 2},
         {25, 26, 23, 1002},
         "\"9.99\",\"10.01\",\"300\",\"500\""},
        {"open interest", 0x80600000u, {1000, 1250, 2}, {107}, "\"250\""},
        {"unknown column", 0x80000000u, {2}, {999}, "\"\""},
    };
    for (const auto& c : cases) {
        const QString text = Render(Answer(c.nMask, {{1, "600000", "X", c.values}}), c.cols);
        // Leaves just the cells: all up to the name "X" and its comma is dropped, and so are the
        // three closing characters "]]}".
        const QString row = text.section(QStringLiteral("\"X\","), 1).chopped(3);
        EXPECT_EQ(row, QString::fromLatin1(c.cells)) << c.what;
    }
}

TEST(Hq4651, ZeroRecordsKeepTheColumnList) {
    EXPECT_EQ(Render(Answer(0x80000011u, {}), {2, 6, 14}), "{\"ColID\":\"[2,6,14]\",\"StkInfo\":[]}");
    // Not even a head: decoding gives no records, and the text is the same as for a proper answer
    // with a count of 0.
    EXPECT_EQ(Render(QByteArray(), {2, 6, 14}), "{\"ColID\":\"[2,6,14]\",\"StkInfo\":[]}");
}

TEST(Hq4651, QuotesAndBackslashesInNamesYieldValidJson) {
    const QString name = QStringLiteral("A\"B\\C\nD");
    // The name holds a quote, a backslash and a line break, each of which has to be escaped in
    // JSON. Parsing the text back checks this without fixing which escape form is used.
    const QString text = Render(Answer(0x80000001u, {{1, "60\"00", name, {F(1.0f), 2}}}), {2});
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    const QJsonArray row = doc.object().value("StkInfo").toArray().at(0).toArray();
    EXPECT_EQ(row.at(1).toString(), "60\"00");
    EXPECT_EQ(row.at(2).toString(), name);
}

TEST(Hq4651, TruncatedAnswersDropPartialRecords) {
    const QByteArray whole = Answer(0x80000011u, {{1, "600000", "浦发银行", {F(10.0f), F(10.5f), 2}},
                                                  {0, "000001", "平安银行", {F(12.0f), F(11.0f), 2}}});
    // Tries each length from nothing to the whole 186 bytes. The first record is complete at 26 +
    // 80 = 106 bytes and the second at 186; at 105 there is none, though the code, the name and
    // most values have arrived.
    for (qsizetype nCut = 0; nCut <= whole.size(); ++nCut) {
        const std::vector<EKivSinHqInfo> records = DecodeMultiHq(whole.left(nCut));
        const std::size_t nWhole = nCut < 26 + 80 ? 0 : nCut < 26 + 160 ? 1 : 2;
        ASSERT_EQ(records.size(), nWhole) << nCut;
        if (nWhole) {
            EXPECT_EQ(records[0].gpcode, "600000");
            EXPECT_FLOAT_EQ(records[0].nowP, 10.5f);
        }
    }
    EXPECT_EQ(DecodeMultiHq(Answer(0x80000011u, {{1, "600000", "A", {F(10.0f), F(10.5f), 2}}}, 30000)).size(), 1u)
        << "a count beyond the data reads only the records present";
    // A negative count reads nothing, although a whole record follows the head.
    EXPECT_TRUE(DecodeMultiHq(Answer(0x80000011u, {{1, "600000", "A", {F(10.0f), F(10.5f), 2}}}, -3)).empty());
}

TEST(Hq4651, RecordFieldsByBit) {
    // Volume is an integer, the inside and outside volumes floats, as the
    // market and the combined-quote reader of the bridge have them.
    const std::vector<quint32> values{F(1),
                                      F(2),
                                      F(3),
                                      F(4),
                                      F(5),
                                      62544,
                                      F(7),
                                      F(8),
                                      F(118854.2f),
                                      F(9),
                                      F(11),
                                      F(12),
                                      F(13),
                                      F(14),
                                      F(15),
                                      F(16),
                                      F(17),
                                      F(18),
                                      F(19),
                                      static_cast<quint32>(-22),
                                      23,
                                      F(24),
                                      static_cast<quint32>(-25),
                                      26,
                                      27,
                                      F(28),
                                      29,
                                      F(30),
                                      3};
    // All 32 bits are set but only 29 values follow, so some bits add no value to a record.
    // Expecting 4 bytes for each bit would make this record look cut short, and it would be
    // dropped.
    const auto records = DecodeMultiHq(Answer(0xFFFFFFFFu, {{47, "IF2401", "", values}}));
    ASSERT_EQ(records.size(), 1u);
    const EKivSinHqInfo& r = records[0];
    EXPECT_EQ(r.setcode, 47);
    EXPECT_EQ(r.gpname, "");
    EXPECT_FLOAT_EQ(r.closeP, 1);
    EXPECT_FLOAT_EQ(r.amount, 8);
    EXPECT_FLOAT_EQ(r.volume, 62544);
    // Sent as the float 118854.2 and kept as a whole number, without the fraction.
    EXPECT_EQ(r.inside, 118854u);
    EXPECT_EQ(r.outside, 9u);
    EXPECT_FLOAT_EQ(r.J_syl, 17);
    // Level prices are kept as text with six decimals, level volumes as whole-number text with
    // their sign, as "-25" below.
    EXPECT_EQ(r.buyP, QVariantList{"18.000000"});
    EXPECT_EQ(r.sellP, QVariantList{"19.000000"});
    EXPECT_EQ(r.preVolInstock, -22);
    EXPECT_EQ(r.volInstock, 23u);
    EXPECT_FLOAT_EQ(r.clearPrice, 24);
    EXPECT_EQ(r.buyV, QVariantList{"-25"});
    EXPECT_EQ(r.sellV, QVariantList{"26"});
    EXPECT_EQ(r.nowVol, 27u);
    EXPECT_FLOAT_EQ(r.hsl, 28);
    EXPECT_EQ(r.belonghy, 29);
    EXPECT_FLOAT_EQ(r.hyzaf, 30);
    EXPECT_EQ(r.xsflag, 3);
}

}  // namespace
