#include "quote/lists/widgets/ListScreenKit.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QMenu>
#include <QTimer>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/lists/KivListBridge.h"
#include "quote/lists/ZXGColumn.h"
#include "quote/lists/widgets/ListTableKit.h"
#include "ui/common/widgets/NSKivHeaderView.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/KivSizeSet.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/KivMacBaseViewController.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/NSRightClickSelTableView.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/config/PositionInfo.h"

namespace {

const QString kDefaultGroupTitle = QStringLiteral("自选股");
constexpr float kTextVersion = 11.0f;
// Texts whose widths are kept per font before the store starts again.
constexpr qsizetype kMeasuredCap = 20000;
constexpr quint64 kLongestRefresh = 24 * 60 * 60;

QVariantList Groups(KIVCoreSDKDelegate* sdk) {
    SessionMgrBridge* bridge = sdk ? sdk->GetSessionMgr() : nullptr;
    return bridge ? bridge->OperateZXG({{"MSGTYPE", "GetAllGroup"}}).toList() : QVariantList();
}

}  // namespace

QString ListColumnTitle(QString name, qint64 sortType) {
    name.remove(QStringLiteral("↓")).remove(QStringLiteral("↑"));
    if (sortType != 1 && sortType != 2) return KivUtil::F(name).value_or(name);
    const QString format = sortType == 1 ? QStringLiteral("%1↓") : QStringLiteral("%1↑");
    return KivUtil::F(format).value_or(format).arg(name);
}

void KeepColumnTitle(QList<QString>& titles, qsizetype count, int column, const QString& title, ListTableModel* model) {
    while (titles.size() < count) titles.append(QString());
    if (titles[column] == title) return;
    titles[column] = title;
    if (model) model->HeaderChanged(column);
}

int LayOutListColumns(NSRightClickSelTableView* table, ListTableModel* model, QList<QString>& titles,
                      const QList<ZXGColumn>& columns, qint64 sortColID, qint64 sortType,
                      const std::function<void(int column, qint64 sortType)>& title,
                      const std::function<float(int column)>& width) {
    if (titles.size() != columns.size()) {
        titles.clear();
        if (model) model->Reset();
    }
    int sorted = -1;
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].colid == sortColID) sorted = i;
        title(i, columns[i].colid == sortColID ? sortType : 0);
        const int shown = int(std::lround(width(i)));
        if (table && table->columnWidth(i) != shown) table->setColumnWidth(i, shown);
    }
    return sorted;
}

QColor SkinColour(const QString& group, const QString& name) {
    return toQColor(KivColorSet::sharedInstance().GetColor(group, name));
}

int SkinHeight(const QString& group, int fallback) {
    const double size = KivSizeSet::sharedInstance().GetSize(group, QStringLiteral("Height"));
    return size > 0 ? int(size) : fallback;
}

const PositionInfo& ListPositions(KIVCoreSDKDelegate* sdk, std::unique_ptr<PositionInfo>& own) {
    KIVCoreSDKDelegateios* core = sdk ? sdk->quoteCore() : nullptr;
    if (const PositionInfo* positions = core ? core->GetPosInfo() : nullptr) return *positions;
    if (!own) own = std::make_unique<PositionInfo>();
    return *own;
}

KivListBridge* ListBridge(KivListBridge* given, KIVCoreSDKDelegate* sdk, std::unique_ptr<KivListBridge>& own) {
    if (given) return given;
    own = std::make_unique<SessionListBridge>(sdk ? sdk->GetSessionMgr() : nullptr);
    return own.get();
}

QFont PositionFont(float size, float bold) {
    constexpr float kUsualPoints = 13;
    return kivFontOfSize2(size > 0 ? size : kUsualPoints, int(bold) != 0);
}

MeasuredTexts::MeasuredTexts(const QFont& font) : m_font(font) {
    // A map: a font's store stays where it is while others are added.
    static std::map<QString, QHash<QString, qreal>> byFont;
    m_widths = &byFont[font.key()];
}

qreal MeasuredTexts::width(const QString& text) {
    const auto found = m_widths->constFind(text);
    if (found != m_widths->constEnd()) return *found;
    if (m_widths->size() > kMeasuredCap) m_widths->clear();
    const qreal width = sizeWithMyFont(text, m_font, kTextVersion).width();
    m_widths->insert(text, width);
    return width;
}

