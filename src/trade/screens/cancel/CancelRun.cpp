// Cancelling the selected orders: the confirmation, the requests of one
// order or of a run over several, their answers and the result texts.
#include <chrono>

#include "SessionManager/bridge/AnswerDictionary.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "trade/core/TradeOutcome.h"
#include "trade/screens/cancel/CancelGridModel.h"
#include "web/parse/ParseRecv.h"

namespace {

using namespace std::chrono_literals;

// The response that stands for the first button listed, which is the confirming one; handleResult
// takes any other response as a refusal.
constexpr int kFirstButton = 1000;
// The first request leaves after the confirmation's event.
constexpr auto kRunNow = 0ms;

const QString kTitle = QStringLiteral("撤单确认");
const QString kNotice = QStringLiteral("提示");
const QString kOk = QStringLiteral("确定");

// The result texts; "\r" breaks lines.
const QString kSubmitted = QStringLiteral("撤单已提交!");
const QString kApplied = QStringLiteral("您的申请已提交!");
const QString kTip = QStringLiteral("\r\r温馨提示：如属于集合竞价时段或委托已成交，\r交易所将不允许撤单");

QString AppliedFailed(const QString& message) { return QStringLiteral("您的申请处理失败,原因是:\r") + message; }
QString AppliedPartlyFailed(const QString& message) {
    return QStringLiteral("您的申请已提交,部分申请处理失败,原因是:\r") + message;
}
QString FundFailed(const QString& message) {
    return QStringLiteral("基金撤单请求处理失败!\r\r证券系统返回的原因是:\r") + message;
}
QString CancelFailed(const QString& message) { return QStringLiteral("撤单失败!\r\r证券系统返回的原因:\r") + message; }
QString SubmittedWithReason(const QString& message) {
    return QStringLiteral("撤单已提交!\r\r证券系统返回的原因:\r") + message;
}

// Both ends are included. SecuritiesCancel chooses the function number and the extra field 362 by
// this test.
bool IsStarIdentifier(int identifier) { return identifier >= 139 && identifier <= 141; }

}  // namespace

// Copies the cells a cancel request needs, so a run does not depend on the row staying in place.
// For a row out of range only the row number is filled in.
CancelGridModel::Order CancelGridModel::OrderOf(int row) const {
    Order o;
    o.row = row;
    if (row < 0 || row >= showDataArray.size()) return o;
    const Row& r = showDataArray[row];
    o.code = cellOf(r, m_gpcodeindex);
    o.contract = cellOf(r, m_wtbhindex);
    o.market = cellOf(r, m_scflagindex);
    o.accountType = cellOf(r, m_nzhlbindex);
    o.holder = cellOf(r, m_ngddmindex);
    o.side = cellOf(r, m_bsflagindex);
    o.fundCode = cellOf(r, m_jjcodeindex);
    o.fundCompany = cellOf(r, m_jjgsdmindex);
    o.fundAccount = cellOf(r, m_jjzhdmindex);
    o.date = cellOf(r, m_wtdateindex);
    o.quantity = cellOf(r, m_wtnumindex);
    o.amount = cellOf(r, m_wtvalueindex);
    return o;
}

// Gives the first row with this number as the grid stands now, or nothing if it has gone;
// OnCancelAnswer then falls back on the remembered row.
std::optional<int> CancelGridModel::RowOfContract(const QString& contract) const {
    for (int row = 0; row < showDataArray.size(); ++row)
        if (cellOf(showDataArray[row], m_wtbhindex) == contract) return row;
    return std::nullopt;
}

// The user may take a row out of the selection until its order went out;
// rows are known by their contract number.
bool CancelGridModel::StillSelected(const Order& order) const {
    // Without a table nothing counts as selected, so nothing is sent.
    if (!m_table) return false;
    for (int row : m_table->selectedRows()) {
        if (row < 0 || row >= showDataArray.size()) continue;
        // An order picked at row 3 is still found after sorting moved it to row 5. With no
        // contract number, the position is all there is to compare.
        if (order.contract.isEmpty() ? row == order.row : cellOf(showDataArray[row], m_wtbhindex) == order.contract)
            return true;
    }
    return false;
}

// ---- The confirmation -------------------------------------------------------------------

