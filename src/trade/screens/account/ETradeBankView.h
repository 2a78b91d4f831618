// ETradeBankView: the bank-securities transfer screen as a widget: the
// captions, the direction, bank and currency boxes, the two password
// fields, the amount with its capital form, the balance and the action
// button, each where its BankTransferModel lays it out for the mode. The
// passwords and the amount live only in their fields; the model reads them
// when it builds a request. Alerts go through the toolkit's presenter.
//
// Thread-safety: main thread.
#pragma once

#include <map>

#include <QWidget>

#include "trade/screens/account/BankTransferModel.h"
#include "ui/common/widgets/CustomSecureTextField.h"

class CustonTextField;
class KivJyCoreV2;
class KivVCProtocol;
class NSLabel;
class QComboBox;
class QLineEdit;

class ETradeBankView : public QWidget,
                       public getFocusDelegate,
                       public OrderFormAlertSink,
                       public OrderFormTradeLink,
                       public BankInputs {
    Q_OBJECT
public:
    // initWithData:sdk:hostype: for the accounts the function names.
    ETradeBankView(int hostType, const CustomSetting* custom, BankTransferModel::ActiveClient accounts,
                   QWidget* parent = nullptr);
    ~ETradeBankView() override;

    BankTransferModel& model() { return m_model; }
    void setLinks(OrderFormTradeLink* trade) { m_tradeLink = trade; }
    void connectToProgram(KivJyCoreV2& core) { m_core = &core; }
    // The controller, kept and not called.
    void setVcdelegate(KivVCProtocol* host) { m_vcdelegate = host; }
    KivVCProtocol* vcdelegate() const { return m_vcdelegate; }
    QWidget* control(BankControl c) const;

    void setTag(int mode) { m_model.setTag(mode); }
    void OnUserLogin() { m_model.OnUserLogin(); }
    void viewDidAppear() { m_model.viewDidAppear(); }
    void viewDidDisappear() {}
    void onviewWillAppear() { m_model.onviewWillAppear(); }
    void changeScheme();
    void ProcessDarkMode();
    void doneButtonClick() { m_model.doneButtonClick(); }

    // ---- getFocusDelegate ----
    void getFocus(int) override {}
    void getEnter(int tag) override { m_model.getEnter(tag); }
    void getEsc(int) override {}
    void getKeyUp(const QKeyEvent&) override {}
    // ---- OrderFormAlertSink ----
    void showAlert(const OrderFormAlert& alert) override;
    // ---- OrderFormTradeLink: the program's road ----
    [[nodiscard]] bool TCJYCall5xHJob(const OrderFormRequest& request) override;
    // ---- BankInputs ----
    QString text(BankControl field) const override;
    void clear(BankControl field) override;
    void focus(BankControl control) override;
    void refresh() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillBox(QComboBox* box, int tag, const QString& title);

    BankTransferModel m_model;
    std::map<BankControl, QWidget*> m_controls;
    std::map<BankControl, NSLabel*> m_captions;
    QComboBox* zzfsComboBox = nullptr;
    QComboBox* xzyhComboBox = nullptr;
    QComboBox* xzbzComboBox = nullptr;
    CustomSecureTextField* zjmmText = nullptr;
    CustomSecureTextField* yhmmText = nullptr;
    CustonTextField* zzjeText = nullptr;
    QLineEdit* zzjehzText = nullptr;
    QLineEdit* yhyeText = nullptr;
    NSLabel* yhyecxInfoLabel = nullptr;
    NSLabel* doneButton = nullptr;
    KivJyCoreV2* m_core = nullptr;
    KivVCProtocol* m_vcdelegate = nullptr;
    OrderFormTradeLink* m_tradeLink = nullptr;
    bool m_refreshing = false;
};
