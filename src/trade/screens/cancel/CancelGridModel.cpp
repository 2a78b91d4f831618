// The cancel screen's state, layout, columns, cells, sorting and row
// clicks.
#include "trade/screens/cancel/CancelGridModel.h"

#include "trade/core/KivTC50ClientInfo.h"
#include "trade/screens/query/grid/GridAnswerText.h"
#include "trade/screens/query/grid/GridCellText.h"
#include "trade/screens/query/grid/GridColumns.h"
#include "ui/common/KivVCProtocol.h"
#include "ui/config/CustomSetting.h"
#include "web/parse/ParseRecv.h"

CancelGridModel::CancelGridModel(int wtTag, int hostType, const CustomSetting* custom, const KivColorSet* colors,
                                 ActiveClient accounts)
    : GridScreenModel(hostType, custom, colors, std::move(accounts)), WTtag(wtTag) {}

CancelGridModel::~CancelGridModel() = default;

void CancelGridModel::alert(const QString& title, const QString& text, const QStringList& buttons, int tag,
                            AlertIcon icon, const QString& cause) {
    if (m_alerts) m_alerts->showAlert({title, text, buttons, tag, icon, cause});
}

// ---- Screen -----------------------------------------------------------------------------

void CancelGridModel::setFrame(QSizeF size) {
    viewRect = size;
    dealBarView();
    resetToolbar();
}

void CancelGridModel::dealBarView() {
    const double w = viewRect.width(), h = viewRect.height();
    if (toolbarShowFlag) {
        m_barFrame = QRectF(0, 0, w, m_barHeight);
        m_scrollFrame = QRectF(0, m_barHeight, w, std::max(0.0, h - m_barHeight - kBottomStrip));
    } else {
        m_barFrame = QRectF();
        m_scrollFrame = QRectF(0, 0, w, std::max(0.0, h - kBottomStrip));
    }
    m_bar.setFrame(m_barFrame.size());
    m_bar.setShowType(GetQueryindexFromTag());
    layoutChanged();
}

void CancelGridModel::resetToolbar() {
    if (tag == 6) return;
    m_bar.nmaxpage = nmaxpage;
    m_bar.ntotalline = static_cast<int>(ntotalline);
    m_bar.pageIndex = pageIndex;
    m_bar.resetbarView();
    layoutChanged();
}

void CancelGridModel::changeScheme() {
    for (MyNSTableColumn& column : m_columns) column.setColumnName(column.ncolindex == m_nsortcol ? m_nsorttype : 0);
    // A run keeps its rows; the list comes again when it ends.
    if (m_run != RunState::Idle) {
        m_reloadAfterRun = true;
        reload();
        return;
    }
    cleardsdata();
    resetToolbar();
    reload();
    refreshpage();
}

void CancelGridModel::cleanscreen() {
    m_bdrwtcx = false;
    cleardsdata();
}

void CancelGridModel::cleardsdata() { EmptyRows(); }

QString CancelGridModel::GetBzStr(int bz) {
    if (bz == 1) return QStringLiteral("美元");
    if (bz == 2) return QStringLiteral("港币");
    return QStringLiteral("人民币");
}

QString CancelGridModel::GetCdTitlestr() const {
    switch (WTtag) {
        case kSecurities: return QStringLiteral("证券");
        case kFunds: return QStringLiteral("基金");
        case kProducts: return QStringLiteral("产品");
        default: return {};
    }
}

// ---- Columns and cells ------------------------------------------------------------------

void CancelGridModel::initGridFrame(const ParseRecv* parser) {
    m_columns.clear();
    // A hidden field has no column: its position reads -1, so every use of
    // it gives an empty text instead of another column's cell.
    const auto index = [parser](int field) { return parser ? parser->getKivIdIndex2(field) : -1; };
    m_zqdmindex = index(140);
    if (!parser || parser->sFieldColstr.isEmpty()) {
        reload();
        return;
    }
    int n = 0;
    for (const RecvField& field : parser->sFieldColstr) {
        if (!field.m_bvisible()) continue;
        m_columns.push_back(kivgrid::MakeColumn(n, field.m_sFieldName(), field.maxwidth(), field.m_cFieldType(),
                                                m_nsortcol, m_nsorttype));
        m_columns.back().fieldId = field.m_dwFieldId();
        ++n;
    }
    m_wtbhindex = index(146);
    if (WTtag == kSecurities) {
        m_gpcodeindex = index(140);
        m_scflagindex = n;
        m_bsflagindex = n + 1;
        m_nzhlbindex = index(125);
        m_ngddmindex = index(123);
        m_nnameindex = index(141);
        m_nywmcindex = index(isEdition("RUVO") && tag != kStarTag ? 5503 : 131);
    } else if (WTtag == kFunds) {
        m_nnameindex = index(403);
        m_nywmcindex = index(306);
        m_jjcodeindex = index(402);
        m_jjgsdmindex = index(426);
        m_jjzhdmindex = index(417);
        m_wtdateindex = index(142);
        m_wtnumindex = index(414);
        m_wtvalueindex = index(405);
    } else if (WTtag == kProducts) {
        m_nnameindex = index(392);
        m_nywmcindex = index(306);
        m_jjcodeindex = index(391);
        m_jjgsdmindex = index(393);
        m_jjzhdmindex = index(390);
        m_wtdateindex = index(142);
        m_wtnumindex = index(414);
        m_wtvalueindex = index(405);
    }
    reload();
}

QString CancelGridModel::cellOf(const Row& row, int index) {
    // The colour, last, is no cell.
    return index >= 0 && index + 1 < row.size() ? row[index].toString() : QString();
}

QString CancelGridModel::cellText(int row, int column) const {
    if (row < 0 || row >= showDataArray.size() || column < 0 || column >= int(m_columns.size())) return {};
    const MyNSTableColumn& shown = m_columns[std::size_t(column)];
    return kivgrid::ShownCellText(shown.fieldId, cellOf(showDataArray[row], shown.ncolindex));
}

// ---- Sorting ----------------------------------------------------------------------------

void CancelGridModel::SortDataArray() {
    showDataArray.clear();
    if (m_nsorttype == 0) {
        showDataArray = rawDataArray;
        return;
    }
    m_sortContext.column = m_nsortcol;
    if (!rawDataArray.isEmpty()) showDataArray = kivgrid::SortedRows(rawDataArray, m_sortContext, m_nsorttype);
}

// ---- Row clicks -------------------------------------------------------------------------

void CancelGridModel::singleClick(int row) {
    if (m_bclickcolflag) {
        m_bclickcolflag = false;
        return;
    }
    if (row < 0 || row >= showDataArray.size() || !m_vcdelegate) return;
    const Row& cells = showDataArray[row];
    if (m_zqdmindex < 0 || m_zqdmindex >= cells.size()) return;
    m_vcdelegate->OnPushVC(
        {{QStringLiteral("MSGTYPE"), QStringLiteral("GGVIEW")},
         {QStringLiteral("PARAM0"), QVariantMap{{QStringLiteral("ZQCODE"), cells[m_zqdmindex].toString()},
                                                {QStringLiteral("ZQSETCODE"), QStringLiteral("-1")}}}});
}

void CancelGridModel::doubleClick(int row) {
    static_cast<void>(row);
    if (m_bclickcolflag) {
        m_bclickcolflag = false;
        return;
    }
    myWtCancel();
}
