// The order-entry model's test bench: the trading core's bench (temporary
// home, manual clock, recording session bridge) with the demo market
// sections, a logged-in account with its shareholder codes, recording
// quote and settings doors, and helpers that answer the recorded calls.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "trade/core/LoginFixture.h"
#include "trade/screens/order_entry/KivAStockManager.h"
#include "trade/screens/order_entry/KivTradeConfig_V2.h"
#include "trade/screens/order_entry/OrderEntryDoors.h"

namespace ordertest {

using Fields = std::vector<std::pair<int, QString>>;

// Stands in for the quote and settings side of the model. GetSymbol and GetHQInfo only record the
// call and return, so the model stays in its waiting state until the test answers through
// AnswerService; the other methods reply at once from fields a test can set beforehand.
class FakeServices : public OrderEntryServices {
public:
    // Keeps the callback with the request, which lets a test answer long after the sending method
    // has returned. The target stays 0 for GetSymbol, which has none.
    struct Call {
        QString name;
        QVariantMap request;
        quint64 target = 0;
        SessionCallParam callBack;
    };

    qint64 GetSymbol(const QVariantMap& request, const SessionCallParam& callBack) override {
        calls.push_back({QStringLiteral("GetSymbol"), request, 0, callBack});
        return sendResult;
    }
    qint64 GetHQInfo(const QVariantMap& request, quint64 nTarget, const SessionCallParam& callBack) override {
        calls.push_back({QStringLiteral("GetHQInfo"), request, nTarget, callBack});
        return sendResult;
    }
    QStringList GetSecuZDT(const QString& code, const QString& name, qint64 nSetcode, double fZsPrice,
                           quint64 nXsFlag) override {
        // Holds only the latest question. QString::number writes a double with six significant
        // digits, so 10.25 stays 10.25 but 1234.567 is recorded as 1234.57.
        zdtAsked = {code, name, QString::number(nSetcode), QString::number(fZsPrice), QString::number(nXsFlag)};
        return limits;
    }
    QString TradeBaseValue(const QString& key, const QString& defaule) override {
        // A key that is set to an empty string returns that empty string; the caller's default is
        // used only for a key that is absent. Looking up with find also keeps the map free of keys
        // merely asked for.
        const auto found = tradeBase.find(key);
        return found == tradeBase.end() ? defaule : found->second;
    }
    QString qsjc() override { return edition; }
    void AddZXG(const QString& code, qint64 setcode, const QString& name, const QString& groupName) override {
        added.push_back({code, QString::number(setcode), name, groupName});
    }

    // Returned after the call is recorded, so a test that changes it still finds the call in the
    // list.
    qint64 sendResult = 1;
    QStringList limits{QStringLiteral("11.000"), QStringLiteral("9.000")};
    QStringList zdtAsked;
    std::map<QString, QString> tradeBase;
    QString edition = QStringLiteral("KIV");
    std::vector<QStringList> added;
    std::vector<Call> calls;
};

// Filled by position in the tests, so the order of the fields is part of its use: {1,
// "A000000001", "Z10001"}.
struct GD {
    int zhlb;
    const char* gddm;
    const char* zjzh;
};

class OrderEntryTest : public tradetest::TradeCoreTest {
protected:
    OrderEntryTest() {
        // Read and written as raw bytes, since the file's encoding and line ends must reach the
        // loader unchanged. It has to be in the temporary home before LoadSCinfo runs.
        std::ifstream in(std::string(KIV_SOURCE_DIR) + "/home/jycfg/scinfo2.ini", std::ios::binary);
        home.write("jycfg/scinfo2.ini", std::string(std::istreambuf_iterator<char>(in), {}));
        // The configuration is a process-wide instance. Dropping it here and again in the
        // destructor keeps one test's settings out of the next.
        KivTradeConfig_V2::ResetSharedInstanceForTesting();
        Core().SetSysSessionMgr(&bridge);
        Core().LoadSCinfo();
    }
    ~OrderEntryTest() override { KivTradeConfig_V2::ResetSharedInstanceForTesting(); }

    // An account of that host type holding the shareholder codes.
    void Login(int hostType = 0,
               const std::vector<GD>& codes = {{1, "A000000001", "Z10001"}, {0, "0000000001", "Z10001"}},
               const std::vector<GD>& hk = {{40, "H000000040", "Z10001"}, {41, "H000000041", "Z10001"}},
               std::uint64_t qsid = 7100) {
        auto client = tradetest::MakeClient({.hostType = hostType, .qsid = qsid});
        for (const GD& gd : codes) client->gdinfoList().push_back(Record(gd));
        for (const GD& gd : hk) client->othergdinfoList().push_back(Record(gd));
        // An ASSERT in a helper leaves only the helper: the failure is recorded, but the calling
        // test goes on.
        ASSERT_TRUE(Core().AddClient(*client));
    }

public:
    static std::shared_ptr<GDInfo> Record(const GD& gd) {
        auto record = std::make_shared<GDInfo>();
        record->setZhlb(gd.zhlb);
        record->setGddm(QString::fromLatin1(gd.gddm));
        record->setZjzh(QString::fromLatin1(gd.zjzh));
        return record;
    }

protected:
    // The screen controller's set-up of a model, then one security.
    void SetUpModel(KivAStockManager& m, int vtype, int hostType, int sttype, const QString& code, int setcode) {
        // The doors come first so that calls set off by the setters below reach the recording
        // fakes. ReinitSjwtfs and setHostType run a second time because the first run happens
        // before the code and the exchange are known.
        m.setDoors(&bridge, &services);
        m.setVtype(vtype);
        m.ReinitSjwtfs();
        m.setHostType(static_cast<std::uint64_t>(hostType));
        m.setSttype(sttype);
        m.setQtype_h(0);
        m.setCode(code);
        m.setExchangeNameCode(setcode);
        m.ReinitSjwtfs();
        m.setHostType(static_cast<std::uint64_t>(hostType));
        m.setB_timerStart(true);
    }

