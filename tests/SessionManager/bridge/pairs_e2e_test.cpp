// End to end: the quote pairs of the bridge over the real session layer and
// TA engine, against the local market in this process. Each answer arrives
// decoded on the main thread, one callback per request.
#include <QtTest/QTest>

#include <functional>

#include <QThread>

#include "market/Calendar.h"

#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/bridge/AnswerDictionary.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "bridge_fixture.h"
#include "market/QuoteAnswers.h"
#include "market_rig.h"
#include "pairs_support.h"
#include "SessionManager/bridge/quote/DeepWarn.h"

namespace bridgetest {
namespace {

constexpr int kPairsE2eWaitMs = 20000;

class BridgePairE2E : public ::testing::Test {
protected:
    void SetUp() override {
        home.write("syscfg.json", QuoteSysCfg(5000));
        home.write("syscfg/taapi.xml", QuoteEngineCfg(rig->QuotePort()));
        SessionMgr::Instance().SetCoreFactory(CoreFactory{&CreateKIVSessionManager, &RegisterUtilServices, nullptr});
        ASSERT_TRUE(bridge.Init("1.02"));
        ASSERT_TRUE(bridge.ConnectSession(0, connects.Record()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !connects.calls.empty(); }, kPairsE2eWaitMs));
    }
    void TearDown() override {
        SessionMgr::Instance().Shutdown();
        SessionMgr::Instance().SetCoreFactory(SessionMgr::DefaultCoreFactory());
    }

    // A record that notes the thread it is called on.
    SessionCallParam Record(const QString& param) {
        SessionCallParam record = answers.Record(param);
        record.Sel = [this](const QVariant& answer, const QVariant& option) {
            answers.calls.push_back({answer, option});
            threads.push_back(QThread::currentThread());
        };
        return record;
    }
    // The n-th answer's decoded value, checked to come once on the main
    // thread without an error.
    QVariant Await(std::size_t n, const QString& param) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return answers.calls.size() >= n; }, kPairsE2eWaitMs)) << "no answer " << n;
        if (answers.calls.size() < n) return {};
        QTest::qWait(50);
        EXPECT_EQ(answers.calls.size(), n) << "one callback per request";
        EXPECT_EQ(threads[n - 1], QCoreApplication::instance()->thread());
        EXPECT_EQ(answers.calls[n - 1].second.toString(), param);
        const QVariantMap answer = answers.calls[n - 1].first.toMap();
        EXPECT_EQ(answer.value(kErrCode).toInt(), 0) << answer.value(kErrInfo).toString().toStdString();
        return answer.value(kKeyData);
    }
    QVariantMap Sec(const market::Security& s) const {
        return {{"ZQSETCODE", s.m_nSetcode}, {"ZQCODE", QString::fromStdString(s.m_strCode)}};
    }
    // A stock with a capital event inside its last 240 trading days.
    const market::Security* StockWithEvent() {
        const int nFirst = market::AddTradingDays(MarketRig::kDay, -230);
        for (const market::Security& s : rig->Universe().All()) {
            if (s.m_kind != market::Kind::kStock || !s.IsAShareMarket()) continue;
            for (const market::CapitalEvent& e : s.m_events) {
                if (e.m_nDate > nFirst && e.m_nDate < MarketRig::kDay) return &s;
            }
        }
        return nullptr;
    }

    kivtest::TempHome home;
    MarketRig rig;
    SessionMgrBridge bridge;
    Recorder connects;
    Recorder answers;
    std::vector<QThread*> threads;
};

