// What the list screens share beyond the table kit: the skin's colours and
// heights, the look of a list table and the watch-list part of their
// context menus (the show and hide hooks are the shared widgets',
// ForwardShowHide).
//
// Thread-safety: main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>

#include "ui/common/widgets/ShowHideForwarding.h"

class KIVCoreSDKDelegate;
class KivListBridge;
class ListTableModel;
class NSKivHeaderView;
class NSRightClickSelTableView;
class PositionInfo;
class QMenu;
class QTimer;
class QWidget;
struct ZXGColumn;

// A list column's title: its name without sort marks, with the mark of the
// sort type (1 "↓", 2 "↑") after it when sorted, through the
// display-language conversion (of the name alone when not sorted).
QString ListColumnTitle(QString name, qint64 sortType);
// Keeps a column's title among the titles of count columns and tells the
// table's header (model, when there is one) when it is new.
void KeepColumnTitle(QList<QString>& titles, qsizetype count, int column, const QString& title, ListTableModel* model);
// Lays a list's columns out: another number of columns empties the titles
// and takes the table (model, when there is one) anew; each column gets its
// title through title(column, sort type), the sort type for the column of
// sortColID and 0 for the others, and its width, width(column) rounded.
// Answers the sorted column, -1 when none is.
int LayOutListColumns(NSRightClickSelTableView* table, ListTableModel* model, QList<QString>& titles,
                      const QList<ZXGColumn>& columns, qint64 sortColID, qint64 sortType,
                      const std::function<void(int column, qint64 sortType)>& title,
                      const std::function<float(int column)>& width);
// A click on the title of the column of colid: the column sorted already
// goes on to its next sort type (1 falling, 2 rising, 0 none), another
// becomes the sorted one (sortedColID), falling. Answers the sort type now.
template <class Items>
qint64 StepListSort(Items& items, qint64 colid, qint64& sortedColID) {
    using Id = decltype(items.getSortType());
    if (colid == sortedColID) {
        items.setSortType((items.getSortType() + 1) % 3);
    } else {
        sortedColID = colid;
        items.setSortColID(Id(colid));
        items.setSortType(1);
    }
    return qint64(items.getSortType());
}

// The current skin's colour of a group's name.
QColor SkinColour(const QString& group, const QString& name);
// The skin's "Height" of a group; the fallback when the skin has none.
int SkinHeight(const QString& group, int fallback);

// The sizes and fonts of the host's quote core; a host without one reads
// them from the home folder once, into own.
const PositionInfo& ListPositions(KIVCoreSDKDelegate* sdk, std::unique_ptr<PositionInfo>& own);
// The system font of a PositionInfo font: size in points, bold when the
// bold value's integer part is not 0. A size that is not positive (a size
// file without the key) is the lists' usual 13 points.
QFont PositionFont(float size, float bold);
// The road a list screen asks its quotes on: the one given, else one to
// the host's session kept in own.
KivListBridge* ListBridge(KivListBridge* given, KIVCoreSDKDelegate* sdk, std::unique_ptr<KivListBridge>& own);

// The widths of one-line texts in one font as the shared text-size routine
// measures them. The lists show the same names, codes and round prices
// refresh after refresh and screen after screen: each text is measured once
// per font for the whole program (main thread only).
class MeasuredTexts {
public:
    explicit MeasuredTexts(const QFont& font);
    qreal width(const QString& text);

private:
    QFont m_font;
    QHash<QString, qreal>* m_widths;
};

// Gives the table its model, a header in the screen's colours (returned),
// the selection rule, one selected row at a time, no grid, rows drawn in
// the skin's list colours and heights.
NSKivHeaderView* SetUpListTable(NSRightClickSelTableView& table, ListTableModel* model,
                                std::function<bool(int row)> rule, int rowHeight);

// Fills the screen's own view with the skin's list background.
void PaintListView(QWidget& view);
// Gives the table, its header and its rows the colours of the skin now
// set, from the rows' and the header's colour groups; SetUpListTable does
// it first (the market lists' groups), a skin change again.
void PaintListTable(NSRightClickSelTableView& table, const QString& rowGroup = QStringLiteral("SCGrid"),
                    const QString& headGroup = QStringLiteral("SCGridHead"));

using kiv::screens::ForwardShowHide;

// The refresh interval of a "refresh every n seconds" setting: none beyond
// a day (the stored -1 reads as the largest value), else at least a second
// (0 would spin).
std::optional<int> RefreshIntervalMs(quint64 seconds);
// Starts the screen's refresh timer unless one runs already: tick every
// intervalMs while the context lives, until the screen resets the timer.
void StartRefreshTimer(std::unique_ptr<QTimer>& timer, int intervalMs, QObject* context,
                       const std::function<void()>& tick);
// The same for an interval that may be none (RefreshIntervalMs): none
// starts no timer.
void StartRefreshTimer(std::unique_ptr<QTimer>& timer, std::optional<int> intervalMs, QObject* context,
                       const std::function<void()>& tick);

// A right click on the table's rows pops up the screen's menu (menu(),
// asked at each click) where the pointer is, while context lives.
void PopUpMenuOnRightClick(NSRightClickSelTableView& table, QObject* context, const std::function<QMenu*()>& menu);

// The watch-list items of a context menu, emptied first: "添加到自选股",
// then "添加到分组" with one item per group of the watch-list (its display
// name kept in the item's data, shown as plain text).
void FillWatchListMenu(QMenu& menu, KIVCoreSDKDelegate* sdk, const std::function<void(const QString& title)>& add);
// The group identifier of a menu title: "zxg" for "自选股", else the first
// group of that display name; empty when none has it.
QString WatchListGroupOfTitle(KIVCoreSDKDelegate* sdk, const QString& title);
