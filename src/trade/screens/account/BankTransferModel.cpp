// The bank transfer screen's state, layout, boxes, keys and capital
// amount.
#include "trade/screens/account/BankTransferModel.h"

#include "trade/core/KivTC50ClientInfo.h"
#include "trade/screens/account/BankCapitalAmount.h"
#include "ui/config/CustomSetting.h"
#include "web/parse/ParseRecv.h"

namespace {

bool oneOf(const QString& edition, std::initializer_list<const char*> codes) {
    for (const char* code : codes)
        if (edition == QLatin1String(code)) return true;
    return false;
}

// Serves as display text and as lookup key: comboItems offers it, bankTitle rebuilds it and
// GetYhxxFromYhmc compares with it, so all three must go through this function.
QString BankItem(const Yhxxmx& bank) { return QStringLiteral("%1  %2").arg(bank.yhdm(), bank.yhmc()); }

}  // namespace

// Whether the currency row is shown is settled once, here. IsSelBzFlag reads m_qsjc, which belongs
// to the base class and so is already constructed.
BankTransferModel::BankTransferModel(int hostType, const CustomSetting* custom, const KivColorSet* colors,
                                     ActiveClient accounts)
    : AccountModel(hostType, custom, colors, std::move(accounts)), m_bselbz(IsSelBzFlag()) {}

BankTransferModel::~BankTransferModel() = default;

std::unique_ptr<ParseRecv> BankTransferModel::NewParser() const {
    return std::make_unique<ParseRecv>(m_custom, m_colors);
}

void BankTransferModel::refresh() {
    if (m_inputs) m_inputs->refresh();
}

// Without inputs each field reads as empty, which the checks in doYzzz and doYzzz1 treat as not
// filled in.
QString BankTransferModel::field(BankControl c) const { return m_inputs ? m_inputs->text(c) : QString(); }

// The capital form and the balance are the model's own strings, the rest lives in the view's
// fields. Nothing is refreshed here; the caller does that once it has cleared all it wants.
void BankTransferModel::clear(BankControl c) {
    if (c == BankControl::zzjehzText) m_capital.clear();
    else if (c == BankControl::yhyeText) m_balance.clear();
    else if (m_inputs) m_inputs->clear(c);
}

bool BankTransferModel::IsSelBzFlag() const {
    return oneOf(m_qsjc, {"VOLQ", "DOVH", "PELW", "KUSN", "LUBR", "MERF", "WIPU"});
}

int BankTransferModel::GetBzIndex(const QString& currency) const {
    const qsizetype index = moneyTypeArray.indexOf(currency);
    // An unknown or empty title counts as the first currency, so a request built from it still
    // carries a valid index.
    return index < 0 ? 0 : int(index);
}

QString BankTransferModel::GetBzDesc(const QString& currency) {
    if (currency == QStringLiteral("人民币")) return QStringLiteral("元");
    if (currency == QStringLiteral("美元")) return QStringLiteral("美元");
    if (currency == QStringLiteral("港币")) return QStringLiteral("港元");
    return currency;
}

// Finds a bank in the current links by its title; with equal titles the first wins. The empty
// title of a missing choice matches nothing, because BankItem's text has at least its two spaces.
std::optional<Yhxxmx> BankTransferModel::GetYhxxFromYhmc(const QString& title) const {
    for (const Yhxxmx& bank : m_yhxxarr)
        if (BankItem(bank) == title) return bank;
    return std::nullopt;
}

// ---- Layout -----------------------------------------------------------------------------

void BankTransferModel::setTag(int mode) {
    m_tag = mode;
    dealOutLook(false);
}

void BankTransferModel::setFrame(QSizeF size) {
    viewRect = size;
    dealOutLook(false);
}

int BankTransferModel::PasswordFlag() const {
    // Without a bank the flag is 0, so the layout shows no password row.
    if (!m_pyhmx) return 0;
    switch (m_tag) {
        case 10: return m_pyhmx->nzrmmflag();
        case 11: return m_pyhmx->nzcmmflag();
        case 13: return m_pyhmx->nyemmflag();
        default: return 0;
    }
}

QString BankTransferModel::directionTitle() const {
    if (m_tag == 10) return zzfxArray[0];
    if (m_tag == 11) return zzfxArray[1];
    return {};
}

QString BankTransferModel::bankTitle() const {
    return m_pyhmx && !m_pyhmx->yhdm().isEmpty() && !m_pyhmx->yhmc().isEmpty() ? BankItem(*m_pyhmx) : QString();
}

void BankTransferModel::dealOutLook(bool emptyInputs) {
    m_layout = LayOutBankScreen(m_tag, viewRect.height(), PasswordFlag(), m_bselbz, isEdition("MERF"));
    // No bank, or a currency number outside moneyTypeArray, falls back to the first title.
    const int bz = m_pyhmx ? m_pyhmx->nbz() : -1;
    m_currencyTitle = bz >= 0 && bz < moneyTypeArray.size() ? moneyTypeArray[bz] : moneyTypeArray[0];
    if (emptyInputs) {
        for (BankControl c :
             {BankControl::zjmmText, BankControl::yhmmText, BankControl::zzjeText, BankControl::zzjehzText})
            clear(c);
    }
    refresh();
    // Comes after the refresh, so the view has been told of the new frames before the focus goes
    // to a field that may just have appeared.
    if (m_inputs && m_layout.focus) m_inputs->focus(*m_layout.focus);
}

