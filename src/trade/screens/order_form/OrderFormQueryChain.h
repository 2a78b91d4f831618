// OrderFormQueryChain: the queries the order form sends before an order
// and what their answers fill. Typing a complete code starts it (security
// look-up, quote snapshot, market section, name and funds, quote of the
// trading server) and it ends with the largest quantity in the maximum
// field, or the sellable quantity of a holding. Requests go out through
// an OrderFormTradeLink; answers come back to OnTradeAnswer with their
// parameter, which alone tells them apart, so several may be outstanding.
//
// The checks before an order are the model's; the confirmation, the
// sending and the order answers are its OrderFormOrders'. A record the
// query grid had and the transfer direction go to the collaborator given
// at construction, if any.
//
// Thread-safety: main thread.
#pragma once

#include <memory>

#include <QVariantMap>

#include "trade/screens/order_form/OrderFormModel.h"
#include "trade/screens/order_form/OrderFormOrders.h"
#include "ui/platform/Timer.h"

class ParseRecv;

class OrderFormQueryChain : public OrderFormFollowUps {
public:
    OrderFormQueryChain(OrderFormModel& model, OrderFormTradeLink* link, OrderFormFollowUps* orders = nullptr);

    OrderFormOrders& orders() { return *m_orderSide; }
    // Called when a delayed step changed the form.
    void setChangeHandler(std::function<void()> changed);

    // ---- Queries ----
    void QueryGpInfo() override;
    // The look-up 0.021 s after a failed first snapshot.
    void OnCxSc() override;
    void OnQueryScInfo() override;
    void OnQueryZqxx();
    // The quote asked again 0.021 s after a price-mode change.
    void OnQueryHq() override;
    void sendHq();
    void OnGpMaxBuySell() override;
    void OnGfcx();
    void OnGetWcdbbl() override;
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
    void getXJHKData() override;
    void OnAlertResult(int response, int tag) override;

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
    std::unique_ptr<OrderFormOrders> m_orderSide;
    std::function<void()> m_changed;
    kiv::platform::Timer m_hqTimer, m_cxscTimer;
};
