#include "trade/core/KivTradeLoginForm.h"

#include <QRandomGenerator>

#include "trade/core/JYQSInfo.h"
#include "trade/core/KivJyCoreV2.h"
#include "ui/common/KivUtil.h"
#include "ui/config/CustomSetting.h"

namespace {
QString FormShown(const QString& text) { return KivUtil::F(text).value_or(text); }

bool ServesHostType(const JYQSLoginMode& mode, std::uint64_t hostType) {
    for (const QString& held : mode.hosttypes())
        if (held.trimmed().toLongLong() == static_cast<qint64>(hostType)) return true;
    return false;
}
}  // namespace

KivLoginAlert KivLoginFailureAlert(const QString& qstag, const QString& text) {
    KivLoginAlert alert;
    alert.style = KivLoginAlert::Style::Critical;
    alert.messageText = FormShown(qstag);
    alert.informativeText = FormShown(text);
    alert.buttons = {FormShown(QStringLiteral("确定"))};
    return alert;
}

// The trading pages hold ordinary and credit accounts only: the user learns
// that the option account is in but has no page here, rather than seeing the
// window close with nothing after it.
KivLoginAlert KivLoginOptionNotice(const QString& qstag, const QString& account) {
    KivLoginAlert alert;
    alert.style = KivLoginAlert::Style::Informational;
    alert.messageText = FormShown(qstag.isEmpty() ? QStringLiteral("提示") : qstag);
    alert.informativeText = FormShown(
        QStringLiteral("股票期权账户%1已登录。本系统的交易页面只办理普通账户和信用账户，没有股票期权的交易页面。")
            .arg(account));
    alert.buttons = {FormShown(QStringLiteral("确定"))};
    return alert;
}

void KivYzmCode::GenYzm() {
    // A new code always differs from the one shown, so asking for another
    // never looks as if nothing happened.
    QString code;
    do {
        code.clear();
        for (int i = 0; i < 4; ++i) code += QChar(u'0' + QRandomGenerator::system()->bounded(10));
    } while (code == m_code);
    m_code = code;
}

KivTradeLoginForm::KivTradeLoginForm(KivJyCoreV2& core, CustomSetting* custom, KivTradeLoginEntries& entries,
                                     KivTradeLoginAlerts& alerts, std::function<int()> codeWanted)
    : m_core(core), m_custom(custom), m_entries(entries), m_alerts(alerts), m_codeWanted(std::move(codeWanted)) {
    if (const auto firm = m_core.GetCurrentQSInfo()) selectQsid = firm->qsid();
    SelectFirmDefaults();
    initTableData();
}

std::shared_ptr<JYQSInfo> KivTradeLoginForm::Firm() const { return m_core.GetQSInfo(selectQsid); }

void KivTradeLoginForm::SelectFirmDefaults() {
    const auto firm = Firm();
    selectAccountType = 0;
    std::shared_ptr<JYQSLoginMode> first;
    if (firm && !firm->jsqsloginmodes().empty()) {
        first = firm->jsqsloginmodes().front();
        selectAccountType = first->accounttype();
    }
    selectHostType = 0;
    selectBranchID.clear();
    m_yybText.clear();
    if (const auto branch = getBranchID(0, selectHostType)) {
        selectBranchID = branch->branchid();
        selectHostType = branch->hosttype();
        m_yybText = branch->name();
    }
    ShowMode(first);
}

void KivTradeLoginForm::ShowMode(const std::shared_ptr<JYQSLoginMode>& mode) {
    m_zhlxText = mode ? mode->prompt() : QString();
    m_loginTypeLabel = m_zhlxText;
}

// ---- Rows ---------------------------------------------------------------------

void KivTradeLoginForm::initTableData() {
    m_rows.clear();
    m_rows.reserve(5);
    if (m_core.segmentshowtable != 0) m_rows << QStringLiteral("SEGMENT");
    if (m_core.jyqsinfos().size() >= 2) m_rows << QStringLiteral("QS");
    if (!m_core.isHideLoginZHLB) m_rows << QStringLiteral("ZHLX");
    if (const auto firm = Firm(); firm && firm->GetBranchNum(0) >= 2) m_rows << QStringLiteral("YYB");
    m_rows << QStringLiteral("ZH") << QStringLiteral("PW");
    if (IsShowTXMM()) m_rows << QStringLiteral("TXMM");
    if (IsShowYZM()) m_rows << QStringLiteral("YZM");
    m_entries.formChanged();
}