NSKivHeaderView* SetUpListTable(NSRightClickSelTableView& table, ListTableModel* model,
                                std::function<bool(int row)> rule, int rowHeight) {
    auto* header = new NSKivHeaderView(Qt::Horizontal);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setFixedHeight(SkinHeight("SCGridHead", 28));
    table.setHorizontalHeader(header);
    // The row header is hidden before the model comes: a hidden header is
    // not measured for the table's margins, a shown one at every row.
    table.verticalHeader()->hide();
    table.setModel(model);
    table.setSelectionModel(new RuledSelectionModel(model, std::move(rule)));
    table.verticalHeader()->setDefaultSectionSize(rowHeight);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    table.setShowGrid(false);
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setItemDelegate(new ListCellDelegate(TableRow(), &table));
    PaintListTable(table);
    return header;
}

void PaintListView(QWidget& view) {
    view.setAutoFillBackground(true);
    QPalette palette = view.palette();
    palette.setColor(QPalette::Window, SkinColour("SCGrid", "BackColor"));
    view.setPalette(palette);
}

void PaintListTable(NSRightClickSelTableView& table, const QString& rowGroup, const QString& headGroup) {
    TableRow colours;
    colours.m_backcolor = SkinColour(rowGroup, "BackColor");
    colours.m_gridcolor = SkinColour(rowGroup, "DivideColor");
    colours.m_selcolor = SkinColour(rowGroup, "BackColor_Sel");
    colours.m_headgridcolor = SkinColour(headGroup, "DownLineColor");
    if (auto* rows = dynamic_cast<ListCellDelegate*>(table.itemDelegate())) rows->setColours(colours);
    if (auto* header = dynamic_cast<NSKivHeaderView*>(table.horizontalHeader()))
        header->setM_backcolor(SkinColour(headGroup, "BackColor"));
    QPalette palette = table.palette();
    palette.setColor(QPalette::Base, colours.m_backcolor);
    palette.setColor(QPalette::Window, colours.m_backcolor);
    table.setPalette(palette);
    table.viewport()->update();
}

void PopUpMenuOnRightClick(NSRightClickSelTableView& table, QObject* context, const std::function<QMenu*()>& menu) {
    table.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&table, &QWidget::customContextMenuRequested, context,
                     [&table, menu](const QPoint& at) { menu()->popup(table.viewport()->mapToGlobal(at)); });
}

void FillWatchListMenu(QMenu& menu, KIVCoreSDKDelegate* sdk, const std::function<void(const QString& title)>& add) {
    menu.clear();
    menu.addAction(QStringLiteral("添加到自选股"), &menu, [add] { add(kDefaultGroupTitle); });
    QMenu* groups = menu.addMenu(QStringLiteral("添加到分组"));
    for (const QVariant& group : Groups(sdk)) {
        const QString name = group.toMap().value("Name").toString();
        QAction* action = groups->addAction(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
        action->setData(name);
        QObject::connect(action, &QAction::triggered, &menu, [add, name] { add(name); });
    }
}

QString WatchListGroupOfTitle(KIVCoreSDKDelegate* sdk, const QString& title) {
    if (title == kDefaultGroupTitle) return QStringLiteral("zxg");
    for (const QVariant& entry : Groups(sdk))
        if (entry.toMap().value("Name").toString() == title) return entry.toMap().value("GroupName").toString();
    return {};
}

std::optional<int> RefreshIntervalMs(quint64 seconds) {
    if (seconds > kLongestRefresh) return std::nullopt;
    return int(std::max<quint64>(seconds, 1) * 1000);
}

void StartRefreshTimer(std::unique_ptr<QTimer>& timer, int intervalMs, QObject* context,
                       const std::function<void()>& tick) {
    if (timer) return;
    timer = std::make_unique<QTimer>();
    timer->setInterval(intervalMs);
    QObject::connect(timer.get(), &QTimer::timeout, context, tick);
    timer->start();
}

void StartRefreshTimer(std::unique_ptr<QTimer>& timer, std::optional<int> intervalMs, QObject* context,
                       const std::function<void()>& tick) {
    if (intervalMs) StartRefreshTimer(timer, *intervalMs, context, tick);
}
