// The bank transfer screen's requests and answers: the bank links, the
// checks and confirmation of a transfer, the transfer, the balance with
// its poll and follow-up, and what follows the alerts.
#include <algorithm>
#include <chrono>

#include "SessionManager/bridge/AnswerDictionary.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "trade/core/TradeOutcome.h"
#include "trade/screens/account/BankTransferModel.h"
#include "web/parse/ParseRecv.h"

namespace {

using namespace std::chrono_literals;

// Answers follow the order of the button list given to alert: in the transfer confirmation the
// first is 确定 and the second 取消.
constexpr int kFirstButton = 1000;
constexpr int kSecondButton = 1001;
constexpr auto kNow = 0ms;
constexpr auto kPollDelay = 2s;
constexpr auto kFocusDelay = 100ms;

const QString kNotice = QStringLiteral("提示");
const QString kOk = QStringLiteral("确定");

bool requestOneOf(const QString& edition, std::initializer_list<const char*> codes) {
    for (const char* code : codes)
        if (edition == QLatin1String(code)) return true;
    return false;
}

// The firm writes its line breaks as the four characters \r\n, which the
// answer's reader may already have turned into a carriage return and a
// line feed; either becomes one carriage return.
QString Lines(QString text) {
    text.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r"), Qt::CaseInsensitive);
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
}

}  // namespace

void BankTransferModel::alert(const QString& title, const QString& text, const QStringList& buttons, int tag,
                              AlertIcon icon) {
    if (m_alerts) m_alerts->showAlert({title, text, buttons, tag, icon});
}

void BankTransferModel::message(const QString& text, int tag, AlertIcon icon) {
    alert(kNotice, text, {kOk}, tag, icon);
}

int BankTransferModel::Currency(const Yhxxmx& bank) const {
    // The box gives a position in moneyTypeArray, so 美元 is sent as 1; the bank's own number is
    // read on the same scale by dealOutLook.
    return m_bselbz ? GetBzIndex(m_currencyTitle) : bank.nbz();
}

// m_pclient is the account OnUserLogin last took over. If the active account has changed since,
// the two differ and nothing goes out, so what was typed for one account is not sent for another.
bool BankTransferModel::CanSend() { return m_pclient && m_accounts && m_accounts(m_nhostype) == m_pclient; }

// False when there is no request, the account does not match, there is no link or the link
// refuses. Callers that set the busy state must then end it, because no answer will.
bool BankTransferModel::Send(const std::optional<OrderFormRequest>& request) {
    return request && CanSend() && m_link && m_link->TCJYCall5xHJob(*request);
}

// ---- The requests -----------------------------------------------------------------------

void BankTransferModel::QueryYhxx() {
    OrderFormRequest r;
    r.function = 908;
    r.param = QString::number(kBanks);
    // The result is not needed: if the first ask does not go out, m_bqueryyhflag stays false and
    // viewDidAppear asks again.
    Send(r);
}

std::optional<OrderFormRequest> BankTransferModel::TransferRequest(int kind, const Yhxxmx& bank) const {
    OrderFormRequest r;
    r.param = QString::number(kind);
    r.set(135, field(BankControl::zjmmText), true);
    r.set(1101, bank.yhdm());
    r.set(1104, field(BankControl::yhmmText), true);
    r.set(1103, bank.yhzh());
    if (kind == kTransfer) {
        r.function = 900;
        // Mode 13 does not get this far, since doYzzz1 branches off to the balance, so anything
        // but 10 here is mode 11.
        r.set(1108, m_tag == 10 ? QStringLiteral("0") : QStringLiteral("1"));
        r.set(1107, field(BankControl::zzjeText));
        r.set(132, QString::number(Currency(bank)));
        r.set(113, QStringLiteral("0"));
    } else if (kind == kBalance) {
        r.function = 904;
        r.set(132, QString::number(Currency(bank)));
        r.set(113, requestOneOf(m_qsjc, {"VOLQ", "TIRB", "PELW"}) ? QStringLiteral("0") : QStringLiteral("1"));
    } else {
        return std::nullopt;
    }
    return r;
}