std::optional<QString> KivTradeLoginForm::getCellType(int row) const {
    if (row < 0 || row >= m_rows.size()) return std::nullopt;
    return m_rows.at(row);
}

bool KivTradeLoginForm::IsShowYZM() const {
    if (m_codeWanted && m_codeWanted() > 0) return true;
    return m_bCheckYZM;
}

bool KivTradeLoginForm::IsShowTXMM() const { return m_core.isShowTXMM; }

// ---- Firm records -------------------------------------------------------------

std::shared_ptr<JYQSLoginMode> KivTradeLoginForm::getQSLoginMode(std::uint64_t accountType,
                                                                 std::uint64_t hostType) const {
    const auto firm = Firm();
    if (!firm) return nullptr;
    for (const auto& mode : firm->jsqsloginmodes())
        if (mode && mode->accounttype() == accountType && ServesHostType(*mode, hostType)) return mode;
    return nullptr;
}

std::shared_ptr<JYQSLoginMode> KivTradeLoginForm::getAccountType(int index, std::uint64_t hostType) const {
    const auto firm = Firm();
    if (!firm || index < 0) return nullptr;
    int seen = 0;
    for (const auto& mode : firm->jsqsloginmodes())
        if (mode && ServesHostType(*mode, hostType) && seen++ == index) return mode;
    return nullptr;
}

std::shared_ptr<JYQSBranch> KivTradeLoginForm::getBranchID(int index, std::uint64_t hostType) const {
    const auto firm = Firm();
    if (!firm || index < 0) return nullptr;
    int seen = 0;
    for (const auto& branch : firm->jsqsbranchs())
        if (branch && branch->hosttype() == hostType && seen++ == index) return branch;
    return nullptr;
}

// ---- Pick lists ---------------------------------------------------------------

QVariantList KivTradeLoginForm::History() const {
    const auto& history = m_core.histAccountInfo();
    if (!history) return {};
    return history->value(QString::number(selectHostType)).toList();
}

int KivTradeLoginForm::numberOfItemsInComboBox(int tag) const {
    const auto firm = Firm();
    switch (tag) {
        case kTagZhlx: return firm ? static_cast<int>(firm->jsqsloginmodes().size()) : 0;
        case kTagAccount: return static_cast<int>(History().size());
        case kTagYyb: return firm ? static_cast<int>(firm->jsqsbranchs().size()) : 0;
        case kTagQs: return static_cast<int>(m_core.jyqsinfos().size());
        default: return 0;
    }
}

std::optional<QString> KivTradeLoginForm::objectValueForItemAtIndex(int tag, int index) const {
    if (index < 0 || index >= numberOfItemsInComboBox(tag)) return std::nullopt;
    const auto firm = Firm();
    switch (tag) {
        case kTagZhlx: return firm->jsqsloginmodes().at(index)->prompt();
        case kTagAccount: return History().at(index).toMap().value(QStringLiteral("account")).toString();
        case kTagYyb: return firm->jsqsbranchs().at(index)->name();
        case kTagQs: return m_core.jyqsinfos().at(index)->qstag();
        default: return std::nullopt;
    }
}

void KivTradeLoginForm::comboBoxSelectionDidChange(int tag, int index) {
    if (index < 0 || index >= numberOfItemsInComboBox(tag)) return;
    const auto firm = Firm();
    switch (tag) {
        case kTagZhlx: {
            const auto& mode = firm->jsqsloginmodes().at(index);
            selectAccountType = mode->accounttype();
            ShowMode(mode);
            break;
        }
        case kTagAccount: {
            const QVariantMap entry = History().at(index).toMap();
            const QString account = entry.value(QStringLiteral("account")).toString();
            const auto mode =
                getQSLoginMode(entry.value(QStringLiteral("accouttype")).toString().toULongLong(), selectHostType);
            m_zhlxText = mode ? mode->prompt() : QString();
            if (mode) m_loginTypeLabel = mode->prompt();
            selectAccountType = mode ? mode->accounttype() : 0;
            m_entries.setText(KivTradeLoginEntries::Account, account);
            break;
        }
        case kTagYyb: {
            const auto& branch = firm->jsqsbranchs().at(index);
            selectBranchID = branch->branchid();
            selectHostType = branch->hosttype();
            m_yybText = branch->name();
            break;
        }
        case kTagQs:
            selectQsid = m_core.jyqsinfos().at(index)->qsid();
            SelectFirmDefaults();
            initTableData();
            return;
        default: return;
    }
    m_entries.formChanged();
}

