#include "trade/screens/account/PasswordChangeModel.h"

#include <chrono>

#include "trade/core/KivJyCoreV2.h"
#include "SessionManager/bridge/AnswerDictionary.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "trade/core/TradeOutcome.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/FlippedGeometry.h"
#include "web/parse/ParseRecv.h"

namespace {

using namespace std::chrono_literals;

constexpr int kPasswordFirstButton = 1000;
constexpr auto kPasswordFocusDelay = 100ms;

}  // namespace

std::map<PwControl, QRectF> LayOutPasswordScreen(double h) {
    using C = PwControl;
    const auto at = [h](double x, double bottom, double width, double height) {
        return kiv::platform::flipRect(QRectF(x, bottom, width, height), h);
    };
    std::map<C, QRectF> frames{{C::showTipsLabel, at(30, h - 65, 500, 50)}};
    // Rows 25 high, 10 apart, the first 15 below the hint.
    const C rows[][2] = {{C::xzmmlxLabel, C::xgmmxlComboBox},
                         {C::oldPasswordLabel, C::oldPasswordText},
                         {C::newPasswordLabel, C::newPasswordText},
                         {C::newPasswordConfirmLabel, C::newPasswordConfirmText}};
    double bottom = h - 65 - 15 - 25;
    for (const auto& row : rows) {
        frames[row[0]] = at(30, bottom, 120, 25);
        frames[row[1]] = at(150, bottom, 120, 25);
        bottom -= 35;
    }
    frames[C::doneButton] = at(150, bottom + 35 - 25 - 25, 120, 25);
    return frames;
}

PasswordChangeModel::PasswordChangeModel(int hostType, const CustomSetting* custom, const KivColorSet* colors,
                                         ActiveClient accounts)
    : AccountModel(hostType, custom, colors, std::move(accounts)) {}

PasswordChangeModel::~PasswordChangeModel() = default;

QString PasswordChangeModel::tipText() const {
    return QStringLiteral("您最多可以设置%1位新密码,建议使用6位新密码，只允许输入0－9").arg(maxLength());
}

QStringList PasswordChangeModel::captions() const {
    if (nxgmmlx == 1)
        return {QStringLiteral("当前资金密码:"), QStringLiteral("新资金密码:"), QStringLiteral("确认新资金密码:")};
    return {QStringLiteral("当前交易密码:"), QStringLiteral("新交易密码:"), QStringLiteral("确认新交易密码:")};
}

void PasswordChangeModel::alert(const QString& text, int tag, AlertIcon icon) {
    alertFlag = true;
    if (m_alerts) m_alerts->showAlert({QStringLiteral("提示"), text, {QStringLiteral("确定")}, tag, icon});
}

void PasswordChangeModel::clear(int f) {
    if (m_inputs) m_inputs->clear(f);
}

void PasswordChangeModel::focus(int f) {
    if (m_inputs) m_inputs->focus(f);
}

void PasswordChangeModel::OnUserLogin() { m_pclient = m_accounts ? m_accounts(m_nhostype) : nullptr; }

void PasswordChangeModel::startanimate() {
    m_bbusy = true;
    if (m_inputs) m_inputs->refresh();
}

void PasswordChangeModel::stopanimate() {
    if (!m_bbusy) return;
    m_bbusy = false;
    if (m_inputs) m_inputs->refresh();
}

void PasswordChangeModel::cleanscreen() {
    for (int f : {kCurrent, kNew, kConfirm}) clear(f);
}

// ---- The checks -------------------------------------------------------------------------

void PasswordChangeModel::doneButtonClick() { doXGMM(); }

void PasswordChangeModel::doXGMM() {
    const bool trade = nxgmmlx == 0;
    if (!m_accounts || !m_accounts(m_nhostype)) {
        m_pclient = nullptr;
        return alert(QStringLiteral("请登录交易系统!"), 0);
    }
    QString current = field(kCurrent);
    if (current.isEmpty())
        return alert(trade ? QStringLiteral("请输入当前交易密码") : QStringLiteral("请输入当前资金密码"), 0);
    // The trading core compares; no copy of the login password is kept here.
    const bool wrong = trade && m_pclient && !KivJyCoreV2::IsLoginPassword(*m_pclient, current);
    WipeSecret(current);
    if (wrong) {
        m_clearCurrentAfterAlert = true;
        return alert(QStringLiteral("当前交易密码输入错误,请重新输入!"), 0);
    }
    QString fresh = field(kNew), confirm = field(kConfirm);
    const auto stop = [&](const QString& text, int tag) {
        WipeSecret(fresh);
        WipeSecret(confirm);
        alert(text, tag);
    };
    if (fresh.isEmpty())
        return stop(trade ? QStringLiteral("请输入新交易密码") : QStringLiteral("请输入新资金密码"), 1);
    if (confirm.isEmpty())
        return stop(trade ? QStringLiteral("请确认新交易密码") : QStringLiteral("请确认新资金密码"), 2);
    if (confirm != fresh)
        return stop(trade ? QStringLiteral("两次输入的交易密码不一致，请重新输入!")
                          : QStringLiteral("两次输入的资金密码不一致，请重新输入!"),
                    3);
    WipeSecret(fresh);
    WipeSecret(confirm);
    doXGMM1();
}

