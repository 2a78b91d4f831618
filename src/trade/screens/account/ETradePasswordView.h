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

#include "trade/screens/account/AccountScreen.h"
#include "trade/screens/account/PasswordChangeModel.h"

class NSLabel;
class QComboBox;

class ETradePasswordView : public AccountScreen<PasswordChangeModel>, public PasswordInputs {
    Q_OBJECT
public:
    // initWithData:sdk:hostype: for the accounts the function names.
    ETradePasswordView(int hostType, const CustomSetting* custom, PasswordChangeModel::ActiveClient accounts,
                       QWidget* parent = nullptr);

    QWidget* control(PwControl c) const;
    CustomSecureTextField* field(int tag) const;

    void viewDidAppear() {}
    void viewDidDisappear() {}
    void changeScheme();
    void ProcessDarkMode() override;

    // ---- PasswordInputs ----
    QString text(int field) const override;
    void clear(int field) override;
    void focus(int field) override;
    void refresh() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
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
};