QList<std::uint64_t> KivTradeLoginForm::segmentHostTypes() const {
    QList<std::uint64_t> types;
    if (const auto firm = Firm())
        for (const auto& branch : firm->jsqsbranchs())
            if (branch && !types.contains(branch->hosttype())) types << branch->hosttype();
    return types;
}

QStringList KivTradeLoginForm::segmentTitles() const {
    QStringList titles;
    for (const std::uint64_t type : segmentHostTypes()) titles << KivJyCoreV2::GetHostDesTxt(static_cast<int>(type));
    return titles;
}

void KivTradeLoginForm::selectSegment(int index) {
    const auto types = segmentHostTypes();
    if (index < 0 || index >= types.size()) return;
    SelectHostType(types.at(index));
    m_entries.formChanged();
}

void KivTradeLoginForm::ChooseHostType(std::uint64_t hostType) {
    if (selectHostType == hostType || !getBranchID(0, hostType)) return;
    SelectHostType(hostType);
    // The account left in the field is one of the other kind: the latest
    // remembered of this kind takes its place, as a pick from the list
    // would, or the field is left for the user to type one.
    if (numberOfItemsInComboBox(kTagAccount) > 0) comboBoxSelectionDidChange(kTagAccount, 0);
    else m_entries.setText(KivTradeLoginEntries::Account, QString());
    m_entries.formChanged();
}

void KivTradeLoginForm::SelectHostType(std::uint64_t hostType) {
    selectHostType = hostType;
    selectBranchID.clear();
    m_yybText.clear();
    if (const auto branch = getBranchID(0, hostType)) {
        selectBranchID = branch->branchid();
        m_yybText = branch->name();
    }
    const auto mode = getAccountType(0, hostType);
    selectAccountType = mode ? mode->accounttype() : 0;
    ShowMode(mode);
}

// ---- Entries ------------------------------------------------------------------

void KivTradeLoginForm::getFocus(int type) {
    switch (type) {
        case KivTradeLoginEntries::Account:
            m_entries.showTips(QStringLiteral("请输入%1信息").arg(m_loginTypeLabel));
            break;
        case KivTradeLoginEntries::Password: m_entries.showTips(QStringLiteral("请输入交易密码")); break;
        case KivTradeLoginEntries::Code: m_entries.showTips(QStringLiteral("请输入图片中的4个数字")); break;
        case KivTradeLoginEntries::Token: m_entries.showTips(QStringLiteral("请输入动态令牌口令")); break;
        default: break;
    }
}

void KivTradeLoginForm::getEnter(int type, const std::function<void()>& doneButtonClick) {
    switch (type) {
        case KivTradeLoginEntries::Account: m_entries.focus(KivTradeLoginEntries::Password); break;
        case KivTradeLoginEntries::Password:
            // There is no token entry; without the code row Return logs in.
            if (IsShowYZM()) m_entries.focus(KivTradeLoginEntries::Code);
            else if (doneButtonClick) doneButtonClick();
            break;
        case KivTradeLoginEntries::Code:
        case KivTradeLoginEntries::Token:
            m_entries.focus(KivTradeLoginEntries::Password);
            if (doneButtonClick) doneButtonClick();
            break;
        default: break;
    }
}

void KivTradeLoginForm::setShowAccount(const QString& account) {
    showAccount = account;
    m_entries.setText(KivTradeLoginEntries::Account, account);
}

void KivTradeLoginForm::OnSaveZhClick(bool checked) {
    if (!m_custom) return;
    m_custom->setM_bsavejyzh(checked ? 1 : 0);
    m_custom->flush();
    if (!checked) m_core.DelAllHistAccountInfo();
}

