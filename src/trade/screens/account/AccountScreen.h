// AccountScreen: what the account screens' widgets share around their
// model: the roads to the program they are handed (the trading link, the
// trading core, and the host controller, kept and not called), Return in
// a field handed to the model, the model's alerts shown through the
// toolkit's presenter with the answer handed back, its requests sent on
// the screen's road with the answers handed back, and the fields' looks
// taken again when the application's palette changes (ProcessDarkMode; the
// screen installs itself as the application's event filter), and the
// button that hands a click to the model.
//
// Model: getEnter(tag), handleResult(response, tag), OnReceiveData(answer,
// param), OnUserLogin(), doneButtonClick(), setInputs(inputs) and the
// customer m_pclient. The inputs are cleared when the screen goes.
//
// Thread-safety: main thread.
#pragma once

#include <utility>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "trade/screens/order_form/OrderFormLinks.h"
#include "ui/common/widgets/CustomSecureTextField.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/platform/widgets/Fonts.h"

class KivJyCoreV2;
class KivVCProtocol;

template <class Model>
class AccountScreen : public QWidget, public getFocusDelegate, public OrderFormAlertSink, public OrderFormTradeLink {
public:
    ~AccountScreen() override { m_model.setInputs(nullptr); }

    Model& model() { return m_model; }
    void setLinks(OrderFormTradeLink* trade) { m_tradeLink = trade; }
    void connectToProgram(KivJyCoreV2& core) { m_core = &core; }
    // The controller, kept and not called.
    void setVcdelegate(KivVCProtocol* host) { m_vcdelegate = host; }
    KivVCProtocol* vcdelegate() const { return m_vcdelegate; }

    void OnUserLogin() { m_model.OnUserLogin(); }
    void doneButtonClick() { m_model.doneButtonClick(); }
    // The fields' and boxes' looks for the application's palette.
    virtual void ProcessDarkMode() = 0;

    // ---- getFocusDelegate ----
    void getFocus(int) override {}
    void getEnter(int tag) override { m_model.getEnter(tag); }
    void getEsc(int) override {}
    void getKeyUp(const QKeyEvent&) override {}
    // ---- OrderFormAlertSink ----
    void showAlert(const OrderFormAlert& alert) override {
        const int tag = alert.tag;
        PresentAlert(alert, this, [this, tag](int response) { m_model.handleResult(response, tag); });
    }
    // ---- OrderFormTradeLink: the program's road ----
    [[nodiscard]] bool TCJYCall5xHJob(const OrderFormRequest& request) override {
        return SendScreenRequest(
            m_tradeLink, m_core, m_model.m_pclient, request, this,
            [this](const QVariantMap& answer, const QString& param) { m_model.OnReceiveData(answer, param); });
    }

protected:
    // The model is made of modelArguments.
    template <class... Arguments>
    explicit AccountScreen(QWidget* parent, Arguments&&... modelArguments)
        : QWidget(parent), m_model(std::forward<Arguments>(modelArguments)...) {}

    // Hands the model the screen's inputs, this screen as its alerts and
    // road, and has the screen watch the application's palette.
    template <class Inputs>
    void WireModel(Inputs* inputs) {
        m_model.setInputs(inputs);
        m_model.setAlertSink(this);
        m_model.setTradeLink(this);
        QCoreApplication::instance()->installEventFilter(this);
    }
    // The screen's button: a label in the 15-point font, the title centred,
    // taking the focus, a click handed to the model.
    NSLabel* NewDoneButton(const QString& title) {
        auto* button = new NSLabel(this);
        button->setFont(kiv::platform::systemFont(15));
        button->setTextAlignment(2);
        button->setText(title);
        button->setFocusPolicy(Qt::StrongFocus);
        button->initWithTarget(this, [this](QObject*) { doneButtonClick(); });
        button->setUserInteractionEnabled(true);
        return button;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
            ProcessDarkMode();
        return QWidget::eventFilter(watched, event);
    }

    Model m_model;

private:
    KivJyCoreV2* m_core = nullptr;
    KivVCProtocol* m_vcdelegate = nullptr;
    OrderFormTradeLink* m_tradeLink = nullptr;
};
