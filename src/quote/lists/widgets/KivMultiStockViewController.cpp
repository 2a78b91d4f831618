/*
 * Shows a section of securities in a table and keeps its selection tied to a security rather than
 * to a row number. The refresh timer, the page keys, a header press or a scroll sets off a
 * request; its completion runs Fetched, which drops the cached cells, refits the columns on a
 * refresh, updates the model and then announces the selection. When the list is a window, table
 * rows and held rows have different numbers, and HeldRow translates between them with m_heldStart.
 * selectRow holds the row, while selzqdm and nselsetcode hold the security last handed on, so it
 * can be found again after an answer reorders the list. m_bfetchflag marks a request in flight,
 * and m_bshowflag keeps a hidden screen from paging or picking a row by itself.
 */
#include "quote/lists/widgets/KivMultiStockViewController.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/core/KivCore.h"
#include "quote/core/KivZXGManager.h"
#include "quote/lists/NewIssueCells.h"
#include "quote/lists/widgets/ListScreenKit.h"
#include "quote/lists/widgets/ListTableKit.h"
#include "ui/config/CustomSetting.h"
#include "ui/common/widgets/NSKivHeaderView.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/KivSizeSet.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/NSRightClickSelTableView.h"
#include "ui/common/widgets/TableRow.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/config/PositionInfo.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/widgets/ViewAlpha.h"

namespace {

// Column ids as found in ZXGColumn::colid, not positions in the table.
constexpr qint64 kMultiNameColumn = 1;
constexpr qint64 kMultiCodeColumn = 9999;
constexpr int kExpandedRows = 50;

QColor MultiColour(const char* group, const char* name) { return SkinColour(group, name); }

}  // namespace

KivMultiStockViewController::KivMultiStockViewController(KIVCoreSDKDelegate* delegate,
                                                         const std::optional<KivStockSectionCell>& cell,
                                                         KivListBridge* bridge)
    : KivMacBaseViewController(delegate, nullptr, std::nullopt),
      m_bridge(bridge),
      m_cell(cell),
      m_frameConfig(&FrameConfigInfo::sharedInstance()) {
    const PositionInfo& positions = ListPositions(delegate, m_ownPositions);
    m_cellFont = PositionFont(positions.SCGrid_Font(), positions.SCGrid_FontBold());
    m_headerFont = PositionFont(positions.SCGridHead_Font(), positions.SCGridHead_FontBold());
    // Settled in the constructor because multiStockItems() builds the data source later with
    // whatever pointer m_bridge holds then.
    m_bridge = ListBridge(bridge, delegate, m_ownBridge);
    m_currentSortColID = m_cell ? KivStockSectionCell::IntOf(m_cell->sortColID) : 0;
    auto& centre = kiv::platform::NotificationCenter::defaultCenter();
    centre.addObserver(this, kiv::notifications::MSG_HQ_PAGEDOWN, [this](const auto&) { OnPageDown(); });
    centre.addObserver(this, kiv::notifications::MSG_HQ_PAGEUP, [this](const auto&) { OnPageUp(); });
}

// Takes an index among the held rows, not a table row, so callers translate with HeldRow first.
// Cells lie row after row in one flat list: with 8 columns, row 2 and column 3 are at 2 * 8 + 3 =
// 19. The reference returned is good only until the cache is next cleared or resized.
const KivMultiStockViewController::ShownCell& KivMultiStockViewController::Shown(int rowIndex, int column) {
    KivMultiStockDataSource& items = multiStockItems();
    const QList<ZXGColumn>& columns = items.columnArray();
    const qsizetype at = qsizetype(rowIndex) * columns.size() + column;
    // A changed row count, column count or skin empties the cache here. An answer of the same size
    // with other values is not noticed by this test, which is why Fetched and RefreshView call
    // ForgetCells themselves.
    if (m_cells.size() != items.array().size() * columns.size() || m_cellsSkin != KivUtil::GetSkinScheme()) {
        m_cells.clear();
        m_cells.resize(items.array().size() * columns.size());
        m_cellsSkin = KivUtil::GetSkinScheme();
    }
    ShownCell& shown = m_cells[at];
    if (shown.known) return shown;
    // Marked before the text is worked out, so a cell that turns out empty also counts as known
    // and is not looked up again at each paint.
    shown.known = true;
    const QVariant row = items.array().at(rowIndex);
    // Rows of the new issues are string lists indexed by column, while the other lists hold maps
    // read by column id.
    if (items.nStockType() == KivMultiStockDataSource::NewIssueList) {
        shown.text = NewIssueText(row.toStringList(), column);
        shown.color = MultiColour("Default", "Level");
        return shown;
    }
    const QVariantMap record = row.toMap();
    const std::optional<ListCell> cell =
        record.isEmpty() ? std::nullopt : items.getValueForeColID(columns[column].colid, record);
    shown.text = cell ? cell->Text : QString();
    shown.color = cell ? toQColor(cell->TextColor()) : MultiColour("Default", "Level");
    return shown;
}

