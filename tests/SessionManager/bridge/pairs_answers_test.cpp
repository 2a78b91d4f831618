// Answers of the quote pairs made by the local market's encoders from its
// simulated market, decoded and compared with the simulation, plus the
// layouts' own cases (block offsets, shared bytes, market flags, empty
// lists).
#include <cstring>

#include <gtest/gtest.h>

#include "SessionManager/bridge/quote/ByteIO.h"
#include "SessionManager/bridge/quote/CombinedQuote.h"
#include "SessionManager/bridge/quote/HQInfo.h"
#include "SessionManager/bridge/quote/Search.h"
#include "SessionManager/bridge/quote/Series.h"
#include "SessionManager/bridge/quote/Ticks.h"
#include "market/Columns.h"
#include "market/QuoteAnswers.h"
#include "market_rig.h"
#include "pairs_support.h"

namespace bridgetest {
namespace {

class BridgePairAnswers : public ::testing::Test {
protected:
    QVariantMap SecurityOf(const market::Security& s) const {
        return {{"ZQSETCODE", s.m_nSetcode}, {"ZQCODE", QString::fromStdString(s.m_strCode)}};
    }
    QByteArray Served(int nFunc, const QByteArray& body) {
        const market::Reply reply = rig->Answers().Redirect(nFunc, body.toStdString());
        EXPECT_EQ(reply.m_nError, 0) << reply.m_strText;
        return FromStd(reply.m_body);
    }
    market::Quote QuoteNow(const market::Security& s, int nLevels) {
        return rig->Data().QuoteAt(s, rig->Answers().Now(), nLevels);
    }
    const market::Security& Stock() const { return rig.ShanghaiStock(); }
    const market::Security* FirstOf(int nSetcode, market::Kind kind) {
        for (const market::Security& s : rig->Universe().All()) {
            if (s.m_nSetcode == nSetcode && s.m_kind == kind) return &s;
        }
        return nullptr;
    }

