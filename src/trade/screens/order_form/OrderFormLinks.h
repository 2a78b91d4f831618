// OrderFormLinks: the order form's links to the running program. Trading
// requests become the trading core's request record for the form's account
// (its common fields first, the form's fields after) and go out on the
// account's trading session; the quote snapshot goes out as a redirect job
// on the quote session. The market tables are the trading core's sections
// and the quote core's breeds and limit prices; an accepted order's
// security goes to the watch-list service.
//
// Answers come back on the main thread to the handlers set with
// setAnswerHandlers; an answer that arrives after the links are gone is
// dropped by the bridge.
//
// Thread-safety: main thread.
#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QVariantMap>

#include "trade/screens/order_form/OrderFormCollaborators.h"

class KivCore;
class KivJyCoreV2;
class KivTC50ClientInfo;
class OrderFormModel;
class SessionMgrBridge;
class SessionMgrProtocol;

// Sends a trading request of a screen as the trading core's record for the
// client (its common fields first) on the client's trading session; the
// answer comes back to answer, on the main thread, while receiver lives.
// The request text and every secure value are overwritten once sent. A
// secure value is enciphered as GBK text, the form in which the firm gets
// every field. False when nothing went out (no account, record or session,
// or a secure value with a character GBK lacks).
bool SendTradeRequest(KivJyCoreV2& core, const std::shared_ptr<KivTC50ClientInfo>& client,
                      const OrderFormRequest& request, QObject* receiver,
                      std::function<void(const QVariantMap& answer, const QString& param)> answer);

// A trading screen's road for a request: its own link when one is set (the
// tests'), else SendTradeRequest on the program's trading core; false when
// neither is there or nothing went out.
bool SendScreenRequest(OrderFormTradeLink* link, KivJyCoreV2* core, const std::shared_ptr<KivTC50ClientInfo>& client,
                       const OrderFormRequest& request, QObject* receiver,
                       std::function<void(const QVariantMap& answer, const QString& param)> answer);

// Shows a screen's alert through the toolkit's presenter (texts plain);
// its answer (1000 for the first button) reaches answered while owner
// lives.
void PresentAlert(const OrderFormAlert& alert, QObject* owner, std::function<void(int response)> answered);

class OrderFormLinks final : public QObject,
                             public OrderFormTradeLink,
                             public OrderFormMarketInfo,
                             public OrderFormQuoteLink,
                             public OrderFormWatchList {
public:
    using TradeAnswer = std::function<void(const QVariantMap& answer, const QString& param)>;
    using QuoteAnswer = std::function<void(const QVariantMap& answer)>;

    // quotes and quoteSession may be null: then breeds read as none and the
    // snapshot fails at once, so the form asks the trading server instead.
    OrderFormLinks(const OrderFormModel& form, KivJyCoreV2& core, const KivCore* quotes,
                   SessionMgrBridge* quoteSession);

    void setAnswerHandlers(TradeAnswer trade, QuoteAnswer quote);

    // ---- OrderFormTradeLink ----
    [[nodiscard]] bool TCJYCall5xHJob(const OrderFormRequest& request) override;

    // ---- OrderFormMarketInfo ----
    std::shared_ptr<ScStrucInfo> GetScStructInfo(const QString& code, int setcode) override;
    QString GetBreedTypeStr2(int setcode, const QString& code) override;
    bool GetGgL2Hqflag() override;
    int getMarketTypeFromSetCode(int setcode) override;
    // True when the form's account is the very record the trading core
    // holds as the active account of the form's host type.
    bool IsCurClient() override;
    float GetTPPrice(const QString& name, const QString& code, int setcode, float close, bool up, int xsflag) override;

    // ---- OrderFormQuoteLink ----
    void CallRedirectJob(int request, int target, const QByteArray& data) override;

    // ---- OrderFormWatchList ----
    void AddZXG(const QString& code, int setcode, const QString& name, const QString& groupName) override;

private:
    const OrderFormModel& m_form;
    KivJyCoreV2& m_core;
    const KivCore* m_quotes;
    SessionMgrBridge* m_quoteSession;
    TradeAnswer m_tradeAnswer;
    QuoteAnswer m_quoteAnswer;
};