void PasswordChangeModel::doXGMM1() {
    startanimate();
    QString current = field(kCurrent), fresh = field(kNew);
    sendTradePasswordData(nxgmmlx == 0 ? kTradeKind : kFundKind, 0, 0, current, fresh);
    WipeSecret(current);
    WipeSecret(fresh);
}

// ---- The request and its answer ---------------------------------------------------------

std::optional<OrderFormRequest> PasswordChangeModel::PasswordRequest(int kind, const QString& current,
                                                                     const QString& fresh) const {
    if (kind != kTradeKind && kind != kFundKind) return std::nullopt;
    const std::shared_ptr<JYInputSave> input = m_pclient ? m_pclient->inputsave() : nullptr;
    OrderFormRequest r;
    r.function = kind == kTradeKind ? 106 : 108;
    r.param = QString::number(kind);
    r.set(125, QString::number(input ? input->accoutType() : 0));
    r.set(120, input ? input->account() : QString());
    r.set(110, QStringLiteral("0"));
    if (kind == kFundKind) r.set(135, current, true);
    if (kind == kTradeKind) r.set(136, fresh, true);
    if (kind == kFundKind) r.set(137, fresh, true);
    return r;
}

void PasswordChangeModel::sendTradePasswordData(int kind, int objIndex, int session, const QString& current,
                                                const QString& fresh) {
    static_cast<void>(objIndex);
    static_cast<void>(session);
    const bool current_ = m_pclient && m_accounts && m_accounts(m_nhostype) == m_pclient;
    std::optional<OrderFormRequest> request = current_ ? PasswordRequest(kind, current, fresh) : std::nullopt;
    const bool sent = request && m_link && m_link->TCJYCall5xHJob(*request);
    if (request)
        for (OrderFormField& f : request->fields)
            if (f.secure) WipeSecret(f.value);
    // A request that did not go out leaves the fields usable again, and
    // says so; one that went out is awaited with the new password kept in
    // case its answer is lost.
    if (!sent) {
        stopanimate();
        return alert(NotSentText(TradeRequestKind::Password), 5);
    }
    m_sentFor = m_pclient;
}

void PasswordChangeModel::OnReceiveData(const QVariantMap& answer, const QString& option) {
    const int kind = option.toInt();
    if (kind != kTradeKind && kind != kFundKind) return;
    ParseRecv p(m_custom, m_colors);
    p.parseit(answer);
    const std::shared_ptr<KivTC50ClientInfo> account = std::move(m_sentFor);
    const TradeOutcome outcome = TradeOutcomeOf(answer);
    if (outcome == TradeOutcome::NotSent) {
        alert(NotSentText(TradeRequestKind::Password), 5);
    } else if (outcome == TradeOutcome::Unknown) {
        // The firm holds the old password or the new one; the trading core
        // keeps both until a login tells which.
        if (kind == kTradeKind && account) {
            QString fresh = field(kNew);
            KivJyCoreV2::KeepPossiblePassword(*account, fresh);
            WipeSecret(fresh);
        }
        cleanscreen();
        alert(UnknownOutcomeText(TradeRequestKind::Password, answer.value(QString::fromLatin1(kErrInfo)).toString()),
              4);
    } else if (p.bsucflag && kind == kTradeKind) {
        // The account's next requests carry the new password.
        QString fresh = field(kNew);
        if (account) KivJyCoreV2::KeepLoginPassword(*account, fresh);
        WipeSecret(fresh);
        cleanscreen();
        alert(QStringLiteral("交易密码已经更改,请记住新交易密码!"), 4, AlertIcon::Information);
    } else if (p.bsucflag) {
        alert(QStringLiteral("资金密码已经更改,请记住新资金密码!"), 4, AlertIcon::Information);
    } else if (p.btipflag) {
        alert(QStringLiteral("错误信息:%1%2").arg(p.psErrorNum, p.psErrorData), 5);
    } else {
        stopanimate();
    }
}

// ---- After an alert, keys and the kind chooser ------------------------------------------

void PasswordChangeModel::handleResult(int response, int alertTag) {
    if (m_clearCurrentAfterAlert) {
        m_clearCurrentAfterAlert = false;
        clear(kCurrent);
    }
    if (response == kPasswordFirstButton)
        m_focusTimer.startOnce(kPasswordFocusDelay, [this, alertTag] { dealErrorFocus(alertTag); });
    alertFlag = false;
}

void PasswordChangeModel::dealErrorFocus(int alertTag) {
    switch (alertTag) {
        case 0: focus(kCurrent); break;
        case 1: focus(kNew); break;
        case 2: focus(kConfirm); break;
        case 3:
            clear(kNew);
            clear(kConfirm);
            focus(kNew);
            break;
        case 4:
            cleanscreen();
            stopanimate();
            focus(kCurrent);
            break;
        case 5:
            stopanimate();
            focus(kCurrent);
            break;
        default: break;
    }
}

void PasswordChangeModel::getEnter(int fieldTag) {
    if (fieldTag == kCurrent) return focus(kNew);
    if (fieldTag == kNew) return focus(kConfirm);
    if (fieldTag != kConfirm) return;
    focus(kButton);
    doneButtonClick();
}

void PasswordChangeModel::comboBoxSelectionDidChange(int index) {
    if (index < 0 || index >= m_xgmmlxArrDM.size()) return;
    nxgmmlx = m_xgmmlxArrDM[index].toInt();
    cleanscreen();
    focus(kCurrent);
    if (m_inputs) m_inputs->refresh();
}
