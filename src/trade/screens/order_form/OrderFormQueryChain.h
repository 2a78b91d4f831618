// OrderFormQueryChain: the queries the order form sends before an order
// and what their answers fill. Typing a complete code starts it (security
// look-up, quote snapshot, market section, name and funds, quote of the
// trading server) and it ends with the largest quantity in the maximum
// field, or the sellable quantity of a holding. Requests go out through
// an OrderFormTradeLink; answers come back to OnTradeAnswer with their
// parameter, which alone tells them apart, so several may be outstanding.
//
// The checks before an order are the model's; the confirmation and the
// sending are passed on to the order-side collaborator given at
// construction, if any.
//
// Thread-safety: main thread.
#pragma once

#include <QVariantMap>

#include "trade/screens/order_form/OrderFormModel.h"

class ParseRecv;

class OrderFormQueryChain : public OrderFormFollowUps {
public:
    OrderFormQueryChain(OrderFormModel& model, OrderFormTradeLink* link, OrderFormFollowUps* orders = nullptr);

    // ---- Queries ----
    void QueryGpInfo() override;
    void OnCxSc() override;
    void OnQueryScInfo() override;
    void OnQueryZqxx();
    void OnQueryHq() override;
    void OnGpMaxBuySell() override;
    void OnGfcx();
    void OnGetWcdbbl();
    bool IsCurClient() const;

    // An answer of the trading session with its request's parameter.
    void OnTradeAnswer(const QVariantMap& answer, const QString& param);

    // ---- Handed to the order side ----
    void TakeQueryRecord(const QVariantMap& record) override;
    void xgsgdoBuySell() override;
    void xjhkdoBuySell() override;
    bool PredoBuySell() override;
    void doBuySell() override;
    void Get198Query() override;
    void HZFXChange() override;

private:
    void send(const OrderFormRequest& request);
    bool isStar() const;
    void OnCxScRecv(const ParseRecv& p);
    void OnRecvScInfo(const ParseRecv& p);
    void OnRecvZqxx(const ParseRecv& p);
    void OnRecvHqInfo(const ParseRecv& p);
    void OnRecvMaxBuySell(const ParseRecv& p);
    void OnRecvGfcx(const std::shared_ptr<ParseRecv>& p);
    void OnWcDbblRecv(const ParseRecv& p);

    OrderFormModel& m;
    OrderFormTradeLink* m_link;
    OrderFormFollowUps* m_orders;
};