// A serial of none leaves field 1106 out, while an empty string still sends the field, empty. The
// first balance query in doYzzz1 relies on the second form; the polls pass the serial the bank's
// answer gave.
std::optional<OrderFormRequest> BankTransferModel::PollRequest(int kind, const Yhxxmx& bank, int operation,
                                                               const std::optional<QString>& serial) const {
    OrderFormRequest r;
    r.param = QString::number(kind);
    r.function = kind == kBalanceFollowUp ? 948 : 904;
    if (kind != kBalance && kind != kBalancePoll && kind != kBalanceFollowUp) return std::nullopt;
    r.set(135, field(BankControl::zjmmText), true);
    r.set(1101, bank.yhdm());
    r.set(1104, field(BankControl::yhmmText), true);
    // The follow-up carries the bank's code but not this account field.
    if (kind != kBalanceFollowUp) r.set(1103, bank.yhzh());
    r.set(132, QString::number(Currency(bank)));
    r.set(113, QString::number(operation));
    if (serial) r.set(1106, *serial);
    return r;
}

void BankTransferModel::doneButtonClick() {
    if (IsCanQueryOther()) doYzzz();
}

// First step of a submit: bank, then bank password, then fund password, stopping at the first one
// missing. The number passed with each message is the alert tag from which dealErrorFocus picks
// the field to return to. With both passwords empty, the bank password is asked for first.
void BankTransferModel::doYzzz() {
    if (m_tag != 10 && m_tag != 11 && m_tag != 13) return;
    // Looks the bank up in the current links instead of using m_pyhmx, so a choice left over from
    // an earlier list is refused.
    const std::optional<Yhxxmx> bank = GetYhxxFromYhmc(bankTitle());
    if (!bank) return message(QStringLiteral("没有对应的银行信息"), 1);
    const int flag = m_tag == 10 ? bank->nzrmmflag() : m_tag == 11 ? bank->nzcmmflag() : bank->nyemmflag();
    // The same conditions as AsksBankPassword here and AsksFundPassword below. They must change
    // together, or a password would be demanded that has no row on the screen.
    if (flag != 0 && flag != 1 && field(BankControl::yhmmText).isEmpty())
        return message(QStringLiteral("请输入银行密码"), 2);
    if (flag != 0 && flag != 2 && field(BankControl::zjmmText).isEmpty())
        return message(QStringLiteral("请输入资金密码"), 3);
    // The next step runs from the timer, not inside this call, so doYzzz1 looks the bank up and
    // reads the fields anew.
    m_stepTimer.startOnce(kNow, [this] { doYzzz1(); });
}

void BankTransferModel::doYzzz1() {
    if (m_tag == 13) {
        startanimate();
        const std::optional<Yhxxmx> bank = GetYhxxFromYhmc(bankTitle());
        // bank is tested before Send's argument is evaluated, so *bank is not reached when there
        // is none. These four editions open with operation 0 and an empty serial; the others use
        // the plain balance request.
        const bool sent = bank && Send(requestOneOf(m_qsjc, {"VOLQ", "DOVH", "CIRM", "TEVO"})
                                           ? PollRequest(kBalance, *bank, 0, QString())
                                           : TransferRequest(kBalance, *bank));
        // Once sent, the busy state lasts until OnBalance or the end of a poll clears it.
        if (!sent) stopanimate();
        return;
    }
    const QString amount = field(BankControl::zzjeText);
    // Text that is no number converts to 0 and is stopped together with "0" and "0.00".
    if (amount.isEmpty() || amount.toDouble() == 0) return message(QStringLiteral("请输入转账金额"), 4);
    const QString name = m_pyhmx ? m_pyhmx->yhmc() : QString();
    const QString unit = m_pyhmx ? GetBzDesc(m_pyhmx->GetBzStr()) : QString();
    const QString text =
        m_tag == 10
            ? QStringLiteral("请确认以下信息:\r\r操作类别:   银行转证券(转入)\r银      行:   %1\r转入金额:   %2 %3")
            : QStringLiteral("请确认以下信息:\r\r操作类别:   证券转银行(转出)\r银      行:   %1\r转出金额:   %2 %3");
    // The three texts are filled in by one arg call, so a "%2" inside a bank name would not be
    // taken for a placeholder.
    alert(QStringLiteral("转帐提示"), text.arg(name, amount, unit), {kOk, QStringLiteral("取消")}, kConfirmTag);
}

// Runs when the confirmation is accepted. The links may have changed while the alert was open, so
// the bank is looked up once more.
void BankTransferModel::doYzzz2() {
    const std::optional<Yhxxmx> bank = GetYhxxFromYhmc(bankTitle());
    if (!bank) {
        message(QStringLiteral("没有对应的银行信息"), 1);
        stopanimate();
        return;
    }
    startanimate();
    if (!Send(TransferRequest(kTransfer, *bank))) {
        stopanimate();
        return message(NotSentText(TradeRequestKind::Transfer), 1);
    }
    // The request already holds the amount, so the field can be emptied without waiting for the
    // answer; the passwords stay until then.
    if (isEdition("DOVH")) {
        clear(BankControl::zzjeText);
        clear(BankControl::zzjehzText);
        refresh();
    }
}

