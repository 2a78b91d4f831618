/*
 * Shows one watch-list group as a table over its NSZXGArrayDataSource, with a "+" row after the
 * last security. Fetch asks the source for figures, and its answer lays out the columns and calls
 * Reload, which refreshes the model and restores the selection. A refresh timer, a header click
 * and a change of the watch-list all lead to Fetch. Choosing a row passes through shouldSelectRow,
 * which also tells the host and records the history. Dragging and moving to the top edit the
 * stored order, and are possible only while the list is unsorted. m_bappearflag gates selection
 * and change handling, so viewDidAppear must come first.
 */
#include "quote/lists/widgets/KivZXGTableViewController.h"

#include <algorithm>

#include <QDataStream>
#include <QEvent>
#include <QIODevice>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QVBoxLayout>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/core/KivCore.h"
#include "quote/lists/KivListBridge.h"
#include "quote/core/KivZXGManager.h"
#include "quote/lists/widgets/ListScreenKit.h"
#include "quote/lists/widgets/ListTableKit.h"
#include "ui/common/widgets/NSKivHeaderView.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KivUtil.h"
#include "ui/common/QuoteLinkState.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/NSRightClickSelTableView.h"
#include "ui/common/widgets/OverlayScrollers.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/config/PositionInfo.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/widgets/AlertPresenter.h"
#include "ui/platform/widgets/ViewAlpha.h"

namespace {

// These two column ids are the exceptions below: they align left and keep their colours while the
// quote link is down.
constexpr qint64 kZxgNameColumn = 1;
constexpr qint64 kZxgCodeColumn = 9999;
// A title ending in one of these arrows marks the sorted column; HeaderData tests for them to
// colour the arrow.
const QString kZxgDown = QStringLiteral("↓");
const QString kZxgUp = QStringLiteral("↑");

QColor ZxgColour(const char* group, const char* name) { return SkinColour(group, name); }

}  // namespace

// The table model with the drag reorder: rows of securities drag, the "+"
// row is neither selectable nor draggable.
class ZXGTableModel : public ListTableModel {
public:
    ZXGTableModel(Callbacks callbacks, KivZXGTableViewController* owner, QObject* parent)
        : ListTableModel(std::move(callbacks), parent), m_owner(owner) {}

    // The invalid index stands for the space outside the rows; it must accept drops, since a drop
    // between two rows is asked about there.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::ItemIsDropEnabled;
        if (index.row() >= m_owner->zxgItems().count()) return Qt::ItemIsEnabled;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    }
    QStringList mimeTypes() const override { return {QString::fromLatin1(KivZXGTableViewController::kDragType)}; }
    QMimeData* mimeData(const QModelIndexList& indexes) const override {
        // The view hands over one index per cell, so a row of four columns comes four times and is
        // kept once. A null result from writeRowsWithIndexes means that no drag starts.
        QList<int> rows;
        for (const QModelIndex& index : indexes)
            if (!rows.contains(index.row())) rows.append(index.row());
        return m_owner->writeRowsWithIndexes(rows);
    }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    bool dropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent) override {
        // Dropped between rows 2 and 3, row is 3; dropped onto row 3, row is -1 and the parent
        // gives 3. Both put the security before the present row 3.
        const int d = row >= 0 ? row : (parent.isValid() ? parent.row() : rowCount());
        m_owner->acceptDrop(data, d);
        // The rows are redrawn from the data source: the view removes nothing.
        return false;
    }

private:
    KivZXGTableViewController* m_owner;
};

