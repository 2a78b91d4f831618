// Shape match, tips, seats, market changes, block files, condition search,
// date calculation, hot list and security list: golden bodies, the local
// market's answers decoded against its simulation, the layouts' edge cases
// and the calls through the bridge.
#include <gtest/gtest.h>

#include "SessionManager/bridge/AnswerDictionary.h"
#include "SessionManager/bridge/quote/BlockLists.h"
#include "SessionManager/bridge/quote/ByteIO.h"
#include "SessionManager/bridge/quote/MarketSignals.h"
#include "SessionManager/bridge/quote/QuotePattern.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "bridge_fixture.h"
#include "market/Calendar.h"
#include "market/QuoteAnswers.h"
#include "market_rig.h"
#include "pairs_support.h"

namespace bridgetest {
namespace {

void PairsListsExpectBodies(const std::vector<BodyCase>& cases, QByteArray (*pfnBuild)(const QVariantMap&)) {
    for (const BodyCase& c : cases) EXPECT_EQ(pfnBuild(c.request).toHex(), c.expected.Hex()) << c.pszName;
}

Bytes ShapeHead(int nPoints) {
    Bytes b(115 + 4 * nPoints);
    b.U16(0, 4690).Text(2, "ShapeMatch.dll").U32(53, static_cast<quint32>(58 + 4 * nPoints)).U16(57, 1000);
    return b;
}

TEST(BridgePairMisc, BodiesFollowTheDictionary) {
    const QVariantList three{1.5, "2.5", 3};
    PairsListsExpectBodies(
        {
            {"three points and no keys: the defaults",
             {{"DATAS", three}},
             ShapeHead(3).F32(59, 90).U16(63, 4).F32(101, 100).U16(113, 10).F32(115, 1.5f).F32(119, 2.5f).F32(123, 3)},
            {"MATCH 0 and the other zeros: the defaults",
             {{"MATCH", 0}, {"DATATPYE", "0"}, {"WEIGHTPRICE", 0.0}, {"DATANUM", 0}},
             ShapeHead(0).F32(59, 90).U16(63, 4).F32(101, 100).U16(113, 10)},
            {"every key, the code cut at 30",
             {{"MATCH", 80},
              {"DATATPYE", 2},
              {"DATADOMAIN", 6},
              {"RESERVEDNUM", 3},
              {"SETCODE", 1},
              {"CODE", QString(40, QLatin1Char('8'))},
              {"WEIGHTPRICE", 50},
              {"WEIGHTVOLUME", 30},
              {"WEIGHTZDF", 20},
              {"DATANUM", 70000},
              {"DATAS", QVariantList{4}}},
             ShapeHead(1)
                 .F32(59, 80)
                 .U16(63, 2)
                 .U16(65, 6)
                 .U16(67, 3)
                 .U16(69, 1)
                 .Text(71, QByteArray(30, '8'))
                 .F32(101, 50)
                 .F32(105, 30)
                 .F32(109, 20)
                 .U16(113, 70000 & 0xFFFF)
                 .F32(115, 4)},
        },
        &BuildKeyLineBody);
    EXPECT_EQ(BuildKeyLineBody({{"DATAS", three}}).size(), 127);
    PairsListsExpectBodies({{"a tip",
                             {{"ZQSETCODE", 1}, {"ZQCODE", "600000"}, {"TYPE", 2}},
                             Bytes(44).U16(0, 4668).U16(2, 1).Text(4, "600000").U8(26, 2)},
                            {"a 30-byte code is cut",
                             {{"ZQCODE", QString(30, QLatin1Char('6'))}},
                             Bytes(44).U16(0, 4668).Text(4, QByteArray(22, '6'))}},
                           &BuildTipBody);
    PairsListsExpectBodies(
        {{"seats", {{"ZQSETCODE", 0}, {"ZQCODE", "000001"}}, Bytes(40).U16(0, 4640).Text(4, "000001")}},
        &BuildSeatBody);
    const Bytes kChange = Bytes(50).U16(0, 4677).U32(2, 1).U32(6, 93000).U32(10, 20).U32(14, 20240517);
    const QVariantMap change{{"LASTHMS", 93000}, {"WANTPOS", 20}, {"DATE", 20240517}};
    QVariantMap change0 = change, change4678 = change;
    change0.insert("REQ", 0);
    change4678.insert("REQ", "4678");
    PairsListsExpectBodies(
        {{"REQ absent", change, kChange},
         {"REQ 0", change0, kChange},
         {"REQ 4678", change4678, Bytes(50).U16(0, 4678).U32(2, 1).U32(6, 93000).U32(10, 20).U32(14, 20240517)}},
        &BuildMarketChangeBody);
    EXPECT_EQ(MarketChangeFunc(change), 4677);
    EXPECT_EQ(MarketChangeFunc(change0), 4677);
    EXPECT_EQ(MarketChangeFunc(change4678), 4678);
}

QVariantList Items(int n) {
    QVariantList items;
    for (int i = 0; i < n; ++i) {
        items.append(
            QVariantMap{{"type", i}, {"relation", 1}, {"value1", 2.7}, {"value2", "9"}, {"intvalue", 100 + i}});
    }
    return items;
}

TEST(BridgePairBlocks, BodiesFollowTheDictionary) {
    PairsListsExpectBodies(
        {{"a block file",
          {{"ZQSETCODE", 1}, {"ZQCODE", "880301"}, {"BLOCKTYPE", 2}, {"BLOCKSTYLE", 1}, {"BLOCKID", "880301"}},
          Bytes(49).U16(0, 4632).U16(2, 1).Text(4, "880301").U8(26, 2).U8(27, 1).Text(28, "880301")},
         {"a 30-byte code and id are cut at 22 and 20",
          {{"ZQCODE", QString(30, QLatin1Char('8'))}, {"BLOCKID", QString(30, QLatin1Char('9'))}},
          Bytes(49).U16(0, 4632).Text(4, QByteArray(22, '8')).Text(28, QByteArray(20, '9'))}},
        &BuildXmlBlockBody);

    Bytes with3 = Bytes(354).U16(0, 4667).U16(2, 1).Text(4, "600000").F32(26, 10.5f).U16(30, 500).U16(32, 3);
    for (int i = 0; i < 3; ++i) {
        with3.U16(34 + 16 * i, static_cast<unsigned>(i))
            .U16(36 + 16 * i, 1)
            .F32(38 + 16 * i, 2.0f)
            .F32(42 + 16 * i, 9.0f)
            .U32(46 + 16 * i, static_cast<quint32>(100 + i));
    }
    Bytes with20 = Bytes(354).U16(0, 4667).U16(30, 30).U16(32, 20);
    for (int i = 0; i < 20; ++i) {
        with20.U16(34 + 16 * i, static_cast<unsigned>(i))
            .U16(36 + 16 * i, 1)
            .F32(38 + 16 * i, 2.0f)
            .F32(42 + 16 * i, 9.0f)
            .U32(46 + 16 * i, static_cast<quint32>(100 + i));
    }
    PairsListsExpectBodies({{"3 conditions, wantnum absent, value1 2.7 sent as 2",
                             {{"setcode", 1}, {"code", "600000"}, {"now", 10.5}, {"items", Items(3)}},
                             with3},
                            {"25 conditions with wantnum 30", {{"wantnum", 30}, {"items", Items(25)}}, with20}},
                           &BuildQQSearchBody);

    QVariantList days100, days3{1, "-5", 20};
    for (int i = 0; i < 100; ++i) days100.append(i + 1);
    Bytes d80 = Bytes(174).U16(0, 4666).U32(2, 20240517).U16(12, 80);
    for (int i = 0; i < 80; ++i) d80.U16(14 + 2 * i, static_cast<unsigned>(i + 1));
    PairsListsExpectBodies(
        {{"100 day counts: the first 80", {{"basedate", 20240517}, {"day", days100}}, d80},
         {"none",
          {{"basedate", 20240517}, {"forward_rule", 1}, {"during_rule", 2}, {"end_rule", 3}},
          Bytes(174).U16(0, 4666).U32(2, 20240517).U16(6, 1).U16(8, 2).U16(10, 3)},
         {"three",
          {{"basedate", 20240517}, {"day", days3}},
          Bytes(174).U16(0, 4666).U32(2, 20240517).U16(12, 3).U16(14, 1).U16(16, 0xFFFB).U16(18, 20)}},
        &BuildCalcDateBody);
    PairsListsExpectBodies(
        {{"hot list", {{"TYPE", 1}, {"WANTNUM", "20"}}, Bytes(16).U16(0, 4664).U16(2, 1).U16(4, 20)}}, &BuildHotBody);
    EXPECT_EQ(BuildOptionInfoBody().toHex(), Bytes(16).U16(0, 4660).Hex());
}

class BridgePairListAnswers : public ::testing::Test {
protected:
    QByteArray Served(int nFunc, const QByteArray& body) {
        const market::Reply reply = rig->Answers().Redirect(nFunc, body.toStdString());
        EXPECT_EQ(reply.m_nError, 0) << reply.m_strText;
        return FromStd(reply.m_body);
    }
    QVariantMap Sec() const {
        const market::Security& s = rig.ShanghaiStock();
        return {{"ZQSETCODE", s.m_nSetcode}, {"ZQCODE", QString::fromStdString(s.m_strCode)}};
    }
    MarketRig rig;
};

TEST_F(BridgePairListAnswers, ShapeMatchTipsAndSeats) {
    QVariantList points;
    for (int i = 0; i < 10; ++i) points.append(10 + (i % 3));
    const QByteArray shape = Served(4690, BuildKeyLineBody({{"DATAS", points}, {"MATCH", 1}}));
    const QVariantList matches = ListOf(ParseKeyLine(shape));
    ASSERT_EQ(matches.size(), LEReader(shape).I16(6));
    ASSERT_FALSE(matches.isEmpty());
    for (const QVariant& v : matches) {
        const QVariantMap m = v.toMap();
        EXPECT_NE(rig->Universe().Find(m["SETCODE"].toInt(), m["CODE"].toString().toStdString()), nullptr);
        EXPECT_GE(m["MATCH"].toFloat(), 1.0f);
    }
    // A head of 0: no records even when they follow.
    QByteArray zero = shape;
    zero[0] = zero[1] = zero[2] = zero[3] = 0;
    EXPECT_TRUE(ListOf(ParseKeyLine(zero)).isEmpty());

    QVariantMap tipRequest = Sec();
    tipRequest.insert("TYPE", 3);
    const QVariantMap tip = MapOf(ParseTips(Served(4668, BuildTipBody(tipRequest))));
    EXPECT_EQ(tip["TYPE"].toInt(), 3);
    EXPECT_TRUE(tip["TXT"].toString().startsWith(QString::fromStdString(rig.ShanghaiStock().m_strName)));
    EXPECT_EQ(tip["TXTLEN"].toInt(), tip["TXT"].toString().toUtf8().size());

    const QByteArray seatBytes = Served(4640, BuildSeatBody(Sec()));
    ASSERT_EQ(seatBytes.size(), 1306);
    const QVariantMap seats = MapOf(ParseSeats(seatBytes));
    const QVariantList numbers = seats["SEATNO"].toList(), names = seats["SEATSTR"].toList();
    ASSERT_EQ(numbers.size(), 80);
    ASSERT_EQ(names.size(), 80);
    const int nFilled = seats["NUMB"].toInt() + seats["NUMS"].toInt();
    for (int i = 0; i < 80; ++i) {
        EXPECT_EQ(numbers[i].toString().isEmpty(), i >= nFilled) << i;
        EXPECT_EQ(names[i].toString().endsWith(QStringLiteral("证券")), i < nFilled) << i;
    }
}

TEST_F(BridgePairListAnswers, MarketChangesAndTheirLimitOf200) {
    const QByteArray bytes = Served(4677, BuildMarketChangeBody({}));
    const QVariantMap out = MapOf(ParseMarketChange(bytes));
    const QVariantList changeSignals = out["Data"].toList();
    ASSERT_EQ(changeSignals.size(), out["GetNum"].toInt());
    ASSERT_FALSE(changeSignals.isEmpty());
    const QVariantMap first = changeSignals[0].toMap();
    EXPECT_EQ(first["SignalType"].typeId(), QMetaType::SChar);
    EXPECT_TRUE(first["SignalDesc"].toString() == QStringLiteral("快速拉升") ||
                first["SignalDesc"].toString() == QStringLiteral("快速下跌"));
    EXPECT_NE(rig->Universe().Find(first["SetCode1"].toInt(), first["Code1"].toString().toStdString()), nullptr);

    for (const auto& [nGot, bData] :
         {std::pair{200, true}, std::pair{201, false}, std::pair{-1, false}, std::pair{0, true}}) {
        Bytes head(28 + 128 * std::max(0, std::min(nGot, 200)));
        head.U32(20, 500).U32(24, static_cast<quint32>(nGot));
        const QVariantMap m = MapOf(ParseMarketChange(head.Get()));
        EXPECT_EQ(m.contains("Data"), bData) << nGot;
        if (bData) {
            EXPECT_EQ(m["Data"].toList().size(), nGot) << nGot;
        }
        EXPECT_EQ(m["TotalNum"].toInt(), 500);
    }
}

TEST_F(BridgePairListAnswers, BlocksConditionsDatesHotListAndSecurities) {
    QVariantMap blockRequest{{"BLOCKTYPE", 1}, {"BLOCKSTYLE", 2}};
    for (const market::Security& s : rig->Universe().All()) {
        if (s.m_kind == market::Kind::kBlock) {
            blockRequest.insert("BLOCKID", QString::fromStdString(s.m_strCode));
            break;
        }
    }
    const QVariantMap block = MapOf(ParseXmlBlock(Served(4632, BuildXmlBlockBody(blockRequest))));
    EXPECT_EQ(block["blockid"], blockRequest["BLOCKID"]);
    EXPECT_EQ(block["blockstyle"].toInt(), 2);
    EXPECT_TRUE(block["buf"].toString().startsWith(QStringLiteral("<?xml")));
    EXPECT_EQ(block["buf"].toString().count(QStringLiteral("<Stock ")), block["totalrow"].toInt());
    // m = 0: no buf; m past the bytes: no buf and the mark.
    const QVariantMap empty = MapOf(ParseXmlBlock(Bytes(27).U8(0, 1).Get()));
    EXPECT_FALSE(empty.contains("buf"));
    EXPECT_EQ(empty["num"].toInt(), 0);
    const PairDecoded beyond = ParseXmlBlock(Bytes(30).U32(23, 4).Get());
    EXPECT_TRUE(beyond.bCut);
    EXPECT_FALSE(MapOf(beyond).contains("buf"));

    const QVariantList hits = ListOf(ParseQQSearch(Served(4667, BuildQQSearchBody({{"setcode", 1}, {"wantnum", 5}}))));
    ASSERT_EQ(hits.size(), 5);
    for (const QVariant& v : hits) {
        const QVariantMap hit = v.toMap();
        EXPECT_EQ(hit["market"].toInt(), 1);
        EXPECT_NE(rig->Universe().Find(1, hit["code"].toString().toStdString()), nullptr);
    }

    const QVariantList dates = ListOf(ParseCalcDate(
        Served(4666, BuildCalcDateBody({{"basedate", MarketRig::kDay}, {"day", QVariantList{1, -1, 5}}}))));
    EXPECT_EQ(dates,
              (QVariantList{market::AddTradingDays(MarketRig::kDay, 1), market::AddTradingDays(MarketRig::kDay, -1),
                            market::AddTradingDays(MarketRig::kDay, 5)}));

    const QVariantMap hot = MapOf(ParseHot(Served(4664, BuildHotBody({{"WANTNUM", 10}}))));
    EXPECT_EQ(hot["DATE"].toInt(), MarketRig::kDay);
    const QVariantList entries = hot["DATA"].toList();
    ASSERT_EQ(entries.size(), 10);
    const QVariantMap top = entries[0].toMap();
    const market::Security* p = rig->Universe().Find(top["SETCODE"].toInt(), top["CODE"].toString().toStdString());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(top["NAME"].toString().toStdString(), p->m_strName);
    EXPECT_EQ(top["RATE"].toInt(), 100);

    const QByteArray list = Served(4660, BuildOptionInfoBody());
    const QVariantList securities = ListOf(ParseOptionInfo(list));
    ASSERT_EQ(securities.size(), 20);
    for (const QVariant& v : securities) {
        EXPECT_NE(rig->Universe().Find(v.toMap()["ZQSETCODE"].toInt(), v.toMap()["ZQCODE"].toString().toStdString()),
                  nullptr);
    }
}

TEST(BridgePairBlocks, TheSecurityListPairsMarketsAndCodes) {
    auto answer = [](const QByteArray& text) {
        return Bytes(4).U16(2, static_cast<unsigned>(text.size())).Get() + text;
    };
    EXPECT_EQ(ListOf(ParseOptionInfo(answer("1,600000,0,,1"))),
              (QVariantList{QVariantMap{{"ZQCODE", "600000"}, {"ZQSETCODE", 1}}}));
    // An empty market number reads as 0; a pair takes as little as ",x".
    EXPECT_EQ(ListOf(ParseOptionInfo(answer(",R,,v"))), (QVariantList{QVariantMap{{"ZQCODE", "R"}, {"ZQSETCODE", 0}},
                                                                      QVariantMap{{"ZQCODE", "v"}, {"ZQSETCODE", 0}}}));
    // A text over 1,023 bytes is read whole.
    QByteArray longText;
    for (int i = 0; i < 200; ++i) longText += "1," + QByteArray::number(600000 + i) + ",";
    ASSERT_GT(longText.size(), 1023);
    EXPECT_EQ(ListOf(ParseOptionInfo(answer(longText))).size(), 200);
    // Shorter than 4 + t: nothing, marked.
    const PairDecoded cut = ParseOptionInfo(answer("1,600000").left(8));
    EXPECT_TRUE(cut.bCut);
    EXPECT_TRUE(ListOf(cut).isEmpty());
}

class BridgePairListCalls : public PairCallsFixture {};

TEST_F(BridgePairListCalls, EveryPairSendsItsFunctionAndAnswersItsEmptyFormWithoutBytes) {
    struct Row {
        const char* pszName;
        std::function<qint64(SessionMgrBridge&, const SessionCallParam&)> call;
        const char* pszReqNo;
        QByteArray body;
        QVariant emptyForm;
    };
    const QVariantMap sec{{"ZQSETCODE", 1}, {"ZQCODE", "600000"}};
    const std::vector<Row> rows = {
        {"shape", [&](auto& b, auto& r) { return b.GetKeyLine({}, 0, 0, 0, r); }, "4690", BuildKeyLineBody({}),
         QVariantList()},
        {"tip", [&](auto& b, auto& r) { return b.GetTipInfo(sec, 0, 0, 0, r); }, "4668", BuildTipBody(sec),
         QVariantMap()},
        {"seats", [&](auto& b, auto& r) { return b.GetSeatInfo(sec, 0, 0, 0, r); }, "4640", BuildSeatBody(sec),
         QVariantMap()},
        {"changes", [&](auto& b, auto& r) { return b.GetMarketChange({}, 0, 0, 0, r); }, "4677",
         BuildMarketChangeBody({}), QVariantMap()},
        {"changes 4678",
         [&](auto& b, auto& r) {
             return b.GetMarketChange({{"REQ", 4678}}, 0, 0, 0, r);
         },
         "4678", BuildMarketChangeBody({{"REQ", 4678}}), QVariantMap()},
        {"block", [&](auto& b, auto& r) { return b.GetXmlBlockInfo(sec, 0, 0, 0, r); }, "4632", BuildXmlBlockBody(sec),
         QVariantMap()},
        {"conditions", [&](auto& b, auto& r) { return b.GetQQSearchInfo({}, 0, 0, 0, r); }, "4667",
         BuildQQSearchBody({}), QVariantList()},
        {"dates", [&](auto& b, auto& r) { return b.GetCalcDate({}, 0, 0, 0, r); }, "4666", BuildCalcDateBody({}),
         QVariantList()},
        {"hot list", [&](auto& b, auto& r) { return b.GetHotInfo({}, 0, 0, 0, r); }, "4664", BuildHotBody({}),
         EmptyHot()},
        {"security list", [&](auto& b, auto& r) { return b.GetOptionInfo(sec, 0, 0, 0, r); }, "4660",
         BuildOptionInfoBody(), QVariantList()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pszName);
        answers.calls.clear();
        ASSERT_EQ(row.call(bridge, answers.Record(QString::fromLatin1(row.pszName))), 1);
        RecordingJob* pJob = quotes->executed.back();
        EXPECT_EQ(pJob->Value("ReqNo"), row.pszReqNo);
        EXPECT_EQ(QByteArray::fromStdString(pJob->Value("Body")), row.body.toHex());
        AnswerLast(QByteArray());
        ASSERT_EQ(answers.calls.size(), 1u);
        EXPECT_EQ(answers.calls[0].second.toString(), row.pszName);
        EXPECT_EQ(answers.calls[0].first.toMap().value(kKeyData), row.emptyForm);
    }
    // A tip answer reaches the caller's object with the tip.
    answers.calls.clear();
    ASSERT_EQ(bridge.GetTipInfo(sec, 0, 0, 0, answers.Record()), 1);
    AnswerLast(Bytes(27).U16(0, 1).Text(2, "600000").U16(25, 2).Get() + "ok");
    ASSERT_EQ(answers.calls.size(), 1u);
    EXPECT_EQ(answers.calls[0].first.toMap().value(kKeyData).toMap().value("TXT").toString(), "ok");
}

}  // namespace
}  // namespace bridgetest
