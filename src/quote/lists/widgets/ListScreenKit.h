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
#include <QString>

#include "ui/common/widgets/ShowHideForwarding.h"

class KIVCoreSDKDelegate;
class ListTableModel;
class NSKivHeaderView;
class NSRightClickSelTableView;
class PositionInfo;
class QMenu;
class QTimer;
class QWidget;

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

// The watch-list items of a context menu, emptied first: "添加到自选股",
// then "添加到分组" with one item per group of the watch-list (its display
// name kept in the item's data, shown as plain text).
void FillWatchListMenu(QMenu& menu, KIVCoreSDKDelegate* sdk, const std::function<void(const QString& title)>& add);
// The group identifier of a menu title: "zxg" for "自选股", else the first
// group of that display name; empty when none has it.
QString WatchListGroupOfTitle(KIVCoreSDKDelegate* sdk, const QString& title);