KivZXGTableViewController::KivZXGTableViewController(KIVCoreSDKDelegate* delegate, const QString& groupName,
                                                     KivListBridge* bridge)
    : KivMacBaseViewController(delegate, nullptr, std::nullopt),
      m_groupName(groupName),
      m_bridge(bridge),
      m_frameConfig(&FrameConfigInfo::sharedInstance()) {
    const PositionInfo& positions = ListPositions(delegate, m_ownPositions);
    m_cellFont = PositionFont(positions.ZXGrid_Font(), positions.ZXGrid_FontBold());
    // The rows draw and measure one pixel larger than the configured size.
    m_rowFont = m_cellFont;
    m_rowFont.setPixelSize(m_rowFont.pixelSize() + 1);
    m_headerFont = PositionFont(positions.ZXGridHead_Font(), positions.ZXGridHead_FontBold());
    // Settled before zxgItems() first runs, because the data source is given m_bridge when it is
    // made.
    m_bridge = ListBridge(bridge, delegate, m_ownBridge);
    // Every add is announced twice (the manager and the panel that asked):
    // one reload per turn of the event loop serves both.
    kiv::platform::NotificationCenter::defaultCenter().addObserver(this, kiv::notifications::Notification_ZXGChange,
                                                                   [this](const auto&) {
                                                                       if (m_reloadQueued) return;
                                                                       m_reloadQueued = true;
                                                                       QTimer::singleShot(0, this, [this] {
                                                                           // Cleared before the reload, so that a change
                                                                           // announced during it queues another one. The timer
                                                                           // has this controller as context and is dropped if
                                                                           // the controller goes first.
                                                                           m_reloadQueued = false;
                                                                           zxgChanged();
                                                                       });
                                                                   });
    // The figures shown turn stale while the quotes are down, and fresh
    // with the next answer once they are back.
    kiv::platform::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(kiv::notifications::MSG_HQ_LINK_STATE), [this](const auto&) { Reload(); });
}

// The view takes the table with it as its child, which clears m_table, and deleting null does
// nothing. The second delete is for a table made by tableView() but never put into a view.
KivZXGTableViewController::~KivZXGTableViewController() {
    if (isViewLoaded()) delete view();
    delete m_table.data();
}

// Made on first use. The const methods look at m_items instead and treat a source not yet made as
// an empty list.
NSZXGArrayDataSource& KivZXGTableViewController::zxgItems() {
    if (!m_items) m_items = std::make_unique<NSZXGArrayDataSource>(m_sdkdelegate(), m_groupName, m_bridge);
    return *m_items;
}

// Null when the delegate or its core is missing; callers fall back or skip the setting.
CustomSetting* KivZXGTableViewController::Custom() const {
    KIVCoreSDKDelegate* sdk = m_sdkdelegate();
    KIVCoreSDKDelegateios* core = sdk ? sdk->quoteCore() : nullptr;
    return core ? core->GetCustomSetting() : nullptr;
}

QWidget* KivZXGTableViewController::loadView() {
    auto* view = new QWidget;
    view->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tableView());
    view->installEventFilter(this);
    Recolour();
    return view;
}

bool KivZXGTableViewController::eventFilter(QObject* watched, QEvent* event) {
    // Show and hide are forwarded first; whether the event is consumed is left to the base class.
    ForwardShowHide(*this, watched, event);
    return KivMacBaseViewController::eventFilter(watched, event);
}

// Made once. m_table is set before the model, which takes it as parent, and the model before
// initTableViewColumns, which lays out through both. The model holds no figures of its own: each
// callback reads the data source through this controller.
NSRightClickSelTableView* KivZXGTableViewController::tableView() {
    if (m_table) return m_table;
    m_table = new NSRightClickSelTableView;
    m_model = new ZXGTableModel({[this] { return numberOfRowsInTableView(); },
                                 [this] { return int(zxgItems().columnArray().size()); },
                                 [this](int row, int column, int role) { return CellData(row, column, role); },
                                 [this](int column, int role) { return HeaderData(column, role); },
                                 {},
                                 [this](int row) { return RowKey(row); }},
                                this, m_table);
    m_header = SetUpListTable(
        *m_table, m_model, [this](int row) { return m_bypassRule || shouldSelectRow(row); }, SkinHeight("ZXGrid", 24));
    m_header->setFixedHeight(SkinHeight("ZXGridHead", 28));
    // Overlay-style scrollers with dark knobs (a light hairline keeps them
    // visible on a dark skin).
    SetOverlayScrollers(*m_table, QColor(0, 0, 0, 128), QColor(255, 255, 255, 64));
    m_table->setDragEnabled(true);
    m_table->setAcceptDrops(true);
    m_table->setDropIndicatorShown(true);
    m_table->setDragDropMode(QAbstractItemView::DragDrop);
    m_table->setDefaultDropAction(Qt::MoveAction);
    connect(m_header, &QHeaderView::sectionPressed, this,
            [this](int column) { mouseDownInHeaderOfTableColumn(column); });
    connect(m_table, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { singleClick(index.row(), index.column()); });
    connect(m_table, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { doubleClickRow(index.isValid() ? index.row() : -1); });
    PopUpMenuOnRightClick(*m_table, this, [this] { return menu(); });
    selectRow = -1;
    Recolour();
    initTableViewColumns();
    return m_table;
}

