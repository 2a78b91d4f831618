// ETradeWTView: the older order form as a widget. It builds the controls
// and the five panels once, mirrors its OrderFormModel into them (texts,
// colours, parents and frames) after every input, and forwards the input
// to the model. Alerts go through the toolkit's alert presenter; the key
// view chain runs code field, price field, quantity field.
//
// Thread-safety: main thread.
#pragma once

#include <map>
#include <memory>

#include <QColor>
#include <QPointer>
#include <QWidget>

#include "trade/screens/order_form/OrderFormModel.h"
#include "trade/screens/order_form/OrderFormQueryChain.h"
#include "ui/common/widgets/CustomSecureTextField.h"

class CustomSetting;
class KivCore;
class KivJyCoreV2;
class KivVCProtocol;
class OrderFormLinks;
class SessionMgrBridge;
class QLabel;

class ETradeWTView : public QWidget, public getFocusDelegate, public OrderFormAlertSink {
    Q_OBJECT
public:
    // The form of the trade type for that tag and host type; a missing
    // setting reads as the shipped edition. confirmHeight is the size
    // table's "ConfirmHeight" of "TradeComponent" (0: read it).
    ETradeWTView(int tag, int tradeType, int hostType, const CustomSetting* custom, QWidget* parent = nullptr,
                 double confirmHeight = 0);
    ~ETradeWTView() override;

    OrderFormModel& model() { return m_model; }
    const OrderFormModel& model() const { return m_model; }

    void setVcdelegate(KivVCProtocol* host) { m_model.setVcdelegate(host); }
    KivVCProtocol* vcdelegate() const { return m_model.vcdelegate(); }
    void setM_queryDelegate(WtTradeDelegate* grid) { m_model.setQueryDelegate(grid); }
    WtTradeDelegate* m_queryDelegate() const { return m_model.queryDelegate(); }
    // The trading session, the market tables and the quote session the
    // form's queries go through (none: the form asks nothing).
    void setLinks(OrderFormTradeLink* trade, OrderFormMarketInfo* market, OrderFormQuoteLink* quote);
    // The running program's links: the trading core with its session
    // bridge, the quote core and the quote session (either may be null).
    void connectToProgram(KivJyCoreV2& core, const KivCore* quotes, SessionMgrBridge* quoteSession);
    // After a trading login: the form trades for the core's active account
    // of its host type.
    void OnUserLogin();
    OrderFormQueryChain& queryChain() { return *m_chain; }

    // The control that shows a model control (null for none).
    QWidget* control(OfControl c) const;
    QWidget* panel(OfParent p) const;

    // The host shows the form: modes, shareholder record and handed row
    // afresh, then the look-ups.
    void viewDidAppear();
    void viewDidDisappear() {}
    // A security handed in by another screen or the query grid.
    void SetZqInfo(const QVariantMap& d);
    // A price picked elsewhere, selected in the price field.
    void ChangeWtPrice(const QString& price);
    // The collateral-transfer entry screen's ordinary shareholder codes,
    // account and password.
    void getDBPHZGDDMData(const QVariantList& list, const QString& ptzh, const QString& ptmm);

    // Mirrors the model into the controls.
    void refresh();
    void dealBorS();
    void cleanscreen();
    void changeScheme();
    void ProcessDarkMode();
    void darkModeChanged() { ProcessDarkMode(); }
    bool isDarkLook() const { return m_dark; }

    void getFocus(int tag) override;
    void getEnter(int tag) override;
    void getEsc(int tag) override;
    void getKeyUp(const QKeyEvent& event) override;
    void showAlert(const OrderFormAlert& alert) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    template <typename W>
    W* add(OfControl c, W* widget);
    void applyLayout();
    void applyTexts();

    OrderFormModel m_model;
    std::unique_ptr<OrderFormLinks> m_links;
    KivJyCoreV2* m_core = nullptr;
    std::unique_ptr<OrderFormQueryChain> m_chain;
    std::map<OfControl, QWidget*> m_controls;
    std::map<OfParent, QWidget*> m_panels;
    QColor m_buyColour, m_sellColour, m_titleColour;
    bool m_dark = false;
    bool m_refreshing = false;
};
