// The query grid's state, its layout, its cells and its account.
#include "trade/screens/query/QueryGridModel.h"

#include "trade/core/KivTC50ClientInfo.h"
#include "trade/screens/query/grid/GridAnswerText.h"
#include "trade/screens/query/grid/GridCellText.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/FlippedGeometry.h"
#include "web/parse/ParseRecv.h"

namespace {

// Keeps the grid's state, places its bar, table and tip strip, and supplies the text of its cells.
// A new size passes through dealBarView, which sets the base frames, then resetToolbar, which
// replaces them for the holdings list and hands the paging values to the bar, and last reload. The
// stored frames count y from the bottom edge, and the public getters flip them to top-down.
// Columns find their value in a row by index, and -1 stands for a value the list lacks.
constexpr double kBarHeight = 25;
constexpr double kTipHeight = 75;
// The holdings list keeps this much of the view below its grid.
constexpr double kHoldingsBottom = 40;
// A currency total must exceed this to get a line of its own in the bar, so zero, rounding dust
// and negative totals add none.
constexpr double kTiny = 0.00001;

}  // namespace

QueryGridModel::QueryGridModel(int tag, int tag2, int hostType, const CustomSetting* custom, const KivColorSet* colors,
                               ActiveClient accounts)
    : GridScreenModel(hostType, custom, colors, std::move(accounts)), tradeType(tag2), WTtag(tag), WTtag2(tag2) {
    // InitIndex does not touch m_zqdmindex, so it gets its start value separately.
    InitIndex();
    m_zqdmindex = 0;
}

QueryGridModel::~QueryGridModel() = default;

// Forgets the sorting, the column positions and the counters of an extension run. Setting
// m_nrowindex to -1 also makes inputOpen false. The funds records are left alone.
void QueryGridModel::InitIndex() {
    m_bclickcolflag = false;
    m_nsortcol = -1;
    m_nsorttype = 0;
    for (int* index : {&m_nxwdmindex, &m_nptgddmindex, &m_nzhlbindex, &m_nsclbindex, &m_nkmslindex, &m_nhybhindex,
                       &m_nkcrqindex, &m_nxgsg_nameindex, &m_nxgsg_sgjgindex, &m_nxgsg_sgxxindex, &m_nxgsg_msgsindex,
                       &m_nxgsg_sgsxindex, &m_nxgsg_zdksindex, &m_nxgsg_kcbxgsgedindex, &m_nrowindex})
        *index = -1;
    m_ncurindex = m_ntotalnum = m_nselnum = m_nsuc = m_nfail = 0;
    m_nzqts = 0;
    m_bhyzqflag = false;
    m_errinfo.clear();
}

// Both tags must match: 57 counts under tag 2 but not under tag 3.
bool QueryGridModel::IsLscx() const {
    const auto in = [this](std::initializer_list<int> tags) {
        for (int t : tags)
            if (t == WTtag2) return true;
        return false;
    };
    switch (WTtag) {
        case 2:
            if (WTtag2 == 143 && isEdition("DOVH")) return false;
            return in({35, 57, 58, 60, 61, 108, 120, 122, 124, 136, 137, 142, 143, 144, 159, 164, 165});
        case 3: return in({18, 90, 92});
        case 4: return in({34, 35, 36, 37, 38});
        case 7: return in({74, 75});
        default: return false;
    }
}

// ---- Layout -----------------------------------------------------------------------------

void QueryGridModel::setFrame(QSizeF size) {
    viewRect = size;
    // The order matters: dealBarView may switch toolbarShowFlag off, and resetToolbar reads that
    // flag and overrides the holdings frames.
    dealBarView();
    resetToolbar();
    reload();
}

void QueryGridModel::dealBarView() {
    const double w = viewRect.width(), h = viewRect.height();
    if (tradeType == 2 || tradeType == 3) toolbarShowFlag = false;
    const double tip = tipShown() ? kTipHeight : 0;
    m_tipFrame = tipShown() ? QRectF(0, 0, w, kTipHeight) : QRectF();
    if (toolbarShowFlag) {
        m_barFrame = QRectF(0, h - kBarHeight, w, kBarHeight);
        // In a view 600 high, the bar takes y 575 to 600 and the grid is 575 high from y 0, or 500
        // high from y 75 when the tip strip is shown.
        m_scrollFrame = QRectF(0, tip, w, h - kBarHeight - tip);
    } else {
        m_barFrame = QRectF();
        m_scrollFrame = QRectF(0, tip, w, h - tip);
    }
    m_bar.setFrame(m_barFrame.size());
    m_bar.setShowType(GetQueryindexFromTag(WTtag2));
    layoutChanged();
}