void CancelGridModel::myWtCancel() {
    // One cancel at a time: a second start waits for the first to end.
    if (m_run != RunState::Idle) return;
    // Rows outside the shown data are dropped here, so the indexing below needs no further check.
    std::vector<int> selected;
    if (m_table)
        for (int row : m_table->selectedRows())
            if (row >= 0 && row < showDataArray.size()) selected.push_back(row);
    if (selected.empty()) {
        alert(kTitle,
              QStringLiteral("请选择您要撤销的交易单,用Ctrl或者Shift键可以选中多条一起撤销！\r"
                             "您可以在此页面双击记录进行撤单，也可以在当日委托查询界面双击记录进行撤单!"),
              {kOk}, kMessageTag);
        return;
    }
    // 2 stands for one order and 5 for a run over several; DoWtCancel chooses its path by this
    // value.
    m_ncdflag = 2;
    const int row = selected.front();
    const Order order = OrderOf(row);
    const Row& cells = showDataArray[row];
    const QString kind = GetCdTitlestr();
    const QString direction = cellOf(cells, m_nywmcindex), name = cellOf(cells, m_nnameindex);
    m_orders = {order};
    QString text;
    const int q = GetQueryindexFromTag();
    // This list is read by fixed position, hence the size test before cell 13. An order already
    // marked as cancelled stops here, before the state leaves Idle.
    if (q == 12 && cells.size() > 13 && cells[13].toString() == QStringLiteral("已撤单")) {
        alert(kNotice, QStringLiteral("该记录不允许撤单!"), {kOk}, kMessageTag);
        return;
    }
    if (q == 7 || q == 12 || q == 120 || q == 138) {
        if (selected.size() < 2) {
            text = QStringLiteral(
                       "请确认以下信息:\r\r操作类别:   股票撤单\r买卖方向:   %1\r%2代码:   %3\r%2名称:   %4\r"
                       "合同编号:   %5\r")
                       .arg(direction, kind, order.code, name, order.contract);
        } else {
            // With three rows selected, multiSelectCount is 3 and m_orders holds three orders in
            // the order the table gave them; the text then names only the number.
            m_ncdflag = 5;
            multiSelectCount = int(selected.size());
            m_orders.clear();
            for (int r : selected) m_orders.push_back(OrderOf(r));
            text = QStringLiteral("共有%1笔委托需要撤单,请确认").arg(multiSelectCount);
        }
    } else if (q == 27 || q == 87 || q == 76) {
        // Fund and product lists cancel the first selected row only, as m_orders keeps the single
        // order set above.
        text = QStringLiteral("请确认以下信息:\r\r操作类别: %1\r买卖方向: %2\r%3代码: %4\r%3名称: %5\r合同编号: %6\r")
                   .arg(q == 76 ? QStringLiteral("理财撤单") : QStringLiteral("基金撤单"), direction, kind,
                        order.fundCode, name, order.contract);
        if (q == 76) text += QString(8, QLatin1Char('\r'));
    }
    // Set before the alert goes up, because handleResult ignores an answer that finds any other
    // state.
    m_run = RunState::Confirming;
    alert(kTitle, text, {kOk, QStringLiteral("取消")}, kConfirmTag);
}

// Takes only the answer to the open confirmation; notices and a repeated answer fall through
// without effect.
void CancelGridModel::handleResult(int response, int alertTag) {
    if (alertTag != kConfirmTag || m_run != RunState::Confirming) return;
    if (response != kFirstButton) {
        // Declined: nothing is sent; the mode stays until the next start.
        m_run = RunState::Idle;
        m_orders.clear();
        // A refresh held back while the question was open is carried out now. The state is already
        // Idle, so refreshpage does not postpone it again.
        if (m_reloadAfterRun) {
            m_reloadAfterRun = false;
            refreshpage();
        }
        return;
    }
    // Leaving Confirming at once keeps a second answer from starting the run twice, while
    // refreshes remain held back until EndRun.
    m_run = RunState::Sending;
    startanimate();
    m_cancelTimer.startOnce(kRunNow, [this] { DoWtCancel(); });
}

// ---- The requests -----------------------------------------------------------------------

bool CancelGridModel::CanSend() {
    // Asked before each request, since the active account may change while an answer is awaited.
    // Unlike sendTradeQueryData it leaves the animation to the caller.
    if (!m_pclient) return false;
    const std::shared_ptr<KivTC50ClientInfo> active = m_accounts ? m_accounts(m_nhostype) : nullptr;
    if (!active) {
        m_pclient = nullptr;
        m_bar.m_pclient = nullptr;
        return false;
    }
    return active == m_pclient;
}

