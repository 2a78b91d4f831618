// DBPHZLockScreen: the collateral-transfer entry screen as a widget: the
// ordinary account and its password with their captions, the confirm
// button and, outside edition TIRB, the hint that both may stay empty. It
// forwards the confirmation to its CollateralEntryModel; Return in the
// password field confirms too. Alerts go through the toolkit's presenter.
//
// Thread-safety: main thread.
#pragma once

#include <map>
#include <memory>

#include <QWidget>

#include "trade/screens/account/CollateralEntryModel.h"
#include "ui/common/widgets/CustomSecureTextField.h"

class KivJyCoreV2;
class QLabel;
class QLineEdit;
class QPushButton;

class DBPHZLockScreen : public QWidget,
                        public getFocusDelegate,
                        public OrderFormAlertSink,
                        public OrderFormTradeLink,
                        public DbpInputs {
    Q_OBJECT
public:
    // initWithData:sdk: for the credit account the function names.
    DBPHZLockScreen(const CustomSetting* custom, CollateralEntryModel::ActiveClient accounts,
                    QWidget* parent = nullptr);
    ~DBPHZLockScreen() override;

    CollateralEntryModel& model() { return m_model; }
    void setTradeDelegate(DbpTradeDelegate* delegate) { m_model.setTradeDelegate(delegate); }
    // The requests go to this link (none: the program's trading core, once
    // connected).
    void setLinks(OrderFormTradeLink* trade) { m_tradeLink = trade; }
    void connectToProgram(KivJyCoreV2& core) { m_core = &core; }

    QWidget* control(DbpControl c) const;
    QLineEdit* accountField() const { return ptGDDMText; }
    CustomSecureTextField* passwordField() const { return passwordText; }

    void doneButtonClick();
    void doneButtonClick2() { m_model.doneButtonClick2(); }
    void OnUserLogin() { m_model.OnUserLogin(); }
    void viewDidAppear() {}
    void changeScheme();
    void ProcessDarkMode();

    // ---- getFocusDelegate ----
    void getFocus(int) override {}
    void getEnter(int tag) override;
    void getEsc(int) override {}
    void getKeyUp(const QKeyEvent&) override {}
    // ---- OrderFormAlertSink ----
    void showAlert(const OrderFormAlert& alert) override;
    // ---- OrderFormTradeLink: the program's road ----
    [[nodiscard]] bool TCJYCall5xHJob(const OrderFormRequest& request) override;
    // ---- DbpInputs ----
    void clearPassword() override;
    void focusPassword() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CollateralEntryModel m_model;
    QLabel* nameLabel1 = nullptr;
    QLabel* nameLabel2 = nullptr;
    QLabel* tf_info = nullptr;
    QLineEdit* ptGDDMText = nullptr;
    CustomSecureTextField* passwordText = nullptr;
    QPushButton* doneButton = nullptr;
    KivJyCoreV2* m_core = nullptr;
    OrderFormTradeLink* m_tradeLink = nullptr;
};
