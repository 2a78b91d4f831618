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

#include "trade/screens/account/AccountScreen.h"
#include "trade/screens/account/BankTransferModel.h"

class CustonTextField;
class NSLabel;
class QComboBox;
class QLineEdit;

class ETradeBankView : public AccountScreen<BankTransferModel>, public BankInputs {
    Q_OBJECT
public:
    // initWithData:sdk:hostype: for the accounts the function names.
    ETradeBankView(int hostType, const CustomSetting* custom, BankTransferModel::ActiveClient accounts,
                   QWidget* parent = nullptr);

    QWidget* control(BankControl c) const;

    void setTag(int mode) { m_model.setTag(mode); }
    void viewDidAppear() { m_model.viewDidAppear(); }
    void viewDidDisappear() {}
    void onviewWillAppear() { m_model.onviewWillAppear(); }
    void changeScheme();
    void ProcessDarkMode() override;

    // ---- BankInputs ----
    QString text(BankControl field) const override;
    void clear(BankControl field) override;
    void focus(BankControl control) override;
    void refresh() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillBox(QComboBox* box, int tag, const QString& title);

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
    bool m_refreshing = false;
};