// Starts the confirmed cancel. It either returns with one request on its way, whose answer
// continues in OnCancelAnswer, or reaches EndRun itself so that the screen does not stay in
// Sending.
void CancelGridModel::DoWtCancel() {
    m_nfail = m_nsuc = m_ntotal = m_nunknown = m_nnotsent = 0;
    // A run reports only its own reasons.
    m_errinfo.clear();
    m_unknowninfo.clear();
    m_runPos = 0;
    if (WTtag == kSecurities && m_ncdflag == 5) {
        m_ncurindex = -1;
        if (SendNext()) return;
        // SendNext also returns false when every order was deselected in the meantime; the count
        // is then 0 and the run ends without a notice.
        if (m_nnotsent > 0) alert(kNotice, NotSentText(TradeRequestKind::Cancel), {kOk}, kMessageTag);
        return EndRun();
    }
    // An order deselected after the confirmation is dropped without a message, and the list is
    // loaded again.
    if (m_ncdflag == 2 && !m_orders.empty() && StillSelected(m_orders.front())) {
        bool sent = false;
        if (CanSend()) {
            if (WTtag == kSecurities)
                sent = sendRequest(SecuritiesCancel(tag == kStarTag ? kSingleStar : kSingle, m_orders.front()));
            else if (WTtag == kFunds || WTtag == kProducts) sent = sendRequest(FundCancel(m_orders.front()));
        }
        if (sent) return;
        // Nothing will answer: said now, not left busy.
        alert(kNotice, NotSentText(TradeRequestKind::Cancel), {kOk}, kMessageTag);
    }
    EndRun();
}

// Sends the next order that is still selected and returns true if an answer is to be awaited. Only
// one request is out at a time; OnCancelAnswer calls this again for the following one.
bool CancelGridModel::SendNext() {
    while (m_runPos < m_orders.size()) {
        const Order& o = m_orders[m_runPos++];
        // A deselected order enters no count, neither as sent nor as not sent.
        if (!StillSelected(o)) continue;
        if (!CanSend() || !sendRequest(SecuritiesCancel(tag == kStarTag ? kRunStar : kRun, o))) {
            // This one and the rest of the run stay where they are.
            ++m_nnotsent;
            // Counts the remaining selected orders without trying them. If the third of five fails
            // and the fifth was deselected, the total is 2: the third and the fourth. m_runPos
            // ends at 5, so a later call finds nothing.
            while (m_runPos < m_orders.size())
                if (StillSelected(m_orders[m_runPos++])) ++m_nnotsent;
            return false;
        }
        m_ncurindex = o.row;
        // Counts requests that really left, which is what RunResult compares the refusals with.
        ++m_ntotal;
        return true;
    }
    return false;
}

// The identifier travels in param and comes back with the answer, where it tells a single cancel
// from a run.
OrderFormRequest CancelGridModel::SecuritiesCancel(int identifier, const Order& o) const {
    OrderFormRequest r;
    const bool star = IsStarIdentifier(identifier);
    r.function = star ? 1384 : 200;
    r.param = QString::number(identifier);
    r.set(125, o.accountType);
    r.set(123, o.holder);
    r.set(130, o.side);
    r.set(100, o.market);
    r.set(146, o.contract);
    r.set(140, o.code);
    r.set(110, QStringLiteral("0"));
    // Yields "PC.Stock.KCB_wtcd", the same value the query of index 138 carries.
    if (star) r.set(362, QStringLiteral("PC.%1").arg(QStringLiteral("Stock.KCB_wtcd")));
    return r;
}

// Serves the fund and the product list alike; both answers come back under kFund.
OrderFormRequest CancelGridModel::FundCancel(const Order& o) {
    OrderFormRequest r;
    r.function = 2102;
    r.param = QString::number(kFund);
    r.set(426, o.fundCompany);
    r.set(417, o.fundAccount);
    r.set(402, o.fundCode);
    r.set(142, o.date);
    r.set(404, o.quantity);
    r.set(405, o.amount);
    r.set(146, o.contract);
    r.set(429, QString());
    return r;
}

// ---- The answers ------------------------------------------------------------------------

QString CancelGridModel::SingleResult(const ParseRecv& p, int identifier) const {
    // The wording depends on the edition and on the identifier: SAMB adds its tip to an ordinary
    // single cancel, but not to a star or fund one.
    const bool tirb = isEdition("TIRB"), samb = isEdition("SAMB");
    if (p.bsucflag) {
        if (tirb && identifier == kSingle) return kApplied;
        if (samb && identifier == kSingle) return kSubmitted + kTip;
        return kSubmitted;
    }
    const QString& message = p.psErrorData;
    // A refusal without a text to show gives an empty string, for which OnCancelAnswer raises no
    // alert.
    if (!p.btipflag || message.isEmpty()) return {};
    // A refusal reads as one, in every edition.
    if (tirb) return AppliedFailed(message);
    if (isEdition("NEVT") && identifier == kFund) return FundFailed(message);
    if (samb && identifier == kSingle) return CancelFailed(message) + kTip;
    return CancelFailed(message);
}

