// The query grid's requests: the query index of its tag, starting a query
// (with the date range's checks), sending one page, and what a click or a
// double click on a row does.
#include <chrono>

#include <QDate>

#include "trade/core/KivTC50ClientInfo.h"
#include "trade/screens/query/QueryGridModel.h"
#include "trade/screens/query/grid/GridPaging.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

namespace {

using namespace std::chrono_literals;

bool requestsOneOf(int value, std::initializer_list<int> values) {
    for (int v : values)
        if (v == value) return true;
    return false;
}

// The tags whose rows a double click hands to the order screens.
bool handsRows(int tag) { return requestsOneOf(tag, {6, 106, 109, 110, 111, 112, 114, 124, 146, 156, 157, 164, 165}); }

}  // namespace

// Not a pure lookup: each call clears m_multipleSelection, and for a credit account it may set it
// again or zero the saved dates, so even a call made to compare indexes has these effects. Without
// a credit account (xyjyflag 0, or no mainzjzh) the tag itself is the index. With one, tradeType
// decides: 29 gives 164, or 167 in the VOLQ edition, with multiple selection on.
int QueryGridModel::GetQueryindexFromTag(int tag) {
    m_multipleSelection = false;
    const bool credit = m_pclient && m_pclient->mainzjzh() && m_pclient->mainzjzh()->xyjyflag() != 0;
    if (!credit) return tag;
    const auto noDates = [this] {
        m_bar.saveDate.setNStartDate(0);
        m_bar.saveDate.setNEndDate(0);
    };
    switch (tradeType) {
        case 2: return 157;
        case 3: return 109;
        case 8: return 111;
        case 9: return 102;
        case 10: return 105;
        case 11: return 121;
        case 12: return 103;
        case 13: return 104;
        case 14: return 107;
        case 15: return 108;
        case 20: noDates(); return 110;
        case 21: noDates(); return 112;
        case 23: noDates(); return 114;
        case 29: m_multipleSelection = true; return isEdition("VOLQ") ? 167 : 164;
        case 30: m_multipleSelection = true; return 165;
        default: return tag;
    }
}

void QueryGridModel::refreshpage() {
    if (!IsCanQueryOther()) return;
    // A contract extension works through its rows first.
    if (m_bhyzqflag) {
        // Only the wish to refresh is kept; neither the animation nor the timer starts on this
        // path.
        m_refreshAfterRun = true;
        return;
    }
    startanimate();
    // The load runs from the timer's callback and not inside this call, after the animation has
    // been started.
    m_refreshTimer.startOnce(0ms, [this] { refreshpage1(); });
}

void QueryGridModel::refreshpage1() {
    if (WTtag2 == 164) m_bfirstcxflag = true;
    pageIndex = 0;
    // The index comes before the cache lookup because the cache is asked by index and not by tag.
    // A hit ends the load without a request, so the animation must be stopped there.
    const int q = GetQueryindexFromTag(WTtag2);
    if (QueryCache(q)) {
        stopanimate();
        return;
    }
    npagemode = kPageModeFresh;
    StartFreshLoad();
    if (q == kHoldingsQuery && toolbarShowFlag) strawzjgf = {};
    sendTradeQueryData(q, q + kPageModeFresh, 0, 0, 0, kivgrid::kPageRows, int(kivgrid::kMaxGridRows), QString());
}

// The same fresh load as refreshpage1, but run at once: no timer, no wait for m_bhyzqflag, and
// m_bfirstcxflag is left alone.
void QueryGridModel::refreshpage2() {
    if (!IsCanQueryOther()) return;
    startanimate();
    pageIndex = 0;
    const int q = GetQueryindexFromTag(WTtag2);
    if (QueryCache(q)) {
        stopanimate();
        return;
    }
    StartFreshLoad();
    npagemode = kPageModeFresh;
    if (q == kHoldingsQuery && toolbarShowFlag) strawzjgf = {};
    sendTradeQueryData(q, q + kPageModeFresh, 0, 0, 0, kivgrid::kPageRows, int(kivgrid::kMaxGridRows), QString());
}

void QueryGridModel::getButtonClick(int tag) {
    if (tag != FuncBarModel::kRefreshTag) return;
    if (IsLscx()) refreshpageWithDate();
    else refreshpage2();
}

