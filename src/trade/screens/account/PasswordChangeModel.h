// PasswordChangeModel: the password change screen (ETradePasswordView)
// without a window. It changes the trade password (106) or the fund
// password (108) of the trading account: the current password, the new one
// and its confirmation are checked in order, one alert per failed check,
// then one request goes out and its answer is shown. The current trade
// password is checked against the one the account logged in with by the
// trading core, in constant time; after a change the account keeps the new
// one, so the next request and a second change carry it.
//
// The three passwords stay in the screen's secure fields
// (PasswordInputs): the model reads them when it builds the request, which
// is wiped once sent.
//
// Thread-safety: main thread.
#pragma once

#include <map>
#include <memory>
#include <optional>

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "trade/screens/account/AccountModel.h"
#include "trade/screens/order_form/OrderFormCollaborators.h"
#include "trade/screens/order_form/OrderFormRequest.h"
#include "ui/platform/Timer.h"

class CustomSetting;
class KivColorSet;
class KivTC50ClientInfo;

// The screen's fields: 1 the current password, 2 the new one, 3 its
// confirmation, 4 the confirm button; a refresh when the captions, the busy
// state or the enabled fields changed.
using PasswordInputs = AccountInputs<int>;

enum class PwControl {
    showTipsLabel,
    xzmmlxLabel,
    xgmmxlComboBox,
    oldPasswordLabel,
    oldPasswordText,
    newPasswordLabel,
    newPasswordText,
    newPasswordConfirmLabel,
    newPasswordConfirmText,
    doneButton,
};

// The screen's frames for its height, top-down.
std::map<PwControl, QRectF> LayOutPasswordScreen(double height);

class PasswordChangeModel : public AccountModel<PasswordInputs> {
public:
    static constexpr int kCurrent = 1, kNew = 2, kConfirm = 3, kButton = 4;
    static constexpr int kTradeKind = 13, kFundKind = 127;

    PasswordChangeModel(int hostType, const CustomSetting* custom, const KivColorSet* colors, ActiveClient accounts);
    ~PasswordChangeModel();

    // 8 digits in edition GALF, 6 in the others.
    int maxLength() const { return isEdition("GALF") ? 8 : 6; }
    QString tipText() const;
    // The captions of the current, new and confirmation fields.
    QStringList captions() const;
    bool kindChoosable() const { return !isEdition("VOLQ"); }
    bool isBusy() const { return m_bbusy; }
    bool alertShown() const { return alertFlag; }

    void OnUserLogin();
    void doneButtonClick();
    void doXGMM();
    void doXGMM1();
    // The request of a kind with these passwords (106 for 13, 108 for 127).
    std::optional<OrderFormRequest> PasswordRequest(int kind, const QString& current, const QString& fresh) const;
    void sendTradePasswordData(int kind, int objIndex, int session, const QString& current, const QString& fresh);
    void OnReceiveData(const QVariantMap& answer, const QString& option);
    void handleResult(int response, int alertTag);
    void dealErrorFocus(int alertTag);
    void getEnter(int fieldTag);
    void comboBoxSelectionDidChange(int index);
    void startanimate();
    void stopanimate();
    void cleanscreen();

    int nxgmmlx = 0;
    bool alertFlag = false;
    const QStringList m_xgmmlxArr{QStringLiteral("交易密码"), QStringLiteral("资金密码")};
    const QStringList m_xgmmlxArrDM{QStringLiteral("0"), QStringLiteral("1")};

private:
    void alert(const QString& text, int tag, AlertIcon icon = AlertIcon::Warning);
    QString field(int f) const { return m_inputs ? m_inputs->text(f) : QString(); }
    void clear(int f);
    void focus(int f);

    bool m_bbusy = false;
    // The current field is emptied once the wrong-password alert is gone.
    bool m_clearCurrentAfterAlert = false;
    // The account the outstanding request went out for.
    std::shared_ptr<KivTC50ClientInfo> m_sentFor;
    kiv::platform::Timer m_focusTimer;
};
