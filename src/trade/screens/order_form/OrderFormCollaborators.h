// The narrow interfaces through which the order form reaches its
// neighbours, so that each can be replaced in tests:
//
// - WtTradeDelegate: the query grid shown beside the form (the security of
//   a code, the contracts selected for an extension, the extension itself).
// - OrderFormFollowUps: the queries and order steps the form's input starts
//   (maximum quantity, quote, security look-up, the order operations).
// - OrderFormMarketInfo: the market sections of the trading core, the
//   breeds and market types of the quote core, and whether the form's
//   account is the current trading account.
// - OrderFormQuoteLink: sends the quote snapshot request on the quote
//   session (its answer comes back to OnHQBaseRecive).
// - OrderFormAlertSink: shows a modal alert; its answer comes back to the
//   model's handleAlertResult with the alert's tag.
//
// None of them is owned by the form.
//
// Thread-safety: main thread.
#pragma once

#include <memory>
#include <optional>

#include <QByteArray>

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
    // The trading-side look-up of a code the quote servers did not answer,
    // sent 0.021 s later.
    virtual void OnCxSc() = 0;
    virtual void OnQueryScInfo() = 0;
    // The collateral-transfer direction changed.
    virtual void HZFXChange() = 0;
    // The amounts owed of a cash repayment.
    virtual void getXJHKData() = 0;
    // The credit account's maintenance guarantee ratio.
    virtual void OnGetWcdbbl() = 0;
    // The answer of an alert of the form (response 1000 is its first
    // button) with the alert's tag.
    virtual void OnAlertResult(int response, int tag) {
        static_cast<void>(response);
        static_cast<void>(tag);
    }
};

// The watch-list, which takes the security of an accepted order.
class OrderFormWatchList {
public:
    virtual ~OrderFormWatchList() = default;
    virtual void AddZXG(const QString& code, int setcode, const QString& name, const QString& groupName) = 0;
};

class ScStrucInfo;

class OrderFormMarketInfo {
public:
    virtual ~OrderFormMarketInfo() = default;
    // The market section of a code; market -1 for any.
    virtual std::shared_ptr<ScStrucInfo> GetScStructInfo(const QString& code, int setcode) = 0;
    virtual QString GetBreedTypeStr2(int setcode, const QString& code) = 0;
    virtual bool GetGgL2Hqflag() = 0;
    virtual int getMarketTypeFromSetCode(int setcode) = 0;
    virtual bool IsCurClient() = 0;
    // The limit-up (up) or limit-down price of a security from its
    // previous close; 0 for none.
    virtual float GetTPPrice(const QString& name, const QString& code, int setcode, float close, bool up,
                             int xsflag) = 0;
};

struct OrderFormRequest;

// Sends a trading request on the account's trading session; the answer
// comes back to OrderFormQueryChain::OnTradeAnswer with the request's
// parameter. False when the request could not be handed to the session (no
// account, no session for it): then no answer comes.
class OrderFormTradeLink {
public:
    virtual ~OrderFormTradeLink() = default;
    [[nodiscard]] virtual bool TCJYCall5xHJob(const OrderFormRequest& request) = 0;
};

class OrderFormQuoteLink {
public:
    virtual ~OrderFormQuoteLink() = default;
    virtual void CallRedirectJob(int request, int target, const QByteArray& data) = 0;
};

// A message of a trading screen. Results the firm accepted show the
// information icon; checks, refusals and outcomes to look into the warning
// icon.
enum class AlertIcon { Warning, Information };

struct OrderFormAlert {
    QString title = QStringLiteral("提示");
    QString text;  // "\r" breaks lines; always plain text
    QStringList buttons{QStringLiteral("确定")};
    int tag = 0;
    AlertIcon icon = AlertIcon::Warning;
    // What the box tells of: one box per cause, closed once the cause has
    // ended (dismissAlerts); empty for a box of its own.
    QString cause{};

    bool operator==(const OrderFormAlert&) const = default;
};

// The cause of the box a failed trading query shows (a link that is
// reconnecting, say): one box whichever grid's query failed, closed when a
// query is answered again.
inline constexpr char kTradeQueryFailureCause[] = "trade-query-failure";

class OrderFormAlertSink {
public:
    virtual ~OrderFormAlertSink() = default;
    virtual void showAlert(const OrderFormAlert& alert) = 0;
    // Closes the open box of cause; the program's boxes unless a sink
    // keeps boxes of its own.
    virtual void dismissAlerts(const QString& cause);
};
