// End to end: a K-line view registered in the quote core asks the local
// market for bars through the session bridge, with the core as the
// callback target; the answer comes back on the main thread through the
// core's relay, and only while the view is registered.
#include <QtTest/QTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <map>
#include <set>

#include "market/Bytes.h"
#include "market/Market.h"
#include "market/Universe.h"
#include "quote/core/RelayReceivers.h"
#include "support/quote/MarketCoreTest.h"

using namespace kiv::mobile;

namespace coretest {
namespace {

// Sends quote requests through the core to a local market and compares what reaches the receiving
// object with what the market itself computes. The receivers only record each result, its option
// and the thread it came on; the tests then wait in the event loop until something has arrived, at
// most this many milliseconds. K-line answers also pass through a counter, so a test can tell an
// answer that was dropped from one that never came. Watch-list membership is checked without any
// waiting, by filling groups through the bridge and asking the core.
constexpr int kWaitMs = 20000;

// Records K-line answers. Both vectors grow together, so threads[i] belongs to answers[i]. The
// second callback must stay silent in these tests, and a call to it is reported as a failure.
class FxtView : public QObject, public KivFxtViewReceiver {
public:
    void OnHQFxtRecive(const QVariantMap& answer, const QVariant& option) override {
        answers.push_back({answer, option});
        threads.push_back(QThread::currentThread());
    }
    void OnHQFxtRecive1(const QVariantMap&, const QVariant&) override { ADD_FAILURE() << "not asked for more bars"; }
    std::vector<std::pair<QVariantMap, QVariant>> answers;
    std::vector<QThread*> threads;
};

// Records the results of multi-security quotes, which may come in more than one part for a single
// request. The thread is stored at the same index as its result.
class MultiHqPage : public QObject, public KivHqMmpReceiver2 {
public:
    void OnHQMmpRecive2(const QVariantMap& result, const QVariant& option) override {
        results.push_back({result, option});
        threads.push_back(QThread::currentThread());
    }
    std::vector<std::pair<QVariantMap, QVariant>> results;
    std::vector<QThread*> threads;
};

class OrderBookView : public QObject, public KivHqMmpReceiver {
public:
    void OnHQMmpRecive(const QVariantMap& result, const QVariant& option) override {
        results.push_back({result, option});
        threads.push_back(QThread::currentThread());
    }
    std::vector<std::pair<QVariantMap, QVariant>> results;
    std::vector<QThread*> threads;
};

class KivCoreE2E : public MarketCoreTest {
protected:
    // Daily bars of the first Shanghai stock.
    QByteArray KLineRequest() const {
        // Built anew from the same stock on each call, so the bytes that are sent and the bytes
        // used to compute the expected answer agree.
        return QByteArray::fromStdString(bridgetest::KLineRequestBody(rig.ShanghaiStock(), 0, 100));
    }

    // Sends the view's request through the host's bridge with the core's
    // relay; waits until the bridge has called the core.
    void AskThroughTheCore(FxtView& view, qint64 nIndex) {
        KivCore& core = Core();
        // The option names the view twice: as an object pointer and through INDEX, which must be
        // the number used in the key the view was registered under.
        const QVariantMap option{{"GGFXTVIEW", QVariant::fromValue<QObject*>(&view)},
                                 {"PERIOD", 4},
                                 {"FQFLAG", 1},
                                 {"INDEX", QString::number(nIndex)}};
        SessionCallParam record = core.RelayCallBack(&KivCore::OnHQFxtRecive8, option);
        // The core's own callback is copied out first because the record's slot is about to be
        // overwritten by a wrapper that calls it. The counter goes up after the relay has run, so
        // when the wait ends the view has already been served or passed over.
        const auto relay = record.Sel;
        // Taken before the request goes out. The counter keeps growing over a test, so the second
        // request has to wait for 2, not merely for something above 0.
        const int nBefore = nDelivered;
        record.Sel = [this, relay](const QVariant& answer, const QVariant& param) {
            relay(answer, param);
            ++nDelivered;
        };
        ASSERT_EQ(core.GetSessionMgr()->CallRedirectJob(4654, 0, 0, KLineRequest(), 0, record), 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return nDelivered > nBefore; }, kWaitMs)) << "no answer";
    }

