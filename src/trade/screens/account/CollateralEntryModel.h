// CollateralEntryModel: the collateral-transfer entry screen
// (DBPHZLockScreen) without a window. Before a collateral transfer the
// order form needs the shareholder codes of the customer's ordinary
// account: the user enters that account and its password, the screen asks
// the firm for its codes (1122) on the logged-in credit account's session
// and hands the records, the account and the password to its delegate,
// the order-entry controller, which passes them to the order form.
//
// Edition TIRB insists on both entries; the others send what was typed,
// empty or not (an empty account names the credit customer's own ordinary
// account). The password goes out under the field cipher and is dropped
// from the screen's record once the delegate has its copy or the answer
// failed.
//
// Thread-safety: main thread.
#pragma once

#include <map>
#include <memory>

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "trade/screens/account/AccountModel.h"
#include "trade/screens/order_screens/DbpTradeDelegate.h"
#include "trade/screens/order_form/OrderFormCollaborators.h"
#include "trade/screens/order_form/OrderFormRequest.h"
#include "ui/common/DateSave.h"
#include "ui/platform/Timer.h"

class CustomSetting;
class KivColorSet;
class KivTC50ClientInfo;
class ParseRecv;

// The screen's password field as the model changes it.
class DbpInputs {
public:
    virtual ~DbpInputs() = default;
    virtual void clearPassword() = 0;
    virtual void focusPassword() = 0;
};

enum class DbpControl { nameLabel1, nameLabel2, ptGDDMText, passwordText, doneButton, tf_info };

// The screen's frames for its size, top-down; the hint only outside
// edition TIRB.
std::map<DbpControl, QRectF> LayOutCollateralEntry(QSizeF size, bool tirb);

class CollateralEntryModel : public AccountModel<DbpInputs> {
public:
    static constexpr int kCreditHost = 1;
    static constexpr int kQueryKind = 125;
    static constexpr int kAlertTag = 4;

    CollateralEntryModel(const CustomSetting* custom, const KivColorSet* colors, ActiveClient accounts);
    ~CollateralEntryModel();

    void setTradeDelegate(DbpTradeDelegate* delegate) { tradeDelegate = delegate; }

    QString accountCaption() const;
    static QString passwordCaption() { return QStringLiteral("普通账号密码: "); }
    static QString hintText() { return QStringLiteral("可以无需输入账号和密码，直接点击确定进入下一步操作"); }

    // Confirms with the typed account and password; false when a check
    // stopped it.
    bool doneButtonClick(const QString& account, const QString& password);
    void doneButtonClick2();
    void OnUserLogin();
    // The 1122 request of a kind (only 125 has one).
    std::optional<OrderFormRequest> QueryRequest(int kind) const;
    void sendTradeQueryData(int kind);
    void OnReceiveData(const QVariantMap& answer, const QString& option);
    bool OnReceiveData1(int kind, const ParseRecv& parser);
    void handleResult(int response, int alertTag);
    // The focus 0.1 s after an alert: the password field for tag 1.
    void dealErrorFocus(int alertTag);

    DateSave saveDate;
    QVariantList m_gddmarr;
    DbpTradeDelegate* tradeDelegate = nullptr;

private:
    void alert(const QString& text);
    void dropPassword();

    kiv::platform::Timer m_focusTimer;
};