// Unknown or unsent orders take precedence and are itemised. Otherwise refusals are weighed
// against requests sent: with 1 of 3 refused, TIRB reports a partial failure, NEVT a failure, and
// the rest a submission with the reason.
QString CancelGridModel::RunResult() const {
    if (m_nunknown > 0 || m_nnotsent > 0) return MixedResult();
    const bool samb = isEdition("SAMB");
    if (isEdition("TIRB")) {
        if (m_nfail == 0) return kApplied;
        return m_nfail == m_ntotal ? AppliedFailed(m_errinfo) : AppliedPartlyFailed(m_errinfo);
    }
    if (m_nfail == 0) return samb ? kSubmitted + kTip : kSubmitted;
    // Every order refused: nothing was submitted.
    if (m_nfail == m_ntotal || isEdition("NEVT"))
        return samb ? CancelFailed(m_errinfo) + kTip : CancelFailed(m_errinfo);
    return samb ? SubmittedWithReason(m_errinfo) + kTip : SubmittedWithReason(m_errinfo);
}

// One part for each outcome that occurred, those needing attention first. One unknown and two
// submitted orders give two parts with a blank line between them.
QString CancelGridModel::MixedResult() const {
    QStringList parts;
    if (m_nunknown > 0)
        parts << QStringLiteral("%1笔").arg(m_nunknown) + UnknownOutcomeText(TradeRequestKind::Cancel, m_unknowninfo);
    if (m_nnotsent > 0) parts << NotSentText(TradeRequestKind::Cancel) + QStringLiteral(":%1笔").arg(m_nnotsent);
    if (m_nsuc > 0) parts << QStringLiteral("%1笔撤单已提交").arg(m_nsuc);
    if (m_nfail > 0) parts << QStringLiteral("%1笔撤单失败,证券系统返回的原因:\r%2").arg(m_nfail).arg(m_errinfo);
    return parts.join(QStringLiteral("\r\r"));
}

void CancelGridModel::OnCancelAnswer(const ParseRecv& p, const QVariantMap& answer, int identifier) {
    // An answer arriving outside a run must not change the counts or set off another order.
    if (m_run != RunState::Sending) return;
    const TradeOutcome outcome = TradeOutcomeOf(answer);
    const QString reason = answer.value(QString::fromLatin1(kErrInfo)).toString();
    if (identifier == kSingle || identifier == kSingleStar || identifier == kFund) {
        m_ncdflag = 0;
        QString text;
        if (outcome == TradeOutcome::Unknown) text = UnknownOutcomeText(TradeRequestKind::Cancel, reason);
        else if (outcome == TradeOutcome::NotSent) text = NotSentText(TradeRequestKind::Cancel);
        else text = SingleResult(p, identifier);
        // The success flag counts only if the firm really answered; an unknown outcome is shown as
        // a warning whatever the flag says.
        const bool accepted = outcome == TradeOutcome::Answered && p.bsucflag;
        if (!text.isEmpty())
            alert(kNotice, text, {kOk}, kMessageTag, accepted ? AlertIcon::Information : AlertIcon::Warning);
        EndRun();
        return;
    }
    // Each answer raises exactly one counter, which the result text is later built from.
    if (outcome == TradeOutcome::Unknown) {
        ++m_nunknown;
        m_unknowninfo = reason;
    } else if (outcome == TradeOutcome::NotSent) {
        ++m_nnotsent;
    } else if (p.bsucflag) {
        ++m_nsuc;
    } else {
        ++m_nfail;
        // The last reason given is kept; a refusal without a text does not erase an earlier one.
        if (!p.psErrorData.isEmpty()) m_errinfo = p.psErrorData;
    }
    if (m_table && m_runPos > 0) {
        // SendNext has already moved m_runPos past the order it sent, so the one answered lies
        // just before it. Its row is looked up afresh because the grid may have been sorted since.
        const Order& handled = m_orders[m_runPos - 1];
        m_table->deselectRow(handled.contract.isEmpty() ? handled.row
                                                        : RowOfContract(handled.contract).value_or(handled.row));
    }
    // With three chosen and the last deselected, m_ntotal stops at 2; SendNext then finds nothing
    // more and the result is shown.
    if (m_ntotal < multiSelectCount && SendNext()) return;
    m_ncdflag = 0;
    // Worked out after SendNext, which may just have added unsent orders.
    const bool allAccepted = m_nfail == 0 && m_nunknown == 0 && m_nnotsent == 0;
    alert(kNotice, RunResult(), {kOk}, kMessageTag, allAccepted ? AlertIcon::Information : AlertIcon::Warning);
    EndRun();
}

void CancelGridModel::EndRun() {
    // Has to come before refreshpage, which would otherwise only note the reload and leave the
    // list as it was before the cancels.
    m_run = RunState::Idle;
    m_ncdflag = 0;
    m_orders.clear();
    m_runPos = 0;
    stopanimate();
    // The refresh that follows covers any request held back during the run.
    m_reloadAfterRun = false;
    refreshpage();
}
