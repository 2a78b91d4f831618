// ETradeUserInfoView: the account query grid as a widget: its function bar
// along the top, the table of the answer rows under it and, for the
// repayment-priority list, the tip strip along the bottom. It mirrors its
// QueryGridModel (frames, columns, rows, selection) and forwards clicks,
// header clicks, the priority editor and alert answers to it. Alerts go
// through the toolkit's alert presenter; the quote of a double-clicked row
// comes from the quote core.
//
// Thread-safety: main thread.
#pragma once

#include <memory>

#include <QObject>
#include <QWidget>

#include "quote/core/RelayReceivers.h"
#include "trade/screens/query/QueryGridModel.h"

class ETradeFuncBarView;
class GridHeaderView;
class KivCore;
class KivJyCoreV2;
class KivVCProtocol;
class PositionInfo;
class QLabel;
class QLineEdit;
class GridCellDelegate;
class GridTableModel;
class myTableView2;

class ETradeUserInfoView : public QWidget,
                           public QueryGridTable,
                           public OrderFormAlertSink,
                           public OrderFormTradeLink,
                           public QueryGridQuotes,
                           public KivHqMmpReceiver {
    Q_OBJECT
public:
    // The grid of a run tag's numbers for the accounts the function names
    // (none: no account); positions may be null.
    ETradeUserInfoView(int tag, int tag2, int hostType, const CustomSetting* custom, const PositionInfo* positions,
                       QueryGridModel::ActiveClient accounts, QWidget* parent = nullptr);
    ~ETradeUserInfoView() override;

    QueryGridModel& model() { return *m_model; }
    ETradeFuncBarView* barView() const { return m_bar; }
    myTableView2* table() const { return myTableView; }
    QLabel* tipStrip() const { return m_fzchtip; }
    QLineEdit* inputView() const { return m_inputview; }

    // The requests go to this link (none: the program's trading core,
    // once connected) and the row quotes to that one.
    void setLinks(OrderFormTradeLink* trade, QueryGridQuotes* quotes);
    // The running program: requests as the trading core's records on the
    // account's session, row quotes from the quote core.
    void connectToProgram(KivJyCoreV2& core, KivCore* quotes);

    void setVcdelegate(KivVCProtocol* host) { m_vcdelegate = host; }
    KivVCProtocol* vcdelegate() const { return m_vcdelegate; }
    void setToolbarShowFlag(bool shown);
    void OnUserLogin();
    void viewDidAppear() { m_model->viewDidAppear(); }
    void viewDidDisappear() {}
    void refreshpage() { m_model->refreshpage(); }
    void changeScheme();

    // ---- QueryGridTable ----
    void reloadData() override;
    std::vector<int> selectedRows() const override;
    void deselectRow(int row) override;
    void layoutChanged() override;
    // ---- OrderFormAlertSink ----
    void showAlert(const OrderFormAlert& alert) override;
    // ---- OrderFormTradeLink: the program's road ----
    [[nodiscard]] bool TCJYCall5xHJob(const OrderFormRequest& request) override;
    // ---- QueryGridQuotes and the quote's answer ----
    void FetchHqInfo(int setcode, const QString& code, int levels) override;
    void OnHQMmpRecive(const QVariantMap& result, const QVariant& option) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyColours();
    void GenInputView(int row);

    std::unique_ptr<QueryGridModel> m_model;
    ETradeFuncBarView* m_bar = nullptr;
    myTableView2* myTableView = nullptr;
    GridHeaderView* tableHeadView = nullptr;
    GridTableModel* m_rows = nullptr;
    GridCellDelegate* m_cells = nullptr;
    QLabel* m_fzchtip = nullptr;
    QLineEdit* m_inputview = nullptr;
    KivVCProtocol* m_vcdelegate = nullptr;
    KivJyCoreV2* m_core = nullptr;
    KivCore* m_quotes = nullptr;
    OrderFormTradeLink* m_tradeLink = nullptr;
    QueryGridQuotes* m_quoteLink = nullptr;
};