void BankTransferModel::QueryYhye() {
    const std::optional<Yhxxmx> bank = GetYhxxFromYhmc(bankTitle());
    // A poll that cannot be sent gets no answer to start the timer again, so the whole query ends
    // here, busy state included.
    if (!bank || !Send(PollRequest(kBalancePoll, *bank, 1, stryhlsh))) {
        EndPoll();
        stopanimate();
    }
}

void BankTransferModel::QueryYhye2() {
    const std::optional<Yhxxmx> bank = GetYhxxFromYhmc(bankTitle());
    // No busy state is set for the follow-up, so there is nothing to undo when it is not sent.
    if (bank) Send(PollRequest(kBalanceFollowUp, *bank, 1, stryhlsh));
}

// Stopping the timer prevents the next query; the empty serial makes OnBalance drop an answer
// still on its way. The busy state is left alone, so callers follow with stopanimate.
void BankTransferModel::EndPoll() {
    m_pollTimer.stop();
    stryhlsh = QString();
}

// ---- The answers ------------------------------------------------------------------------

void BankTransferModel::OnReceiveData(const QVariantMap& answer, const QString& option) {
    std::unique_ptr<ParseRecv> p = NewParser();
    p->parseit(answer);
    // The option is the request kind as text; text that is no number converts to 0 and is ignored.
    switch (option.toInt()) {
        case kBanks: OnBanks(*p); break;
        case kTransfer: OnTransfer(*p, answer); break;
        case kBalance:
        case kBalancePoll:
        case kBalanceFollowUp: OnBalance(*p, option.toInt()); break;
        default: break;
    }
}

void BankTransferModel::OnBanks(const ParseRecv& p) {
    if (p.IsTimeOut()) {
        message(QStringLiteral("查询银行信息失败，错误信息:%1,%2").arg(p.psErrorNum, p.psErrorData), kNoTag);
        return;
    }
    // Copied first, because ReadBankLinks writes the new links into m_yhxxarr and the comparison
    // below needs the old ones.
    const std::vector<Yhxxmx> shown = m_yhxxarr;
    if (!FuncBarModel::ReadBankLinks(p, m_yhxxarr)) return;
    // An empty list counts as an answer too: the screen then shows no bank and does not ask again
    // each time it appears.
    m_bqueryyhflag = true;
    if (m_yhxxarr.empty()) {
        m_pyhmx.reset();
        refresh();
        return;
    }
    // The same links again (the answer to a second ask, or a refresh):
    // the bank chosen and what the user has typed stay.
    if (m_pyhmx && m_yhxxarr == shown && std::ranges::find(m_yhxxarr, *m_pyhmx) != m_yhxxarr.end()) {
        refresh();
        return;
    }
    // Links that differ, or a choice no longer among them, start over with the first bank. The
    // inputs are emptied because they were typed for another choice.
    m_pyhmx = m_yhxxarr.front();
    dealOutLook(true);
}

void BankTransferModel::OnTransfer(const ParseRecv& p, const QVariantMap& answer) {
    // Judged from the raw answer and before the success flag: an unsent or unknown transfer must
    // not be reported as accepted or refused. A transfer not sent, or refused, leaves the
    // passwords in place for another try.
    const TradeOutcome outcome = TradeOutcomeOf(answer);
    if (outcome == TradeOutcome::NotSent) {
        message(NotSentText(TradeRequestKind::Transfer), 1);
    } else if (outcome == TradeOutcome::Unknown) {
        // The money may have moved: the amount is not left ready for a
        // second press, and the links are asked again.
        message(UnknownOutcomeText(TradeRequestKind::Transfer, answer.value(QString::fromLatin1(kErrInfo)).toString()),
                1);
        cleanscreen();
        QueryYhxx();
    } else if (p.bsucflag) {
        for (BankControl c : {BankControl::zjmmText, BankControl::yhmmText, BankControl::zzjeText}) clear(c);
        const QString serial = p.getFieldData(0, 1106);
        QString text = p.getFieldData(0, 149);
        // A serial number replaces the bank's own text from field 149; without one that text is
        // shown as it came.
        if (!serial.isEmpty())
            text = isEdition("CIRM")
                       ? QStringLiteral("银行流水号%1,请在转帐查询中查看转帐结果").arg(serial)
                       : QStringLiteral("转帐请求已提交,请在转帐查询中查看转帐结果!流水号:%1").arg(serial);
        message(text, 1, AlertIcon::Information);
        cleanscreen();
    } else if (p.btipflag) {
        // A refusal reads as one in every edition.
        message(QStringLiteral("转帐请求失败,证券系统返回的原因:\r") +
                    (p.psErrorData.isEmpty() ? QStringLiteral("转账失败") : p.psErrorData),
                1);
    }
    stopanimate();
}