// Works with the view, the table, both or neither in existence, as it is called while they are
// being built.
void KivZXGTableViewController::Recolour() {
    const QColor back = ZxgColour("ZXGrid", "BackColor");
    if (isViewLoaded()) {
        QPalette palette = view()->palette();
        palette.setColor(QPalette::Window, back);
        view()->setPalette(palette);
    }
    if (m_table) PaintListTable(*m_table, QStringLiteral("ZXGrid"), QStringLiteral("ZXGridHead"));
}

// The extra row is the "+", which is there even before the data source is.
int KivZXGTableViewController::numberOfRowsInTableView() const { return m_items ? int(m_items->count()) + 1 : 1; }

// Names the row by its security rather than its place, so it can be recognised after the order
// changes: ZQSETCODE 1 with ZQCODE 123456 gives "1:123456". The bare "+" cannot clash, as the
// other keys contain a colon.
QString KivZXGTableViewController::RowKey(int row) const {
    if (!m_items || row >= m_items->count()) return QStringLiteral("+");
    const QVariantMap record = m_items->recordAt(row);
    return record.value("ZQSETCODE").toString() + QLatin1Char(':') + record.value("ZQCODE").toString();
}

Qt::Alignment KivZXGTableViewController::alignmentOf(int column) const {
    if (m_bgggnflag && (column == 0 || column == 1)) return Qt::AlignLeft;
    const QList<ZXGColumn> columns = m_items ? m_items->columnArray() : QList<ZXGColumn>();
    // A column beyond the list gets id 0 and so aligns right.
    const qint64 id = column < columns.size() ? columns[column].colid : 0;
    return (id == kZxgNameColumn || id == kZxgCodeColumn) ? Qt::AlignLeft : Qt::AlignRight;
}

QVariant KivZXGTableViewController::CellData(int row, int column, int role) const {
    if (!m_items || column >= m_items->columnArray().size()) return {};
    // The row after the last security draws its "+" in the first column alone, at a fixed 25
    // pixels and never bold, whatever font the grid is set to.
    if (row >= m_items->count()) {
        if (column != 0) return {};
        switch (role) {
            case Qt::DisplayRole: return QStringLiteral("+");
            case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
            case Qt::ForegroundRole: return ZxgColour("Default", "Level");
            case Qt::FontRole: {
                QFont plus = m_cellFont;
                plus.setPixelSize(25);
                plus.setBold(false);
                return plus;
            }
            default: return {};
        }
    }
    switch (role) {
        case Qt::TextAlignmentRole: return int(alignmentOf(column) | Qt::AlignVCenter);
        case Qt::FontRole: return m_rowFont;
        case Qt::DisplayRole:
        case Qt::ForegroundRole: {
            // A cell may be missing; it then shows as empty text in the default colour.
            const ListCell* cell = m_items->cellAt(row, column);
            if (role == Qt::DisplayRole) return cell ? cell->Text : QString();
            const qint64 id = m_items->columnArray()[column].colid;
            // While the link is down the figures turn to the stale colour whatever colour the cell
            // has.
            if (QuoteLinkState::shared().down() && id != kZxgNameColumn && id != kZxgCodeColumn)
                return StaleQuoteColour();
            return cell ? toQColor(cell->TextColor()) : ZxgColour("Default", "Level");
        }
        default: return {};
    }
}

QVariant KivZXGTableViewController::HeaderData(int column, int role) const {
    switch (role) {
        case Qt::DisplayRole: return headerTitle(column);
        case Qt::ForegroundRole: return ZxgColour("ZXGridHead", "CtrlTxtColor");
        case NSKivHeaderView::kArrowColorRole: {
            const QString title = headerTitle(column);
            if (title.endsWith(kZxgDown) || title.endsWith(kZxgUp)) return ZxgColour("ZXGridHead", "ArrowColor");
            return {};
        }
        case Qt::FontRole: return m_headerFont;
        case Qt::TextAlignmentRole: return int(alignmentOf(column) | Qt::AlignVCenter);
        default: return {};
    }
}

