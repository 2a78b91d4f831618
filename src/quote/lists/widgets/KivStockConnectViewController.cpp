/*
 * Shows the blocks related to the current security in a table and, beside it, the members of the
 * selected block. The security comes from the parent controller when the view loads, or later
 * through a pushed message; Ask sends the request and OnHQXmlBlockRecive stores the answer in
 * m_rows. The table model reads m_rows and m_titles through callbacks, so a change to either has
 * to be followed by a call on the model. Selecting a row runs shouldSelectRow, which fills the
 * right-hand screen. A timer repeats the request while the screen is shown.
 */
#include "quote/lists/widgets/KivStockConnectViewController.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QtDebug>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/core/KivZXGManager.h"
#include "quote/lists/ListRecords.h"
#include "quote/lists/widgets/KivMultiStockBlockViewController.h"
#include "quote/lists/widgets/KivMultiStockViewController.h"
#include "quote/lists/widgets/ListScreenKit.h"
#include "quote/lists/widgets/ListTableKit.h"
#include "ui/common/widgets/NSKivHeaderView.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/common/widgets/NSRightClickSelTableView.h"

namespace {

// The plain titles, without a sort mark. setColumnName starts from these each time, so marks do
// not pile up in m_titles.
const char* const kConnectTitles[] = {"板块名称", "现价", "涨幅"};
const QString kConnectDown = QStringLiteral("↓");
const QString kConnectUp = QStringLiteral("↑");

QColor ConnectColour(const QString& group, const QString& name) { return SkinColour(group, name); }

}  // namespace

KivStockConnectViewController::KivStockConnectViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr,
                                                             const std::optional<QVariantMap>&)
    : KivMacBaseViewController(delegate, nullptr, std::nullopt) {
    for (const char* title : kConnectTitles) m_titles.append(QString::fromUtf8(title));
}

// The view goes first: once laid out, the table is its child and dies with it, which sets the
// QPointer to null and makes the second delete do nothing. A table built through tableView()
// without a loaded view has no parent and is freed by that second delete.
KivStockConnectViewController::~KivStockConnectViewController() {
    if (isViewLoaded()) delete view();
    delete m_table.data();
}

// A bridge set through setListBridge wins over the controller's own, which is built on first need
// and then kept. Without a delegate the own bridge gets a null session manager.
KivListBridge* KivStockConnectViewController::Bridge() {
    if (m_bridge) return m_bridge;
    if (!m_ownBridge)
        m_ownBridge = std::make_unique<SessionListBridge>(m_sdkdelegate() ? m_sdkdelegate()->GetSessionMgr() : nullptr);
    return m_ownBridge.get();
}

// The right-hand screen is handed Bridge() once, on the first call here. setListBridge therefore
// has to come before viewDidLoad, changeScheme or a row selection, or the two sides start out with
// different bridges.
KivMultiStockViewController& KivStockConnectViewController::rightView() {
    if (!m_right) m_right = std::make_unique<KivMultiStockViewController>(m_sdkdelegate(), std::nullopt, Bridge());
    return *m_right;
}

ListCell KivStockConnectViewController::CellOf(const QVariantMap& row, int column) {
    const double now = row.value("NOW").toString().toDouble();
    const double close = row.value("CLOSE").toDouble();
    // The change is a fraction of CLOSE: NOW 10.50 and CLOSE 10 give 0.05, shown as "5.00%" in the
    // Up colour. A missing or zero CLOSE gives 0 instead of a division by zero.
    const double change = close > 0 ? (now - close) / close : 0.0;
    // The flat colour holds unless the change passes 0.00001 either way, so rounding noise in the
    // doubles does not colour an unchanged price.
    ListCell changeCell{QString(), QStringLiteral("SCGrid"), QStringLiteral("VolumeColor")};
    if (change > 0.00001) changeCell = {QString(), QStringLiteral("Default"), QStringLiteral("Up")};
    else if (change < -0.00001) changeCell = {QString(), QStringLiteral("Default"), QStringLiteral("Down")};
    switch (column) {
        case 0: return {row.value("ZQNAME").toString(), QStringLiteral("ZXGrid"), QStringLiteral("NameColor")};
        // The price keeps the text it came with, so its number of decimals is not altered, and it
        // shares the colour of the change.
        case 1: changeCell.Text = row.value("NOW").toString(); return changeCell;
        default: changeCell.Text = QString::asprintf("%.2f%%", change * 100); return changeCell;
    }
}

