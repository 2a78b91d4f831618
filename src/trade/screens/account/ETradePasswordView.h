// ETradePasswordView: the password change screen as a widget: the hint,
// the password-kind chooser, the current, new and confirmation secure
// fields (digits only, at most the edition's length) and the confirm
// button, where LayOutPasswordScreen puts them. Return moves from field to
// field and, in the confirmation, confirms. Alerts go through the
// toolkit's presenter.
//
// Thread-safety: main thread.
#pragma once

#include <map>

#include <QWidget>

#include "trade/screens/account/PasswordChangeModel.h"
#include "ui/common/widgets/CustomSecureTextField.h"

class KivJyCoreV2;
class KivVCProtocol;
class NSLabel;
class QComboBox;

class ETradePasswordView : public QWidget,
                           public getFocusDelegate,
                           public OrderFormAlertSink,
                           public OrderFormTradeLink,
                           public PasswordInputs {
    Q_OBJECT
public:
    // initWithData:sdk:hostype: for the accounts the function names.
    ETradePasswordView(int hostType, const CustomSetting* custom, PasswordChangeModel::ActiveClient accounts,
                       QWidget* parent = nullptr);
    ~ETradePasswordView() override;

    PasswordChangeModel& model() { return m_model; }
    void setLinks(OrderFormTradeLink* trade) { m_tradeLink = trade; }
    void connectToProgram(KivJyCoreV2& core) { m_core = &core; }
    // The controller, kept and not called.
    void setVcdelegate(KivVCProtocol* host) { m_vcdelegate = host; }
    KivVCProtocol* vcdelegate() const { return m_vcdelegate; }
    QWidget* control(PwControl c) const;
    CustomSecureTextField* field(int tag) const;

    void OnUserLogin() { m_model.OnUserLogin(); }
    void viewDidAppear() {}
    void viewDidDisappear() {}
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
    // ---- PasswordInputs ----
    QString text(int field) const override;
    void clear(int field) override;
    void focus(int field) override;
    void refresh() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PasswordChangeModel m_model;
    std::map<PwControl, QWidget*> m_controls;
    NSLabel* showTipsLabel = nullptr;
    NSLabel* xzmmlxLabel = nullptr;
    NSLabel* oldPasswordLabel = nullptr;
    NSLabel* newPasswordLabel = nullptr;
    NSLabel* newPasswordConfirmLabel = nullptr;
    QComboBox* xgmmxlComboBox = nullptr;
    CustomSecureTextField* oldPasswordText = nullptr;
    CustomSecureTextField* newPasswordText = nullptr;
    CustomSecureTextField* newPasswordConfirmText = nullptr;
    NSLabel* doneButton = nullptr;
    KivJyCoreV2* m_core = nullptr;
    KivVCProtocol* m_vcdelegate = nullptr;
    OrderFormTradeLink* m_tradeLink = nullptr;
};