TEST_F(BridgePairE2E, DailyBarsEqualTheSimulationAdjustedAfterASplit) {
    const market::Security* p = StockWithEvent();
    ASSERT_NE(p, nullptr) << "the universe has a stock with a capital event this year";
    QVariantMap request = Sec(*p);
    request.insert({{"LINETYPE", market::kDay}, {"MULNUM", 1}, {"WANTNUM", 240}, {"TQFLAG", market::kAdjustForward}});
    ASSERT_EQ(bridge.GetFXTInfo(request, 0, 0, 0, Record("kline")), 1);
    const QVariantMap out = Await(1, "kline").toMap();
    int nTotal = 0;
    const market::MarketTime now{MarketRig::kDay, MarketRig::kMorning};
    const std::vector<market::KBar> adjusted =
        rig->Data().KLines(*p, now, market::kDay, 1, market::kAdjustForward, 0, 240, &nTotal);
    const std::vector<market::KBar> raw =
        rig->Data().KLines(*p, now, market::kDay, 1, market::kAdjustNone, 0, 240, &nTotal);
    const QVariantList list = out["list"].toList();
    ASSERT_EQ(list.size(), 240);
    ASSERT_EQ(adjusted.size(), 240u);
    EXPECT_EQ(out["num"].toInt(), 240);
    EXPECT_EQ(list.front().toMap()["ymd"].toInt(), adjusted.front().m_nDate);
    EXPECT_EQ(list.back().toMap()["ymd"].toInt(), adjusted.back().m_nDate);
    EXPECT_FLOAT_EQ(list.back().toMap()["close"].toFloat(), adjusted.back().m_fClose);
    EXPECT_FLOAT_EQ(list.front().toMap()["open"].toFloat(), adjusted.front().m_fOpen);
    // Before the event the adjusted close differs from the raw one and the
    // answer carries the adjusted.
    bool bSeen = false;
    for (std::size_t i = 0; i < adjusted.size(); ++i) {
        if (std::fabs(adjusted[i].m_fClose - raw[i].m_fClose) < 1e-4f) continue;
        EXPECT_FLOAT_EQ(list[static_cast<qsizetype>(i)].toMap()["close"].toFloat(), adjusted[i].m_fClose);
        bSeen = true;
        break;
    }
    EXPECT_TRUE(bSeen) << "the event moves the earlier closes";
}

TEST_F(BridgePairE2E, TheSingleQuoteWithFiveLevelsAndASearch) {
    const market::Security& s = rig.ShanghaiStock();
    QVariantMap request = Sec(s);
    request.insert({{"HasHQinfo", 1}, {"Bspnum", 5}});
    ASSERT_EQ(bridge.GetHQInfo(request, 0, 0, 0, Record("quote")), 1);
    const QVariantMap quote = Await(1, "quote").toMap();
    const market::Quote q = rig->Data().QuoteAt(s, market::MarketTime{MarketRig::kDay, MarketRig::kMorning}, 5);
    EXPECT_FLOAT_EQ(quote["HQInfo"].toMap()["Now"].toFloat(), q.m_fLast);
    const QVariantList levels = quote["BspInfo"].toList();
    ASSERT_EQ(levels.size(), 5);
    EXPECT_FLOAT_EQ(levels[4].toMap()["SellP"].toFloat(), q.m_levels[4].m_fSellPrice);

    ASSERT_EQ(bridge.GetSymbol({{"Code", QString::fromStdString(s.m_strCode)}, {"WantCount", 5}, {"FindSHSZ", 1}}, 0, 0,
                               0, Record("search")),
              1);
    const QVariantList matches = Await(2, "search").toList();
    ASSERT_FALSE(matches.isEmpty());
    EXPECT_EQ(matches[0].toMap()["ZQCODE"].toString().toStdString(), s.m_strCode);
    EXPECT_EQ(matches[0].toMap()["ZQNAME"].toString().toStdString(), s.m_strName);
    EXPECT_EQ(matches[0].toMap()["TARGET"].toInt(), 0);
}

TEST_F(BridgePairE2E, TheWholeMarketsDeepWarnings) {
    ASSERT_EQ(bridge.GetDeepWarn({{"WANTNUM", 20}, {"XSFLAG", 2}}, 0, 0, 0, Record("warn")), 1);
    const QVariantList full = Await(1, "warn").toList();
    ASSERT_EQ(bridge.GetDeepWarn({{"WANTNUM", 20}, {"ZSFLAG", 1}}, 0, 0, 0, Record("warn, compact")), 1);
    const QVariantList compact = Await(2, "warn, compact").toList();
    const market::Reply expected = rig->Answers().Warnings4663(BuildDeepWarnBody({{"WANTNUM", 20}})->toStdString());
    ASSERT_EQ(full.size(), static_cast<qint16>(LEReader(FromStd(expected.m_body)).I16(0)));
    ASSERT_FALSE(full.isEmpty());
    ASSERT_EQ(compact.size(), full.size());
    for (qsizetype i = 0; i < full.size(); ++i) {
        const QVariantMap w = full[i].toMap();
        const QVariantMap c = compact[i].toMap();
        EXPECT_EQ(w["Code"], c["Code"]);
        EXPECT_TRUE(c["Time"].toString().startsWith(w["Time"].toString()));
        EXPECT_EQ(w["Description"], c["WarnDes"]);
        EXPECT_NE(rig->Universe().Find(w["SetCode"].toInt(), w["Code"].toString().toStdString()), nullptr);
        EXPECT_FALSE(w["Name"].toString().isEmpty());
    }
}