void QueryGridModel::resetToolbar() {
    const double w = viewRect.width(), h = viewRect.height();
    if (WTtag2 == kHoldingsQuery && !toolbarShowFlag) {
        // Even without a bar the grid leaves the height of one free: 600 gives 600 - 25 - 40 =
        // 535. The early return skips the hand-over of the paging values.
        m_scrollFrame = QRectF(0, kHoldingsBottom, w, h - kBarHeight - kHoldingsBottom);
        layoutChanged();
        return;
    }
    if (WTtag2 == kHoldingsQuery) {
        // Currency 0 always has its line; the other two add one each when they hold something.
        // With only zzc[2] at 1200 the bar is 50 high, and a view of 600 leaves the grid 510.
        const int lines = (stzjgf.zzc[1] > kTiny ? 1 : 0) + (stzjgf.zzc[2] > kTiny ? 1 : 0);
        const double barHeight = kBarHeight * (1 + lines);
        m_barFrame = QRectF(0, h - barHeight, w, barHeight);
        m_scrollFrame = QRectF(0, kHoldingsBottom, w, h - barHeight - kHoldingsBottom);
    } else if (toolbarShowFlag) {
        // A grid without a bar (trade types 2 and 3) keeps none.
        const double y = tipShown() ? kTipHeight : 0;
        m_barFrame = QRectF(0, h - kBarHeight, w, kBarHeight);
        m_scrollFrame = QRectF(0, y, w, h - kBarHeight - y);
    }
    m_bar.setFrame(m_barFrame.size());
    m_bar.nmaxpage = nmaxpage;
    m_bar.ntotalline = static_cast<int>(ntotalline);
    m_bar.pageIndex = pageIndex;
    m_bar.resetbarView();
    layoutChanged();
}

// A stored bar at y 575 with height 25 in a view of 600 comes out at y 0, the top of the view.
QRectF QueryGridModel::barFrame() const { return kiv::platform::flipRect(m_barFrame, viewRect.height()); }
QRectF QueryGridModel::scrollFrame() const { return kiv::platform::flipRect(m_scrollFrame, viewRect.height()); }
QRectF QueryGridModel::tipFrame() const { return kiv::platform::flipRect(m_tipFrame, viewRect.height()); }

QString QueryGridModel::TipText() {
    return QStringLiteral(
        "温馨提示:\r请在偿还优先级中输入优先级别,输入数字(0-999999),序号越小表示优先级越高,输入的序号不能"
        "重复。\r“偿还优先级”为0表示不设置优先级。如果当日有偿还的合约,那么新设置的偿还优先级不能小于"
        "已偿还合约的优先级。");
}

void QueryGridModel::changeScheme() {
    for (int n = int(m_columns.size()) - 1; n >= 0; --n) {
        MyNSTableColumn& column = m_columns[std::size_t(n)];
        setColumnName(column, column.ncolindex == m_nsortcol ? m_nsorttype : 0);
    }
    // Each row carries its text colour, so rows built under the old scheme cannot simply be
    // redrawn; refreshpage asks for the list again.
    cleardsdata();
    resetToolbar();
    reload();
    refreshpage();
}

// ---- Cells ------------------------------------------------------------------------------

QString QueryGridModel::cellOf(const Row& row, int index) {
    // Column positions start at -1, so a value the answer did not bring reads as empty text.
    return index >= 0 && index < row.size() ? row[index].toString() : QString();
}

QString QueryGridModel::cellText(int row, int column) const {
    if (row < 0 || row >= showDataArray.size() || column < 0 || column >= int(m_columns.size())) return {};
    const Row& cells = showDataArray[row];
    // The table's column position is not the position in the row; ncolindex translates it and is
    // checked against the row's length.
    const int k = m_columns[std::size_t(column)].ncolindex;
    if (k < 0 || k >= cells.size()) return {};
    // The first cell of this list is a record, not text, and the edited priority in it is what
    // shows.
    if (k == 0 && WTtag2 == kivgrid::kPriorityListTag)
        return cells[0].toMap().value(QStringLiteral("newvalue")).toString();
    return kivgrid::ShownCellText(m_columns[std::size_t(column)].fieldId, cells[k].toString());
}

bool QueryGridModel::shouldSelectRow(int row) {
    if (!m_bfirstcxflag) return true;
    // With three rows, the questions for rows 0, 1 and 2 are all refused; the last one clears the
    // flag, so the next question is allowed.
    if (row == numberOfRows() - 1) m_bfirstcxflag = false;
    return false;
}

void QueryGridModel::alert(const QString& text, int tag, const QString& cause) {
    if (m_alerts)
        m_alerts->showAlert({QStringLiteral("提示"), text, {QStringLiteral("确定")}, tag, AlertIcon::Warning, cause});
}

void QueryGridModel::queryAnswered() {
    // Only alerts raised with this cause close; other open alerts stay.
    if (m_alerts) m_alerts->dismissAlerts(QString::fromLatin1(kTradeQueryFailureCause));
}
