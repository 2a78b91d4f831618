// KivObserveViewController: the market-zone observation page (item type
// "Observe"): one block (KivObserveCellView) per child item naming a zone,
// 160 points high, stacked in a scrolling column. A block's button
// ("展开") expands it: the other blocks leave the column and its list fills
// the page with fifty rows; the button, now "折叠", folds the column back.
// Only the list pressed last keeps a selected row.
//
// The lists report to the page's own message delegate. The page also
// carries a table form of its blocks (tableView, one 150-point row per
// zone) that no screen shows.
//
// Thread-safety: main thread.
#pragma once

#include <memory>
#include <vector>

#include <QList>
#include <QPointer>
#include <QScrollArea>

#include "app/ObservePageModel.h"
#include "ui/common/widgets/KivMacBaseViewController.h"

class KivListBridge;
class KivMultiStockViewController;
class KivObserveCellView;
class KivTintButton;
class NSRightClickSelTableView;

class KivObserveViewController : public KivMacBaseViewController {
    Q_OBJECT
public:
    KivObserveViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                             const std::optional<QVariantMap>& param);
    ~KivObserveViewController() override;

    static void ActiveController() {}

    // The road of the lists' requests (tests); the session bridge of the
    // delegate when none is set. Set before the view loads.
    void setListBridge(KivListBridge* bridge) { m_bridge = bridge; }

    void Initsys();
    std::optional<KivStockSectionCell> getStockSectionByZone(const QString& zone) const;
    void btnExtendClick(KivTintButton* button);
    void OnClickObserve(KivMultiStockViewController* list);
    void changeScheme() override;
    void viewDidLayout() override;
    // The lists request, refresh and keep their timers only while the page
    // is shown.
    void viewDidAppear() override;
    void viewDidDisappear() override;

    // ---- The table form ----
    NSRightClickSelTableView* tableView();
    int numberOfRowsInTableView() const;
    double heightOfRow(int row) const;
    // The block a row shows: the expanded one, or the block of the row.
    KivObserveCellView* viewForRow(int row) const;

    bool m_bExtend() const { return m_extend; }
    qint64 m_extendIndex() const { return m_extendAt; }
    const QList<KivStockSectionCell>& m_array() const { return m_records; }
    const std::vector<std::unique_ptr<KivObserveCellView>>& m_viewarr() const { return m_blocks; }
    QScrollArea* m_scrollview() const { return m_scroll; }
    QWidget* documentView() const { return m_doc; }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    void placeBlocks();

    KivListBridge* m_bridge = nullptr;
    std::optional<ObserveZoneFile> m_zones;
    bool m_extend = false;
    qint64 m_extendAt = -1;
    QList<KivStockSectionCell> m_records;
    std::vector<std::unique_ptr<KivObserveCellView>> m_blocks;
    QPointer<QScrollArea> m_scroll;
    QPointer<QWidget> m_doc;
    std::unique_ptr<NSRightClickSelTableView> m_table;
};