    // Counts every answer that reached the relay, including those the core did not pass to a view.
    int nDelivered = 0;
};

TEST_F(KivCoreE2E, KivCoreRelaysTheMarketsBarsOnlyToARegisteredView) {
    KivCore& core = Core();
    FxtView view;
    // The same number goes into the registration key and into the request's INDEX.
    const qint64 nIndex = core.GetLockIndex();
    const QString key = QStringLiteral("KivGgFxtView_%1").arg(nIndex);
    core.CenterSetObject(&view, key);

    AskThroughTheCore(view, nIndex);
    ASSERT_EQ(view.answers.size(), 1u);
    const QVariantMap& answer = view.answers[0].first;
    EXPECT_EQ(answer.value("ERR_TYPE").toInt(), 0);
    ASSERT_EQ(answer.value("KEY_DATA").typeId(), QMetaType::QByteArray);
    // The market is asked directly with the same request. Only the first two bytes of the two
    // answers are compared.
    const market::Reply expected = rig->Answers().KLines4654(KLineRequest().toStdString());
    EXPECT_EQ(answer.value("KEY_DATA").toByteArray().left(2), QByteArray::fromStdString(expected.m_body).left(2))
        << "the market's bar count";
    EXPECT_EQ(view.answers[0].second.toMap().value("PERIOD").toInt(), 4) << "the option travels on";
    EXPECT_EQ(view.threads[0], QCoreApplication::instance()->thread());

    // The view object is still alive and the answer still arrives, since the helper waits for it.
    // Only the registration is gone, so an unchanged count of 1 means that the core held the
    // answer back.
    core.CenterRemoveObjectForKey(key);
    AskThroughTheCore(view, nIndex);
    EXPECT_EQ(view.answers.size(), 1u) << "dropped once the view unregistered";
}

TEST_F(KivCoreE2E, MultiSecurityQuotesReachTheDestinationOnTheMainThread) {
    KivCore& core = Core();
    const market::Security& stock = rig.ShanghaiStock();
    const QString code = QString::fromStdString(stock.m_strCode);
    const QString description = QStringLiteral("{\"StkInfo\":[[1,\"%1\"]],\"ColID\":[2,6,14]}").arg(code);
    MultiHqPage page;
    ASSERT_EQ(core.FetchHqInfo2(description, &page, QStringLiteral("page 1")), 1);
    // The event loop has not run since the request, so a result here would mean that the
    // destination was called from inside the request.
    EXPECT_TRUE(page.results.empty()) << "nothing before the answer";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.results.empty(); }, kWaitMs)) << "no result";
    ASSERT_EQ(page.results.size(), 1u);
    EXPECT_EQ(page.threads[0], QCoreApplication::instance()->thread());
    EXPECT_EQ(page.results[0].second.toString(), "page 1");
    const QJsonObject text =
        QJsonDocument::fromJson(page.results[0].first.value("retstr").toString().toUtf8()).object();
    // The column list comes back as a text, not as a JSON array.
    EXPECT_EQ(text.value("ColID").toString(), "[2,6,14]");
    const QJsonArray rows = text.value("StkInfo").toArray();
    ASSERT_EQ(rows.size(), 1);
    const QJsonArray row = rows.at(0).toArray();
    // A row starts with market number, code and name, followed by the requested columns in order,
    // so column i of the request is at 3 + i. With three columns that makes 6, and the last one,
    // 14, is at index 5.
    ASSERT_EQ(row.size(), 6);
    EXPECT_EQ(row.at(0).toInt(), 1);
    EXPECT_EQ(row.at(1).toString(), code);
    EXPECT_FALSE(row.at(2).toString().isEmpty()) << "the name";
    EXPECT_GT(row.at(3).toString().toDouble(), 0.0) << "the previous close";
    EXPECT_TRUE(row.at(5).toString().endsWith('%'));
}

}  // namespace
}  // namespace coretest