void KivMultiStockViewController::ForgetCells() { m_cells.clear(); }

QVariant KivMultiStockViewController::CellData(int rowIndex, int column, int role) {
    KivMultiStockDataSource& items = multiStockItems();
    if (column >= items.columnArray().size()) return {};
    // A row of the list outside the page held shows empty until its page
    // comes.
    const qsizetype held = HeldRow(rowIndex);
    // Alignment and font depend on the column alone, so they are answered before the test that
    // leaves rows outside the held page empty.
    if (role == Qt::TextAlignmentRole) return int(alignmentOf(column) | Qt::AlignVCenter);
    if (role == Qt::FontRole) return m_cellFont;
    if (held < 0 || held >= items.array().size()) return {};
    switch (role) {
        case Qt::DisplayRole: return Shown(int(held), column).text;
        case Qt::ForegroundRole: return Shown(int(held), column).color;
        default: return {};
    }
}

QVariant KivMultiStockViewController::HeaderData(int column, int role) const {
    switch (role) {
        case Qt::DisplayRole: return headerTitle(column);
        case Qt::ForegroundRole: return MultiColour("SCGridHead", "CtrlTxtColor");
        case Qt::FontRole: return m_headerFont;
        case Qt::TextAlignmentRole: return int(alignmentOf(column) | Qt::AlignVCenter);
        default: return {};
    }
}

KivMultiStockViewController::~KivMultiStockViewController() {
    // The table's model reads this screen: the widgets go first.
    if (isViewLoaded()) delete view();
    // If the view was loaded, the table was its child and is gone by now, so the QPointer is null
    // and this does nothing. It matters when tableView() was called but the view was not loaded,
    // as the table then has no parent to delete it.
    delete m_table.data();
}

KivMultiStockDataSource& KivMultiStockViewController::multiStockItems() {
    // Created on first use. The const methods cannot create it, so several of them test m_items
    // and treat its absence as a list without rows.
    if (!m_items) m_items = std::make_unique<KivMultiStockDataSource>(m_bridge, m_cell);
    return *m_items;
}

QWidget* KivMultiStockViewController::loadView() {
    auto* view = new QWidget;
    PaintListView(*view);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tableView());
    // m_bDisableScroll is read here and once more in tableView() for the row height, so
    // disableScroll() has to be called before the view and the table are built to take full
    // effect.
    if (m_bDisableScroll) {
        tableView()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        tableView()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    view->installEventFilter(this);
    return view;
}

bool KivMultiStockViewController::eventFilter(QObject* watched, QEvent* event) {
    ForwardShowHide(*this, watched, event);
    // A taller viewport uncovers rows without the scroll bar's value having to change, so the
    // window has to check its page on a resize as well.
    if (event->type() == QEvent::Resize && watched == m_tableViewport) FollowScroll();
    return KivMacBaseViewController::eventFilter(watched, event);
}

NSRightClickSelTableView* KivMultiStockViewController::tableView() {
    if (m_table) return m_table;
    m_table = new ListTableView;
    m_model = new ListTableModel(
        {[this] { return numberOfRowsInTableView(); }, [this] { return int(multiStockItems().columnArray().size()); },
         [this](int row, int column, int role) { return CellData(row, column, role); },
         [this](int column, int role) { return HeaderData(column, role); }, [this] { return HeldRows(); }},
        m_table);
    // The table asks this callback before it selects a row. m_bypassRule is the way
    // SelectProgrammatically gets a row past shouldSelectRow.
    m_header = SetUpListTable(
        *m_table, m_model, [this](int row) { return m_bypassRule || shouldSelectRow(row); },
        m_bDisableScroll ? 20 : SkinHeight("SCGrid", 24));
    m_table->setFocusPolicy(Qt::StrongFocus);
    // An observation zone the user is not in shows no selected row.
    if (auto* rows = dynamic_cast<ListCellDelegate*>(m_table->itemDelegate()))
        rows->setSelectionShown([this] { return !(m_bobservflag && !m_bautoselflag); });
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { FollowScroll(); });
    m_tableViewport = m_table->viewport();
    m_tableViewport->installEventFilter(this);
    connect(m_header, &QHeaderView::sectionPressed, this,
            [this](int column) { mouseDownInHeaderOfTableColumn(column); });
    // A double click that hits no row is passed on as -1, which doubleClickRow turns away.
    connect(m_table, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { doubleClickRow(index.isValid() ? index.row() : -1); });
    PopUpMenuOnRightClick(*m_table, this, [this] { return menu(); });
    RebuildMenu();
    initTableViewColumns();
    return m_table;
}

