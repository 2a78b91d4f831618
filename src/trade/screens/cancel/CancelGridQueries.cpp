// The cancel screen's list: the query index of a list kind, the request,
// the pages of the answer loaded into one page, and the rows of an answer.
#include <chrono>

#include "trade/core/KivTC50ClientInfo.h"
#include "trade/screens/cancel/CancelGridModel.h"
#include "trade/screens/query/grid/GridCellText.h"
#include "trade/screens/query/grid/GridPaging.h"
#include "web/parse/ParseRecv.h"

namespace {

using namespace std::chrono_literals;

// Page actions send after the event that asked for them.
constexpr auto kNow = 0ms;

// Compares the number an answer comes back with against the five cancel identifiers; OnReceiveData
// treats any other number as a page of the list.
bool IsCancelAnswer(int option) {
    for (int id : {CancelGridModel::kSingle, CancelGridModel::kSingleStar, CancelGridModel::kRun,
                   CancelGridModel::kRunStar, CancelGridModel::kFund})
        if (id == option) return true;
    return false;
}

}  // namespace

// The index picks the request in QueryRequest, the row handling in getCXInfo and the confirmation
// text in myWtCancel. A result of 0 has no request, so such a list ends its load without sending.
int CancelGridModel::GetQueryindexFromTag() const {
    switch (WTtag) {
        case kSecurities:
            // The flag wins over m_ncdType: with the flag set and type 2 the index is 12, not 138.
            if (m_bdrwtcx) return 12;
            switch (m_ncdType) {
                case 0: return 7;
                case 1: return 120;
                case 2: return 138;
                default: return 0;
            }
        case kFunds: return m_bdrwtcx ? 87 : 27;
        case kProducts: return 76;
        default: return 0;
    }
}

// More than a test: without a client it also ends the busy display and takes the account off the
// function bar.
bool CancelGridModel::IsCanQueryOther() {
    if (m_pclient) return true;
    stopanimate();
    m_bar.m_pclient = nullptr;
    m_bar.resetbarView();
    return false;
}

// While a cancel is being confirmed or sent the reload is only noted; handleResult or EndRun makes
// up for it later.
void CancelGridModel::refreshpage() {
    if (m_run != RunState::Idle) {
        m_reloadAfterRun = true;
        return;
    }
    if (!IsCanQueryOther()) return;
    startanimate();
    m_pageTimer.startOnce(kNow, [this] { refreshpage1(); });
}

void CancelGridModel::nextpage() {
    if (!IsCanQueryOther()) return;
    startanimate();
    m_pageTimer.startOnce(kNow, [this] { nextpage1(); });
}

void CancelGridModel::previouspage() {
    if (!IsCanQueryOther()) return;
    startanimate();
    m_pageTimer.startOnce(kNow, [this] { previouspage1(); });
}

void CancelGridModel::refreshpage1() {
    // Tested again because a cancel may have started between the timer's start and this call, and
    // onviewDidAppear comes here without passing refreshpage.
    if (m_run != RunState::Idle) {
        m_reloadAfterRun = true;
        return;
    }
    pageIndex = 0;
    const int q = GetQueryindexFromTag();
    // Only index 12 forces single selection; the fund and product indexes leave the setting as it
    // was.
    if (q == 7 || q == 120 || q == 138) m_multipleSelection = true;
    if (q == 12) m_multipleSelection = false;
    // Must precede the request: OnReceiveData appends each page to rawDataArray and takes the next
    // start from its length.
    GatherAnew();
    sendTradeQueryData(q, 0);
}

// A load always ends as one page, so neither move finds a page to go to.
void CancelGridModel::nextpage1() {
    // After a load nmaxpage is 1 and pageIndex 0, so 0 >= 0 holds and only the animation begun by
    // nextpage is ended.
    if (pageIndex >= nmaxpage - 1) return stopanimate();
    ++pageIndex;
    cleardsdata();
    sendTradeQueryData(GetQueryindexFromTag(), 0);
}

void CancelGridModel::previouspage1() {
    if (pageIndex <= 0 || nmaxpage <= 1) return stopanimate();
    --pageIndex;
    cleardsdata();
    sendTradeQueryData(GetQueryindexFromTag(), 0);
}

// The refresh button takes this path too. There is no account check here, since sendTradeQueryData
// makes its own before anything leaves.
void CancelGridModel::onviewDidAppear() {
    m_bclickcolflag = false;
    startanimate();
    dealBarView();
    m_positionstr.clear();
    m_pageTimer.startOnce(kNow, [this] { refreshpage1(); });
}

void CancelGridModel::getButtonClick(int buttonTag) {
    if (buttonTag == FuncBarModel::kCancelTag) myWtCancel();
    else if (buttonTag == FuncBarModel::kRefreshTag) onviewDidAppear();
}

// Builds the request for one page, or none for an index without a case. A start of 0 goes out as
// "P", a start of 200 as "200".
std::optional<OrderFormRequest> CancelGridModel::QueryRequest(int queryIndex, int startIndex) const {
    OrderFormRequest r;
    r.param = QString::number(queryIndex);
    r.set(1207, startIndex != 0 ? QString::number(startIndex) : QStringLiteral("P"));
    switch (queryIndex) {
        case 7:
            r.function = 1100;
            r.set(110, QStringLiteral("0"));
            break;
        case 12:
            r.function = 1102;
            r.set(110, QStringLiteral("0"));
            r.set(113, QStringLiteral("1"));
            break;
        case 135:
            r.function = 1544;
            r.set(110, QStringLiteral("0"));
            break;
        case 138:
            r.function = 1544;
            r.set(362, QStringLiteral("PC.Stock.KCB_wtcd"));
            r.set(110, QStringLiteral("0"));
            break;
        default: return std::nullopt;
    }
    return r;
}

