// KivMultiStockViewController: one section of securities as a table: a
// market list, block indexes, the recently viewed securities or the new
// issues, over a KivMultiStockDataSource. It sorts on a header press (↓,
// ↑, none), pages on Page Down and Page Up, refreshes on a timer while
// shown, tells its host which security is selected ("GGVIEW") or opened
// ("GOTOGGVIEW"), keeps the recently viewed list, and offers a context
// menu that adds rows to the watch-list.
//
// Every change of the selection, by mouse, keyboard or code, goes through
// the selection rule (shouldSelectRow); only the re-selection of the
// remembered row after a request bypasses it. The selection is never left
// empty: when rows arrive and nothing is selected, row 0 is offered to the
// rule as a selection not made by the mouse.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QTimer>

#include "quote/lists/KivMultiStockDataSource.h"
#include "ui/common/widgets/KivMacBaseViewController.h"

class FrameConfigInfo;
class NSKivHeaderView;
class NSRightClickSelTableView;
class PositionInfo;
class QMenu;
class ListTableModel;

class KivMultiStockViewController : public KivMacBaseViewController {
    Q_OBJECT
public:
    // bridge: the list requests' road; null takes the delegate's session
    // bridge.
    KivMultiStockViewController(KIVCoreSDKDelegate* delegate, const std::optional<KivStockSectionCell>& cell,
                                KivListBridge* bridge = nullptr);
    ~KivMultiStockViewController() override;

    // ---- Driven by the hosts ----
    void setCellData(const KivStockSectionCell& cell);
    void fetchInfo();
    void OnTime() { fetchInfo(); }
    void RefreshView() override;
    void changeScheme() override;
    void ExpandIt();
    void FolderIt();
    void hideHeader();
    void disableScroll() { m_bDisableScroll = true; }
    void OnMouseDown(bool flag);
    void OnPageDown();
    void OnPageUp();
    void initTableViewColumns();
    float GetColMaxWidth(int index);
    // The title of the column with the mark of the sort type.
    QString setColumnName(int column, qint64 sortType);
    void addToZXG();
    void copyZXGToGroup(const QString& groupName);
    void copySelectedZXGToGroup(const QString& title);

    // ---- Table callbacks ----
    int numberOfRowsInTableView() const;
    bool shouldSelectRow(int row);
    void mouseDownInHeaderOfTableColumn(int column);
    void doubleClickRow(int row);

    // ---- Parts ----
    KivMultiStockDataSource& multiStockItems();
    NSRightClickSelTableView* tableView();
    NSKivHeaderView* headerView() const { return m_header; }
    QMenu* menu();
    // The rebuilt context menu (emptied and filled from the groups).
    void RebuildMenu();

    // ---- State ----
    const std::optional<KivStockSectionCell>& m_cellData() const { return m_cell; }
    qint64 m_currentSortColID = 0;
    bool m_bDisableScroll = false;
    qint32 nselsetcode = -1;
    bool m_bshowflag = false;
    bool m_bautoselflag = true;
    bool m_bzjllflag = false;
    bool m_bobservflag = false;
    bool m_bfetchflag = false;
    qint32 m_nlastpageindex = 0;
    qint64 selectRow = -1;
    QString selzqdm;
    int m_lastSelectedColumn = -1;
    QPointer<QObject> m_obdelegate;

    // The header texts shown and the alignment of a column.
    QString headerTitle(int column) const;
    Qt::Alignment alignmentOf(int column) const;

    // Refresh interval (seconds; CustomSetting's nHQReflushTime by default)
    // and the frame configuration holding the recently viewed list.
    void setRefreshSeconds(quint64 seconds) { m_refreshSeconds = seconds; }
    void setFrameConfig(FrameConfigInfo* config) { m_frameConfig = config; }
    const QTimer* refreshTimer() const { return m_Timer.get(); }

    // The message record of a row ("PARAM0" of GGVIEW and GOTOGGVIEW).
    QVariantMap RowRecord(int row) const;

    void viewDidAppear() override;
    void viewDidDisappear() override;

signals:
    // The observation page's OnClickObserve:.
    void clickObserve(KivMultiStockViewController* screen);

protected:
    QWidget* loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A cell's text and colour as shown, worked out once per answer and
    // skin: a skin set since (by a skin change or by a page that paints in
    // a skin of its own) works the colours out again.
    struct ShownCell {
        bool known = false;
        QString text;
        QColor color;
    };
    const ShownCell& Shown(int row, int column);
    void ForgetCells();
    void ResetModel();
    QVariant CellData(int row, int column, int role);
    QVariant HeaderData(int column, int role) const;
    void Reload();
    void SelectProgrammatically(int row, bool bypassRule);
    void AddHistory(const QString& code, const QString& setcode);
    std::pair<QString, QString> CodeAndMarket(int row) const;
    bool InSpecialMode() const { return m_bzjllflag || m_bobservflag; }
    qint64 PageRows() const;
    void Push(const char* type, const QVariantMap& record);

    std::unique_ptr<KivListBridge> m_ownBridge;
    KivListBridge* m_bridge;
    std::optional<KivStockSectionCell> m_cell;
    std::unique_ptr<KivMultiStockDataSource> m_items;
    QPointer<NSRightClickSelTableView> m_table;
    NSKivHeaderView* m_header = nullptr;
    ListTableModel* m_model = nullptr;
    QMenu* m_menu = nullptr;
    std::unique_ptr<QTimer> m_Timer;
    std::optional<quint64> m_refreshSeconds;
    quint64 RefreshSeconds() const;
    FrameConfigInfo* m_frameConfig;
    QList<QString> m_titles;
    QList<ShownCell> m_cells;
    std::uint64_t m_cellsSkin = 0;
    int m_shownRows = 0;
    std::unique_ptr<PositionInfo> m_ownPositions;
    QFont m_cellFont;
    QFont m_headerFont;
    bool m_bypassRule = false;
    int m_fetchGeneration = 0;
};