// A positive m_nwantnum, set by ExpandIt or FollowScroll, wins over the section's own showNum; -1
// means no wish and falls back to it.
qint64 KivMultiStockViewController::PageRows() const {
    if (m_items && m_items->m_nwantnum > 0) return m_items->m_nwantnum;
    return m_cell ? KivStockSectionCell::IntOf(m_cell->showNum) : 0;
}

bool KivMultiStockViewController::Windowed() const {
    return m_items && m_items->nStockType() == KivMultiStockDataSource::DomainList && !m_bDisableScroll &&
           m_items->listSize() >= 0;
}

qsizetype KivMultiStockViewController::HeldRow(int row) const {
    if (!Windowed()) return row;
    // With m_heldStart at 100 and 30 rows held, table row 112 is held row 12, and row 130 gives
    // -1. Outside a window the row comes back unchanged and unchecked, so callers still test it
    // against the rows held or read it with value(), which gives an invalid QVariant past the end.
    const qint64 at = row - m_heldStart;
    return at >= 0 && at < m_items->array().size() ? qsizetype(at) : -1;
}

QVariant KivMultiStockViewController::RowValue(int row) const {
    const qsizetype held = m_items ? HeldRow(row) : -1;
    return held < 0 ? QVariant() : m_items->array().value(held);
}

int KivMultiStockViewController::numberOfRowsInTableView() const {
    if (!m_items) return 0;
    if (Windowed()) return int(std::min<qint64>(m_items->listSize(), std::numeric_limits<int>::max()));
    qint64 n = m_items->array().size();
    if (m_bDisableScroll) n = std::min(n, m_items->GetPageSie());
    // An empty first record, or one without a name, makes the whole list count as having no rows.
    // New issues are left out of the test because their rows are string lists: toMap() would give
    // an empty map and hide them all.
    if (n > 0 && m_items->nStockType() != KivMultiStockDataSource::NewIssueList) {
        const QVariantMap first = m_items->array().first().toMap();
        const std::optional<ListCell> name = m_items->getValueForeColID(kMultiNameColumn, first);
        if (first.isEmpty() || !name || name->Text.isEmpty()) return 0;
    }
    return int(std::max<qint64>(n, 0));
}

Qt::Alignment KivMultiStockViewController::alignmentOf(int column) const {
    // The special modes put the first column on the left whatever its id. Elsewhere the name and
    // code columns go left and the rest, including a column out of range with id 0, go right.
    if (column == 0 && InSpecialMode()) return Qt::AlignLeft;
    const QList<ZXGColumn> columns = m_items ? m_items->columnArray() : QList<ZXGColumn>();
    const qint64 id = column < columns.size() ? columns[column].colid : 0;
    return (id == kMultiNameColumn || id == kMultiCodeColumn) ? Qt::AlignLeft : Qt::AlignRight;
}

QString KivMultiStockViewController::headerTitle(int column) const { return m_titles.value(column); }

float KivMultiStockViewController::GetColMaxWidth(int index) {
    if (InSpecialMode()) return index == 0 ? 130.0f : 80.0f;
    KivMultiStockDataSource& items = multiStockItems();
    const QList<ZXGColumn>& columns = items.columnArray();
    if (index < 0 || index >= columns.size()) return 0;
    QFont header = m_headerFont;
    // Header and cells are measured one pixel larger than they are drawn, and 5 is added at the
    // end. A widest text of 62 thus gives 67, unless the column's own width is larger: with a
    // width of 80 the result is 80.
    header.setPixelSize(header.pixelSize() + 1);
    QFont cell = m_cellFont;
    cell.setPixelSize(cell.pixelSize() + 1);
    MeasuredTexts cells(cell);
    qreal widest = MeasuredTexts(header).width(columns[index].name);
    qint64 n = items.array().size();
    // With scrolling off, rows beyond the page are not displayed and must not widen the column.
    if (m_bDisableScroll) n = std::min(n, items.GetPageSie());
    for (qint64 r = 0; r < n; ++r) {
        const QString& text = Shown(int(r), index).text;
        if (!text.isEmpty()) widest = std::max(widest, cells.width(text));
    }
    return float(std::max<qreal>(widest + 5, qreal(columns[index].width)));
}

QString KivMultiStockViewController::setColumnName(int column, qint64 sortType) {
    const QList<ZXGColumn>& columns = multiStockItems().columnArray();
    if (column < 0 || column >= columns.size()) return {};
    // The special modes pass sort type 0, so their titles stay the same whatever the section is
    // sorted by.
    const QString title = ListColumnTitle(columns[column].name, InSpecialMode() ? 0 : sortType);
    KeepColumnTitle(m_titles, columns.size(), column, title, m_model);
    return title;
}

