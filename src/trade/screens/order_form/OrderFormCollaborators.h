// The narrow interfaces through which the order form reaches its
// neighbours, so that each can be replaced in tests:
//
// - WtTradeDelegate: the query grid shown beside the form (the security of
//   a code, the contracts selected for an extension, the extension itself).
// - OrderFormFollowUps: the queries and order steps the form's input starts
//   (maximum quantity, quote, security look-up, the order operations).
// - OrderFormAlertSink: shows a modal alert; its answer comes back to the
//   model's handleAlertResult with the alert's tag.
//
// None of them is owned by the form.
//
// Thread-safety: main thread.
#pragma once

#include <optional>

#include <QString>
#include <QStringList>
#include <QVariantMap>

class WtTradeDelegate {
public:
    virtual ~WtTradeDelegate() = default;
    // The grid's record of the security with that code under that
    // shareholder code, if it shows one.
    virtual std::optional<QVariantMap> GetZqInfo(const QString& code, const QString& gddm) = 0;
    virtual int GetSelectRowCount() = 0;
    // Extends the selected contracts by that many days.
    virtual void OnHyzq(int days) = 0;
};

class OrderFormFollowUps {
public:
    virtual ~OrderFormFollowUps() = default;
    virtual void OnGpMaxBuySell() = 0;
    // Asks the quote again after the short delay of a mode change.
    virtual void OnQueryHq() = 0;
    virtual void QueryGpInfo() = 0;
    // A record the query grid had for the typed code (saved, then shown).
    virtual void TakeQueryRecord(const QVariantMap& record) = 0;
    virtual void xgsgdoBuySell() = 0;
    virtual void xjhkdoBuySell() = 0;
    // The pre-checks of an order; false stops it.
    virtual bool PredoBuySell() = 0;
    virtual void doBuySell() = 0;
    virtual void Get198Query() = 0;
};

struct OrderFormAlert {
    QString title = QStringLiteral("提示");
    QString text;  // "\r" breaks lines; always plain text
    QStringList buttons{QStringLiteral("确定")};
    int tag = 0;

    bool operator==(const OrderFormAlert&) const = default;
};

class OrderFormAlertSink {
public:
    virtual ~OrderFormAlertSink() = default;
    virtual void showAlert(const OrderFormAlert& alert) = 0;
};