// Looks up the active account anew for each page, as it may change during a load. Each way out
// that sends nothing ends the animation.
void CancelGridModel::sendTradeQueryData(int queryIndex, int startIndex) {
    const auto noAccount = [this] {
        m_bar.m_pclient = nullptr;
        stopanimate();
        m_bar.resetbarView();
    };
    if (!m_pclient) return noAccount();
    const std::shared_ptr<KivTC50ClientInfo> active = m_accounts ? m_accounts(m_nhostype) : nullptr;
    if (!active) {
        m_pclient = nullptr;
        return noAccount();
    }
    // Another account is active now: nothing is asked on its behalf, and the screen keeps its own
    // client.
    if (active != m_pclient) return stopanimate();
    const std::optional<OrderFormRequest> request = QueryRequest(queryIndex, startIndex);
    // A list without a query (the fund and product lists, index 120) sends
    // nothing and is not left busy.
    if (!request || !sendRequest(*request)) stopanimate();
}

bool CancelGridModel::sendRequest(const OrderFormRequest& request) { return m_link && m_link->TCJYCall5xHJob(request); }

// Cancel answers branch off first. A list page is added to the rows held and the next page
// requested; the grid is sorted and shown only once no further page follows.
void CancelGridModel::OnReceiveData(const QVariantMap& answer, const QString& option) {
    std::unique_ptr<ParseRecv> p = NewParser();
    p->parseit(answer);
    const int kind = option.toInt();
    if (IsCancelAnswer(kind)) {
        OnCancelAnswer(*p, answer, kind);
        return;
    }
    // The difference in length tells what this page brought: 200 rows before and 250 after make
    // 50. A failed page adds none, so the load ends with the rows already held.
    const qsizetype before = rawDataArray.size();
    m_positionstr = getCXInfo(p.get(), rawDataArray, GetQueryindexFromTag());
    ntotalline = rawDataArray.size();
    // A page that brings nothing, however many the server reports, ends the
    // load.
    const std::optional<std::int64_t> next = kivgrid::NextPageStart(ntotalline, p->ntotalnum, ntotalline - before);
    if (next) {
        sendTradeQueryData(GetQueryindexFromTag(), int(*next));
        return;
    }
    nmaxpage = 1;
    initGridFrame(p.get());
    resetToolbar();
    ntotalline = rawDataArray.size();
    SortDataArray();
    reload();
    stopanimate();
}

// Appends the answer's rows to those held and returns field 1286 of the first record, or an empty
// string on failure or without rows. A failure whose text contains "取回空包" raises no alert.
QString CancelGridModel::getCXInfo(ParseRecv* p, QList<Row>& rows, int queryIndex) {
    if (!p) return {};
    if (!p->bsucflag) {
        if (p->btipflag && !p->psErrorData.isEmpty() && !p->psErrorData.contains(QStringLiteral("取回空包")))
            alert(QStringLiteral("提示"), QStringLiteral("错误信息:%1,%2").arg(p->psErrorNum, p->psErrorData),
                  {QStringLiteral("确定")}, kMessageTag, AlertIcon::Warning,
                  QString::fromLatin1(kTradeQueryFailureCause));
        return {};
    }
    if (m_alerts) m_alerts->dismissAlerts(QString::fromLatin1(kTradeQueryFailureCause));
    if (p->nrownum < 1) return {};
    const QString position = p->getFieldData(0, 1286);
    // Bounded by both counts, so a row number larger than the data received reads nothing past the
    // end.
    for (int i = 0; i < p->sData.size() && i < p->nrownum; ++i) {
        const QStringList& record = p->sData[i];
        Row row;
        for (qsizetype j = 0; j < p->sFieldColstr.size(); ++j) {
            RecvField& field = p->sFieldColstr[j];
            // Hidden fields take no cell, so row positions count visible fields only: with the
            // second of three fields hidden, the third lands in cell 1. A record that is too short
            // gives empty cells, which keeps the later ones aligned.
            if (!field.m_bvisible()) continue;
            QString cell = j < record.size() ? record[j] : QString();
            if (field.m_dwFieldId() == 132) {
                cell = GetBzStr(cell.toInt());
                m_widths.widen(field, cell);
            } else if (field.m_dwFieldId() == 1217) {
                // The pattern is plain text, a backslash followed by s in either case, so "a\Sb"
                // becomes "a b".
                cell.replace(QStringLiteral("\\s"), QStringLiteral(" "), Qt::CaseInsensitive);
            } else if (kivgrid::CellKindOf(field.m_dwFieldId()) != kivgrid::CellKind::Plain) {
                // A date or a time is shown wider than the firm sends it.
                m_widths.widen(field, kivgrid::ShownCellText(field.m_dwFieldId(), cell));
            }
            // For dates and times only the width was adjusted above; the row keeps the text as
            // received.
            row.append(cell);
        }
        p->getItemData(row, i, queryIndex);
        rows.append(row);
    }
    return position;
}
