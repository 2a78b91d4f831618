// KivMultiStockViewController: one section of securities as a table: a
// market list, block indexes, the recently viewed securities or the new
// issues, over a KivMultiStockDataSource. It sorts on a header press (↓,
// ↑, none), pages on Page Down and Page Up, refreshes on a timer while
// shown, tells its host which security is selected ("GGVIEW") or opened
// ("GOTOGGVIEW"), keeps the recently viewed list, and offers a context
// menu that adds rows to the watch-list.
//
// A domain list whose answers say how many securities the whole list has
// is a window over all of them: the table has a row for each, and the page
// the screen asks (the section's page, or more when the table shows more
// rows) follows the rows on screen as the wheel, the keys, the scroll bar
// or Page Up and Page Down move them. Other lists show the rows held, and
// page as the sections give it.
//
// Every change of the selection, by mouse, keyboard or code, goes through
// the selection rule (shouldSelectRow); only the re-selection of the
// remembered row after a request bypasses it. A move by the mouse or the
// keys is the user's; the table's own first selection (row 0 offered to
// the rule when rows arrive and nothing is selected) is not. The selection
// is never left empty. The host hears of a selected security ("GGVIEW")
// once its row has come; the recently viewed list gains the securities the
// user selects or opens.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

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
    // The context menu, filled from the groups as they are when it is
    // first asked for after a RebuildMenu.
    QMenu* menu();
    // Has the context menu emptied and filled again from the groups the
    // next time it is asked for: it is read only when it pops up, so a page
    // built or shown reads no groups for it.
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
    // The rows of the table that may show anything: the page held.
    std::pair<int, int> HeldRows() const;
    QVariant CellData(int row, int column, int role);
    QVariant HeaderData(int column, int role) const;
    void Reload();
    // The end of a request for the page from start; a refresh also fits the
    // columns to the new rows.
    void Fetched(qint64 start, bool refresh);
    // A window over the whole list (see above).
    bool Windowed() const;
    // The index among the rows held of a row of the table; -1 for a row of
    // the list outside the page held.
    qsizetype HeldRow(int row) const;
    // The row held for a row of the table; invalid outside the page held.
    QVariant RowValue(int row) const;
    // Asks the page of the rows on screen when the page held lacks some.
    void FollowScroll();
    // Scrolls the window a screen down (1) or up (-1), the selection along.
    void PageWindow(int direction);
    // Tells the host of the selected security once its row is held.
    void AnnounceSelection();
    void SelectProgrammatically(int row, bool bypassRule);
    void AddHistory(const QString& code, const QString& setcode);
    std::pair<QString, QString> CodeAndMarket(int row) const;
    // The row holding the security chosen (selzqdm, nselsetcode); -1 for none.
    int RowOfChosen() const;
    bool InSpecialMode() const { return m_bzjllflag || m_bobservflag; }
    qint64 PageRows() const;
    void Push(const char* type, const QVariantMap& record);

    std::unique_ptr<KivListBridge> m_ownBridge;
    KivListBridge* m_bridge;
    std::optional<KivStockSectionCell> m_cell;
    std::unique_ptr<KivMultiStockDataSource> m_items;
    QPointer<NSRightClickSelTableView> m_table;
    // The table's viewport, whose resizes change the rows on screen.
    QPointer<QWidget> m_tableViewport;
    NSKivHeaderView* m_header = nullptr;
    ListTableModel* m_model = nullptr;
    QMenu* m_menu = nullptr;
    bool m_menuStale = true;
    std::unique_ptr<QTimer> m_Timer;
    std::optional<quint64> m_refreshSeconds;
    quint64 RefreshSeconds() const;
    FrameConfigInfo* m_frameConfig;
    QList<QString> m_titles;
    QList<ShownCell> m_cells;
    std::uint64_t m_cellsSkin = 0;
    std::unique_ptr<PositionInfo> m_ownPositions;
    QFont m_cellFont;
    QFont m_headerFont;
    bool m_bypassRule = false;
    // The first row of the list the rows held are; 0 outside a window.
    qint64 m_heldStart = 0;
    // A selection still to announce, and whether the user made it.
    struct Announcement {
        bool byUser = false;
    };
    std::optional<Announcement> m_announce;
    // The security chosen when the page was left: chosen again on the row
    // the rows shown next hold it at, and announced again.
    std::optional<std::pair<QString, qint32>> m_chosenBeforeShow;
    // Chooses m_chosenBeforeShow again once rows are shown; false when
    // there is none to choose.
    bool ChooseAgainAfterShow();
    // Whether the list is on a security's page, and the security that page
    // shows (no code when it shows none yet).
    struct PageShown {
        bool onPage = false;
        QString code;
        qint32 setcode = 0;
    };
    PageShown SecurityOfPage() const;
};