// The column returned is kept as m_lastSelectedColumn, whose title the next header press resets.
// Without a section, -1 stands for the sort column, as no position or id to mark is known.
void KivMultiStockViewController::initTableViewColumns() {
    m_lastSelectedColumn = LayOutListColumns(
        m_table, m_model, m_titles, multiStockItems().columnArray(),
        m_cell ? KivStockSectionCell::IntOf(m_cell->sortColID) : -1,
        m_cell ? KivStockSectionCell::IntOf(m_cell->sortType) : 0,
        [this](int column, qint64 sortType) { setColumnName(column, sortType); },
        [this](int column) { return GetColMaxWidth(column); });
}

std::pair<int, int> KivMultiStockViewController::HeldRows() const {
    // The pair is the first row and the row after the last one: 30 rows held from 100 give {100,
    // 130}.
    if (!Windowed()) return {0, numberOfRowsInTableView()};
    const qint64 first = std::clamp<qint64>(m_heldStart, 0, std::numeric_limits<int>::max());
    return {int(first), int(std::min<qint64>(first + m_items->array().size(), std::numeric_limits<int>::max()))};
}

void KivMultiStockViewController::Reload() {
    if (!m_model) return;
    // The rows are refreshed in place, keeping selection and scroll; the
    // security chosen that a refresh has moved to another row (a list
    // sorted by a moving column) is chosen on its new row.
    m_model->Refresh();
    if (!m_table || m_model->rowCount() <= 0) return;
    // Tried before anything else, since a security remembered from before the screen was shown
    // takes precedence over the row highlighted now.
    if (ChooseAgainAfterShow()) return;
    if (m_table->selectionModel()->hasSelection()) {
        const int at = selzqdm.isEmpty() ? -1 : RowOfChosen();
        if (at >= 0 && at != m_table->selectionModel()->selectedRows().value(0).row()) {
            // The call below bypasses the rule, so shouldSelectRow does not run to set selectRow.
            // For the same reason no new announcement is queued, which is right because the
            // security itself has not changed.
            selectRow = at;
            SelectProgrammatically(at, true);
        }
        return;
    }
    if (selzqdm.isEmpty()) {
        // A list on a security's page opens on the row of the security
        // shown (or on none) and hands the page no other.
        const PageShown page = SecurityOfPage();
        if (!page.onPage) return SelectProgrammatically(0, false);
        if (page.code.isEmpty()) return;
        // Taking over the page's security makes RowOfChosen look for it below, and
        // AnnounceSelection, finding the same code and market, has nothing to push.
        selzqdm = page.code;
        nselsetcode = page.setcode;
    }
    // The security chosen stays chosen on the row a refresh has moved it
    // to; when it has left the rows shown, none is chosen in its place.
    if (const int at = RowOfChosen(); at >= 0) {
        selectRow = at;
        SelectProgrammatically(at, true);
    }
}

KivMultiStockViewController::PageShown KivMultiStockViewController::SecurityOfPage() const {
    PageShown page;
    page.onPage = m_bgggnflag;
    // The nearest parent with a code supplies the security, while the flag may come from the list
    // itself or from a parent at any height. The code is filled in even when onPage stays false,
    // so callers test onPage first.
    for (const KivMacBaseViewController* up = parentvc(); up; up = up->parentvc()) {
        page.onPage = page.onPage || up->m_bgggnflag;
        if (page.code.isEmpty()) {
            page.code = up->curcode();
            page.setcode = static_cast<qint32>(up->cursetcode());
        }
    }
    return page;
}

bool KivMultiStockViewController::ChooseAgainAfterShow() {
    // Returns before the remembered security is taken out, so it waits through empty answers until
    // rows arrive. The exchange below then uses it up, whether or not it is found.
    if (!m_chosenBeforeShow || !m_table || m_model->rowCount() <= 0) return false;
    auto [code, market] = *std::exchange(m_chosenBeforeShow, std::nullopt);
    // On a security's page the list chooses the security the page shows
    // now and hands the page nothing: the page may have been given another
    // security while the list waited for its rows (a switch to a security
    // shows the page first), and the list's own last choice must not take
    // it back.
    const PageShown page = SecurityOfPage();
    if (page.onPage) {
        if (page.code.isEmpty()) return false;
        code = page.code;
        market = page.setcode;
    }
    int at = -1;
    for (int row = 0; row < m_model->rowCount() && at < 0; ++row) {
        const auto [rowCode, rowMarket] = CodeAndMarket(row);
        // Code and market must both match, since the same code can occur in more than one market.
        if (rowCode == code && rowMarket.toInt() == market) at = row;
    }
    // The row highlighted since the page was left may hold another security
    // now (a list sorted by a moving column).
    m_table->selectionModel()->clearSelection();
    selectRow = -1;
    if (at < 0) return false;
    selectRow = at;
    if (page.onPage) {
        selzqdm = code;
        nselsetcode = market;
        SelectProgrammatically(at, true);
        return true;
    }
    // viewDidAppear emptied selzqdm, so AnnounceSelection normally sees a change and sends GGVIEW
    // again for the security chosen earlier. Marking it as not made by the user keeps it out of
    // the recently viewed list.
    m_announce = Announcement{false};
    SelectProgrammatically(at, true);
    AnnounceSelection();
    return true;
}

