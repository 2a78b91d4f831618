#include "quote/lists/widgets/KivMultiStockViewController.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QVBoxLayout>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/core/KivCore.h"
#include "quote/lists/KivZXGManager.h"
#include "quote/lists/widgets/ListScreenKit.h"
#include "quote/lists/widgets/ListTableKit.h"
#include "ui/config/CustomSetting.h"
#include "quote/screens/NSKivHeaderView.h"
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


constexpr qint64 kMultiNameColumn = 1;
constexpr qint64 kMultiCodeColumn = 9999;
constexpr int kExpandedRows = 50;
const QString kMultiDown = QStringLiteral("↓");
const QString kMultiUp = QStringLiteral("↑");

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
    if (m_bridge == nullptr) {
        m_ownBridge = std::make_unique<SessionListBridge>(delegate ? delegate->GetSessionMgr() : nullptr);
        m_bridge = m_ownBridge.get();
    }
    m_currentSortColID = m_cell ? KivStockSectionCell::IntOf(m_cell->sortColID) : 0;
    auto& centre = kiv::platform::NotificationCenter::defaultCenter();
    centre.addObserver(this, kiv::notifications::MSG_HQ_PAGEDOWN, [this](const auto&) { OnPageDown(); });
    centre.addObserver(this, kiv::notifications::MSG_HQ_PAGEUP, [this](const auto&) { OnPageUp(); });
}

const KivMultiStockViewController::ShownCell& KivMultiStockViewController::Shown(int rowIndex, int column) {
    KivMultiStockDataSource& items = multiStockItems();
    const QList<ZXGColumn>& columns = items.columnArray();
    const qsizetype at = qsizetype(rowIndex) * columns.size() + column;
    if (m_cells.size() != items.array().size() * columns.size() || m_cellsSkin != KivUtil::GetSkinScheme()) {
        m_cells.clear();
        m_cells.resize(items.array().size() * columns.size());
        m_cellsSkin = KivUtil::GetSkinScheme();
    }
    ShownCell& shown = m_cells[at];
    if (shown.known) return shown;
    shown.known = true;
    const QVariant row = items.array().at(rowIndex);
    if (items.nStockType() == KivMultiStockDataSource::NewIssueList) {
        shown.text = row.toStringList().value(column);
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
    if (rowIndex >= items.array().size() || column >= items.columnArray().size()) return {};
    switch (role) {
    case Qt::TextAlignmentRole: return int(alignmentOf(column) | Qt::AlignVCenter);
    case Qt::FontRole: return m_cellFont;
    case Qt::DisplayRole: return Shown(rowIndex, column).text;
    case Qt::ForegroundRole: return Shown(rowIndex, column).color;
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
    delete m_table.data();
}

KivMultiStockDataSource& KivMultiStockViewController::multiStockItems() {
    if (!m_items) m_items = std::make_unique<KivMultiStockDataSource>(m_bridge, m_cell);
    return *m_items;
}

QWidget* KivMultiStockViewController::loadView() {
    auto* view = new QWidget;
    PaintListView(*view);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tableView());
    if (m_bDisableScroll) {
        tableView()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        tableView()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    view->installEventFilter(this);
    return view;
}

bool KivMultiStockViewController::eventFilter(QObject* watched, QEvent* event) {
    ForwardShowHide(*this, watched, event);
    return KivMacBaseViewController::eventFilter(watched, event);
}

NSRightClickSelTableView* KivMultiStockViewController::tableView() {
    if (m_table) return m_table;
    m_table = new NSRightClickSelTableView;
    m_model = new ListTableModel({[this] { return m_shownRows; },
                                  [this] { return int(multiStockItems().columnArray().size()); },
                                  [this](int row, int column, int role) { return CellData(row, column, role); },
                                  [this](int column, int role) { return HeaderData(column, role); }},
                                 m_table);
    m_header = SetUpListTable(*m_table, m_model, [this](int row) { return m_bypassRule || shouldSelectRow(row); },
                              m_bDisableScroll ? 20 : SkinHeight("SCGrid", 24));
    m_table->setFocusPolicy(Qt::StrongFocus);
    connect(m_header, &QHeaderView::sectionPressed, this, [this](int column) { mouseDownInHeaderOfTableColumn(column); });
    connect(m_table, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { doubleClickRow(index.isValid() ? index.row() : -1); });
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_table, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu()->popup(m_table->viewport()->mapToGlobal(at)); });
    RebuildMenu();
    initTableViewColumns();
    return m_table;
}

