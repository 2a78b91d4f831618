// OrderFormOrders: the order side of the older order form. It confirms an
// order (the checks again, then the confirmation text), a cash repayment
// and a new-issue subscription, asks the suitability check, builds and
// sends the order requests (function 202, 1384 for STAR orders of an
// ordinary account) from one table of kinds, and shows their answers:
// an accepted order announces itself (MSG_WT_SEND), goes on the watch-list
// and clears the form; a refusal keeps the inputs for a correction; an
// order whose answer never came from the server is reported as of unknown
// outcome, since it may have reached the exchange.
//
// It also acts on the answers of the form's alerts (send after "确定",
// focus the field a check named 0.1 s later) and asks the amounts owed of
// a cash repayment. Delays run on the toolkit clock.
//
// Thread-safety: main thread.
#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QVariantMap>

#include "trade/screens/order_form/OrderFormModel.h"
#include "ui/platform/Timer.h"

class OrderFormQueryChain;
class ParseRecv;

class OrderFormOrders {
public:
    // Request kinds: the parameter an answer comes back with.
    enum Kind : int {
        kOrder = 9,
        kTransfer = 111,
        kRepayOwed = 113,
        kRepay = 114,
        kStarOrder = 132,
        kRatio = 155,
        kSuitability = 158,
    };

    OrderFormOrders(OrderFormModel& model, OrderFormTradeLink* link, OrderFormQueryChain& chain);

    void setWatchList(OrderFormWatchList* watchList) { m_watchList = watchList; }
    // Called when a delayed step changed the form.
    void setChangeHandler(std::function<void()> changed) { m_changed = std::move(changed); }

    // ---- Confirming ----
    void doBuySell();
    void xjhkdoBuySell();
    void xgsgdoBuySell();
    void Get198Query();
    // The text of the order confirmation for the form as it stands (the
    // checks must have passed).
    QString ConfirmationText();

    // ---- Sending ----
    void doBuySell2();
    void doBuySell_Kcb();
    void xjhkdoBuySell2();
    void getXJHKData();
    // Before a buy in one edition: the account's risk rules may warn first.
    void doBuySellFjB();
    // The warning text of the first rule that covers the code and name, if
    // any ("" for a rule without text), else none.
    static std::optional<QString> RiskWarning(const QString& rules, int code, const QString& name);
    // The feature id of the form's orders, and with its prefix.
    QString FeatureId() const;
    QString FeatureField(const QString& featureid) const;
    bool IsPcKcbMode() const { return m.isEdition("PELW"); }
    OrderFormRequest sendTradeWTData(int kind, const QString& code, const QString& price, int quantity, int bsflag,
                                     bool zqflag, int wtfs, const QString& featureid);
    OrderFormRequest sendTradeWTData2(int kind, const QString& code, const QString& price, int quantity, int bsflag,
                                      bool zqflag, int wtfs, const QString& featureid);

    // ---- Answers ----
    // An answer of one of the kinds above; false when the parameter is not
    // one of them.
    bool OnTradeAnswer(const QVariantMap& answer, const QString& param);
    void handleResult(int response, int tag);

private:
    void send(const OrderFormRequest& request);
    void alert(const QString& text, int tag, bool confirm = false, const QString& title = QStringLiteral("提示"));
    // The firm took the request.
    void acceptedAlert(const QString& text, int tag);
    void after(std::chrono::milliseconds delay, std::function<void()> step);
    void dealErrorFocus(int tag);
    // The mode code at the chosen index of the market's list (0 outside
    // markets 0 and 1).
    int modeCodeAtIndex() const;
    QString modeNameAtIndex(bool shanghai) const;
    void OnTradeRecv(const ParseRecv& p, const QVariantMap& answer, int kind);
    void OnSdxRecv(const ParseRecv& p);
    void OnRecvXyXjHkCx(const ParseRecv& p);
    QString refusalText(const QString& reason) const;

    OrderFormModel& m;
    OrderFormTradeLink* m_link;
    OrderFormQueryChain& m_chain;
    OrderFormWatchList* m_watchList = nullptr;
    std::function<void()> m_changed;
    kiv::platform::Timer m_timer;
};
