// Fakes of the order form's neighbours: the query grid, the follow-up
// queries and order steps (recorded by name), and an alert sink.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "trade/core/KivTC50ClientInfo.h"
#include "trade/screens/order_form/OrderFormCollaborators.h"

namespace ordertest {

class FakeGrid : public WtTradeDelegate {
public:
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

class FakeFollowUps : public OrderFormFollowUps {
public:
    void OnGpMaxBuySell() override { calls << "OnGpMaxBuySell"; }
    void OnQueryHq() override { calls << "OnQueryHq"; }
    void QueryGpInfo() override { calls << "QueryGpInfo"; }
    void TakeQueryRecord(const QVariantMap& record) override { calls << "TakeQueryRecord:" + record.value("ZQNAME").toString(); }
    void xgsgdoBuySell() override { calls << "xgsgdoBuySell"; }
    void xjhkdoBuySell() override { calls << "xjhkdoBuySell"; }
    bool PredoBuySell() override {
        calls << "PredoBuySell";
        return predoPasses;
    }
    void doBuySell() override { calls << "doBuySell"; }
    void Get198Query() override { calls << "Get198Query"; }
    void OnCxSc() override { calls << "OnCxSc"; }
    void OnQueryScInfo() override { calls << "OnQueryScInfo"; }
    void HZFXChange() override { calls << "HZFXChange"; }

    bool predoPasses = true;
    QStringList calls;
};

class FakeAlerts : public OrderFormAlertSink {
public:
    void showAlert(const OrderFormAlert& alert) override { shown.push_back(alert); }
    std::vector<OrderFormAlert> shown;
};

// A logged-in account whose main fund account is a credit one or not.
inline std::shared_ptr<KivTC50ClientInfo> account(bool credit) {
    auto client = KivTC50ClientInfo::create();
    ZHInfo main;
    main.setAccount(credit ? "8800001" : "1000001");
    main.setXyjyflag(credit ? 1 : 0);
    client->setMainzjzh(main);
    return client;
}

}  // namespace ordertest