// With m_bgggnflag set the widths are fixed and nothing is measured. Otherwise the one column is
// measured, which still walks the texts of all of them; for a whole table ColumnWidths is called
// once instead.
float KivZXGTableViewController::GetColMaxWidth(int index) {
    if (m_bgggnflag) return index == 1 ? 130.0f : 80.0f;
    if (index < 0 || index >= zxgItems().columnArray().size()) return 0;
    return ColumnWidths(index, index + 1).front();
}

// Measures columns first to last - 1; the result starts at 0 for first. Both bounds must lie
// within the column list.
std::vector<float> KivZXGTableViewController::ColumnWidths(int first, int last) {
    NSZXGArrayDataSource& items = zxgItems();
    const QList<ZXGColumn>& columns = items.columnArray();
    QFont header = m_headerFont;
    // One pixel larger than the configured header font, as with the rows.
    header.setPixelSize(header.pixelSize() + 1);
    MeasuredTexts titles(header), cells(m_rowFont);
    const std::vector<qreal> texts = items.widestTexts([&cells](const QString& text) { return cells.width(text); });
    std::vector<float> widths;
    for (int i = first; i < last; ++i) {
        const qreal widest = std::max(titles.width(columns[i].name), texts[std::size_t(i)]);
        // The wider of title and texts plus 5, but at least the configured width: title 48, widest
        // text 61 and configured 60 give 66, while configured 90 gives 90.
        widths.push_back(float(std::max<qreal>(widest + 5, qreal(columns[i].width))));
    }
    return widths;
}

// Sort type 0 gives the title of an unsorted column. A column out of range changes nothing and
// returns an empty title.
QString KivZXGTableViewController::setColumnName(int column, quint64 sortType) {
    const QList<ZXGColumn>& columns = zxgItems().columnArray();
    if (column < 0 || column >= columns.size()) return {};
    const QString title = ListColumnTitle(columns[column].name, qint64(sortType));
    KeepColumnTitle(m_titles, columns.size(), column, title, m_model);
    return title;
}

void KivZXGTableViewController::initTableViewColumns() {
    NSZXGArrayDataSource& items = zxgItems();
    const QList<ZXGColumn>& columns = items.columnArray();
    // Measured once for the whole table, since each call goes through the texts of every column.
    const std::vector<float> widths = m_bgggnflag ? std::vector<float>() : ColumnWidths(0, int(columns.size()));
    // Remembers the column the layout reports back, so that the next header click can reset its
    // title.
    m_lastSelectedColumn = LayOutListColumns(
        m_table, m_model, m_titles, columns, qint64(items.getSortColID()), qint64(items.getSortType()),
        [this](int column, qint64 sortType) { setColumnName(column, quint64(sortType)); },
        [&](int column) { return m_bgggnflag ? GetColMaxWidth(column) : widths[std::size_t(column)]; });
}

void KivZXGTableViewController::Reload() {
    // Without a model no table has been made yet, and there is nothing to refresh.
    if (!m_model) return;
    m_model->Refresh();
    // A security added or dropped above the chosen one moves its row: the
    // selection went with it, and the row chosen is where it stands now.
    if (m_table && m_table->selectionModel()->hasSelection())
        selectRow = m_table->selectionModel()->selectedRows().value(0).row();
    RestoreSelection();
}

