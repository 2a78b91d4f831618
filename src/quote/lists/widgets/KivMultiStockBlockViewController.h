// KivMultiStockBlockViewController: the block indexes of one family on
// the left, 350 points wide, and the members of the chosen block on the
// right in an embedded KivMultiStockViewController. A header press on a
// sortable block column toggles ↓ and ↑ (never unsorted); choosing a block
// gives the member list a new section (domain of the block, sorted by
// change, 40 rows). Selections send the host nothing; a double click puts
// the block first in the recently viewed list.
//
// The block table refreshes every 5 seconds while shown and when scrolled;
// while a refresh the scrolling started is in flight, further scrolling
// marks one more refresh, sent when it completes.
//
// Thread-safety: main thread.
#pragma once

#include <memory>
#include <optional>

#include <QFont>
#include <QPointer>
#include <QTimer>

#include "quote/lists/KivMultiStockDataSource.h"
#include "ui/common/widgets/KivMacBaseViewController.h"

class FrameConfigInfo;
class KivMultiStockViewController;
class ListTableModel;
class NSKivHeaderView;
class NSRightClickSelTableView;
class PositionInfo;

class KivMultiStockBlockViewController : public KivMacBaseViewController {
    Q_OBJECT
public:
    static constexpr int kTableViewWidth = 325;
    static constexpr int kBlockAreaWidth = kTableViewWidth + 25;
    static constexpr int kRefreshMs = 5000;

    KivMultiStockBlockViewController(KIVCoreSDKDelegate* delegate, const KivStockSectionCell& cell,
                                     KivListBridge* bridge = nullptr);
    ~KivMultiStockBlockViewController() override;

    void fetchInfo();
    void OnTime() { fetchInfo(); }
    void RefreshView() override {}
    void changeScheme() override;
    void initTableViewColumns();
    QString setColumnName(int column, qint64 sortType);
    QString headerTitle(int column) const { return m_titles.value(column); }

    // The member list (made on first use; it takes this screen's host).
    KivMultiStockViewController& rightView();
    KivMultiStockDataSource& multiStockItems();
    NSRightClickSelTableView* tableView();
    NSKivHeaderView* headerView() const { return m_header; }
    QWidget* blockArea() const { return m_blockArea; }

    int numberOfRowsInTableView() const;
    bool shouldSelectRow(int row);
    void mouseDownInHeaderOfTableColumn(int column);
    void doubleClickRow(int row);
    // The member section of a block row.
    static KivStockSectionCell MemberSection(const QVariantMap& block, const QString& hostType);
    // A scroll position change of the block table (top of the visible part).
    void myBoundsChangeNotificationHandler();

    qint64 selectRow = -1;
    qint64 m_nPageSize = 0;
    qint64 m_currentSortColID = 0;
    int m_lastSelectedColumn = -1;
    QPointF lastContentOffset;
    const QTimer* refreshTimer() const { return m_Timer.get(); }
    void setFrameConfig(FrameConfigInfo* config) { m_frameConfig = config; }

    void viewDidAppear() override;
    void viewDidDisappear() override;

protected:
    QWidget* loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVariant CellData(int row, int column, int role);
    QVariant HeaderData(int column, int role) const;
    void Reload();
    void ScrollRefresh();

    std::unique_ptr<KivListBridge> m_ownBridge;
    KivListBridge* m_bridge;
    KivStockSectionCell m_cell;
    std::unique_ptr<KivMultiStockDataSource> m_items;
    std::unique_ptr<KivMultiStockViewController> m_right;
    QPointer<NSRightClickSelTableView> m_table;
    QWidget* m_blockArea = nullptr;
    NSKivHeaderView* m_header = nullptr;
    ListTableModel* m_model = nullptr;
    std::unique_ptr<QTimer> m_Timer;
    FrameConfigInfo* m_frameConfig;
    QList<QString> m_titles;
    bool m_bypassRule = false;
    bool m_scrollInFlight = false;
    bool m_scrollAgain = false;
    // Blocks are listed in the 15-point system font; the titles take the
    // header font of the sizes.
    QFont m_cellFont;
    QFont m_headerFont;
};
