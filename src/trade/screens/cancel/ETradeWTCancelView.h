// ETradeWTCancelView: the order cancellation screen as a widget: the
// function bar along the top, the grid of orders under it and an empty
// strip of 40 points along the bottom. It mirrors its CancelGridModel
// (frames, columns, rows, selection) and forwards clicks, header clicks
// and alert answers to it. Several rows are selected with Ctrl or Shift
// where the list allows it. Alerts go through the toolkit's presenter.
//
// Thread-safety: main thread.
#pragma once

#include <memory>

#include <QWidget>

#include "trade/screens/cancel/CancelGridModel.h"

class ETradeFuncBarView;
class GridCellDelegate;
class GridHeaderView;
class GridTableModel;
class KivJyCoreV2;
class PositionInfo;
class myTableView2;

class ETradeWTCancelView : public QWidget, public GridTable, public OrderFormAlertSink, public OrderFormTradeLink {
    Q_OBJECT
public:
    // The screen of a list kind for the accounts the function names (none:
    // no account); positions may be null.
    ETradeWTCancelView(int wtTag, int hostType, const CustomSetting* custom, const PositionInfo* positions,
                       CancelGridModel::ActiveClient accounts, QWidget* parent = nullptr);
    ~ETradeWTCancelView() override;

    CancelGridModel& model() { return *m_model; }
    ETradeFuncBarView* barView() const { return m_bar; }
    myTableView2* table() const { return myTableView; }
    GridHeaderView* header() const { return tableHeadView; }

    // The requests go to this link (none: the program's trading core, once
    // connected).
    void setLinks(OrderFormTradeLink* trade) { m_tradeLink = trade; }
    void connectToProgram(KivJyCoreV2& core) { m_core = &core; }

    void setVcdelegate(KivVCProtocol* host) { m_model->setVcdelegate(host); }
    void setToolbarShowFlag(bool shown);
    void setM_bdrwtcx(bool today) { m_model->m_bdrwtcx = today; }
    void OnUserLogin();
    void viewDidAppear() { m_model->viewDidAppear(); }
    void viewDidDisappear() {}
    void refreshpage() { m_model->refreshpage(); }
    void changeScheme();

    // ---- GridTable ----
    void reloadData() override;
    std::vector<int> selectedRows() const override;
    void deselectRow(int row) override;
    void layoutChanged() override;
    // ---- OrderFormAlertSink ----
    void showAlert(const OrderFormAlert& alert) override;
    // ---- OrderFormTradeLink: the program's road ----
    [[nodiscard]] bool TCJYCall5xHJob(const OrderFormRequest& request) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyColours();

    std::unique_ptr<CancelGridModel> m_model;
    ETradeFuncBarView* m_bar = nullptr;
    myTableView2* myTableView = nullptr;
    GridHeaderView* tableHeadView = nullptr;
    GridTableModel* m_rows = nullptr;
    GridCellDelegate* m_cells = nullptr;
    KivJyCoreV2* m_core = nullptr;
    OrderFormTradeLink* m_tradeLink = nullptr;
};
