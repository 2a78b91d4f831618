#include "quote/lists/widgets/KivMultiStockBlockViewController.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QtDebug>

#include "quote/lists/widgets/KivMultiStockViewController.h"
#include "quote/lists/widgets/ListScreenKit.h"
#include "quote/lists/widgets/ListTableKit.h"
#include "ui/common/widgets/NSKivHeaderView.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/KivSizeSet.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/common/widgets/NSRightClickSelTableView.h"
#include "ui/common/widgets/TableRow.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/config/PositionInfo.h"
#include "ui/platform/widgets/ViewAlpha.h"

namespace {

constexpr qint64 kNameColumn = 1;
constexpr qint64 kLeaderColumn = 1003;
constexpr qint64 kCodeColumn = 9999;

QColor Colour(const char* group, const char* name) { return SkinColour(group, name); }

}  // namespace

KivMultiStockBlockViewController::KivMultiStockBlockViewController(KIVCoreSDKDelegate* delegate,
                                                                   const KivStockSectionCell& cell,
                                                                   KivListBridge* bridge)
    : KivMacBaseViewController(delegate, nullptr, std::nullopt),
      m_bridge(bridge),
      m_cell(cell),
      m_frameConfig(&FrameConfigInfo::sharedInstance()),
      m_cellFont(kivFontOfSize2(15, false)) {
    std::unique_ptr<PositionInfo> ownPositions;
    const PositionInfo& positions = ListPositions(delegate, ownPositions);
    m_headerFont = PositionFont(positions.SCGridHead_Font(), positions.SCGridHead_FontBold());
    m_bridge = ListBridge(bridge, delegate, m_ownBridge);
    m_currentSortColID = KivStockSectionCell::IntOf(cell.sortColID);
    m_nPageSize = KivStockSectionCell::IntOf(cell.showNum);
}

KivMultiStockBlockViewController::~KivMultiStockBlockViewController() {
    // The table's model reads this screen: the widgets go first.
    if (isViewLoaded()) delete view();
    delete m_table.data();
}

KivMultiStockDataSource& KivMultiStockBlockViewController::multiStockItems() {
    if (!m_items) m_items = std::make_unique<KivMultiStockDataSource>(m_bridge, m_cell);
    return *m_items;
}

KivMultiStockViewController& KivMultiStockBlockViewController::rightView() {
    if (!m_right) {
        m_right = std::make_unique<KivMultiStockViewController>(m_sdkdelegate(), std::nullopt, m_bridge);
        m_right->setFrameConfig(m_frameConfig);
        m_right->view()->setObjectName(QStringLiteral("members"));
    }
    m_right->setVcdelegate(vcdelegate());
    return *m_right;
}

QWidget* KivMultiStockBlockViewController::loadView() {
    auto* view = new QWidget;
    PaintListView(*view);
    auto* layout = new QHBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_blockArea = tableView();
    m_blockArea->setFixedWidth(kBlockAreaWidth);
    layout->addWidget(m_blockArea);
    QWidget* members = rightView().view();
    members->setStyleSheet(
        QStringLiteral("#members { border: 1px solid %1; }").arg(Colour("SCGrid", "GGDivideColor").name()));
    layout->addWidget(members, 1);
    view->installEventFilter(this);
    return view;
}

bool KivMultiStockBlockViewController::eventFilter(QObject* watched, QEvent* event) {
    ForwardShowHide(*this, watched, event);
    return KivMacBaseViewController::eventFilter(watched, event);
}

NSRightClickSelTableView* KivMultiStockBlockViewController::tableView() {
    if (m_table) return m_table;
    m_table = new NSRightClickSelTableView;
    m_model = new ListTableModel(
        {[this] { return numberOfRowsInTableView(); }, [this] { return int(multiStockItems().columnArray().size()); },
         [this](int row, int column, int role) { return CellData(row, column, role); },
         [this](int column, int role) { return HeaderData(column, role); }},
        m_table);
    m_header = SetUpListTable(
        *m_table, m_model, [this](int row) { return m_bypassRule || shouldSelectRow(row); }, SkinHeight("SCGrid", 24));
    connect(m_header, &QHeaderView::sectionPressed, this,
            [this](int column) { mouseDownInHeaderOfTableColumn(column); });
    connect(m_table, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { doubleClickRow(index.isValid() ? index.row() : -1); });
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { myBoundsChangeNotificationHandler(); });
    initTableViewColumns();
    return m_table;
}