// Takes the first balance answer, the polls and the follow-up. A first answer either holds the
// balance or starts a poll, and a poll answer ends the query or sets the timer for the next one.
void BankTransferModel::OnBalance(const ParseRecv& p, int kind) {
    const auto emptyPasswords = [this] {
        clear(BankControl::zjmmText);
        clear(BankControl::yhmmText);
    };
    if (kind == kBalanceFollowUp) {
        // A failed follow-up leaves the balance from the first answer on the screen.
        if (!p.bsucflag) return;
        emptyPasswords();
        m_balance = p.getFieldData(0, 5549);
        // Called directly because the first answer has already ended the busy state, and
        // stopanimate would then return without a refresh.
        refresh();
        return;
    }
    if (kind == kBalancePoll) {
        // A poll that ended (the account changed) takes no late answer.
        if (!stryhlsh || stryhlsh->isEmpty()) return;
        // A failed answer is treated like "1" in field 113, not ready yet: it uses up one try and
        // the poll goes on.
        if (p.bsucflag && p.getFieldData(0, 113) != QLatin1String("1")) {
            emptyPasswords();
            m_balance = p.getFieldData(0, 1109);
            EndPoll();
            stopanimate();
            return;
        }
        // The count is taken before the decrement: the first answer sees 30, the 29th sees 2 and
        // asks once more, the 30th sees 1 and ends in the timeout. That makes 30 queries in all.
        const int before = nyhyecount--;
        if (before > 1) {
            m_pollTimer.startOnce(kPollDelay, [this] { QueryYhye(); });
            return;
        }
        emptyPasswords();
        EndPoll();
        stopanimate();
        message(QStringLiteral("银行余额查询超时"), 1);
        return;
    }
    if (p.bsucflag) {
        // Here "1" says the balance will come later. The busy state stays on and the passwords
        // stay in their fields, since PollRequest reads them again for each poll.
        if (requestOneOf(m_qsjc, {"VOLQ", "DOVH", "CIRM"}) && p.getFieldData(0, 113) == QLatin1String("1")) {
            stryhlsh = p.getFieldData(0, 1106);
            nyhyecount = kPolls;
            m_pollTimer.startOnce(kNow, [this] { QueryYhye(); });
            return;
        }
        emptyPasswords();
        m_balance = p.getFieldData(0, 1109);
        const QString text = Lines(p.getFieldData(0, 149));
        // With kFollowUpTag, confirming this alert makes handleResult send the follow-up; with 1
        // it just moves the focus to the bank box.
        if (!text.isEmpty()) message(text, requestOneOf(m_qsjc, {"KUSN", "MERF"}) ? kFollowUpTag : 1);
    } else {
        // An earlier balance must not stand beside a failed query as if it were current.
        m_balance.clear();
        const QString text = Lines(p.psErrorData.isEmpty() ? QStringLiteral("查询失败") : p.psErrorData);
        if (p.btipflag && !text.isEmpty()) message(text, 1);
    }
    // Also brings the new or emptied balance and the cleared passwords to the view, as it
    // refreshes when it ends the busy state.
    stopanimate();
}

// ---- After an alert ---------------------------------------------------------------------

void BankTransferModel::handleResult(int response, int alertTag) {
    if (response == kSecondButton) return stopanimate();
    if (response != kFirstButton) return;
    if (alertTag == kConfirmTag) return doYzzz2();
    if (alertTag == kFollowUpTag) return QueryYhye2();
    // kNoTag passes through here as well, but dealErrorFocus has no case for it, so the focus
    // stays where it is.
    if (alertTag != 0) m_focusTimer.startOnce(kFocusDelay, [this, alertTag] { dealErrorFocus(alertTag); });
}

void BankTransferModel::dealErrorFocus(int alertTag) {
    if (!m_inputs) return;
    // The tags come from the checks: 2 and 3 for the passwords in doYzzz, 4 for the amount in
    // doYzzz1. Tag 1 covers a missing bank and also the result messages, so after a finished
    // transfer the focus returns to the bank box.
    switch (alertTag) {
        case 1: m_inputs->focus(BankControl::xzyhComboBox); break;
        case 2: m_inputs->focus(BankControl::yhmmText); break;
        case 3: m_inputs->focus(BankControl::zjmmText); break;
        case 4: m_inputs->focus(BankControl::zzjeText); break;
        default: break;
    }
}