namespace coretest {
namespace {

// The volume, inside and outside columns of the multi-security quote are
// the market's own, for every kind of security (they travel as an integer
// and two floats: far from the float's exact range an index's volumes keep
// seven digits).
TEST_F(KivCoreE2E, MultiSecurityVolumesAreTheMarketsOwn) {
    using market::Kind;
    // One security is taken for each pair of kind and market, the first that the universe lists.
    // The pairs cover mainland and other markets, which are answered separately.
    const struct {
        Kind kind;
        int nSetcode;
    } picks[] = {{Kind::kStock, market::kSH},
                 {Kind::kStock, market::kSZ},
                 {Kind::kIndex, market::kSH},
                 {Kind::kBond, market::kSZ},
                 {Kind::kFund, market::kSH},
                 {Kind::kStock, market::kHK},
                 {Kind::kFuture, market::kFinancialFutures},
                 {Kind::kStock, market::kShareTransfer}};
    std::map<QString, const market::Security*> wanted;
    QStringList entries;
    for (const auto& pick : picks) {
        for (const market::Security& s : rig->Universe().All()) {
            if (s.m_kind != pick.kind || s.m_nSetcode != pick.nSetcode) continue;
            const QString code = QString::fromStdString(s.m_strCode);
            // The key joins market number and code, as in 1 600000, because a code may exist in
            // more than one market.
            wanted[QString::number(s.m_nSetcode) + ' ' + code] = &s;
            entries << QStringLiteral("[%1,\"%2\"]").arg(s.m_nSetcode).arg(code);
            break;
        }
    }
    // A pair without a match, or two pairs that found the same security, would leave fewer keys
    // than picks and weaken the test unnoticed.
    ASSERT_EQ(wanted.size(), std::size(picks));
    KivCore& core = Core();
    const QString description = QStringLiteral("{\"StkInfo\":[%1],\"ColID\":[9,19,20]}").arg(entries.join(','));
    MultiHqPage page;
    ASSERT_EQ(core.FetchHqInfo2(description, &page, QString()), 1);
    // The mainland markets' answer, then the others'.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.results.size() == 2; }, kWaitMs)) << "no results";

    // A set, so that a row sent twice cannot make up for one that is missing.
    std::set<QString> seen;
    for (const auto& [result, option] : page.results) {
        const QJsonObject text = QJsonDocument::fromJson(result.value("retstr").toString().toUtf8()).object();
        for (const QJsonValue& value : text.value("StkInfo").toArray()) {
            const QJsonArray row = value.toArray();
            const QString key = QString::number(row.at(0).toInt()) + ' ' + row.at(1).toString();
            // Must come before the lookup below: operator[] on an unknown key would insert a null
            // pointer, which is then dereferenced.
            ASSERT_TRUE(wanted.count(key)) << key.toStdString();
            seen.insert(key);
            const market::Quote q = rig->Data().QuoteAt(*wanted[key], rig->Clock().Now(), 5);
            ASSERT_GT(q.m_dVolume, 0) << key.toStdString() << ": traded by now";
            const struct {
                const char* name;
                double dMarket;
                QJsonValue shown;
            } columns[] = {{"volume", q.m_dVolume, row.at(3)},
                           {"inside", q.m_dInside, row.at(4)},
                           {"outside", q.m_dOutside, row.at(5)}};
            for (const auto& c : columns) {
                bool bNumber = false;
                // A text that is not a number converts to 0, so the flag is checked to tell it
                // from a real zero.
                const double dShown = c.shown.toString().toDouble(&bNumber);
                ASSERT_TRUE(bNumber) << key.toStdString() << " " << c.name;
                // The allowance is one unit or one part in ten million, whichever is larger: a
                // volume of 5,000,000 may differ by 1, and one of 30,000,000,000 by 3,000.
                EXPECT_NEAR(dShown, c.dMarket, std::max(1.0, c.dMarket * 1e-7)) << key.toStdString() << " " << c.name;
            }
        }
    }
    EXPECT_EQ(seen.size(), wanted.size()) << "a row for every security";
}

TEST_F(KivCoreE2E, WatchListMembershipLooksInEveryGroup) {
    KivCore& core = Core();
    // The market number is fixed at 1 for every operation, which is why the same code asked with 0
    // must not be found later.
    const auto op = [&](const char* type, const QString& group, const QString& code = QString()) {
        return bridge.OperateZXG({{"MSGTYPE", type}, {"GroupName", group}, {"ZQCODE", code}, {"ZQSETCODE", 1}});
    };
    ASSERT_TRUE(op("CreateGroup", QStringLiteral("银行")).toBool());
    op("AddZXG", QStringLiteral("zxg"), QStringLiteral("600000"));
    // A user's group is named by the key the service gave it.
    QString key;
    // The group was created by its display name, but adding a security needs its key, so the list
    // of groups is searched for the name.
    for (const QVariant& group : bridge.OperateZXG({{"MSGTYPE", "GetAllGroup"}}).toList())
        if (group.toMap().value("Name").toString() == QStringLiteral("银行"))
            key = group.toMap().value("GroupName").toString();
    ASSERT_FALSE(key.isEmpty());
    // If both codes landed in one group, finding them would not show that every group is searched.
    ASSERT_NE(key, "zxg");
    op("AddZXG", key, QStringLiteral("600036"));
    // 600000 and 600036 lie in different groups and are both found. 600036 with market 0 fails on
    // the market number, and 600519 was never added.
    const struct {
        const char* code;
        std::int64_t setcode;
        bool bFound;
    } cases[] = {{"600000", 1, true}, {"600036", 1, true}, {"600036", 0, false}, {"600519", 1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(core.IsRealInZxg(QString::fromLatin1(c.code), c.setcode) != 0, c.bFound) << c.code << c.setcode;
}

}  // namespace
}  // namespace coretest

namespace coretest {
namespace {

TEST_F(KivCoreE2E, OrderBookQuoteReachesTheDestinationOnTheMainThread) {
    KivCore& core = Core();
    const market::Security& stock = rig.ShanghaiStock();
    const QString code = QString::fromStdString(stock.m_strCode);
    OrderBookView view;
    // The third argument, 5, is the number of order book levels, matched by the size of MMP below.
    core.FetchHqInfo(1, code, 5, &view, QStringLiteral("panel"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.results.empty(); }, kWaitMs)) << "no result";
    EXPECT_EQ(view.threads[0], QCoreApplication::instance()->thread());
    EXPECT_EQ(view.results[0].second.toString(), "panel");
    const QVariantMap& result = view.results[0].first;
    EXPECT_EQ(result.value("ZQCODE").toString(), code);
    EXPECT_EQ(result.value("SETCODE").toString(), "1");
    EXPECT_FALSE(result.value("ZQNAME").toString().isEmpty());
    EXPECT_EQ(result.value("MMP").toList().size(), 5);
    const double dClose = result.value("CLOSE").toDouble();
    EXPECT_GT(dClose, 0.0);
    // TOP is expected at 1.1 times CLOSE, or 1.05 times when the stock's name contains ST. For a
    // CLOSE of 10.03 that is 11.033, and a TOP rounded to 11.03 is well inside the allowance of
    // 0.011.
    EXPECT_NEAR(result.value("TOP").toDouble(),
                dClose * (stock.m_strNameGbk.find("ST") != std::string::npos ? 1.05 : 1.1), 0.011);
}

}  // namespace
}  // namespace coretest