// Dates are yyyyMMdd integers. The span limit applies to the listed tags outside the MERF edition,
// and a span equal to the limit passes: under VOLQ, 20240101 to 20240301 is 60 days and is
// queried, while 20240302 makes 61 and is refused. A date of 0 does not parse, so the span check
// is skipped for it.
void QueryGridModel::refreshpageWithDate() {
    const int start = m_bar.saveDate.nStartDate(), end = m_bar.saveDate.nEndDate();
    if (!isEdition("MERF") && requestsOneOf(WTtag2, {57, 58, 60, 136, 159, 164})) {
        const QDate from = QDate::fromString(QString::number(start), QStringLiteral("yyyyMMdd"));
        const QDate to = QDate::fromString(QString::number(end), QStringLiteral("yyyyMMdd"));
        const int limit = isEdition("VOLQ") ? 60 : 365;
        if (from.isValid() && to.isValid() && from.daysTo(to) > limit) {
            alert(QStringLiteral("查询间隔不能大于%1天").arg(limit), 0);
            return;
        }
    }
    // Integer order equals date order for yyyyMMdd. A reversed range has a negative span, so it
    // passes the limit above and is caught here.
    if (end >= start) refreshpage2();
    else alert(QStringLiteral("时间设置错误"), 0);
}

// The request is built from q and startIndex alone. Callers have usually started the animation, so
// each early return stops it; a new exit must do the same or the grid keeps showing a running
// load.
void QueryGridModel::sendTradeQueryData(int q, int, int, std::uint64_t, int startIndex, int, int, const QString&) {
    if (!m_pclient) {
        stopanimate();
        return;
    }
    // With no m_accounts function set, the account counts as logged out.
    const std::shared_ptr<KivTC50ClientInfo> active = m_accounts ? m_accounts(m_nhostype) : nullptr;
    if (!active) {
        // The account logged out: the grid and its bar let it go.
        m_pclient = nullptr;
        m_bar.m_pclient = nullptr;
        stopanimate();
        m_bar.resetbarView();
        ResetZjgf(q);
        return;
    }
    // Compares the objects, not their contents. Unlike the logout case, m_pclient stays as it is.
    if (active != m_pclient) {
        // Another account of this kind is active: it comes with its login.
        stopanimate();
        return;
    }
    const std::optional<OrderFormRequest> request = QueryRequest(q, startIndex);
    if (!request || !m_link) {
        stopanimate();
        // The transfers of a bank need the bank links, which a lost link
        // kept from the bar: they are asked again, and their answer loads
        // the list.
        if (q == kTransfersQuery && !m_bar.m_bqueryyhflag) m_bar.QueryYhxx();
        return;
    }
    // Counts a load only if the link took the job, it is a first page, and it is for the list now
    // shown. A page starting at 600 or a side query for another index is not counted.
    if (m_link->TCJYCall5xHJob(*request) && startIndex == 0 && q == GetQueryindexFromTag(WTtag2)) ++m_freshLoadsOut;
}

// A side query: it skips the cache and StartFreshLoad, so the load state of the grid's own list is
// not restarted here.
void QueryGridModel::sendXGSGZDKS() {
    sendTradeQueryData(131, 1135, 0, 0, 0, kivgrid::kPageRows, int(kivgrid::kMaxGridRows), QString());
}

// Acts only for the holdings list with its toolbar shown. The bar gets its cleared copy before
// resetToolbar runs.
void QueryGridModel::ResetZjgf(int q) {
    if (q != kHoldingsQuery || !toolbarShowFlag) return;
    stzjgf = stzjgfjj = stzjgflc = {};
    m_bar.stzjgf = stzjgf;
    resetToolbar();
}

void QueryGridModel::singleClick(int row, double pointerX, const QRectF& firstCell) {
    // The flag is used up by one click: that click is swallowed, and the next one acts normally.
    if (m_bclickcolflag) {
        m_bclickcolflag = false;
        return;
    }
    if (WTtag2 != kivgrid::kPriorityListTag || row < 0 || row >= showDataArray.size()) return;
    // The height is taken from the cell's own centre, so only the horizontal position decides
    // whether the first cell was hit.
    if (!IsPtInRect(QPointF(pointerX, firstCell.center().y()), firstCell)) return;
    m_nrowindex = row;
    // The first cell holds a map; if it has no "newvalue" entry, the input text becomes empty.
    m_inputText = showDataArray[row].value(0).toMap().value(QStringLiteral("newvalue")).toString();
}

void QueryGridModel::doubleClick(int row) {
    if (m_bclickcolflag) {
        m_bclickcolflag = false;
        return;
    }
    if (!handsRows(WTtag2) || row < 0 || row >= showDataArray.size()) return;
    const Row& r = showDataArray[row];
    // Without a usable code column both saved arrays are emptied, so an earlier row cannot be
    // handed over in place of this one.
    if (m_zqdmindex < 0 || m_zqdmindex >= r.size()) {
        m_bar.saveDate.setArrayData({});
        m_bar.saveDate.setArrayDataDBPHZ({});
        return;
    }
    // The row must be saved before the quote is fetched, because OnHQMmpRecive builds its
    // notification from what saveDate then holds.
    m_bar.saveDate.setM_nzqdmindex(m_zqdmindex);
    keepRow(r);
    if (m_quotes) m_quotes->FetchHqInfo(-1, cellOf(r, m_zqdmindex), 0);
}

