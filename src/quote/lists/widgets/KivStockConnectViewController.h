// KivStockConnectViewController: the related blocks of the current
// security (its industry, concept and region blocks) with their price and
// change, and the members of the chosen block in an embedded list screen.
// It follows the host's "GGVIEW", asks the quote server for the blocks
// ("Stock_GLHQ", function 4632) at once and every 5 seconds while shown,
// and adds selected blocks to the watch-list from its context menu.
//
// Thread-safety: main thread.
#pragma once

#include <memory>
#include <optional>

#include <QPointer>
#include <QStringList>
#include <QTimer>

#include "quote/lists/KivListBridge.h"
#include "quote/lists/ListCellFormatter.h"
#include "ui/common/widgets/KivMacBaseViewController.h"

class KivMultiStockViewController;
class ListTableModel;
class NSRightClickSelTableView;
class QMenu;

class KivStockConnectViewController : public KivMacBaseViewController {
    Q_OBJECT
public:
    static constexpr int kTableViewWidth = 300;
    static constexpr int kColumnWidth = 100;
    static constexpr int kRefreshMs = 5000;

    KivStockConnectViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                  const std::optional<QVariantMap>& param);
    ~KivStockConnectViewController() override;

    static void ActiveController() {}

    // Another security: its blocks replace the rows shown once they come.
    void fetchInfo(qint64 setcode, const QString& code);
    // The blocks of the security shown again, refreshed in place.
    void OnTime() { Ask(qint64(cursetcode()), curcode()); }
    void OnHQXmlBlockRecive(const QVariantMap& answer, const QVariant& param);
    void OnPushVC(const QVariantMap& msg) override;

    const QVariantList& m_array() const { return m_rows; }
    // The text and colour of a cell of the block table (columns 0 to 2).
    static ListCell CellOf(const QVariantMap& row, int column);

    // The column's title with the mark of the sort type (1 "↓", 2 "↑",
    // none otherwise) through the display-language conversion; the mark
    // is drawn in ZXGridHead/ArrowColor. Answers the new title; nothing
    // for a column the table does not have.
    QString setColumnName(int column, qint64 sortType);
    QString headerTitle(int column) const { return m_titles.value(column); }

    bool shouldSelectRow(int row);
    KivMultiStockViewController& rightView();
    NSRightClickSelTableView* tableView();
    QMenu* menu();
    void addToZXG();
    void copySelectedZXGToGroup(const QString& title);

    const QTimer* refreshTimer() const { return m_Timer.get(); }
    void setListBridge(KivListBridge* bridge) { m_bridge = bridge; }

    void viewDidAppear() override;
    void viewDidDisappear() override;
    void changeScheme() override;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The header and the cells in the colours of the skin now set.
    void PaintTable();
    QVariant CellData(int row, int column, int role) const;
    QVariant HeaderData(int column, int role) const;
    KivListBridge* Bridge();
    // Asks the security's blocks.
    void Ask(qint64 setcode, const QString& code);

    std::unique_ptr<KivListBridge> m_ownBridge;
    KivListBridge* m_bridge = nullptr;
    QVariantList m_rows;
    QStringList m_titles;
    std::unique_ptr<KivMultiStockViewController> m_right;
    QPointer<NSRightClickSelTableView> m_table;
    ListTableModel* m_model = nullptr;
    QMenu* m_menu = nullptr;
    std::unique_ptr<QTimer> m_Timer;
};