qint64 KivMultiStockViewController::PageRows() const {
    if (m_items && m_items->m_nwantnum > 0) return m_items->m_nwantnum;
    return m_cell ? KivStockSectionCell::IntOf(m_cell->showNum) : 0;
}

int KivMultiStockViewController::numberOfRowsInTableView() const {
    if (!m_items) return 0;
    qint64 n = m_items->array().size();
    if (m_bDisableScroll) n = std::min(n, m_items->GetPageSie());
    if (n > 0 && m_items->nStockType() != KivMultiStockDataSource::NewIssueList) {
        const QVariantMap first = m_items->array().first().toMap();
        const std::optional<ListCell> name = m_items->getValueForeColID(kMultiNameColumn, first);
        if (first.isEmpty() || !name || name->Text.isEmpty()) return 0;
    }
    return int(std::max<qint64>(n, 0));
}

Qt::Alignment KivMultiStockViewController::alignmentOf(int column) const {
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
    header.setPixelSize(header.pixelSize() + 1);
    QFont cell = m_cellFont;
    cell.setPixelSize(cell.pixelSize() + 1);
    MeasuredTexts cells(cell);
    qreal widest = MeasuredTexts(header).width(columns[index].name);
    qint64 n = items.array().size();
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
    QString plain = columns[column].name;
    plain.remove(kMultiDown).remove(kMultiUp);
    QString title;
    if (!InSpecialMode() && (sortType == 1 || sortType == 2)) {
        const QString format = KivUtil::F(sortType == 1 ? QStringLiteral("%1↓") : QStringLiteral("%1↑"))
                                   .value_or(sortType == 1 ? QStringLiteral("%1↓") : QStringLiteral("%1↑"));
        title = format.arg(plain);
        title.remove(sortType == 1 ? kMultiUp : kMultiDown);
    } else {
        title = KivUtil::F(plain).value_or(plain);
        title.remove(kMultiDown).remove(kMultiUp);
    }
    while (m_titles.size() < columns.size()) m_titles.append(QString());
    if (m_titles[column] == title) return title;
    m_titles[column] = title;
    if (m_model) m_model->HeaderChanged(column);
    return title;
}

void KivMultiStockViewController::initTableViewColumns() {
    KivMultiStockDataSource& items = multiStockItems();
    const QList<ZXGColumn>& columns = items.columnArray();
    // Another column set: the table takes its columns anew.
    if (m_titles.size() != columns.size()) {
        m_titles.clear();
        ResetModel();
    }
    const qint64 sortColID = m_cell ? KivStockSectionCell::IntOf(m_cell->sortColID) : -1;
    const qint64 sortType = m_cell ? KivStockSectionCell::IntOf(m_cell->sortType) : 0;
    m_lastSelectedColumn = -1;
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].colid == sortColID) {
            m_lastSelectedColumn = i;
            setColumnName(i, sortType);
        } else {
            setColumnName(i, 0);
        }
        const int width = int(std::lround(GetColMaxWidth(i)));
        if (m_table && m_table->columnWidth(i) != width) m_table->setColumnWidth(i, width);
    }
}

void KivMultiStockViewController::ResetModel() {
    if (!m_model) return;
    // The model's row count stays what it was at the reset until the next.
    m_shownRows = numberOfRowsInTableView();
    m_model->Reset();
}

void KivMultiStockViewController::Reload() {
    if (!m_model) return;
    const qint64 keep = selectRow;
    ResetModel();
    if (m_table && m_model->rowCount() > 0 && !m_table->selectionModel()->hasSelection()) {
        if (keep >= 0 && keep < m_model->rowCount()) SelectProgrammatically(int(keep), true);
        else SelectProgrammatically(0, false);
    }
}