QVariant KivStockConnectViewController::CellData(int row, int column, int role) const {
    if (row >= m_rows.size()) return {};
    const ListCell cell = CellOf(m_rows.at(row).toMap(), column);
    switch (role) {
        case Qt::DisplayRole: return cell.Text;
        case Qt::ForegroundRole: return ConnectColour(cell.colorGroup, cell.colorName);
        case Qt::FontRole: return kivFontOfSize2(15, false);
        case Qt::TextAlignmentRole: return int(Qt::AlignRight | Qt::AlignVCenter);
        default: return {};
    }
}

QVariant KivStockConnectViewController::HeaderData(int column, int role) const {
    const QString& title = m_titles.at(column);
    switch (role) {
        case Qt::DisplayRole: return title;
        case Qt::ForegroundRole: return ConnectColour("ZXGridHead", "CtrlTxtColor");
        // The mark at the end of the title is the only record of the sort state here; a title
        // without one yields an invalid value, meaning no arrow colour.
        case NSKivHeaderView::kArrowColorRole:
            return title.endsWith(kConnectDown) || title.endsWith(kConnectUp)
                       ? QVariant(ConnectColour("ZXGridHead", "ArrowColor"))
                       : QVariant();
        case Qt::TextAlignmentRole: return int(Qt::AlignRight | Qt::AlignVCenter);
        default: return {};
    }
}

QString KivStockConnectViewController::setColumnName(int column, qint64 sortType) {
    if (column < 0 || column >= m_titles.size()) return {};
    const QString format = sortType == 1   ? QStringLiteral("%1↓")
                           : sortType == 2 ? QStringLiteral("%1↑")
                                           : QStringLiteral("%1");
    // Column 1 with sort type 1 becomes "现价↓", and a later call with type 2 gives "现价↑". If the
    // conversion yields nothing, the unconverted pattern is used.
    const QString title = KivUtil::F(format).value_or(format).arg(QString::fromUtf8(kConnectTitles[column]));
    m_titles[column] = title;
    if (m_model) m_model->HeaderChanged(column);
    return title;
}

// Builds the table on the first call and returns the same one afterwards, so callers need not care
// whether the view is loaded. The model is created as the table's child and shares its lifetime.
NSRightClickSelTableView* KivStockConnectViewController::tableView() {
    if (m_table) return m_table;
    m_table = new NSRightClickSelTableView;
    m_model = new ListTableModel({[this] { return int(m_rows.size()); }, [] { return 3; },
                                  [this](int row, int column, int role) { return CellData(row, column, role); },
                                  [this](int column, int role) { return HeaderData(column, role); }},
                                 m_table);
    // The header in the screen's colours, like the other list tables.
    m_table->setHorizontalHeader(new NSKivHeaderView(Qt::Horizontal));
    m_table->setModel(m_model);
    // This has to follow setModel, which installs a selection model of its own and would replace
    // this one. The rule it is given also updates the right-hand screen, see shouldSelectRow.
    m_table->setSelectionModel(new RuledSelectionModel(m_model, [this](int row) { return shouldSelectRow(row); }));
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(true);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setSectionsMovable(false);
    for (int c = 0; c < 3; ++c) m_table->setColumnWidth(c, kColumnWidth);
    // Needs the custom header to be in place already, since PaintTable colours whatever header the
    // table has at that moment.
    PaintTable();
    PopUpMenuOnRightClick(*m_table, this, [this] { return menu(); });
    return m_table;
}

void KivStockConnectViewController::PaintTable() {
    if (auto* header = dynamic_cast<NSKivHeaderView*>(m_table->horizontalHeader()))
        header->setM_backcolor(ConnectColour("SCGridHead", "BackColor"));
    QPalette palette = m_table->palette();
    palette.setColor(QPalette::Base, ConnectColour("SCGrid", "BackColor"));
    m_table->setPalette(palette);
}

void KivStockConnectViewController::changeScheme() {
    if (m_table) PaintTable();
    rightView().changeScheme();
}

QWidget* KivStockConnectViewController::loadView() {
    qInfo() << "loadview KivZXGTableViewController";
    auto* view = new QWidget;
    view->installEventFilter(this);
    return view;
}

void KivStockConnectViewController::viewDidLoad() {
    auto* layout = new QHBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The fixed width is 325 pixels against 300 for the three columns; the right-hand screen takes
    // the rest through its stretch factor of 1.
    tableView()->setFixedWidth(kTableViewWidth + 25);
    layout->addWidget(tableView());
    layout->addWidget(rightView().view(), 1);
    // Taking over the parent's security lets the first OnTime ask for its blocks without waiting
    // for a pushed message.
    if (KivMacBaseViewController* parent = parentvc()) {
        setCurcode(parent->curcode());
        setCursetcode(parent->cursetcode());
    }
}

bool KivStockConnectViewController::eventFilter(QObject* watched, QEvent* event) {
    ForwardShowHide(*this, watched, event);
    return KivMacBaseViewController::eventFilter(watched, event);
}