    MarketRig rig;
};

// ---- Single-security quote ------------------------------------------------------------

void ExpectLevelsOf(const QVariantList& levels, const market::Quote& q) {
    ASSERT_EQ(levels.size(), static_cast<qsizetype>(q.m_levels.size()));
    for (qsizetype i = 0; i < levels.size(); ++i) {
        const QVariantMap level = levels[i].toMap();
        const market::BookLevel& l = q.m_levels[static_cast<std::size_t>(i)];
        EXPECT_FLOAT_EQ(level["BuyP"].toFloat(), l.m_fBuyPrice) << i;
        EXPECT_EQ(level["BuyV"].toInt(), l.m_nBuyVolume) << i;
        EXPECT_EQ(level["BuySeatNum"].toInt(), l.m_nBuySeats) << i;
        EXPECT_FLOAT_EQ(level["SellP"].toFloat(), l.m_fSellPrice) << i;
        EXPECT_EQ(level["SellV"].toInt(), l.m_nSellVolume) << i;
        EXPECT_EQ(level["SellSeatNum"].toInt(), l.m_nSellSeats) << i;
    }
}

TEST_F(BridgePairAnswers, BridgePairHQInfoQuoteBlockAndFiveLevels) {
    QVariantMap request = SecurityOf(Stock());
    request.insert({{"HasHQinfo", 1}, {"Bspnum", 5}});
    const QByteArray bytes = Served(4650, BuildHQInfoBody(request));
    ASSERT_EQ(bytes.size(), 216 + 5 * 20) << "levels from 216";
    const PairDecoded decoded = ParseHQInfo(bytes);
    EXPECT_FALSE(decoded.bCut);
    const QVariantMap out = MapOf(decoded);
    const market::Quote q = QuoteNow(Stock(), 5);
    EXPECT_EQ(out["Setcode"].typeId(), QMetaType::Short);
    EXPECT_EQ(out["Setcode"].toInt(), 1);
    EXPECT_EQ(out["Code"].toString().toStdString(), Stock().m_strCode);
    EXPECT_EQ(out["Name"].toString().toStdString(), Stock().m_strName);
    EXPECT_EQ(out["XSFlag"].typeId(), QMetaType::SChar);
    const QVariantMap hq = out["HQInfo"].toMap();
    EXPECT_FLOAT_EQ(hq["Close"].toFloat(), q.m_fPrevClose);
    EXPECT_FLOAT_EQ(hq["Now"].toFloat(), q.m_fLast);
    EXPECT_FLOAT_EQ(hq["Max"].toFloat(), q.m_fHigh);
    EXPECT_EQ(hq["HQDate"].toInt(), q.m_nDate);
    EXPECT_EQ(hq["Volume"].typeId(), QMetaType::Int);
    for (const char* psz : {"ExtInfo", "StatInfo", "CwInfo"}) EXPECT_FALSE(out.contains(psz)) << psz;
    ExpectLevelsOf(out["BspInfo"].toList(), q);
}

TEST_F(BridgePairAnswers, BridgePairHQInfoAllBlocksPutTheLevelsAt776AndTheFifthFlag240Later) {
    QVariantMap request = SecurityOf(Stock());
    request.insert({{"HasHQinfo", 1}, {"HasExtinfo", 1}, {"HasStatinfo", 1}, {"HasCwinfo", 1}, {"Bspnum", 5}});
    const QByteArray all = Served(4650, BuildHQInfoBody(request));
    ASSERT_EQ(all.size(), 776 + 5 * 20);
    const QVariantMap out = MapOf(ParseHQInfo(all));
    const market::Quote q = QuoteNow(Stock(), 5);
    EXPECT_FLOAT_EQ(out["ExtInfo"].toMap()["ZTPrice"].toFloat(), q.m_fUpLimit);
    EXPECT_FLOAT_EQ(out["ExtInfo"].toMap()["DTPrice"].toFloat(), q.m_fDownLimit);
    const QVariantList amo = out["StatInfo"].toMap()["Amo"].toList();
    ASSERT_EQ(amo.size(), 4);
    for (const QVariant& row : amo) EXPECT_EQ(row.toList().size(), 4);
    EXPECT_EQ(amo[2].toList()[3].toInt(), LEReader(all).I16(96 + 120 + 80 + 4 + 16 + 6));
    const QVariantMap cw = out["CwInfo"].toMap();
    EXPECT_EQ(cw.size(), 6 + 25);
    EXPECT_FLOAT_EQ(cw["MGJZC2"].toFloat(), LEReader(all).F32(96 + 120 + 80 + 240 + 22 + 96));
    ExpectLevelsOf(out["BspInfo"].toList(), q);

    // The fifth flag (asked at byte 30): a 240-byte block before the levels.
    QByteArray body = BuildHQInfoBody(request);
    body[30] = 1;
    const QByteArray fifth = Served(4650, body);
    ASSERT_EQ(fifth.size(), 776 + 240 + 5 * 20);
    ExpectLevelsOf(MapOf(ParseHQInfo(fifth))["BspInfo"].toList(), q);
}

TEST_F(BridgePairAnswers, BridgePairHQInfoSharedBytesAndNoFlags) {
    QVariantMap request = SecurityOf(Stock());
    request.insert({{"HasHQinfo", 1}});
    const QByteArray bytes = Served(4650, BuildHQInfoBody(request));
    const QVariantMap hq = MapOf(ParseHQInfo(bytes))["HQInfo"].toMap();
    const qint32 nTotal = LEReader(bytes).I32(96 + 106);
    float fSame = 0;
    std::memcpy(&fSame, &nTotal, 4);
    EXPECT_EQ(hq["TotalBuyv"].typeId(), QMetaType::Int);
    EXPECT_EQ(hq["TotalBuyv"].toInt(), nTotal);
    EXPECT_EQ(hq["Cas_UpperPx"].typeId(), QMetaType::Float);
    EXPECT_EQ(std::memcmp(&fSame, hq["Cas_UpperPx"].constData(), 4), 0);
    EXPECT_EQ(hq["BuyAvp"], hq["Cas_HintPx"]);
    EXPECT_EQ(hq["SellAvp"], hq["Cas_LowerPx"]);

    // The head alone with no flag and no level.
    QByteArray head = bytes.left(96);
    head[0] = 0;
    head[5] = 0;
    const PairDecoded decoded = ParseHQInfo(head);
    EXPECT_FALSE(decoded.bCut);
    EXPECT_EQ(MapOf(decoded).keys(), (QStringList{"Code", "Name", "Setcode", "XSFlag"}));
    // A negative level count gives no levels.
    head[5] = static_cast<char>(-3);
    EXPECT_FALSE(MapOf(ParseHQInfo(head)).contains("BspInfo"));
}

// ---- Series -------------------------------------------------------------------------

TEST_F(BridgePairAnswers, BridgePairSeriesDailyBarsEqualTheSimulation) {
    QVariantMap request = SecurityOf(Stock());
    request.insert({{"LINETYPE", market::kDay}, {"MULNUM", 1}, {"WANTNUM", 240}, {"TQFLAG", 1}});
    const QByteArray bytes = Served(4654, BuildFXTBody(request));
    const PairDecoded decoded = ParseFXT(bytes);
    EXPECT_FALSE(decoded.bCut);
    const QVariantMap out = MapOf(decoded);
    int nTotal = 0;
    const std::vector<market::KBar> bars =
        rig->Data().KLines(Stock(), rig->Answers().Now(), market::kDay, 1, market::kAdjustForward, 0, 240, &nTotal);
    ASSERT_EQ(bars.size(), 240u);
    EXPECT_EQ(out["num"].typeId(), QMetaType::Short);
    EXPECT_EQ(out["num"].toInt(), 240);
    EXPECT_EQ(out["linetype"].toInt(), market::kDay);
    EXPECT_EQ(out["code"].toString().toStdString(), Stock().m_strCode);
    const QVariantList list = out["list"].toList();
    ASSERT_EQ(list.size(), 240);
    for (std::size_t i : {std::size_t{0}, std::size_t{239}}) {
        const QVariantMap bar = list[static_cast<qsizetype>(i)].toMap();
        EXPECT_EQ(bar["ymd"].toInt(), bars[i].m_nDate);
        EXPECT_FLOAT_EQ(bar["open"].toFloat(), bars[i].m_fOpen);
        EXPECT_FLOAT_EQ(bar["high"].toFloat(), bars[i].m_fHigh);
        EXPECT_FLOAT_EQ(bar["low"].toFloat(), bars[i].m_fLow);
        EXPECT_FLOAT_EQ(bar["close"].toFloat(), bars[i].m_fClose);
        EXPECT_EQ(bar["volume"].typeId(), QMetaType::Int);
        EXPECT_EQ(bar["volume"].toInt(), static_cast<int>(bars[i].m_dVolume * Stock().BarVolumeUnit()))
            << "bars carry trading units times the bar unit";
    }
}

TEST_F(BridgePairAnswers, BridgePairSeriesMinutesEqualTheSimulationAndAnEmptyDayHasAnEmptyList) {
    const QByteArray bytes = Served(4653, BuildZSTBody(SecurityOf(Stock())));
    const QVariantMap out = MapOf(ParseZST(bytes));
    const std::vector<market::MinuteBar> minutes =
        rig->Data().MinutesOf(Stock(), MarketRig::kDay, rig->Answers().Now());
    ASSERT_FALSE(minutes.empty());
    EXPECT_EQ(out["ldate"].toInt(), MarketRig::kDay);
    EXPECT_FLOAT_EQ(out["fClose"].toFloat(), QuoteNow(Stock(), 0).m_fPrevClose);
    const QVariantList list = out["list"].toList();
    ASSERT_EQ(list.size(), static_cast<qsizetype>(minutes.size()));
    EXPECT_EQ(out["num"].toInt(), list.size());
    const QVariantMap last = list.back().toMap();
    EXPECT_EQ(last["M"].typeId(), QMetaType::Short);
    EXPECT_EQ(last["M"].toInt(), minutes.back().m_nMinute + 1) << "Shanghai labels a minute by its end";
    EXPECT_FLOAT_EQ(last["N"].toFloat(), minutes.back().m_fClose);
    EXPECT_EQ(last["NV"].toInt(), static_cast<int>(minutes.back().m_dVolume));

    // n = 0: the five head keys and an empty list.
    QByteArray head = bytes.left(35);
    head[33] = head[34] = 0;
    const QVariantMap empty = MapOf(ParseZST(head));
    EXPECT_EQ(empty.keys(), (QStringList{"code", "fClose", "ldate", "list", "num", "setcode"}));
    EXPECT_TRUE(empty["list"].toList().isEmpty());
}

// ---- Ticks, new issues, counts ----------------------------------------------------------

TEST_F(BridgePairAnswers, BridgePairTicksEqualThePathWithTheFlagsOfTheirMarket) {
    const market::Security* pHK = FirstOf(market::kHK, market::Kind::kStock);
    ASSERT_NE(pHK, nullptr);
    for (const market::Security* p : {&Stock(), pHK}) {
        QVariantMap request = SecurityOf(*p);
        request.insert({{"WantNum", 30}});
        const PairDecoded decoded = ParseTicks(Served(4655, BuildTickBody(request)));
        EXPECT_FALSE(decoded.bCut);
        const QVariantMap out = MapOf(decoded);
        int nDate = 0, nSeconds = 0;
        rig->Data().SessionMoment(*p, rig->Answers().Now(), &nDate, &nSeconds);
        const auto path = rig->Data().Path(*p, nDate, true);
        ASSERT_TRUE(path);
        const int nTotal = path->TicksAt(nSeconds);
        EXPECT_EQ(out["totalnum"].toInt(), nTotal);
        const QVariantList ticks = out["array"].toList();
        ASSERT_EQ(ticks.size(), std::min(30, nTotal));
        for (qsizetype i = 0; i < ticks.size(); ++i) {
            const market::Tick& t = path->Ticks()[static_cast<std::size_t>(nTotal - ticks.size() + i)];
            const QVariantMap tick = ticks[i].toMap();
            EXPECT_FLOAT_EQ(tick["now"].toFloat(), t.m_fPrice);
            EXPECT_EQ(tick["nowVol"].toInt(), t.m_nVolume);
            EXPECT_EQ(tick.size(), 7);
            if (p == pHK) {
                EXPECT_EQ(tick["hkInOutFlag"].toInt(), t.m_nFlag);
                EXPECT_EQ(tick["inOutFlag"].toInt(), 0);
            } else {
                // A trade at neither quote is 5 on Shanghai and Shenzhen.
                EXPECT_EQ(tick["inOutFlag"].toInt(), t.m_nFlag == 2 ? 5 : t.m_nFlag);
                EXPECT_EQ(tick["hkInOutFlag"].toInt(), 0);
                EXPECT_EQ(tick["hkttFlag"].toInt(), 0);
            }
        }
    }
}

TEST_F(BridgePairAnswers, BridgePairTicksTheSameBytesOnMarkets31And0) {
    Bytes answer(39 + 18);
    answer.U16(0, 31).U16(29, 1).U16(39 + 16, 0xFE03);
    const QVariantMap hk = MapOf(ParseTicks(answer.Get())).value("array").toList().value(0).toMap();
    EXPECT_EQ(hk["hkttFlag"].toInt(), 3);
    EXPECT_EQ(hk["hkInOutFlag"].toInt(), -2);
    EXPECT_EQ(hk["inOutFlag"].toInt(), 0);
    answer.U16(0, 0);
    const QVariantMap a = MapOf(ParseTicks(answer.Get())).value("array").toList().value(0).toMap();
    EXPECT_EQ(a["inOutFlag"].toInt(), static_cast<qint16>(0xFE03));
    EXPECT_EQ(a["hkttFlag"].toInt(), 0);
    EXPECT_EQ(a["hkInOutFlag"].toInt(), 0);
}

TEST_F(BridgePairAnswers, BridgePairTicksNewIssuesKeepTheirRecordLayout) {
    const QByteArray bytes = Served(4659, BuildXGSG2Body());
    const QVariantMap out = MapOf(ParseXGSG2(bytes));
    EXPECT_EQ(out["lCurDate"].toInt(), MarketRig::kDay);
    const QVariantList issues = out["XGSG_Cfg"].toList();
    ASSERT_EQ(issues.size(), LEReader(bytes).I16(0));
    ASSERT_FALSE(issues.isEmpty());
    for (const QVariant& v : issues) {
        const QVariantMap issue = v.toMap();
        // The market repeats price, limit and P/E in the "maybe" fields.
        EXPECT_EQ(issue["SGPrice"], issue["SGPrice_Maybe"]);
        EXPECT_EQ(issue["MaxSG"], issue["MaxSG_Maybe"]);
        EXPECT_EQ(issue["PE_Issue"], issue["PE_Issue_Maybe"]);
        EXPECT_FALSE(issue["code"].toString().isEmpty());
        EXPECT_FALSE(issue["name"].toString().isEmpty());
        EXPECT_GT(issue["SGPrice"].toFloat(), 0.0f);
    }
    // n = 0: only the day.
    QByteArray head = bytes.left(10);
    head[0] = head[1] = 0;
    EXPECT_EQ(MapOf(ParseXGSG2(head)).keys(), QStringList{"lCurDate"});
}

TEST_F(BridgePairAnswers, BridgePairTicksCountsUnpackTheVolInStockValue) {
    for (const int nGG : {0, 1}) {
        const QByteArray bytes = Served(4651, BuildXGNumBody({{"GetGG", nGG}}));
        const CombHQAnswer rows = ParseCombHQ(bytes);
        ASSERT_EQ(rows.rows.size(), 2) << nGG;
        const int v = rows.rows[1].toList()[3].toInt();
        const QVariantMap counts = MapOf(ParseXGNum(bytes));
        EXPECT_EQ(counts, (QVariantMap{{"SGSL", v / 1000000}, {"XGSL", v % 1000000 / 1000}, {"ZQSL", v % 1000}}));
    }
    // 3 subscriptions, 12 listings and 5 bonds.
    const market::IssueCounts counts{3, 12, 5};
    const std::string row = market::CombinedRow(QuoteNow(Stock(), 0), 1u << 22, 0, &counts);
    const QByteArray bytes = FromStd(market::CombinedAnswer(1u << 22, 0, 1, row, 1));
    ASSERT_EQ(LEReader(bytes).I32(26 + 68), 3012005);
    EXPECT_EQ(MapOf(ParseXGNum(bytes)), (QVariantMap{{"SGSL", 3}, {"XGSL", 12}, {"ZQSL", 5}}));
    // No row carries the column: an empty dictionary.
    EXPECT_TRUE(MapOf(ParseXGNum(FromStd(market::CombinedAnswer(
                          1u << 4, 0, 1, market::CombinedRow(QuoteNow(Stock(), 0), 1u << 4, 0, nullptr), 1))))
                    .isEmpty());
}

// ---- Search and price levels ---------------------------------------------------------------

TEST_F(BridgePairAnswers, BridgePairSearchMatchesAreSecuritiesOfTheUniverse) {
    const market::Reply reply =
        rig->Answers().Search(BuildSymbolBody({{"Code", "600"}, {"WantCount", 12}, {"FindSHSZ", 1}}).toStdString());
    ASSERT_EQ(reply.m_nError, 0);
    const PairDecoded decoded = ParseSymbols(FromStd(reply.m_body));
    EXPECT_FALSE(decoded.bCut);
    const QVariantList matches = ListOf(decoded);
    ASSERT_FALSE(matches.isEmpty());
    EXPECT_EQ(matches.size(), static_cast<quint8>(reply.m_body[0]));
    for (const QVariant& v : matches) {
        const QVariantMap m = v.toMap();
        const market::Security* p = rig->Universe().Find(m["ZQSETCODE"].toInt(), m["ZQCODE"].toString().toStdString());
        ASSERT_NE(p, nullptr) << m["ZQCODE"].toString().toStdString();
        EXPECT_EQ(m["ZQNAME"].toString().toStdString(), p->m_strName);
        EXPECT_EQ(m["TARGET"].toInt(), p->m_nSetcode <= 1 ? 0 : 1);
    }
}

TEST_F(BridgePairAnswers, BridgePairSearchTargetsByMarketAndAnEmptyListDecodesNothing) {
    // Two matches: market 1 and market 31; the third text and 4 bytes
    // follow each.
    QByteArray list;
    for (const auto& [nSetcode, code] : {std::pair{1, QByteArray("600000")}, std::pair{31, QByteArray("00700")}}) {
        list += char(nSetcode) + code + '\0' + QByteArray("N") + '\0' + QByteArray("x") + '\0' + QByteArray(4, '\7');
    }
    const QByteArray answer = Bytes(4).U8(0, 2).U16(2, static_cast<unsigned>(list.size())).Get() + list;
    const QVariantList matches = ListOf(ParseSymbols(answer));
    ASSERT_EQ(matches.size(), 2);
    EXPECT_EQ(matches[0].toMap()["TARGET"].toInt(), 0);
    EXPECT_EQ(matches[1].toMap()["TARGET"].toInt(), 1);
    EXPECT_EQ(matches[1].toMap()["ZQCODE"].toString(), "00700");

    const PairDecoded none = ParseSymbols(Bytes(4).U8(0, 2).Get());
    EXPECT_EQ(none.value.typeId(), QMetaType::QVariantList);
    EXPECT_TRUE(ListOf(none).isEmpty());
    // L beyond the answer decodes nothing.
    EXPECT_TRUE(ListOf(ParseSymbols(Bytes(4).U8(0, 2).U16(2, 900).Get() + list)).isEmpty());
}

TEST_F(BridgePairAnswers, BridgePairSearchPriceLevelsAndQueueEqualTheBook) {
    QVariantMap request = SecurityOf(Stock());
    request.insert({{"NUM", 10}});
    const QVariantMap out = MapOf(ParseTMGPX(Served(4672, BuildTMGPXBody(request))));
    const market::Quote q = QuoteNow(Stock(), 10);
    const QVariantList buy = out["Buy"].toList();
    ASSERT_FALSE(buy.isEmpty());
    EXPECT_FLOAT_EQ(buy[0].toMap()["Price"].toFloat(), q.m_levels[0].m_fBuyPrice);
    EXPECT_EQ(buy[0].toMap()["Volume"].toInt(), q.m_levels[0].m_nBuyVolume);
    EXPECT_FLOAT_EQ(out["Sell"].toList().value(0).toMap()["Price"].toFloat(), q.m_levels[0].m_fSellPrice);
    EXPECT_EQ(out["Code"].toString().toStdString(), Stock().m_strCode);

    request.insert({{"ISBUY", 1}, {"PRICE", q.m_levels[0].m_fBuyPrice}});
    const QVariantMap queue = MapOf(ParseTMGTK(Served(4673, BuildTMGTKBody(request))));
    int nSum = 0;
    for (const QVariant& v : queue["SIM_TMGTK"].toList()) nSum += v.toMap()["Tk_Volume"].toInt();
    ASSERT_LT(q.m_levels[0].m_nBuyVolume, 32767 * 200) << "the level fits the queue's volumes";
    EXPECT_EQ(nSum, q.m_levels[0].m_nBuyVolume);
    EXPECT_EQ(queue["nTkBlockNo"].toInt(), q.m_nDeals);

    // No buy level and three sell levels: the sell levels begin at 36.
    Bytes three(36 + 3 * 11);
    three.U16(34, 3).F32(36, 10.5f).U32(40, 700).F32(36 + 22, 10.7f);
    const QVariantMap levels = MapOf(ParseTMGPX(three.Get()));
    EXPECT_TRUE(levels["Buy"].toList().isEmpty());
    ASSERT_EQ(levels["Sell"].toList().size(), 3);
    EXPECT_FLOAT_EQ(levels["Sell"].toList()[0].toMap()["Price"].toFloat(), 10.5f);
    EXPECT_EQ(levels["Sell"].toList()[0].toMap()["Volume"].toInt(), 700);
    EXPECT_FLOAT_EQ(levels["Sell"].toList()[2].toMap()["Price"].toFloat(), 10.7f);
}

}  // namespace
}  // namespace bridgetest