int KivMultiStockViewController::RowOfChosen() const {
    // Rows outside the held page yield an empty code, so a security whose page is not held counts
    // as not found. Both calls in Reload make sure selzqdm is not empty, or such a row could match
    // it.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const auto [code, market] = CodeAndMarket(row);
        if (code == selzqdm && market.toInt() == nselsetcode) return row;
    }
    return -1;
}

void KivMultiStockViewController::SelectProgrammatically(int row, bool bypassRule) {
    if (!m_table || !m_model || row < 0 || row >= m_model->rowCount()) return;
    // Holds for the select call alone. Left set, it would let later moves by mouse or keys skip
    // shouldSelectRow and go unannounced.
    m_bypassRule = bypassRule;
    const QModelIndex index = m_model->index(row, 0);
    m_table->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_bypassRule = false;
    // The keys move on from the row selected.
    if (m_table->selectionModel()->isRowSelected(row))
        m_table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void KivMultiStockViewController::fetchInfo() {
    // The observation page fades its inactive zones out.
    if (isViewLoaded() && (kiv::platform::alphaValue(view()) == 0.0 ||
                           (view()->parentWidget() && kiv::platform::alphaValue(view()->parentWidget()) == 0.0)))
        return;
    if (m_bfetchflag || !m_cell) return;
    m_bfetchflag = true;
    // Noted before the request, because FollowScroll may change the start index while it runs. If
    // a request from 0 is out and a scroll sets 200, the answer must still be placed at 0; Fetched
    // then lets FollowScroll ask for the new place.
    const qint64 start = multiStockItems().startIndex();
    multiStockItems().FetchInfo([this, start] { Fetched(start, true); });
    const qint64 limit = m_bDisableScroll ? PageRows() : numberOfRowsInTableView();
    // Marks the remembered row again without waiting for the answer. The rule is bypassed, so a
    // mere refresh queues no announcement.
    if (selectRow >= 0 && selectRow < limit) SelectProgrammatically(int(selectRow), true);
}

void KivMultiStockViewController::Fetched(qint64 start, bool refresh) {
    // Lowered first so that FollowScroll at the end can start the next request. The cells are
    // dropped before the columns are fitted, because GetColMaxWidth measures texts through Shown
    // and would otherwise use the old ones.
    m_bfetchflag = false;
    ForgetCells();
    if (m_items->m_btailflag) {
        // A page down ran past the end, so the start returns to where it was: from 40 with 20 rows
        // held, OnPageDown asked for 60, and 40 is put back here.
        m_items->setStartIndex(m_nlastpageindex);
        // A window over the list pages by where it is scrolled to, not by
        // the tail.
        if (Windowed()) m_items->m_btailflag = 0;
    } else {
        m_heldStart = start;
    }
    // A header press passes false and so keeps the widths as they are; only its title changes.
    if (refresh && !InSpecialMode()) initTableViewColumns();
    // The order matters: Reload first moves the selection to its proper row, AnnounceSelection
    // then reads that row, and FollowScroll comes last because it may start another request.
    Reload();
    AnnounceSelection();
    FollowScroll();
}

void KivMultiStockViewController::FollowScroll() {
    if (!Windowed() || !m_table || !m_cell) return;
    const int rows = numberOfRowsInTableView();
    if (rows <= 0) return;
    // rowAt gives -1 where there is no row. At the top that becomes row 0, and at the bottom,
    // where the rows end above the viewport's edge, it becomes the last row.
    const int top = std::max(0, m_table->rowAt(0));
    int bottom = m_table->rowAt(m_table->viewport()->height() - 1);
    if (bottom < 0) bottom = rows - 1;
    const qint64 visible = bottom - top + 1;
    // A page covers the rows on screen however tall the table is.
    const qint64 shown = KivStockSectionCell::IntOf(m_cell->showNum);
    // With showNum at 20, a table showing 35 rows asks for 35, while one showing 15 sets -1 and
    // leaves the section's number in force.
    m_items->m_nwantnum = visible > shown ? qint32(visible) : -1;
    const qint64 page = m_items->GetPageSie();
    const qint64 held = m_items->array().size();
    if (page <= 0 || (held > 0 && top >= m_heldStart && bottom < m_heldStart + held)) return;
    // The page around the rows on screen, as much above them as below.
    const qint64 start =
        std::clamp<qint64>(top - std::max<qint64>(0, (page - visible) / 2), 0, std::max<qint64>(0, rows - page));
    // An answer shorter than its page can leave rows on screen uncovered. Without this test
    // Fetched and FollowScroll would then request the same start again and again.
    if (start == m_heldStart && held > 0) return;
    // With a page of 30 and 20 rows visible from row 100, the 10 spare rows are halved and the
    // start is 95. In a list of 110 rows with row 90 on top, 85 is pulled back to 80 so that the
    // page ends with the list.
    m_items->setStartIndex(start);
    // A request in flight: its answer follows the scroll again.
    if (!m_bfetchflag) fetchInfo();
}

void KivMultiStockViewController::PageWindow(int direction) {
    QScrollBar* bar = m_table->verticalScrollBar();
    const int before = bar->value();
    bar->setValue(before + direction * std::max(1, bar->pageStep()));
    // Read back from the bar because it stops at its ends: from 90 with a page step of 20 and a
    // maximum of 95 it moves 5, and selected row 97 becomes 102. Setting the value also runs
    // FollowScroll through valueChanged.
    const int moved = bar->value() - before;
    const int rows = numberOfRowsInTableView();
    if (moved == 0 || selectRow < 0 || selectRow >= rows) return;
    // The selected row keeps its place on screen: the user's move.
    const int row = std::clamp<int>(int(selectRow) + moved, 0, rows - 1);
    // shouldSelectRow reads the mouse flag to tell the user's moves from the table's. It is
    // lowered straight after the move so that later automatic selections are not taken for the
    // user's.
    m_table->OnMouseDown(true);
    m_table->selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_table->OnMouseDown(false);
}

void KivMultiStockViewController::OnPageDown() {
    if (!m_items || !m_bshowflag || m_bDisableScroll) return;
    if (Windowed()) {
        PageWindow(1);
        return;
    }
    // At the tail there is nothing further to ask for, and a request in flight would make
    // fetchInfo return with the start index already moved.
    if (m_items->m_btailflag || m_bfetchflag) return;
    // Kept for Fetched, which goes back to this start if the next page turns out to be past the
    // end.
    m_nlastpageindex = qint32(m_items->startIndex());
    m_items->setStartIndex(m_items->startIndex() + m_items->array().size());
    fetchInfo();
}

void KivMultiStockViewController::OnPageUp() {
    if (!m_items || !m_bshowflag || m_bDisableScroll) return;
    if (Windowed()) {
        PageWindow(-1);
        return;
    }
    if (m_items->startIndex() <= 0 || m_bfetchflag) return;
    m_items->m_btailflag = 0;
    // Leaving the tail lets OnPageDown work again. The step back stops at the list's start: from
    // 15 with a page of 20 it goes to 0, not -5.
    m_items->setStartIndex(std::max<qint64>(m_items->startIndex() - m_items->GetPageSie(), 0));
    fetchInfo();
}

void KivMultiStockViewController::mouseDownInHeaderOfTableColumn(int column) {
    KivMultiStockDataSource& items = multiStockItems();
    if (items.nStockType() == KivMultiStockDataSource::NewIssueList ||
        items.nStockType() == KivMultiStockDataSource::HistoryList)
        return;
    const QList<ZXGColumn>& columns = items.columnArray();
    if (column < 0 || column >= columns.size() || !m_cell) return;
    // The old mark goes before the new one is set, so pressing the same column twice still ends
    // with that column's new mark.
    if (m_lastSelectedColumn >= 0) setColumnName(m_lastSelectedColumn, 0);
    m_lastSelectedColumn = column;
    const qint64 sortType = StepListSort(items, columns[column].colid, m_currentSortColID);
    // StepListSort works on the data source, so its section is copied back; otherwise the next
    // initTableViewColumns would mark the columns by the old sort.
    m_cell = items.m_cellData();
    setColumnName(column, sortType);
    if (m_table) m_table->scrollToTop();
    items.setStartIndex(0);
    // This completion may replace a refresh's: it clears the in-flight mark
    // the refresh set, or the screen would never refresh again.
    items.FetchInfo([this] { Fetched(0, false); });
}

std::pair<QString, QString> KivMultiStockViewController::CodeAndMarket(int row) const {
    // Needs m_items to exist. For a row outside the held page the value is invalid, and both code
    // and market come back empty.
    const QVariant value = RowValue(row);
    if (m_items->nStockType() == KivMultiStockDataSource::NewIssueList) {
        const QStringList texts = value.toStringList();
        return {texts.value(1), texts.isEmpty() ? QString() : texts.last()};
    }
    const QVariantMap record = value.toMap();
    return {record.value("ZQCODE").toString(), record.value("ZQSETCODE").toString()};
}

QVariantMap KivMultiStockViewController::RowRecord(int row) const {
    if (m_items->nStockType() != KivMultiStockDataSource::NewIssueList) return RowValue(row).toMap();
    const auto [code, market] = CodeAndMarket(row);
    // Gives a new issue the same keys that ordinary records carry for code and market. TARGET
    // follows the market number: 2 gives 1, while 1 or 0 gives 0.
    return {{"ZQCODE", code}, {"ZQSETCODE", market}, {"TARGET", QString::asprintf("%i", market.toInt() > 1 ? 1 : 0)}};
}

void KivMultiStockViewController::Push(const char* type, const QVariantMap& record) {
    if (KivVCProtocol* host = vcdelegate()) host->OnPushVC({{"MSGTYPE", type}, {"PARAM0", record}});
}

bool KivMultiStockViewController::shouldSelectRow(int row) {
    const qint64 n =
        m_bDisableScroll ? std::min<qint64>(numberOfRowsInTableView(), PageRows()) : numberOfRowsInTableView();
    if (row < 0 || row >= n) return false;
    const bool user = m_table && m_table->IsMouseDownflag();
    if (user) {
        // From a click on, an observation zone counts as the one in use: its selection is shown
        // and it may pick rows by itself again.
        m_bautoselflag = true;
        emit clickObserve(this);
    } else {
        // A list of a page no longer shown picks nothing: its late answer
        // would replace the security the user opened since.
        if (!m_bautoselflag || !m_bshowflag) return false;
        // A remembered row that still exists is not given up for an automatic pick: with selectRow
        // at 4 of 20 rows, an offered row 0 is refused.
        if (selectRow >= 0 && selectRow < n && selectRow != row) return false;
        // The security chosen, its row gone past the end, is not replaced
        // by the row the table falls back on.
        if (selectRow >= n && !selzqdm.isEmpty() && CodeAndMarket(row).first != selzqdm) return false;
    }
    selectRow = row;
    m_announce = Announcement{user};
    // A row whose page has not come yet is announced when it comes.
    if (HeldRow(row) < 0) return true;
    AnnounceSelection();
    return true;
}

void KivMultiStockViewController::AnnounceSelection() {
    if (!m_announce || selectRow < 0 || selectRow >= numberOfRowsInTableView() || HeldRow(int(selectRow)) < 0) return;
    const bool user = m_announce->byUser;
    // Taken out before the host is called, so that a selection is announced once even if the
    // host's reaction leads back here.
    m_announce.reset();
    if (vcdelegate() == nullptr) return;
    const int row = int(selectRow);
    const auto [code, market] = CodeAndMarket(row);
    // Selecting the security already chosen sends nothing to the host, yet a user's click on it
    // still reaches the history test below.
    if (code != selzqdm || market.toInt() != nselsetcode) {
        selzqdm = code;
        nselsetcode = market.toInt();
        Push("GGVIEW", RowRecord(row));
    }
    // The securities the user looked at: not a row the table picked by
    // itself, and not a subscription code of the new issues, which names
    // no security with a quote.
    if (user && !code.isEmpty() && !market.isEmpty() &&
        m_items->nStockType() != KivMultiStockDataSource::NewIssueList &&
        (!m_cell || m_cell->name != QLatin1String("KIV_HISTORY_STOCK")))
        AddHistory(code, market);
}

void KivMultiStockViewController::doubleClickRow(int row) {
    if (!m_items || row < 0 || row >= numberOfRowsInTableView()) return;
    Push("GOTOGGVIEW", RowRecord(row));
    // In this mode opening a row ends with the message to the host: no history entry is made and
    // the SDK is not told to switch.
    if (m_bzjllflag) return;
    const auto [code, market] = CodeAndMarket(row);
    if (!code.isEmpty() && !market.isEmpty() && m_items->nStockType() != KivMultiStockDataSource::NewIssueList)
        AddHistory(code, market);
    if (KIVCoreSDKDelegate* sdk = m_sdkdelegate()) sdk->SWitchGg(code, market.toInt());
}

void KivMultiStockViewController::AddHistory(const QString& code, const QString& setcode) {
    // Passing through an integer brings the market to one spelling: " 01" is stored as "1", and
    // text that is no number as "0".
    m_frameConfig->AddHistoryStock(QString::number(setcode.trimmed().toInt()), code);
}

QMenu* KivMultiStockViewController::menu() {
    if (m_menu == nullptr) m_menu = new QMenu(tableView());
    if (m_menuStale) {
        m_menuStale = false;
        FillWatchListMenu(*m_menu, m_sdkdelegate(), [this](const QString& title) { copySelectedZXGToGroup(title); });
    }
    return m_menu;
}

void KivMultiStockViewController::RebuildMenu() { m_menuStale = true; }

void KivMultiStockViewController::addToZXG() { copySelectedZXGToGroup(QStringLiteral("自选股")); }

void KivMultiStockViewController::copyZXGToGroup(const QString& groupName) { copySelectedZXGToGroup(groupName); }

void KivMultiStockViewController::copySelectedZXGToGroup(const QString& title) {
    const QString group = WatchListGroupOfTitle(m_sdkdelegate(), title);
    if (!m_table || !m_items) return;
    const int n = numberOfRowsInTableView();
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows()) {
        if (index.row() >= n) continue;
        const auto [code, market] = CodeAndMarket(index.row());
        // The name is the third text of a new issue's row, and the ZQNAME entry of any other
        // record.
        const QString name = m_items->nStockType() == KivMultiStockDataSource::NewIssueList
                                 ? RowValue(index.row()).toStringList().value(2)
                                 : RowValue(index.row()).toMap().value("ZQNAME").toString();
        KivZXGManager::AddZXG(ZXGSessionOf(m_sdkdelegate()), code, market.toInt(), name, group);
    }
}