void KivMultiStockViewController::SelectProgrammatically(int row, bool bypassRule) {
    if (!m_table || !m_model || row < 0 || row >= m_model->rowCount()) return;
    m_bypassRule = bypassRule;
    m_table->selectionModel()->select(m_model->index(row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_bypassRule = false;
}

void KivMultiStockViewController::fetchInfo() {
    // The observation page fades its inactive zones out.
    if (isViewLoaded() && (kiv::platform::alphaValue(view()) == 0.0 ||
                           (view()->parentWidget() && kiv::platform::alphaValue(view()->parentWidget()) == 0.0)))
        return;
    if (m_bfetchflag || !m_cell) return;
    m_bfetchflag = true;
    multiStockItems().FetchInfo([this] {
        m_bfetchflag = false;
        ForgetCells();
        if (m_items->m_btailflag) m_items->setStartIndex(m_nlastpageindex);
        if (!InSpecialMode()) initTableViewColumns();
        Reload();
    });
    const qint64 limit = m_bDisableScroll ? PageRows() : numberOfRowsInTableView();
    if (selectRow >= 0 && selectRow < limit) SelectProgrammatically(int(selectRow), true);
}

void KivMultiStockViewController::OnPageDown() {
    if (!m_items || m_items->m_btailflag || m_bfetchflag || !m_bshowflag || m_bDisableScroll) return;
    m_nlastpageindex = qint32(m_items->startIndex());
    m_items->setStartIndex(m_items->startIndex() + m_items->array().size());
    fetchInfo();
}

void KivMultiStockViewController::OnPageUp() {
    if (!m_items || m_items->startIndex() <= 0 || m_bfetchflag || !m_bshowflag || m_bDisableScroll) return;
    m_items->m_btailflag = 0;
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
    if (m_lastSelectedColumn >= 0) setColumnName(m_lastSelectedColumn, 0);
    m_lastSelectedColumn = column;
    const qint64 colid = columns[column].colid;
    if (colid == m_currentSortColID) {
        items.setSortType((items.getSortType() + 1) % 3);
    } else {
        m_currentSortColID = colid;
        items.setSortColID(colid);
        items.setSortType(1);
    }
    m_cell = items.m_cellData();
    setColumnName(column, items.getSortType());
    if (m_table) m_table->scrollToTop();
    items.setStartIndex(0);
    // This completion may replace a refresh's: it clears the in-flight mark
    // the refresh set, or the screen would never refresh again.
    items.FetchInfo([this] {
        m_bfetchflag = false;
        ForgetCells();
        Reload();
    });
}

std::pair<QString, QString> KivMultiStockViewController::CodeAndMarket(int row) const {
    const QVariant value = m_items->array().value(row);
    if (m_items->nStockType() == KivMultiStockDataSource::NewIssueList) {
        const QStringList texts = value.toStringList();
        return {texts.value(1), texts.isEmpty() ? QString() : texts.last()};
    }
    const QVariantMap record = value.toMap();
    return {record.value("ZQCODE").toString(), record.value("ZQSETCODE").toString()};
}

QVariantMap KivMultiStockViewController::RowRecord(int row) const {
    if (m_items->nStockType() != KivMultiStockDataSource::NewIssueList) return m_items->array().value(row).toMap();
    const auto [code, market] = CodeAndMarket(row);
    return {{"ZQCODE", code}, {"ZQSETCODE", market}, {"TARGET", QString::asprintf("%i", market.toInt() > 1 ? 1 : 0)}};
}

void KivMultiStockViewController::Push(const char* type, const QVariantMap& record) {
    if (KivVCProtocol* host = vcdelegate()) host->OnPushVC({{"MSGTYPE", type}, {"PARAM0", record}});
}

bool KivMultiStockViewController::shouldSelectRow(int row) {
    const qint64 n = m_bDisableScroll ? std::min<qint64>(numberOfRowsInTableView(), PageRows()) : numberOfRowsInTableView();
    if (row < 0 || row >= n) return false;
    const bool mouse = m_table && m_table->IsMouseDownflag();
    if (mouse) {
        m_bautoselflag = true;
        emit clickObserve(this);
    } else {
        if (!m_bautoselflag) return false;
        if (selectRow >= 0 && selectRow < n && selectRow != row) return false;
    }
    selectRow = row;
    if (vcdelegate() == nullptr) return true;
    const auto [code, market] = CodeAndMarket(row);
    if (code != selzqdm || market.toInt() != nselsetcode) {
        selzqdm = code;
        nselsetcode = market.toInt();
        Push("GGVIEW", RowRecord(row));
    }
    if (!code.isEmpty() && !market.isEmpty() && (!m_cell || m_cell->name != QLatin1String("KIV_HISTORY_STOCK")))
        AddHistory(code, market);
    return true;
}

void KivMultiStockViewController::doubleClickRow(int row) {
    if (!m_items || row < 0 || row >= numberOfRowsInTableView()) return;
    Push("GOTOGGVIEW", RowRecord(row));
    if (m_bzjllflag) return;
    const auto [code, market] = CodeAndMarket(row);
    if (!code.isEmpty() && !market.isEmpty()) AddHistory(code, market);
    if (KIVCoreSDKDelegate* sdk = m_sdkdelegate()) sdk->SWitchGg(code, market.toInt());
}

void KivMultiStockViewController::AddHistory(const QString& code, const QString& setcode) {
    m_frameConfig->AddHistoryStock(QString::number(setcode.trimmed().toInt()), code);
}

QMenu* KivMultiStockViewController::menu() {
    if (m_menu == nullptr) {
        m_menu = new QMenu(tableView());
        RebuildMenu();
    }
    return m_menu;
}

void KivMultiStockViewController::RebuildMenu() {
    if (m_menu == nullptr) {
        menu();
        return;
    }
    FillWatchListMenu(*m_menu, m_sdkdelegate(), [this](const QString& title) { copySelectedZXGToGroup(title); });
}

void KivMultiStockViewController::addToZXG() { copySelectedZXGToGroup(QStringLiteral("自选股")); }

void KivMultiStockViewController::copyZXGToGroup(const QString& groupName) { copySelectedZXGToGroup(groupName); }

void KivMultiStockViewController::copySelectedZXGToGroup(const QString& title) {
    const QString group = WatchListGroupOfTitle(m_sdkdelegate(), title);
    if (!m_table || !m_items) return;
    const int n = numberOfRowsInTableView();
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows()) {
        if (index.row() >= n) continue;
        const auto [code, market] = CodeAndMarket(index.row());
        const QString name = m_items->nStockType() == KivMultiStockDataSource::NewIssueList
                                 ? m_items->array().value(index.row()).toStringList().value(2)
                                 : m_items->array().value(index.row()).toMap().value("ZQNAME").toString();
        KivZXGManager::AddZXG(ZXGSessionOf(m_sdkdelegate()), code, market.toInt(), name, group);
    }
}

void KivMultiStockViewController::setCellData(const KivStockSectionCell& cell) {
    m_cell = cell;
    m_currentSortColID = KivStockSectionCell::IntOf(cell.sortColID);
    multiStockItems().setCellData(cell);
    initTableViewColumns();
    if (m_table) m_table->scrollToTop();
    fetchInfo();
}

void KivMultiStockViewController::ExpandIt() {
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
    tableView()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void KivMultiStockViewController::OnMouseDown(bool flag) { tableView()->OnMouseDown(flag); }

void KivMultiStockViewController::RefreshView() {
    ForgetCells();
    if (m_bobservflag && !m_bautoselflag) selectRow = -1;
    if (!InSpecialMode()) initTableViewColumns();
    Reload();
}

void KivMultiStockViewController::changeScheme() {
    ForgetCells();
    if (isViewLoaded()) PaintListView(*view());
    if (m_table) PaintListTable(*m_table);
    initTableViewColumns();
    Reload();
}

void KivMultiStockViewController::viewDidAppear() {
    selzqdm.clear();
    RebuildMenu();
    m_bshowflag = true;
    fetchInfo();
    if (const std::optional<int> ms = RefreshIntervalMs(RefreshSeconds())) {
        StartRefreshTimer(m_Timer, *ms, this, [this] { OnTime(); });
    }
}

quint64 KivMultiStockViewController::RefreshSeconds() const {
    if (m_refreshSeconds) return *m_refreshSeconds;
    KivCore* core = m_sdkdelegate() ? KivCore::sharedInstanceios(m_sdkdelegate()) : nullptr;
    CustomSetting* custom = core ? core->GetCustomSetting() : nullptr;
    return custom ? custom->nHQReflushTime() : 5;
}

void KivMultiStockViewController::viewDidDisappear() {
    m_Timer.reset();
    m_bshowflag = false;
}