QVariant KivMultiStockBlockViewController::CellData(int row, int column, int role) {
    KivMultiStockDataSource& items = multiStockItems();
    const QList<ZXGColumn>& columns = items.columnArray();
    if (row >= items.array().size() || column >= columns.size()) return {};
    const QVariantMap record = items.array().at(row).toMap();
    if (record.isEmpty()) return {};
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::FontRole) return m_cellFont;
    const std::optional<ListCell> cell = items.getValueForeColID(columns[column].colid, record);
    if (role == Qt::DisplayRole) return cell ? cell->Text : QString();
    if (role == Qt::ForegroundRole) return cell ? toQColor(cell->TextColor()) : Colour("Default", "Level");
    return {};
}

QVariant KivMultiStockBlockViewController::HeaderData(int column, int role) const {
    switch (role) {
        case Qt::DisplayRole: return headerTitle(column);
        case Qt::ForegroundRole: return Colour("ZXGridHead", "CtrlTxtColor");
        case Qt::FontRole: return m_headerFont;
        case Qt::TextAlignmentRole: return int(Qt::AlignRight | Qt::AlignVCenter);
        default: return {};
    }
}

QString KivMultiStockBlockViewController::setColumnName(int column, qint64 sortType) {
    const QList<ZXGColumn>& columns = multiStockItems().columnArray();
    if (column < 0 || column >= columns.size()) return {};
    QString plain = columns[column].name;
    plain.remove(QStringLiteral("↓")).remove(QStringLiteral("↑"));
    QString title = KivUtil::F(plain).value_or(plain);
    if (sortType == 1) title += QStringLiteral("↓");
    if (sortType == 2) title += QStringLiteral("↑");
    KeepColumnTitle(m_titles, columns.size(), column, title, m_model);
    return title;
}

void KivMultiStockBlockViewController::initTableViewColumns() {
    const QList<ZXGColumn>& columns = multiStockItems().columnArray();
    // Another column set: the table takes its columns anew.
    if (m_titles.size() != columns.size()) {
        m_titles.clear();
        if (m_model) m_model->Reset();
    }
    const qint64 sortColID = KivStockSectionCell::IntOf(m_cell.sortColID);
    m_lastSelectedColumn = -1;
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].colid == sortColID) {
            m_lastSelectedColumn = i;
            setColumnName(i, KivStockSectionCell::IntOf(m_cell.sortType));
        } else {
            setColumnName(i, 0);
        }
        if (m_table) m_table->setColumnWidth(i, int(columns[i].width));
    }
}

int KivMultiStockBlockViewController::numberOfRowsInTableView() const {
    if (!m_items || m_items->totalNum() <= 0 || m_items->array().isEmpty()) return 0;
    const QVariantMap first = m_items->array().first().toMap();
    const std::optional<ListCell> name = m_items->getValueForeColID(kNameColumn, first);
    if (first.isEmpty() || !name || name->Text.isEmpty()) return 0;
    return int(std::min<qint64>(m_items->totalNum(), m_items->array().size()));
}

