// KivZXGTableViewController: one watch-list group as a quote table over an
// NSZXGArrayDataSource, with an extra last row holding only a "+" cell that
// opens the keyboard wizard for this group. It sorts on a header press (↓,
// ↑, stored order), reorders the group by dragging a row while unsorted,
// refreshes on a timer while shown, tells its host which security is
// selected ("GGVIEW"), keeps the recently viewed list, and edits the group
// through its context menu (delete, add to the default group, copy, move,
// to the top).
//
// A drag carries the row indexes in a QDataStream under the type
// "MyPrivateTableViewDataType"; a drop is taken only from this table, with
// indexes inside the stored rows. A move to another group deletes here only
// the securities that group now holds.
//
// Thread-safety: main thread.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QTimer>

#include "quote/lists/NSZXGArrayDataSource.h"
#include "ui/common/widgets/KivMacBaseViewController.h"

class CustomSetting;
class PositionInfo;
class FrameConfigInfo;
class KivListBridge;
class NSKivHeaderView;
class NSRightClickSelTableView;
class QMenu;
class QMimeData;
class ZXGTableModel;

class KivZXGTableViewController : public KivMacBaseViewController {
    Q_OBJECT
public:
    static constexpr char kDragType[] = "MyPrivateTableViewDataType";

    // bridge: the quote requests' road; null takes the delegate's session
    // bridge.
    KivZXGTableViewController(KIVCoreSDKDelegate* delegate, const QString& groupName, KivListBridge* bridge = nullptr);
    ~KivZXGTableViewController() override;

    const QString& groupName() const { return m_groupName; }
    NSZXGArrayDataSource& zxgItems();
    NSRightClickSelTableView* tableView();
    NSKivHeaderView* headerView() const { return m_header; }
    QMenu* menu();

    // ---- Driven by the group view and the timer ----
    void viewDidAppear() override;
    void viewDidDisappear() override;
    void changeScheme() override;
    void OnTime();
    void zxgChanged();

    // ---- Columns ----
    void initTableViewColumns();
    float GetColMaxWidth(int index);
    // The title of the column with the mark of the sort type.
    QString setColumnName(int column, quint64 sortType);
    QString headerTitle(int column) const { return m_titles.value(column); }
    Qt::Alignment alignmentOf(int column) const;

    // ---- Table callbacks ----
    int numberOfRowsInTableView() const;
    // The security a row shows ("+" for the add row), which names the row
    // from refresh to refresh.
    QString RowKey(int row) const;
    bool shouldSelectRow(int row);
    void mouseDownInHeaderOfTableColumn(int column);
    void singleClick(int row, int column);
    void doubleClickRow(int row);
    void btnAddZXG();
    // The drag data of the rows; null while sorted or for the "+" row.
    QMimeData* writeRowsWithIndexes(const QList<int>& rows) const;
    // Moves the dragged row onto row d; false (nothing moved or saved) for
    // a drop of another source, type or out-of-range index.
    bool acceptDrop(const QMimeData* data, int d);

    // ---- Menu actions ----
    void zxgDelete() { deleteSelectedZXG(); }
    void addToZXG() { copySelectedZXGToGroup(QStringLiteral("自选股")); }
    void copyZXGToGroup(const QString& name) { copySelectedZXGToGroup(name); }
    void moveZXGToGroup(const QString& name);
    void moveToTop();
    void deleteSelectedZXG();
    // Adds the selected securities to the group of that display name; the
    // rows (display indexes) the group now holds.
    QList<int> copySelectedZXGToGroup(const QString& name);

    // ---- State ----
    bool m_bgggnflag = false;
    bool m_bappearflag = false;
    qint64 m_currentSortColID = 0;
    int m_lastSelectedColumn = -1;
    qint64 selectRow = -1;
    QString selzqdm;
    qint32 nselsetcode = -1;

    // Refresh interval (seconds; CustomSetting's nHQReflushTime by default)
    // and the frame configuration holding the recently viewed list.
    void setRefreshSeconds(quint64 seconds) { m_refreshSeconds = seconds; }
    void setFrameConfig(FrameConfigInfo* config) { m_frameConfig = config; }
    const QTimer* refreshTimer() const { return m_Timer.get(); }

protected:
    QWidget* loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ZXGTableModel;
    QVariant CellData(int row, int column, int role) const;
    QVariant HeaderData(int column, int role) const;
    // The widths of columns first to last (excluded) for their widest text.
    std::vector<float> ColumnWidths(int first, int last);
    void Fetch();
    void Reload();
    // With no row selected (no rows before, the selected row gone, or a
    // reset): the row picked is picked again (announcing nothing), and
    // before any announcement the first row is, so that the screen a
    // composite feeds shows a security at once.
    void RestoreSelection();
    void Recolour();
    QList<int> SelectedRows() const;
    // The securities of the rows leave the group, and the table shows it.
    void DeleteRows(const QList<int>& rows);
    void AddHistory(const QVariantMap& record);
    CustomSetting* Custom() const;
    quint64 RefreshSeconds() const;

    QString m_groupName;
    std::unique_ptr<KivListBridge> m_ownBridge;
    KivListBridge* m_bridge;
    std::unique_ptr<NSZXGArrayDataSource> m_items;
    QPointer<NSRightClickSelTableView> m_table;
    NSKivHeaderView* m_header = nullptr;
    ZXGTableModel* m_model = nullptr;
    QMenu* m_menu = nullptr;
    std::unique_ptr<QTimer> m_Timer;
    std::optional<quint64> m_refreshSeconds;
    FrameConfigInfo* m_frameConfig;
    QList<QString> m_titles;
    QFont m_cellFont;
    QFont m_rowFont;
    QFont m_headerFont;
    std::unique_ptr<PositionInfo> m_ownPositions;
    bool m_reloadQueued = false;
    bool m_bypassRule = false;
};