void BankTransferModel::OnUserLogin() {
    const std::shared_ptr<KivTC50ClientInfo> active = m_accounts ? m_accounts(m_nhostype) : nullptr;
    // A repeated login of the same account stops here and keeps the links and what was typed.
    if (active == m_pclient) return;
    m_pclient = active;
    // A poll for the other account ends with it.
    if (stryhlsh && !stryhlsh->isEmpty()) {
        EndPoll();
        stopanimate();
    }
    // Until the new links arrive, GetYhxxFromYhmc finds nothing, so the bank still held in m_pyhmx
    // cannot be used for a request. The empty list also makes OnBanks see a non-empty answer as
    // new and choose its first bank.
    m_yhxxarr.clear();
    m_bqueryyhflag = false;
    QueryYhxx();
}

void BankTransferModel::viewDidAppear() {
    // The flag is set once OnBanks has read a list, so an ask that failed is repeated the next
    // time the screen appears.
    if (!m_bqueryyhflag) QueryYhxx();
}

void BankTransferModel::onviewWillAppear() {
    if (m_pyhmx) dealOutLook(false);
}

void BankTransferModel::startanimate() {
    m_bbusy = true;
    refresh();
}

void BankTransferModel::stopanimate() {
    // When not busy this does not refresh, so code that changes an output outside a busy phase
    // must call refresh itself.
    if (!m_bbusy) return;
    m_bbusy = false;
    refresh();
}

void BankTransferModel::cleanscreen() {
    for (BankControl c : {BankControl::zjmmText, BankControl::yhmmText, BankControl::yhyeText, BankControl::zzjeText,
                          BankControl::zzjehzText})
        clear(c);
    refresh();
}

void BankTransferModel::cleardsdata() {
    cleanscreen();
    // The links stay, so a bank can be chosen again without a new query.
    m_pyhmx.reset();
}

// ---- Input ------------------------------------------------------------------------------

QStringList BankTransferModel::comboItems(int boxTag) const {
    switch (boxTag) {
        case 1: return zzfxArray;
        case 2: {
            QStringList items;
            // Same order as m_yhxxarr, since comboBoxSelectionDidChange uses the box's index
            // directly on that vector.
            for (const Yhxxmx& bank : m_yhxxarr) items << BankItem(bank);
            return items;
        }
        case 3: return moneyTypeArray;
        default: return {};
    }
}

void BankTransferModel::comboBoxSelectionDidChange(int boxTag, int index) {
    cleanscreen();
    if (boxTag == 1) {
        // Follows the order of zzfxArray, as directionTitle does: entry 0 is mode 10, entry 1 mode
        // 11.
        m_tag = index == 0 ? 10 : 11;
        dealOutLook(true);
    } else if (boxTag == 2) {
        // An index outside the list keeps the bank chosen before; the layout is then redone for
        // that one.
        if (index >= 0 && index < int(m_yhxxarr.size())) m_pyhmx = m_yhxxarr[std::size_t(index)];
        if (m_pyhmx) dealOutLook(true);
    } else if (boxTag == 3 && index >= 0 && index < moneyTypeArray.size()) {
        m_currencyTitle = moneyTypeArray[index];
        refresh();
    }
}

// Enter walks the inputs the mode and flag show: 4 leads to the bank password if it is asked for,
// 5 to the amount, and the last input submits. In mode 10 with flag 1, 4 goes straight to the
// amount; in mode 13 with flag 1 it submits.
void BankTransferModel::getEnter(int fieldTag) {
    const auto submit = [this] {
        // The focus leaves the input before the checks run; a failed check brings it back through
        // dealErrorFocus.
        if (m_inputs) m_inputs->focus(BankControl::doneButton);
        doneButtonClick();
    };
    const bool transfer = m_tag == 10 || m_tag == 11;
    switch (fieldTag) {
        case 4:
            if (transfer) {
                if (m_inputs) m_inputs->focus(PasswordFlag() >= 2 ? BankControl::yhmmText : BankControl::zzjeText);
            } else if (m_tag == 13) {
                if (PasswordFlag() >= 2) {
                    if (m_inputs) m_inputs->focus(BankControl::yhmmText);
                } else {
                    submit();
                }
            }
            break;
        case 5:
            if (transfer && m_inputs) m_inputs->focus(BankControl::zzjeText);
            else if (m_tag == 13) submit();
            break;
        case 6: submit(); break;
        default: break;
    }
}

void BankTransferModel::controlTextDidChange(const QString& amount) {
    // Text that is no number converts to 0, which GetHanMoney reads as empty, so the capital form
    // vanishes. "1234.5" is formatted as 1234.50 and gives (壹仟贰佰叁拾肆元伍角).
    m_capital = amount.isEmpty() ? QString() : QString::fromStdString(GetHanMoney(amount.toDouble(), "%.2f", true));
    refresh();
}
