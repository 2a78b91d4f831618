// Fakes of the order form's neighbours: the query grid, the follow-up
// queries and order steps (recorded by name), and an alert sink.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QMap>
#include <QStringList>

#include "trade/core/KivTC50ClientInfo.h"
#include "trade/core/ScStrucInfo.h"
#include "trade/screens/order_form/OrderFormRequest.h"
#include "trade/screens/order_form/OrderFormCollaborators.h"

namespace ordertest {

class FakeGrid : public WtTradeDelegate {
public:
    // The default record is an empty optional, so the grid reports no matching security until a
    // test fills record. Every lookup is noted first, found or not.
    std::optional<QVariantMap> GetZqInfo(const QString& code, const QString& gddm) override {
        asked.push_back({code, gddm});
        return record;
    }
    int GetSelectRowCount() override { return selected; }
    void OnHyzq(int days) override { extended.push_back(days); }

    std::optional<QVariantMap> record;
    std::vector<std::pair<QString, QString>> asked;
    int selected = 0;
    std::vector<int> extended;
};

// Queries and order steps share one list, so a test can check their order across both kinds. No
// call triggers a further one: the chain stops at the name that was recorded.
class FakeFollowUps : public OrderFormFollowUps {
public:
    void OnGpMaxBuySell() override { calls << "OnGpMaxBuySell"; }
    void OnQueryHq() override { calls << "OnQueryHq"; }
    void QueryGpInfo() override { calls << "QueryGpInfo"; }
    void TakeQueryRecord(const QVariantMap& record) override {
        // The entry carries the security name, so a test can tell which record was handed over. A
        // record without ZQNAME leaves the bare prefix "TakeQueryRecord:".
        calls << "TakeQueryRecord:" + record.value("ZQNAME").toString();
    }
    void xgsgdoBuySell() override { calls << "xgsgdoBuySell"; }
    void xjhkdoBuySell() override { calls << "xjhkdoBuySell"; }
    bool PredoBuySell() override {
        calls << "PredoBuySell";
        // The step is recorded before the answer is given, so a refused pre-check still shows in
        // calls, and what follows it in the list tells whether the order went on.
        return predoPasses;
    }
    void doBuySell() override { calls << "doBuySell"; }
    void Get198Query() override { calls << "Get198Query"; }
    void OnCxSc() override { calls << "OnCxSc"; }
    void OnQueryScInfo() override { calls << "OnQueryScInfo"; }
    void HZFXChange() override { calls << "HZFXChange"; }
    void getXJHKData() override { calls << "getXJHKData"; }
    void OnGetWcdbbl() override { calls << "OnGetWcdbbl"; }

    bool predoPasses = true;
    QStringList calls;
};

class FakeMarket : public OrderFormMarketInfo {
public:
    std::shared_ptr<ScStrucInfo> GetScStructInfo(const QString& code, int setcode) override {
        asked.push_back({code, setcode});
        // The lookup goes by code alone; setcode is merely recorded in asked. A code that was not
        // set up gives a null pointer.
        const auto it = sections.find(code);
        return it == sections.end() ? nullptr : it->second;
    }
    // A code missing from breeds counts as "AGG", so a STAR test has to enter its code as "KCB"
    // itself.
    QString GetBreedTypeStr2(int, const QString& code) override { return breeds.value(code, "AGG"); }
    bool GetGgL2Hqflag() override { return hkLevel2; }
    // Set codes 31 and 71 map to market type 101, and any other to 0.
    int getMarketTypeFromSetCode(int setcode) override { return setcode == 31 || setcode == 71 ? 101 : 0; }
    bool IsCurClient() override { return current; }
    float GetTPPrice(const QString&, const QString&, int, float close, bool up, int) override {
        // The limits are a flat ten percent around the close, whatever the code or market: a close
        // of 10 gives about 11 and 9, with no rounding to a price step.
        return up ? close * 1.1f : close * 0.9f;
    }

    std::map<QString, std::shared_ptr<ScStrucInfo>> sections;
    QMap<QString, QString> breeds;
    std::vector<std::pair<QString, int>> asked;
    bool hkLevel2 = false;
    bool current = true;
};

class FakeLink : public OrderFormQuoteLink {
public:
    // The request is kept and never answered. A test plays the server by handing an answer to the
    // model itself.
    void CallRedirectJob(int request, int target, const QByteArray& data) override {
        sent.push_back({request, target, data});
    }
    struct Sent {
        int request, target;
        QByteArray data;
    };
    std::vector<Sent> sent;
};

// Records the trading requests as the session would get them; with
// refuse set the session takes none (they are counted, not recorded).
class RecordingTradeLink : public OrderFormTradeLink {
public:
    bool TCJYCall5xHJob(const OrderFormRequest& request) override {
        if (refuse) {
            // A refused request leaves sent untouched, so a test can tell "asked and refused" from
            // "never asked" by reading both members.
            ++refused;
            return false;
        }
        sent.push_back(request);
        return true;
    }
    std::vector<OrderFormRequest> sent;
    bool refuse = false;
    int refused = 0;
};

class FakeAlerts : public OrderFormAlertSink {
public:
    // The alert is stored and control returns at once, so nothing waits for a user to close it.
    void showAlert(const OrderFormAlert& alert) override { shown.push_back(alert); }
    std::vector<OrderFormAlert> shown;
};

// A logged-in account whose main fund account is a credit one or not.
inline std::shared_ptr<KivTC50ClientInfo> account(bool credit) {
    auto client = KivTC50ClientInfo::create();
    ZHInfo main;
    // The credit choice sets both the account number and the credit flag, which keeps the two in
    // step. No shareholder codes are set here; a caller that needs them adds them.
    main.setAccount(credit ? "8800001" : "1000001");
    main.setXyjyflag(credit ? 1 : 0);
    client->setMainzjzh(main);
    return client;
}

}  // namespace ordertest