// ---- Checks -------------------------------------------------------------------

void KivTradeLoginForm::Fail(const QString& text, KivTradeLoginEntries::Entry entry) {
    const auto firm = Firm();
    m_alerts.ShowAlert(KivLoginFailureAlert(firm ? firm->qstag() : QString(), text), {});
    m_entries.focus(entry);
}

bool KivTradeLoginForm::CheckInput() {
    const auto firm = Firm();
    const QString account = m_entries.text(KivTradeLoginEntries::Account);
    if (account.isEmpty()) {
        Fail(QStringLiteral("请输入账号"), KivTradeLoginEntries::Account);
        return false;
    }
    if (selectQsid == 27 && account.size() <= 10) {
        Fail(QStringLiteral("帐号不能少于11位"), KivTradeLoginEntries::Account);
        return false;
    }
    if (firm && firm->vyybs() && (selectAccountType == 8 || selectAccountType == 9)) {
        const int must = firm->vyybs()->mustaccountlen();
        if (must > 0 && account.size() != must) {
            Fail(QStringLiteral("必须输入%1位帐号!").arg(must), KivTradeLoginEntries::Account);
            return false;
        }
    }
    if (m_entries.text(KivTradeLoginEntries::Password).isEmpty()) {
        Fail(QStringLiteral("请输入交易密码!"), KivTradeLoginEntries::Password);
        return false;
    }
    // The code is asked for only while its row shows.
    if (IsShowYZM()) {
        const QString code = m_entries.text(KivTradeLoginEntries::Code);
        if (code.isEmpty()) {
            Fail(QStringLiteral("请输入验证码"), KivTradeLoginEntries::Code);
            return false;
        }
        if (!m_code.IsValidYzm(code)) {
            m_entries.setText(KivTradeLoginEntries::Code, QString());
            m_code.GenYzm();
            m_entries.formChanged();
            Fail(QStringLiteral("验证码校验错误，请重新输入验证码"), KivTradeLoginEntries::Code);
            return false;
        }
    }
    const std::int32_t branch = SetVirtualYybID();
    m_kivvirtbranchid = branch != 0 ? branch : 1;
    return true;
}

std::int32_t KivTradeLoginForm::SetVirtualYybID() {
    const auto firm = Firm();
    const std::shared_ptr<Vyyb> rule = firm ? firm->vyybs() : nullptr;
    const std::vector<std::shared_ptr<YybRange>> ranges =
        rule && rule->yybrange() ? *rule->yybrange() : std::vector<std::shared_ptr<YybRange>>();
    const auto n = static_cast<std::int32_t>(ranges.size());

    std::shared_ptr<JYQSBranch> branch;
    if (firm)
        for (const auto& held : firm->jsqsbranchs())
            if (held && held->branchid() == selectBranchID && held->hosttype() == selectHostType) {
                branch = held;
                break;
            }
    const bool plainTrading = selectQsid == 18 && branch && branch->name() == QStringLiteral("普通交易");

    QString account = m_entries.text(KivTradeLoginEntries::Account);
    if (selectQsid == 4 && branch && account.size() <= 7 && selectAccountType == 8) {
        account = branch->branchid() + QString(8 - account.size(), u'0') + account;
        m_entries.setText(KivTradeLoginEntries::Account, account);
    }
    if (n == 0 || (branch && (selectQsid != 18 || !plainTrading))) return branch ? branch->branchid().toInt() : 0;

    if (selectQsid == 18 && account.size() == 7) {
        account.prepend(u'0');
        m_entries.setText(KivTradeLoginEntries::Account, account);
    }
    const int headlen = rule->headlen();
    const std::int32_t head = headlen >= 1 && account.size() > headlen ? account.left(headlen).toInt() : 0;
    if (selectQsid == 18 && account.size() < rule->maxaccountlen()) return n + 1;
    for (const auto& range : ranges) {
        if (!range) continue;
        for (int i = 0; i < range->nRealNum(); ++i)
            if (range->GetStartRange(i) <= head && head <= range->GetEndRange(i)) return range->id();
    }
    return 0;
}