// Returns false, posting nothing, unless the quote has more than six entries, SETCODE 0 or 1, and
// a ZQCODE of six characters. A missing SETCODE reads as 0 and passes that test.
bool QueryGridModel::OnHQMmpRecive(const QVariantMap& quote) {
    if (quote.size() <= 6) return false;
    const int setcode = quote.value(QStringLiteral("SETCODE")).toInt();
    if ((setcode != 0 && setcode != 1) || quote.value(QStringLiteral("ZQCODE")).toString().size() != 6) return false;
    QVariantMap posted = quote;
    const QVariantMap record = handOver();
    // Inserting replaces, so where a key is in both maps the saved record wins over the quote.
    for (auto it = record.begin(); it != record.end(); ++it) posted.insert(it.key(), it.value());
    posted.insert(QStringLiteral("hosttype"), QString::number(m_nhostype));
    const char* name =
        WTtag2 == kHoldingsQuery ? kiv::notifications::NOTIFY_ZJGF_ZQDM_CHANGE : kiv::notifications::NOTIFY_ZQDM_CHANGE;
    kiv::platform::NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(name), posted);
    return true;
}

void QueryGridModel::keepRow(const Row& r) {
    DateSave& d = m_bar.saveDate;
    // Both arrays are emptied first, so at most the one belonging to the current tag is filled:
    // 124 fills arrayData, 111 fills arrayDataDBPHZ.
    d.setArrayData({});
    d.setArrayDataDBPHZ({});
    d.setXwdm(cellOf(r, m_nxwdmindex));
    QStringList cells;
    // Every cell is copied in row order, which keeps the column indexes saved below valid for this
    // list.
    for (const QVariant& cell : r) cells << cell.toString();
    if (WTtag2 == 124) {
        d.setM_nxgsg_nameindex(m_nxgsg_nameindex);
        d.setM_nxgsg_sgjgindex(m_nxgsg_sgjgindex);
        d.setM_nxgsg_sgxxindex(m_nxgsg_sgxxindex);
        d.setM_nxgsg_msgsindex(m_nxgsg_msgsindex);
        d.setM_nxgsg_sgsxindex(m_nxgsg_sgsxindex);
        d.setM_nxgsg_zhlbindex(m_nzhlbindex);
        d.setM_nxgsg_sclbindex(m_nsclbindex);
        d.setM_nxgsg_zdksindex(m_nxgsg_zdksindex);
        d.setM_nxgsg_kcbxgsgedindex(m_nxgsg_kcbxgsgedindex);
        d.setArrayData(cells);
    }
    if (WTtag2 == 111) {
        d.setM_nkmslindex(m_nkmslindex);
        d.setArrayDataDBPHZ(cells);
        d.setDBPHZ_ptgddm(cellOf(r, m_nptgddmindex));
        // The account category, else the market name's.
        if (m_nzhlbindex >= 0 && m_nzhlbindex < r.size()) d.setDBPHZ_zhlb(cellOf(r, m_nzhlbindex));
        else
            d.setDBPHZ_zhlb(cellOf(r, m_nsclbindex).startsWith(QStringLiteral("上海")) ? QStringLiteral("1")
                                                                                       : QStringLiteral("0"));
    }
}

// An empty array gets no key at all, so a receiver has to check for the key before reading it.
QVariantMap QueryGridModel::handOver() {
    const DateSave& d = m_bar.saveDate;
    QVariantMap record;
    if (!d.arrayData().isEmpty()) record.insert(QStringLiteral("arrayData"), d.arrayData());
    if (!d.arrayDataDBPHZ().isEmpty()) record.insert(QStringLiteral("arrayDataDBPHZ"), d.arrayDataDBPHZ());
    // A copy: later double clicks change the bar's own record.
    DateSave copy = d;
    record.insert(QStringLiteral("saveDate"), QVariant::fromValue(copy));
    // The pointer is cast to WtTradeDelegate* before it becomes void*, so a receiver must cast
    // back to exactly that type. It does not own the grid or keep it alive.
    record.insert(QStringLiteral("userinfo"),
                  QVariant::fromValue(static_cast<void*>(static_cast<WtTradeDelegate*>(this))));
    return record;
}