// Does nothing when a row is selected or the list is empty. If selectRow is still in range, that
// row is selected again. If not, the first row is chosen, but only while selzqdm is empty, that
// is, before a security has been pushed. With selectRow 4, six rows bring row 4 back; three rows
// leave the table unselected once a security was pushed.
void KivZXGTableViewController::RestoreSelection() {
    const qint64 count = m_items ? m_items->count() : 0;
    if (!m_table || count == 0 || m_table->selectionModel()->hasSelection()) return;
    const bool again = selectRow >= 0 && selectRow < count;
    if (!again && !selzqdm.isEmpty()) return;
    // Putting back the old row is no new choice, so it must not reach the host or the history. The
    // first row goes through the rule and is announced.
    m_bypassRule = again;
    m_table->selectionModel()->select(m_model->index(again ? int(selectRow) : 0, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_bypassRule = false;
}

void KivZXGTableViewController::Fetch() {
    // The answer may come after the controller is gone.
    QPointer<KivZXGTableViewController> self(this);
    zxgItems().FetchInfo([self] {
        if (!self) return;
        // Widths follow the texts just received; a table with m_bgggnflag has fixed widths and
        // needs no new layout.
        if (!self->m_bgggnflag) self->initTableViewColumns();
        self->Reload();
    });
}

void KivZXGTableViewController::mouseDownInHeaderOfTableColumn(int column) {
    NSZXGArrayDataSource& items = zxgItems();
    const QList<ZXGColumn>& columns = items.columnArray();
    if (column < 0 || column >= columns.size()) return;
    // The old column's title is reset before the new one is set, so that one column at most shows
    // an arrow. A second click on the same column clears and sets the same title.
    if (m_lastSelectedColumn >= 0) setColumnName(m_lastSelectedColumn, 0);
    m_lastSelectedColumn = column;
    setColumnName(column, quint64(StepListSort(items, columns[column].colid, m_currentSortColID)));
    if (m_table) m_table->scrollToTop();
    Fetch();
}

// More than a test: a yes stores selectRow and may tell the host and the history. It refuses while
// the list is not on show, and refuses the "+" row. While a valid row is chosen, only the mouse
// may move to another: with selectRow 2 of 10 rows, a selection of row 0 from code is turned down.
bool KivZXGTableViewController::shouldSelectRow(int row) {
    const qint64 count = m_items ? m_items->count() : 0;
    if (!m_bappearflag || row < 0 || row >= count) return false;
    const bool mouse = m_table && m_table->IsMouseDownflag();
    if (!mouse && row != selectRow && selectRow >= 0 && selectRow < count) return false;
    selectRow = row;
    KivVCProtocol* host = vcdelegate();
    // Without a host the row is still selected, but nothing is pushed or recorded.
    if (host == nullptr) return true;
    const QVariantMap record = m_items->recordAt(row);
    const QString code = record.value("ZQCODE").toString();
    const qint32 setcode = record.value("ZQSETCODE").toInt();
    // Code and ZQSETCODE are compared together, as a code alone need not name one security. The
    // host hears of a security once, not again each time its row is chosen anew.
    if (code != selzqdm || setcode != nselsetcode) {
        selzqdm = code;
        nselsetcode = setcode;
        host->OnPushVC({{"MSGTYPE", "GGVIEW"}, {"PARAM0", record}});
    }
    AddHistory(record);
    return true;
}

void KivZXGTableViewController::AddHistory(const QVariantMap& record) {
    if (!record.contains("ZQCODE") || !record.contains("ZQSETCODE")) return;
    m_frameConfig->AddHistoryStock(QString::number(record.value("ZQSETCODE").toInt()),
                                   record.value("ZQCODE").toString());
}

void KivZXGTableViewController::singleClick(int row, int column) {
    // The row equal to the count is the "+" row, and column 0 is where the sign is drawn.
    if (m_items && row == m_items->count() && column == 0) btnAddZXG();
}

// Nothing is reloaded here: an addition is announced by notification, which leads to zxgChanged.
void KivZXGTableViewController::btnAddZXG() {
    if (KIVCoreSDKDelegate* sdk = m_sdkdelegate()) sdk->PopKeyGuy(1, m_groupName, QString());
}

void KivZXGTableViewController::doubleClickRow(int row) {
    // Also turns away the "+" row and the -1 passed for an invalid index.
    if (!m_items || row < 0 || row >= m_items->count()) return;
    const QVariantMap record = m_items->recordAt(row);
    AddHistory(record);
    if (KIVCoreSDKDelegate* sdk = m_sdkdelegate())
        sdk->SWitchGg(record.value("ZQCODE").toString(), record.value("ZQSETCODE").toInt());
}

// Returns null, and so allows no drag, unless the list is unsorted: only then does a row number on
// screen match the same place in originArray. One row outside the securities refuses the whole
// set. The caller takes over the returned object.
QMimeData* KivZXGTableViewController::writeRowsWithIndexes(const QList<int>& rows) const {
    if (!m_items || m_items->getSortType() != 0 || rows.isEmpty()) return nullptr;
    for (int row : rows)
        if (row < 0 || row >= m_items->count()) return nullptr;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << rows;
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kDragType), bytes);
    // Whose rows these are: a drop is taken only from this table.
    data->setProperty("kivDragSource", QVariant::fromValue(static_cast<QObject*>(m_table.data())));
    return data;
}