void KivMultiStockViewController::setCellData(const KivStockSectionCell& cell) {
    m_cell = cell;
    m_currentSortColID = KivStockSectionCell::IntOf(cell.sortColID);
    // The source must have the new section before the columns are laid out, since they are read
    // from its columnArray().
    multiStockItems().setCellData(cell);
    // Reset before scrollToTop, which can run FollowScroll by moving the scroll bar, and that
    // compares the rows on screen with m_heldStart.
    m_heldStart = 0;
    initTableViewColumns();
    if (m_table) m_table->scrollToTop();
    fetchInfo();
}

void KivMultiStockViewController::ExpandIt() {
    // Stays in force until FolderIt sets -1. In a window FollowScroll writes this number again
    // from the rows on screen.
    multiStockItems().m_nwantnum = kExpandedRows;
    fetchInfo();
}

void KivMultiStockViewController::FolderIt() {
    multiStockItems().m_nwantnum = -1;
    fetchInfo();
}

void KivMultiStockViewController::hideHeader() {
    tableView()->horizontalHeader()->hide();
    tableView()->setShowGrid(true);
    // Replaces the policy loadView sets when scrolling is off, so that this call has to come after
    // the view is loaded for the bar to appear there.
    tableView()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void KivMultiStockViewController::OnMouseDown(bool flag) { tableView()->OnMouseDown(flag); }

void KivMultiStockViewController::RefreshView() {
    ForgetCells();
    // An observation zone the user is not in forgets its row here, so fetchInfo does not mark it
    // again.
    if (m_bobservflag && !m_bautoselflag) selectRow = -1;
    if (!InSpecialMode()) initTableViewColumns();
    Reload();
}

void KivMultiStockViewController::changeScheme() {
    ForgetCells();
    if (isViewLoaded()) PaintListView(*view());
    if (m_table) PaintListTable(*m_table);
    // Works from the rows already held; no request is made for a change of skin.
    initTableViewColumns();
    Reload();
}

void KivMultiStockViewController::viewDidAppear() {
    // An observation zone the user has left chooses nothing by itself.
    if (!selzqdm.isEmpty() && !(m_bobservflag && !m_bautoselflag)) m_chosenBeforeShow = {selzqdm, nselsetcode};
    // Emptied so that the next announcement differs from it and reaches the host, even for the
    // same security as before.
    selzqdm.clear();
    RebuildMenu();
    // Must be set before the request, because shouldSelectRow refuses automatic picks while it is
    // false.
    m_bshowflag = true;
    fetchInfo();
    // The interval is worked out at each appearance, so a changed setting counts from the next
    // time the screen is shown.
    StartRefreshTimer(m_Timer, RefreshIntervalMs(RefreshSeconds()), this, [this] { OnTime(); });
}

quint64 KivMultiStockViewController::RefreshSeconds() const {
    // An interval set on the screen wins, then the user's setting, and 5 seconds apply when
    // neither can be had.
    if (m_refreshSeconds) return *m_refreshSeconds;
    KivCore* core = m_sdkdelegate() ? KivCore::sharedInstanceios(m_sdkdelegate()) : nullptr;
    CustomSetting* custom = core ? core->GetCustomSetting() : nullptr;
    return custom ? custom->nHQReflushTime() : 5;
}

void KivMultiStockViewController::viewDidDisappear() {
    // This ends the timer but not a request in flight. Its answer still runs Fetched, where the
    // lowered flag keeps the table from picking a first row.
    m_Timer.reset();
    m_bshowflag = false;
}