    // The functions of the trading calls so far, in order.
    QList<quint32> Functions() const {
        QList<quint32> functions;
        for (const auto& job : bridge.jobs) functions << job.func;
        return functions;
    }
    QStringList ServiceCalls() const {
        QStringList names;
        for (const auto& call : services.calls) names << call.name;
        return names;
    }
    // at() throws for a call that was not made, which GoogleTest reports as a failure of the test.
    QString Field(std::size_t job, int id) const { return tradetest::FieldValue(bridge.jobs.at(job).data, id); }

    // Answers trading call `job` with a 5X text (or a failed call).
    void Answer(std::size_t job, const QString& text, int errCode = 0, const QString& errInfo = {}) {
        const SessionCallParam& record = bridge.jobs.at(job).callBack;
        ASSERT_TRUE(record.Answers());
        // Plays the session's part: it runs the model's callback directly, so the model has
        // handled the answer by the time this returns. A failed call is given by a nonzero
        // errCode.
        record.Sel(QVariantMap{{kErrCode, errCode}, {kErrInfo, errInfo}, {kKeyData, text}}, record.Param);
    }
    void AnswerLast(const QString& text, int errCode = 0, const QString& errInfo = {}) {
        // Without this check size() - 1 would wrap round to a huge index when no call was made.
        ASSERT_FALSE(bridge.jobs.empty());
        Answer(bridge.jobs.size() - 1, text, errCode, errInfo);
    }
    // Answers the last quote-side call with a dictionary under "KEY_DATA".
    void AnswerService(const QVariant& data, int errCode = 0) {
        // back() on an empty list is undefined, so a missing call must stop the helper here.
        ASSERT_FALSE(services.calls.empty());
        const SessionCallParam& record = services.calls.back().callBack;
        ASSERT_TRUE(record.Answers());
        record.Sel(QVariantMap{{kErrCode, errCode}, {kKeyData, data}}, record.Param);
    }

    // A one-row answer of fields.
    static QString Row(const std::vector<std::pair<int, QString>>& fields) {
        std::vector<int> ids;
        QStringList values;
        // Ids and values are split into two lists that match by position: {{140, "600000"}, {144,
        // "100"}} becomes the columns 140, 144 and the single row "600000", "100".
        for (const auto& [id, value] : fields) {
            ids.push_back(id);
            values << value;
        }
        return tradetest::FiveX(0, QString(), ids, {values});
    }
    // A refusal has a negative return code with the text as its message, and a column but no rows,
    // so a reader that looks only at the rows sees an empty answer.
    static QString Refusal(const QString& text) { return tradetest::FiveX(-5, text, {146}, {}); }

public:
    // Each level is buy price, buy volume, sell price, sell volume, as in {10.01, 300, 10.02,
    // 500}. Numbers turn into text with six significant digits, so a volume of 1234567 would
    // arrive as 1.23457e+06; keep test values short.
    static QVariantMap Quote(double close, double now, const std::vector<std::array<double, 4>>& levels) {
        QVariantList book;
        for (const auto& level : levels)
            book.append(QVariantMap{{"BuyP", QString::number(level[0])},
                                    {"BuyV", QString::number(level[1])},
                                    {"SellP", QString::number(level[2])},
                                    {"SellV", QString::number(level[3])}});
        return {{"BspInfo", book},
                {"HQInfo", QVariantMap{{"Close", QString::number(close)}, {"Now", QString::number(now)}}},
                {"Name", QStringLiteral("浦发银行")}};
    }

protected:
    FakeServices services;
};

// Records the model's signals.
class Signals : public QObject {
public:
    // Signals sent before this object is made are not seen, so create it just ahead of the step
    // under test. Passing this as the context ends the connections when the recorder is destroyed.
    explicit Signals(KivAStockManager& model) {
        connect(&model, &KivAStockManager::Manager_GotData, this, [this] { names << "GotData"; });
        connect(&model, &KivAStockManager::Manager_ShuaXin, this, [this] { names << "ShuaXin"; });
        connect(&model, &KivAStockManager::Manager_footViewGotData, this, [this] { names << "footView"; });
        connect(&model, &KivAStockManager::Manager_ReturnResultData, this, [this](const QVariantMap& result) {
            names << "Result";
            results.push_back(result);
        });
    }
    // One list for all four signals, so a test can check their order as well as their number. The
    // n-th "Result" in it belongs to the n-th entry of results.
    QStringList names;
    std::vector<QVariantMap> results;
};

}  // namespace ordertest