TEST_F(BridgePairE2E, EveryOtherPairComesBackDecoded) {
    const QVariantMap sec = Sec(rig.ShanghaiStock());
    QVariantMap ticks = sec, levels = sec, queue = sec, tip = sec;
    ticks.insert("WantNum", 10);
    levels.insert("NUM", 5);
    const market::Quote q =
        rig->Data().QuoteAt(rig.ShanghaiStock(), market::MarketTime{MarketRig::kDay, MarketRig::kMorning}, 1);
    queue.insert({{"ISBUY", 1}, {"PRICE", q.m_levels.front().m_fBuyPrice}});
    tip.insert("TYPE", 1);
    QVariantList points;
    for (int i = 0; i < 10; ++i) points.append(10 + (i % 3));
    QString blockId;
    for (const market::Security& b : rig->Universe().All()) {
        if (b.m_kind == market::Kind::kBlock) blockId = QString::fromStdString(b.m_strCode);
    }
    struct Row {
        const char* pszName;
        std::function<qint64(SessionMgrBridge&, const SessionCallParam&)> call;
        // What the decoded value must hold.
        std::function<bool(const QVariant&)> holds;
    };
    auto listNotEmpty = [](const char* pszKey) {
        return [pszKey](const QVariant& v) { return !v.toMap().value(pszKey).toList().isEmpty(); };
    };
    auto notEmpty = [](const QVariant& v) { return !v.toList().isEmpty(); };
    const std::vector<Row> rows = {
        {"time-share", [&](auto& b, auto& r) { return b.GetZSTInfo(sec, 0, 0, 0, r); }, listNotEmpty("list")},
        {"ticks", [&](auto& b, auto& r) { return b.GetTickInfo(ticks, 0, 0, 0, r); }, listNotEmpty("array")},
        {"new issues", [&](auto& b, auto& r) { return b.GetXGSG2(0, 0, 0, r); }, listNotEmpty("XGSG_Cfg")},
        {"new-issue counts",
         [&](auto& b, auto& r) {
             return b.GetXGNum({{"GetGG", 1}}, 0, 0, 0, r);
         },
         [](const QVariant& v) { return v.toMap().contains("SGSL"); }},
        {"price levels", [&](auto& b, auto& r) { return b.GetTMGPX(levels, 0, 0, 0, r); }, listNotEmpty("Buy")},
        {"queue", [&](auto& b, auto& r) { return b.GetTMGTK(queue, 0, 0, 0, r); }, listNotEmpty("SIM_TMGTK")},
        {"shape match",
         [&](auto& b, auto& r) {
             return b.GetKeyLine({{"DATAS", points}, {"MATCH", 1}}, 0, 0, 0, r);
         },
         notEmpty},
        {"tip", [&](auto& b, auto& r) { return b.GetTipInfo(tip, 0, 0, 0, r); },
         [](const QVariant& v) { return !v.toMap().value("TXT").toString().isEmpty(); }},
        {"seats", [&](auto& b, auto& r) { return b.GetSeatInfo(sec, 0, 0, 0, r); },
         [](const QVariant& v) { return v.toMap().value("SEATSTR").toList().size() == 80; }},
        {"market changes", [&](auto& b, auto& r) { return b.GetMarketChange({}, 0, 0, 0, r); }, listNotEmpty("Data")},
        {"block file",
         [&](auto& b, auto& r) {
             return b.GetXmlBlockInfo({{"BLOCKID", blockId}}, 0, 0, 0, r);
         },
         [](const QVariant& v) { return v.toMap().value("buf").toString().contains(QStringLiteral("<Stock ")); }},
        {"condition search",
         [&](auto& b, auto& r) {
             return b.GetQQSearchInfo({{"wantnum", 3}}, 0, 0, 0, r);
         },
         notEmpty},
        {"dates",
         [&](auto& b, auto& r) {
             // A QVariant spelled out: clang 14 reads a lone integer of a
             // braced list in a generic lambda as the list's size.
             return b.GetCalcDate({{"basedate", MarketRig::kDay}, {"day", QVariantList{QVariant(1)}}}, 0, 0, 0, r);
         },
         [](const QVariant& v) { return v.toList() == QVariantList{market::AddTradingDays(MarketRig::kDay, 1)}; }},
        {"hot list",
         [&](auto& b, auto& r) {
             return b.GetHotInfo({{"WANTNUM", 5}}, 0, 0, 0, r);
         },
         listNotEmpty("DATA")},
        {"security list", [&](auto& b, auto& r) { return b.GetOptionInfo({}, 0, 0, 0, r); }, notEmpty},
    };
    std::size_t n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pszName);
        ASSERT_EQ(row.call(bridge, Record(QString::fromLatin1(row.pszName))), 1);
        const QVariant value = Await(++n, QString::fromLatin1(row.pszName));
        EXPECT_TRUE(row.holds(value));
    }
}

}  // namespace
}  // namespace bridgetest
