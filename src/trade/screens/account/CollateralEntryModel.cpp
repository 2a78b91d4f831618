#include "trade/screens/account/CollateralEntryModel.h"

#include <chrono>

#include "trade/core/KivTC50ClientInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/FlippedGeometry.h"
#include "web/parse/ParseRecv.h"

namespace {

using namespace std::chrono_literals;

constexpr int kCollateralFirstButton = 1000;
constexpr auto kCollateralFocusDelay = 100ms;

}  // namespace

std::map<DbpControl, QRectF> LayOutCollateralEntry(QSizeF size, bool tirb) {
    const double w = size.width(), h = size.height();
    const double first = 0.6 * h;
    const auto at = [h](double x, double y, double width, double height) {
        return kiv::platform::flipRect(QRectF(x, y, width, height), h);
    };
    std::map<DbpControl, QRectF> frames = {
        {DbpControl::nameLabel1, at(w / 2 - 120, first, 120, 25)},
        {DbpControl::ptGDDMText, at(w / 2, first, 130, 30)},
        {DbpControl::nameLabel2, at(w / 2 - 120, first - 40, 120, 25)},
        {DbpControl::passwordText, at(w / 2, first - 40, 130, 30)},
        {DbpControl::doneButton, at(w / 2 + 25, first - 80, 80, 30)},
    };
    if (!tirb) frames[DbpControl::tf_info] = at(w / 2 - 120, first - 180, 240, 60);
    return frames;
}

CollateralEntryModel::CollateralEntryModel(const CustomSetting* custom, const KivColorSet* colors,
                                           ActiveClient accounts)
    : AccountModel(kCreditHost, custom, colors, std::move(accounts)) {}

CollateralEntryModel::~CollateralEntryModel() { dropPassword(); }

// The account card's caption names no firm's brand.
QString CollateralEntryModel::accountCaption() const {
    return isEdition("TIRB") ? QStringLiteral("普通账户卡号: ") : QStringLiteral("普通资金账号: ");
}

void CollateralEntryModel::alert(const QString& text) {
    if (m_alerts) m_alerts->showAlert({QStringLiteral("提示"), text, {QStringLiteral("确定")}, kAlertTag});
}

void CollateralEntryModel::dropPassword() {
    QString password = saveDate.DBPHZ_dfmm();
    WipeSecret(password);
    saveDate.setDBPHZ_dfmm(QString());
}

bool CollateralEntryModel::doneButtonClick(const QString& account, const QString& password) {
    if (isEdition("TIRB")) {
        if (account.isEmpty()) {
            alert(QStringLiteral("请输入普通账户卡号!"));
            return false;
        }
        if (password.isEmpty()) {
            alert(QStringLiteral("请输入普通账号密码!"));
            return false;
        }
    }
    saveDate.setDBPHZ_dfkhh(account);
    saveDate.setDBPHZ_dfmm(password);
    sendTradeQueryData(kQueryKind);
    return true;
}

void CollateralEntryModel::doneButtonClick2() {
    saveDate.setDBPHZ_dfkhh(QString());
    saveDate.setDBPHZ_dfmm(QString());
    OnUserLogin();
    sendTradeQueryData(kQueryKind);
}

void CollateralEntryModel::OnUserLogin() { m_pclient = m_accounts ? m_accounts(kCreditHost) : nullptr; }

std::optional<OrderFormRequest> CollateralEntryModel::QueryRequest(int kind) const {
    if (kind != kQueryKind) return std::nullopt;
    OrderFormRequest r;
    r.function = 1122;
    r.param = QString::number(kind);
    const std::shared_ptr<JYInputSave>& input = m_pclient ? m_pclient->inputsave() : nullptr;
    r.set(125, QString::number(input ? input->accoutType() : 0));
    r.set(113, QStringLiteral("1"));
    r.set(110, QStringLiteral("7"));
    r.set(298, saveDate.DBPHZ_dfkhh());
    r.set(158, saveDate.DBPHZ_dfmm(), true);
    return r;
}

void CollateralEntryModel::sendTradeQueryData(int kind) {
    const auto notSent = [this] { dropPassword(); };
    if (!m_pclient) return notSent();
    const std::shared_ptr<KivTC50ClientInfo> active = m_accounts ? m_accounts(kCreditHost) : nullptr;
    if (!active) {
        m_pclient = nullptr;
        return notSent();
    }
    if (active != m_pclient) return notSent();
    const std::optional<OrderFormRequest> request = QueryRequest(kind);
    if (!request || !m_link || !m_link->TCJYCall5xHJob(*request)) notSent();
}

void CollateralEntryModel::OnReceiveData(const QVariantMap& answer, const QString& option) {
    ParseRecv parser(m_custom, m_colors);
    parser.parseit(answer);
    OnReceiveData1(option.toInt(), parser);
}

bool CollateralEntryModel::OnReceiveData1(int kind, const ParseRecv& p) {
    m_gddmarr.clear();
    if (kind != kQueryKind) return true;
    if (!p.bsucflag) {
        dropPassword();
        alert(p.psErrorData);
        return true;
    }
    if (p.nrownum <= 0) return true;
    for (int row = 0; row < p.nrownum; ++row) {
        m_gddmarr.append(QVariantMap{{QStringLiteral("gddm"), p.getFieldData(row, 123)},
                                     {QStringLiteral("zjzh"), p.getFieldData(row, 121)},
                                     {QStringLiteral("zhlb"), p.getFieldData(row, 125)},
                                     {QStringLiteral("xw"), p.getFieldData(row, 173)}});
    }
    const QString account = saveDate.DBPHZ_dfkhh();
    QString password = saveDate.DBPHZ_dfmm();
    // The delegate keeps its own copy; the screen keeps none.
    dropPassword();
    if (m_inputs) m_inputs->clearPassword();
    if (tradeDelegate) tradeDelegate->tradeDBPHZunlockscreen(m_gddmarr, account, password);
    WipeSecret(password);
    return true;
}

void CollateralEntryModel::handleResult(int response, int alertTag) {
    if (response != kCollateralFirstButton || alertTag == 0) return;
    m_focusTimer.startOnce(kCollateralFocusDelay, [this, alertTag] { dealErrorFocus(alertTag); });
}

void CollateralEntryModel::dealErrorFocus(int alertTag) {
    if (alertTag == 1 && m_inputs) m_inputs->focusPassword();
}