// Moves the first of the dragged rows so that it stands before the row now at d; d equal to the
// count puts it last. Foreign or unreadable data changes nothing and returns false.
bool KivZXGTableViewController::acceptDrop(const QMimeData* data, int d) {
    if (!data || !m_items || !data->hasFormat(QString::fromLatin1(kDragType))) return false;
    if (!m_table || data->property("kivDragSource").value<QObject*>() != m_table.data()) return false;
    QList<int> rows;
    QDataStream in(data->data(QString::fromLatin1(kDragType)));
    in >> rows;
    QVariantList& stored = m_items->originArray();
    const int count = int(stored.size());
    // The sort is checked again, as it may have changed since the drag began, and the row numbers
    // fit only the stored order.
    if (in.status() != QDataStream::Ok || rows.isEmpty() || m_items->getSortType() != 0) return false;
    const int s = rows.first();
    if (s < 0 || s >= count || d < 0 || d > count) return false;
    // A copy, because the entry itself is removed below.
    const QVariant record = stored[s];
    // d counts places before the removal. Going down, the copy goes in first: A B C D with s = 0,
    // d = 2 becomes A B A C D, then B A C D. Going up, the entry comes out first: s = 3, d = 1
    // gives A B C, then A D B C.
    if (s < d) {
        stored.insert(d, record);
        stored.removeAt(s);
    } else {
        stored.removeAt(s);
        stored.insert(d, record);
    }
    m_items->sortRows();
    m_items->saveData();
    Reload();
    return true;
}

QList<int> KivZXGTableViewController::SelectedRows() const {
    QList<int> rows;
    if (!m_table || !m_items) return rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        if (index.row() < m_items->count()) rows.append(index.row());
    // The selection model promises no order; moveToTop relies on ascending rows.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Built on the first call and then reused. The copy and move entries carry the group's title,
// which copySelectedZXGToGroup turns into the identifier.
QMenu* KivZXGTableViewController::menu() {
    if (m_menu) return m_menu;
    m_menu = new QMenu(tableView());
    m_menu->addAction(QStringLiteral("删除"), this, [this] { zxgDelete(); });
    if (m_groupName != QLatin1String(KivZXGManager::kDefaultGroup))
        m_menu->addAction(QStringLiteral("添加到自选股"), this, [this] { addToZXG(); });
    QMenu* copy = m_menu->addMenu(QStringLiteral("复制到"));
    QMenu* move = m_menu->addMenu(QStringLiteral("移动到"));
    m_menu->addAction(QStringLiteral("置顶"), this, [this] { moveToTop(); });
    SessionMgrBridge* service = ZXGSessionOf(m_sdkdelegate()).bridge();
    const QVariant groups = service ? service->OperateZXG({{"MSGTYPE", "GetAllGroup"}}) : QVariant();
    for (const QVariant& item : groups.toList()) {
        const QVariantMap group = item.toMap();
        const QString name = group.value("Name").toString();
        // This table's own group and groups without a name are listed but disabled, and get no
        // action.
        const bool enabled = !name.isEmpty() && group.value("GroupName").toString() != m_groupName;
        QAction* toCopy = copy->addAction(name);
        QAction* toMove = move->addAction(name);
        toCopy->setEnabled(enabled);
        toMove->setEnabled(enabled);
        if (!enabled) continue;
        connect(toCopy, &QAction::triggered, this, [this, name] { copyZXGToGroup(name); });
        connect(toMove, &QAction::triggered, this, [this, name] { moveZXGToGroup(name); });
    }
    return m_menu;
}

void KivZXGTableViewController::deleteSelectedZXG() { DeleteRows(SelectedRows()); }

// The rows index the data source as it stands, so it is reloaded only after the last deletion. A
// change announced during the loop merely queues a reload, which leaves the remaining numbers
// valid.
void KivZXGTableViewController::DeleteRows(const QList<int>& rows) {
    if (!m_items) return;
    for (int row : rows) {
        const QVariantMap record = m_items->recordAt(row);
        KivZXGManager::deleteZXGFromGroup(ZXGSessionOf(m_sdkdelegate()), {m_groupName},
                                          record.value("ZQCODE").toString(), record.value("ZQSETCODE").toInt());
    }
    m_items->reloadData();
    Reload();
    Fetch();
}

// Returns the rows for which AddZXG succeeded. With 1, 4 and 6 selected and 4 failing, the result
// is 1 and 6, and a move then leaves 4 in this group.
QList<int> KivZXGTableViewController::copySelectedZXGToGroup(const QString& name) {
    QList<int> held;
    if (!m_items) return held;
    const QString group = WatchListGroupOfTitle(m_sdkdelegate(), name);
    for (int row : SelectedRows()) {
        const QVariantMap record = m_items->recordAt(row);
        if (KivZXGManager::AddZXG(ZXGSessionOf(m_sdkdelegate()), record.value("ZQCODE").toString(),
                                  record.value("ZQSETCODE").toInt(), record.value("ZQNAME").toString(), group))
            held.append(row);
    }
    return held;
}

void KivZXGTableViewController::moveZXGToGroup(const QString& name) {
    // Only what the other group now holds leaves this one.
    DeleteRows(copySelectedZXGToGroup(name));
}

void KivZXGTableViewController::moveToTop() {
    NSZXGArrayDataSource& items = zxgItems();
    // In a sorted list the row numbers would not match originArray, and the stored order would not
    // be what is seen.
    if (items.getSortType() != 0) {
        kiv::platform::AlertRequest alert;
        alert.messageText = QStringLiteral("排序模式下不支持置顶");
        alert.buttons = {QStringLiteral("确定")};
        alert.window = isViewLoaded() ? view()->window() : nullptr;
        kiv::platform::AlertPresenter::current().present(alert, {});
        return;
    }
    QList<int> rows = SelectedRows();
    QVariantList& stored = items.originArray();
    QVariantList moved;
    // Taken from the bottom up, so that a removal does not shift the rows still to come. For A B C
    // D E with rows 1 and 3, moved is D, B; inserting each at 0 gives D A C E, then B D A C E,
    // which keeps B before D.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it >= stored.size()) continue;
        moved.append(stored.takeAt(*it));
    }
    for (const QVariant& record : moved) stored.insert(0, record);
    items.sortRows();
    items.saveData();
    // The old number now points at another security and must not be used to restore the selection.
    selectRow = -1;
    Fetch();
}