void KivMultiStockBlockViewController::Reload() {
    if (!m_model) return;
    m_model->Refresh();
    if (selectRow >= 0 && selectRow < m_model->rowCount()) {
        m_bypassRule = true;
        m_table->selectionModel()->select(m_model->index(int(selectRow), 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_bypassRule = false;
    } else if (m_model->rowCount() > 0 && !m_table->selectionModel()->hasSelection()) {
        m_table->selectionModel()->select(m_model->index(0, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

void KivMultiStockBlockViewController::fetchInfo() {
    if (isViewLoaded() && (kiv::platform::alphaValue(view()) == 0.0 ||
                           (view()->parentWidget() && kiv::platform::alphaValue(view()->parentWidget()) == 0.0)))
        return;
    multiStockItems().FetchInfo([this] { Reload(); });
}

void KivMultiStockBlockViewController::ScrollRefresh() {
    if (m_scrollInFlight) {
        m_scrollAgain = true;
        return;
    }
    m_scrollInFlight = true;
    multiStockItems().FetchInfo([this] {
        m_scrollInFlight = false;
        Reload();
        if (m_scrollAgain) {
            m_scrollAgain = false;
            ScrollRefresh();
        }
    });
}

void KivMultiStockBlockViewController::myBoundsChangeNotificationHandler() {
    if (!m_table) return;
    const QRect visible = m_table->viewport()->rect();
    const qreal x = m_table->horizontalScrollBar()->value();
    const qreal y = m_table->verticalScrollBar()->value();
    KivMultiStockDataSource& items = multiStockItems();
    qint64 start = 0;
    if (y > lastContentOffset.y()) {
        if (y >= m_table->verticalScrollBar()->maximum()) {
            qInfo().noquote() << QString::asprintf("rowIndex:%ld", long(items.totalNum()));
            items.setStartIndex(items.totalNum() - m_nPageSize + 1);
            ScrollRefresh();
            lastContentOffset = QPointF(x, y);
            return;
        }
        const qint64 row = m_table->rowAt(visible.bottom());
        qInfo().noquote() << QString::asprintf("rowIndex:%ld", long(row));
        start = row - m_nPageSize + 1;
    } else if (y < lastContentOffset.y()) {
        const qint64 row = m_table->rowAt(visible.top());
        qInfo().noquote() << QString::asprintf("rowIndex:%ld", long(row));
        start = row - 1;
    } else {
        lastContentOffset = QPointF(x, y);
        return;
    }
    items.setStartIndex(start);
    if (items.startIndex() < 0) items.setStartIndex(0);
    ScrollRefresh();
    lastContentOffset = QPointF(x, y);
}

void KivMultiStockBlockViewController::mouseDownInHeaderOfTableColumn(int column) {
    KivMultiStockDataSource& items = multiStockItems();
    const QList<ZXGColumn>& columns = items.columnArray();
    if (column < 0 || column >= columns.size()) return;
    const qint64 colid = columns[column].colid;
    if (colid == kNameColumn || colid == kLeaderColumn || colid == kCodeColumn) return;
    if (m_lastSelectedColumn >= 0) setColumnName(m_lastSelectedColumn, 0);
    m_lastSelectedColumn = column;
    if (colid == m_currentSortColID) {
        if (items.nStockType() == KivMultiStockDataSource::BlockList)
            items.setSortType(items.getSortType() == 1 ? 2 : 1);
        else items.setSortType((items.getSortType() + 1) % 3);
    } else {
        m_currentSortColID = colid;
        items.setSortColID(colid);
        items.setSortType(1);
    }
    m_cell = items.m_cellData().value_or(m_cell);
    setColumnName(column, items.getSortType());
    if (m_table) m_table->scrollToTop();
    items.setStartIndex(0);
    items.FetchInfo([this] { Reload(); });
}

KivStockSectionCell KivMultiStockBlockViewController::MemberSection(const QVariantMap& block, const QString& hostType) {
    KivStockSectionCell cell;
    cell.name = QStringLiteral("KivCfgZS");
    // Block codes arrive with their NUL padding.
    const QString code = block.value("ZQCODE").toString().remove(QChar(0));
    cell.domain = QString::asprintf("%d", CustomSetting::GetCfgDomain(code, block.value("ZQSETCODE").toInt()));
    cell.hostType = hostType;
    cell.sortColID = QStringLiteral("14");
    cell.sortType = QStringLiteral("1");
    cell.mask = QStringLiteral("2147597567");
    cell.showNum = QStringLiteral("40");
    return cell;
}

bool KivMultiStockBlockViewController::shouldSelectRow(int row) {
    const int n = numberOfRowsInTableView();
    if (row < 0 || row >= n) return false;
    const bool mouse = m_table && m_table->IsMouseDownflag();
    if (!mouse && selectRow >= 0 && selectRow < n && selectRow != row) return false;
    selectRow = row;
    rightView().setCellData(MemberSection(multiStockItems().array().at(row).toMap(), m_cell.hostType));
    return true;
}

void KivMultiStockBlockViewController::doubleClickRow(int row) {
    if (row < 0 || row >= numberOfRowsInTableView()) return;
    const QVariantMap record = multiStockItems().array().at(row).toMap();
    if (KivVCProtocol* host = vcdelegate()) host->OnPushVC({{"MSGTYPE", "GOTOGGVIEW"}, {"PARAM0", record}});
    if (record.contains("ZQCODE") && record.contains("ZQSETCODE"))
        m_frameConfig->AddHistoryStock(QString::number(record.value("ZQSETCODE").toInt()),
                                       record.value("ZQCODE").toString().remove(QChar(0)));
}

void KivMultiStockBlockViewController::changeScheme() {
    if (isViewLoaded()) PaintListView(*view());
    if (m_table) PaintListTable(*m_table);
    initTableViewColumns();
    Reload();
    if (m_right) m_right->changeScheme();
}

void KivMultiStockBlockViewController::viewDidAppear() {
    fetchInfo();
    StartRefreshTimer(m_Timer, kRefreshMs, this, [this] { OnTime(); });
}

void KivMultiStockBlockViewController::viewDidDisappear() { m_Timer.reset(); }
