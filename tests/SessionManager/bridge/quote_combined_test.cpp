// The combined quote (4651) and quote list (4652): request bodies from the
// screens' dictionaries, answers made by the local market's encoder decoded
// into typed rows, truncated answers, and the call through the bridge.
#include <cstring>

#include "SessionManager/bridge/AnswerDictionary.h"
#include "SessionManager/bridge/quote/ByteIO.h"
#include "SessionManager/bridge/quote/CombinedQuote.h"
#include "SessionManager/bridge/quote/QuotePattern.h"
#include "bridge_fixture.h"
#include "market/Columns.h"
#include "market_rig.h"

namespace bridgetest {
namespace {

QVariantMap Security(int nSetcode, const QString& code) {
    return QVariantMap{{"ZQSETCODE", nSetcode}, {"ZQCODE", code}};
}

QVariantList Names(std::initializer_list<const char*> names) {
    QVariantList list;
    for (const char* psz : names) list.append(QString::fromLatin1(psz));
    return list;
}

QVariantList AllNames(int nMask) {
    QVariantList list;
    for (const CombColumn& column : CombColumns()) {
        if (column.nMask == nMask) list.append(QString::fromLatin1(column.pszRequest));
    }
    return list;
}

struct BodyCase {
    const char* pszName;
    QVariantMap request;
    // The expected body as hex; empty: none is built.
    QByteArray hex;
};

// Hex of a 4651 body: masks, count, and each (market, code).
QByteArray CombBody(quint32 nMask1, quint32 nMask2, std::vector<std::pair<int, QByteArray>> securities) {
    QByteArray body(24 + 24 * static_cast<int>(securities.size()), '\0');
    auto put16 = [&](int at, quint16 n) { body[at] = char(n & 0xFF), body[at + 1] = char(n >> 8); };
    auto put32 = [&](int at, quint32 n) {
        for (int i = 0; i < 4; ++i) body[at + i] = char((n >> (8 * i)) & 0xFF);
    };
    put16(0, 4651);
    put32(2, nMask1);
    put32(6, nMask2);
    put16(22, static_cast<quint16>(securities.size()));
    for (std::size_t i = 0; i < securities.size(); ++i) {
        put16(24 + 24 * int(i), static_cast<quint16>(securities[i].first));
        std::memcpy(body.data() + 26 + 24 * i, securities[i].second.constData(),
                    std::min<qsizetype>(22, securities[i].second.size()));
    }
    return body.toHex();
}

TEST(BridgeQuoteCombined, RequestBodiesFollowTheDictionary) {
    const QVariantList one{Security(1, "600000")};
    const quint32 kSecondAll =
        0x3F | (1u << 8) | (1u << 11) | (1u << 24) | (1u << 27) | (1u << 28) | (1u << 30) | (1u << 31);
    const std::vector<BodyCase> cases = {
        {"one security, two columns",
         {{"Secu", one}, {"WantCol", Names({"NOW", "VOL"})}},
         CombBody(0x30, 0, {{1, "600000"}})},
        {"numeric text market",
         {{"Secu", QVariantList{QVariantMap{{"ZQSETCODE", "0"}, {"ZQCODE", "000001"}}}}},
         CombBody(0, 0, {{0, "000001"}})},
        {"every first-group name", {{"Secu", one}, {"WantCol", AllNames(0)}}, CombBody(0xFFFFFFFF, 0, {{1, "600000"}})},
        {"every second-group name",
         {{"Secu", one}, {"WantCol2", AllNames(1)}},
         CombBody(0, kSecondAll, {{1, "600000"}})},
        {"names in the wrong group and unknown names set nothing",
         {{"Secu", one}, {"WantCol", Names({"ZTPRICE", "now", "Now"})}, {"WantCol2", Names({"CLOSE", "SPECTYPE"})}},
         CombBody(0, 1u << 11, {{1, "600000"}})},
        {"a repeat sets its bit once",
         {{"Secu", one}, {"WantCol", Names({"HYZF", "HYZF"})}},
         CombBody(1u << 29, 0, {{1, "600000"}})},
        {"a code over 22 bytes is cut",
         {{"Secu", QVariantList{Security(1, QString(30, QLatin1Char('7')))}}},
         CombBody(0, 0, {{1, QByteArray(22, '7')}})},
        {"no securities", {{"Secu", QVariantList()}}, {}},
        {"no Secu key", {{"WantCol", Names({"NOW"})}}, {}},
    };
    for (const BodyCase& c : cases) {
        const std::optional<QByteArray> body = BuildCombHQBody(c.request);
        if (c.hex.isEmpty()) {
            EXPECT_FALSE(body) << c.pszName;
        } else {
            ASSERT_TRUE(body) << c.pszName;
            EXPECT_EQ(body->toHex(), c.hex) << c.pszName;
            EXPECT_EQ(body->at(8), '\0') << c.pszName;
        }
    }
}

TEST(BridgeQuoteCombined, SecuritiesAreLimitedToEighty) {
    for (int n : {0, 1, 79, 80, 81, 200}) {
        QVariantList secu;
        for (int i = 0; i < n; ++i) secu.append(Security(i % 2, QString::number(600000 + i)));
        const std::optional<QByteArray> body = BuildCombHQBody({{"Secu", secu}});
        EXPECT_EQ(body.has_value(), n >= 1 && n <= 80) << n;
        if (body) {
            EXPECT_EQ(body->size(), 24 + 24 * n);
            EXPECT_EQ(LEReader(*body).U16(22), n);
            EXPECT_EQ(LEReader(*body).Text(24 + 24 * (n - 1) + 2, 22), QByteArray::number(600000 + n - 1));
        }
    }
}

TEST(BridgeQuoteCombined, TheListRequestPlacesEveryField) {
    const QVariantMap request{{"SetDomain", "6"},
                              {"SubCode", "880301-and-more"},
                              {"ColType", -14},
                              {"Startxh", 70000},
                              {"WantNum", "30"},
                              {"SortType", 1},
                              {"WantCol", Names({"CLOSE", "NOW"})},
                              {"WantCol2", Names({"SPECTYPE", "INOUT", "ZTPRICE"})},
                              {"NoGGT", 1}};
    const QByteArray body = BuildMultiHQBody(request);
    ASSERT_EQ(body.size(), 45);
    const LEReader r(body);
    EXPECT_EQ(r.U16(0), 4652);
    EXPECT_EQ(r.U16(2), 6);
    EXPECT_EQ(r.Text(4, 11), QByteArray("880301-and-"));
    EXPECT_EQ(r.I16(15), -14);
    EXPECT_EQ(r.I32(17), 70000);
    EXPECT_EQ(r.U16(21), 30);
    EXPECT_EQ(r.U16(23), 1);
    EXPECT_EQ(r.U32(25), 0x11u);
    EXPECT_EQ(r.U32(29), (1u << 8) | 1u) << "SPECTYPE is not a list column";
    EXPECT_EQ(body.mid(33, 11), QByteArray(11, '\0'));
    EXPECT_EQ(static_cast<quint8>(body[44]), 1);

    const QByteArray empty = BuildMultiHQBody({});
    EXPECT_EQ(empty.toHex(), QByteArray("2c12") + QByteArray(86, '0'));
}

// Answers made by the local market's encoder.
class CombinedAnswers : public ::testing::Test {
protected:
    market::Quote QuoteOf(const market::Security& s) {
        return rig->Data().QuoteAt(s, market::MarketTime{MarketRig::kDay, MarketRig::kMorning}, 1);
    }
    QByteArray Answer(quint32 nMask1, quint32 nMask2, int nRows) {
        std::string rows;
        const market::Quote q = QuoteOf(rig.ShanghaiStock());
        for (int i = 0; i < nRows; ++i) rows += market::CombinedRow(q, nMask1, nMask2, nullptr);
        return QByteArray::fromStdString(market::CombinedAnswer(nMask1, nMask2, nRows, rows, nRows));
    }
    MarketRig rig;
};

TEST_F(CombinedAnswers, RowsCarryTheColumnsOfTheAnswersMasksWithTheirTypes) {
    const quint32 nMask2 = market::kServedMask2;
    const QByteArray bytes = Answer(0xFFFFFFFF, nMask2, 3);
    const CombHQAnswer answer = ParseCombHQ(bytes);
    EXPECT_FALSE(answer.bCut);
    ASSERT_EQ(answer.rows.size(), 4);
    const QVariantList names = answer.rows[0].toList();
    ASSERT_EQ(names.size(), 3 + 45);
    EXPECT_EQ(names.mid(0, 3), Names({"ZQSETCODE", "ZQCODE", "ZQNAME"}));
    EXPECT_EQ(names[3 + 29].toString(), "HYZAF");
    EXPECT_EQ(names.indexOf("SPECTYPE") + 1, names.indexOf("INOUT")) << "SPECTYPE comes before INOUT";

    const market::Security& s = rig.ShanghaiStock();
    const market::Quote q = QuoteOf(s);
    const QVariantList row = answer.rows[1].toList();
    ASSERT_EQ(row.size(), names.size());
    EXPECT_EQ(row[0].typeId(), QMetaType::Int);
    EXPECT_EQ(row[0].toInt(), s.m_nSetcode);
    EXPECT_EQ(row[1].toString().toStdString(), s.m_strCode);
    EXPECT_EQ(row[2].typeId(), QMetaType::QString);
    EXPECT_FALSE(row[2].toString().isEmpty());
    int n = 3;
    for (const CombColumn& column : CombColumns()) {
        EXPECT_EQ(row[n].typeId(), column.bInt ? QMetaType::Int : QMetaType::Float) << column.pszRequest;
        ++n;
    }
    auto at = [&](const char* psz) { return row[names.indexOf(QString::fromLatin1(psz))]; };
    EXPECT_FLOAT_EQ(at("CLOSE").toFloat(), q.m_fPrevClose);
    EXPECT_FLOAT_EQ(at("NOW").toFloat(), q.m_fLast);
    EXPECT_EQ(at("VOL").toInt(), static_cast<int>(std::llround(q.m_dVolume)));
    EXPECT_FLOAT_EQ(at("INSIDE").toFloat(), static_cast<float>(q.m_dInside));
    EXPECT_FLOAT_EQ(at("OUTSIDE").toFloat(), static_cast<float>(q.m_dOutside));
    EXPECT_EQ(at("HqDate").toInt(), q.m_nDate);
    EXPECT_FLOAT_EQ(at("ZTPRICE").toFloat(), q.m_fUpLimit);
    EXPECT_EQ(answer.rows[3], answer.rows[1]);
}

TEST_F(CombinedAnswers, EmptyMasksGiveSixtyEightByteRowsAndNoRowsGiveTheNamesAlone) {
    const QByteArray bytes = Answer(0, 0, 2);
    EXPECT_EQ(bytes.size(), 26 + 2 * 68);
    const CombHQAnswer answer = ParseCombHQ(bytes);
    ASSERT_EQ(answer.rows.size(), 3);
    EXPECT_EQ(answer.rows[0].toList(), Names({"ZQSETCODE", "ZQCODE", "ZQNAME"}));
    EXPECT_EQ(answer.rows[2].toList().size(), 3);

    const CombHQAnswer none = ParseCombHQ(Answer(0xFFFFFFFF, 0, 0));
    EXPECT_FALSE(none.bCut);
    ASSERT_EQ(none.rows.size(), 1);
    EXPECT_EQ(none.rows[0].toList().size(), 3 + 32);
}

TEST_F(CombinedAnswers, SpecTypeAndInoutKeepTheirAnswerOrder) {
    const quint32 nMask2 = (1u << 8) | (1u << 11);
    const QByteArray bytes = Answer(0, nMask2, 1);
    const CombHQAnswer answer = ParseCombHQ(bytes);
    ASSERT_EQ(answer.rows.size(), 2);
    EXPECT_EQ(answer.rows[0].toList(), Names({"ZQSETCODE", "ZQCODE", "ZQNAME", "SPECTYPE", "INOUT"}));
    const QVariantList row = answer.rows[1].toList();
    EXPECT_EQ(row[3].typeId(), QMetaType::Int);
    EXPECT_EQ(row[3].toInt(), LEReader(bytes).I32(26 + 68));
    EXPECT_FLOAT_EQ(row[4].toFloat(), LEReader(bytes).F32(26 + 72));
}

TEST_F(CombinedAnswers, EveryPrefixOfAnAnswerDecodesOnlyWholeRowsAndIsMarked) {
    const QByteArray bytes = Answer(0xFFFFFFFF, market::kServedMask2, 3);
    const int nRow = CombHQRowSize(0xFFFFFFFF, market::kServedMask2);
    ASSERT_EQ(bytes.size(), 26 + 3 * nRow);
    for (qsizetype n = 1; n < bytes.size(); ++n) {
        const CombHQAnswer answer = ParseCombHQ(QByteArrayView(bytes).first(n));
        EXPECT_TRUE(answer.bCut) << n;
        if (n < 26) {
            EXPECT_TRUE(answer.bNoHead) << n;
            EXPECT_TRUE(answer.rows.isEmpty()) << n;
            continue;
        }
        const qsizetype nWhole = (n - 26) / nRow;
        ASSERT_EQ(answer.rows.size(), 1 + nWhole) << n;
        for (qsizetype r = 1; r <= nWhole; ++r) EXPECT_EQ(answer.rows[r], ParseCombHQ(bytes).rows[r]) << n;
    }
}

class CombinedCalls : public QuoteSessionFixture {};

TEST_F(CombinedCalls, ARequestSendsItsBodyAndTheAnswerReachesTheScreenDecoded) {
    const QVariantMap request{{"Secu", QVariantList{Security(1, "600000")}}, {"WantCol", Names({"NOW"})}};
    EXPECT_EQ(bridge.GetCombHQ(request, 4, 0, 0, answers.Record(QString("p"))), 1);
    ASSERT_EQ(quotes->executed.size(), 1u);
    RecordingJob* pJob = quotes->executed.back();
    EXPECT_EQ(pJob->cls, "CTAJob_Redirect");
    EXPECT_EQ(pJob->Value("ReqNo"), "4651");
    EXPECT_EQ(pJob->Value("Target"), "4");
    EXPECT_EQ(QByteArray::fromStdString(pJob->Value("Body")), BuildCombHQBody(request)->toHex());

    // Too many securities: nothing is sent and the index is kept.
    QVariantList many;
    for (int i = 0; i < 81; ++i) many.append(Security(1, "600000"));
    const quint32 nIndex = bridge.JobCurIndex();
    EXPECT_EQ(bridge.GetCombHQ({{"Secu", many}}, 4, 0, 0, answers.Record()), 0);
    EXPECT_EQ(bridge.JobCurIndex(), nIndex);
    EXPECT_EQ(quotes->executed.size(), 1u);

    // The answer: one row of one column.
    LEWriter w(26 + 72);
    w.U32(0, 1u << 4);
    w.I16(24, 1);
    w.I16(26, 1);
    w.Text(28, "600000", 22);
    w.F32(26 + 68, 12.5f);
    auto* pAnswer = new RecordingJob("CTAJob_Redirect", pJob->jobData, 5);
    pAnswer->body = w.Bytes();
    quotes->Deliver(kiv::mobile::E_JobComplete, pAnswer);
    pAnswer->Release();
    RunPosted();
    ASSERT_EQ(answers.calls.size(), 1u);
    const QVariantMap answer = answers.calls[0].first.toMap();
    EXPECT_EQ(answers.calls[0].second.toString(), "p");
    const QVariantList rows = answer.value(kKeyData).toList();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_FLOAT_EQ(rows[1].toList()[3].toFloat(), 12.5f);
    EXPECT_EQ(answer.value(kErrCode).toInt(), 0);
}

TEST_F(CombinedCalls, ScreensCallTheParserDirectlyAndCutAnswersAreMarked) {
    LEWriter w(26 + 68);
    w.I16(24, 1);
    w.Text(28, "000001", 22);
    bridge.OnCombHQRecive({{"ERR_CODE", 0}, {"KEY_DATA", w.Bytes()}}, QVariant::fromValue(answers.Record()));
    ASSERT_EQ(answers.calls.size(), 1u);
    QVariantMap answer = answers.calls[0].first.toMap();
    EXPECT_EQ(answer.value(kKeyData).toList().value(1).toList().value(1).toString(), "000001");
    EXPECT_FALSE(answer.contains(kErrType));

    // A count of 5 over one row's bytes: one row, and the unpack failure.
    LEWriter cut(26 + 68);
    cut.I16(24, 5);
    bridge.OnCombHQRecive({{"ERR_CODE", 0}, {"ERR_TYPE", 0}, {"KEY_DATA", cut.Bytes()}},
                          QVariant::fromValue(answers.Record()));
    answer = answers.calls[1].first.toMap();
    EXPECT_EQ(answer.value(kKeyData).toList().size(), 2);
    EXPECT_EQ(answer.value(kErrType).toInt(), kUnpackErrType);
    EXPECT_EQ(answer.value(kErrCode).toInt(), kUnpackErrCode);
    EXPECT_EQ(answer.value(kErrInfo).toString(), QString::fromUtf8(kUnpackErrInfo));

    // Shorter than the header: no KEY_DATA; an error already there stays.
    bridge.OnCombHQRecive({{"ERR_CODE", 3}, {"ERR_TYPE", 4}, {"KEY_DATA", QByteArray(10, '\1')}},
                          QVariant::fromValue(answers.Record()));
    answer = answers.calls[2].first.toMap();
    EXPECT_FALSE(answer.contains(kKeyData));
    EXPECT_EQ(answer.value(kErrCode).toInt(), 3);

    // No bytes: the dictionary as it came.
    bridge.OnCombHQRecive({{"ERR_CODE", 0}}, QVariant::fromValue(answers.Record()));
    EXPECT_EQ(answers.calls[3].first.toMap(), (QVariantMap{{"ERR_CODE", 0}}));
}

}  // namespace
}  // namespace bridgetest