// Forgetting selzqdm makes the next selection reach the host even if the security is the same as
// before. The rows are reread because changes are ignored while the list is hidden.
void KivZXGTableViewController::viewDidAppear() {
    selzqdm.clear();
    if (KIVCoreSDKDelegate* sdk = m_sdkdelegate()) sdk->SetKeyGuyGroup(m_groupName);
    if (CustomSetting* custom = Custom()) custom->setM_zxgGroupName(m_groupName);
    zxgItems().reloadData();
    // Set before Fetch: until then the rule refuses the first row that the answer would select.
    m_bappearflag = true;
    Fetch();
    StartRefreshTimer(m_Timer, RefreshIntervalMs(RefreshSeconds()), this, [this] { OnTime(); });
}

// A value set on this controller comes first, then the user's setting, then 5 seconds.
quint64 KivZXGTableViewController::RefreshSeconds() const {
    if (m_refreshSeconds) return *m_refreshSeconds;
    CustomSetting* custom = Custom();
    return custom ? custom->nHQReflushTime() : 5;
}

void KivZXGTableViewController::viewDidDisappear() {
    // From here on selections are refused and watch-list changes ignored until the list appears
    // again.
    m_bappearflag = false;
    m_Timer.reset();
}

void KivZXGTableViewController::OnTime() {
    // A view or parent at alpha 0 cannot be seen: the timer runs on, but this turn sends no
    // request.
    if (isViewLoaded() && (kiv::platform::alphaValue(view()) == 0.0 ||
                           (view()->parentWidget() && kiv::platform::alphaValue(view()->parentWidget()) == 0.0)))
        return;
    Fetch();
}

void KivZXGTableViewController::zxgChanged() {
    // A hidden list can skip this, as viewDidAppear rereads the rows.
    if (!m_bappearflag) return;
    // A security added or dropped here or elsewhere: the rows go in and out
    // as rows, the others keep their place, the selection and the scroll.
    zxgItems().reloadData();
    // Shows the new set of rows at once; their figures follow with the answer to Fetch.
    Reload();
    Fetch();
}

void KivZXGTableViewController::changeScheme() {
    Recolour();
    initTableViewColumns();
    // Cell colours are looked up in the skin on demand, so the refresh is enough to bring in the
    // new ones.
    Reload();
}