// The old rows vanish at once, before the answer arrives, so blocks of the former security are not
// shown under the new one. A null code leaves everything as it is.
void KivStockConnectViewController::fetchInfo(qint64 setcode, const QString& code) {
    if (code.isNull()) return;
    m_rows.clear();
    if (m_model) m_model->Reset();
    Ask(setcode, code);
}

void KivStockConnectViewController::Ask(qint64 setcode, const QString& code) {
    if (code.isNull()) return;
    SessionCallParam record;
    record.CallBackObj = this;
    record.Sel = [this](const QVariant& answer, const QVariant& param) { OnHQXmlBlockRecive(answer.toMap(), param); };
    static_cast<void>(Bridge()->CallRedirectJob(kiv::lists::kRelatedBlocksFunc, 0, 0,
                                                kiv::lists::RelatedBlocksRequest(quint16(setcode), code), 0, record));
}

void KivStockConnectViewController::OnHQXmlBlockRecive(const QVariantMap& answer, const QVariant&) {
    const std::optional<std::vector<QVariantMap>> rows =
        kiv::lists::ParseRelatedBlocks(answer.value("KEY_DATA").toByteArray());
    // An answer that cannot be parsed or holds no blocks leaves the present rows in place, so one
    // bad refresh does not empty the table.
    if (rows && !rows->empty()) {
        m_rows.clear();
        for (const QVariantMap& row : *rows) m_rows.append(row);
    }
    if (m_model) {
        m_model->Refresh();
        // The first row is chosen only when nothing is selected, so a periodic refresh does not
        // override the user's choice. Without a table the rows are still stored, and m_model is
        // null.
        if (!m_rows.isEmpty() && !m_table->selectionModel()->hasSelection())
            m_table->selectionModel()->select(m_model->index(0, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

void KivStockConnectViewController::OnPushVC(const QVariantMap& msg) {
    if (msg.value("MSGTYPE").toString() != QLatin1String("GGVIEW")) return;
    const QVariantMap security = msg.value("PARAM0").toMap();
    // The security is stored before the request, because OnTime reads these two values at each
    // later refresh.
    setCurcode(security.value("ZQCODE").toString());
    setCursetcode(std::uint64_t(security.value("ZQSETCODE").toInt()));
    fetchInfo(security.value("ZQSETCODE").toInt(), curcode());
}

// More than a test: accepting a row also sends its block to the right-hand screen. A call for a
// valid row therefore changes what is displayed there, while a row out of range is refused without
// effect.
bool KivStockConnectViewController::shouldSelectRow(int row) {
    if (row < 0 || row >= m_rows.size()) return false;
    const QVariantMap block = m_rows.at(row).toMap();
    KivStockSectionCell cell = KivMultiStockBlockViewController::MemberSection(block, QString());
    cell.hostType.clear();
    rightView().setCellData(cell);
    return true;
}

// One menu is kept as a child of the table, but its entries are filled again on each call, so
// changes to the watch-list groups can show up.
QMenu* KivStockConnectViewController::menu() {
    if (m_menu == nullptr) m_menu = new QMenu(tableView());
    FillWatchListMenu(*m_menu, m_sdkdelegate(), [this](const QString& title) { copySelectedZXGToGroup(title); });
    return m_menu;
}

void KivStockConnectViewController::addToZXG() { copySelectedZXGToGroup(QStringLiteral("自选股")); }

void KivStockConnectViewController::copySelectedZXGToGroup(const QString& title) {
    const QString group = WatchListGroupOfTitle(m_sdkdelegate(), title);
    if (!m_table) return;
    QList<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows()) rows.append(index.row());
    // The selection does not promise row order; sorting makes rows picked as 4, 1, 2 go into the
    // group as 1, 2, 4, in the order shown.
    std::sort(rows.begin(), rows.end());
    for (int row : rows) {
        if (row >= m_rows.size()) continue;
        const QVariantMap block = m_rows.at(row).toMap();
        KivZXGManager::AddZXG(ZXGSessionOf(m_sdkdelegate()), block.value("ZQCODE").toString(),
                              block.value("ZQSETCODE").toInt(), block.value("ZQNAME").toString(), group);
    }
}

void KivStockConnectViewController::viewDidAppear() {
    menu();
    // Asks at once, since the timer's first tick comes a full kRefreshMs, 5 seconds, later.
    OnTime();
    StartRefreshTimer(m_Timer, kRefreshMs, this, [this] { OnTime(); });
}

// Destroying the timer ends the refresh; viewDidAppear starts a new one.
void KivStockConnectViewController::viewDidDisappear() { m_Timer.reset(); }
