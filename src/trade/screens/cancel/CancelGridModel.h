// CancelGridModel: the order cancellation screen (ETradeWTCancelView)
// without a window. It lists the account's cancellable orders (or, for
// today's orders, all of today's orders) below the function bar, loads the
// whole list page after page into one page, sorts it by a clicked column,
// hands a clicked row's security up and cancels the selected orders.
//
// List kinds: 0 securities orders, 1 fund orders, 6 wealth-product orders;
// with m_bdrwtcx today's orders. The kind and m_ncdType choose the query
// index (GetQueryindexFromTag), which names the list to the function bar
// and to the request.
//
// A cancel runs idle -> confirm -> sending -> result. The confirmation
// takes the orders of the selected rows (their contract numbers and the
// other request values); the run sends exactly those, one request at a
// time, each after the previous answer, skipping any whose row the user
// deselected before it went out, and deselects each row it handled.
// Reloads asked while a run is on wait until it ends. A request that
// cannot be sent, and a list kind that has no query, end the busy state.
//
// Rows are QVariantLists: the answer's visible cells in column order, the
// values the answer parser appends for the query index (for the
// securities lists the market flag and the buy/sell flag), and the row's
// text colour (a KivRgba) last.
//
// Requests go out through an OrderFormTradeLink with the query index or
// the cancel's identifier as parameter; answers come back to
// OnReceiveData. Alerts go to an OrderFormAlertSink, whose answers come
// back to handleResult with the alert's tag.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include "trade/screens/order_form/OrderFormCollaborators.h"
#include "trade/screens/order_form/OrderFormRequest.h"
#include "trade/screens/query/FuncBarModel.h"
#include "trade/screens/query/grid/GridSort.h"
#include "trade/screens/query/grid/GridTableModel.h"
#include "trade/screens/query/grid/GridTextWidths.h"
#include "trade/screens/query/grid/MyNSTableColumn.h"
#include "ui/platform/Timer.h"

class CustomSetting;
class KivColorSet;
class KivTC50ClientInfo;
class KivVCProtocol;
class ParseRecv;

class CancelGridModel : public barViewDelegate, public GridRows {
public:
    using Row = QVariantList;
    using ActiveClient = FuncBarModel::ActiveClient;

    // List kinds.
    static constexpr int kSecurities = 0;
    static constexpr int kFunds = 1;
    static constexpr int kProducts = 6;
    // Answer identifiers of the cancels.
    static constexpr int kSingle = 8;
    static constexpr int kSingleStar = 140;
    static constexpr int kRun = 95;
    static constexpr int kRunStar = 141;
    static constexpr int kFund = 54;
    // The view tag of STAR-market cancels.
    static constexpr int kStarTag = 138;
    // Alert tags.
    static constexpr int kConfirmTag = 1;
    static constexpr int kMessageTag = 0;
    static constexpr int kRowHeight = 20;
    // The empty strip along the bottom edge.
    static constexpr double kBottomStrip = 40;

    // A cancel's request values, taken from its row at the confirmation.
    struct Order {
        int row = -1;
        QString code, contract, market, accountType, holder, side;
        // Fund and product orders.
        QString fundCode, fundCompany, fundAccount, date, quantity, amount;
    };
    enum class RunState { Idle, Confirming, Sending };

    // wtTag is the list kind; a missing setting reads as the shipped
    // edition; colours may be null (white). The grid takes the active
    // account of its host type at once.
    CancelGridModel(int wtTag, int hostType, const CustomSetting* custom, const KivColorSet* colors,
                    ActiveClient accounts);
    ~CancelGridModel() override;
    CancelGridModel(const CancelGridModel&) = delete;
    CancelGridModel& operator=(const CancelGridModel&) = delete;

    void setTradeLink(OrderFormTradeLink* link);
    void setAlertSink(OrderFormAlertSink* sink);
    void setTable(GridTable* table) { m_table = table; }
    void setVcdelegate(KivVCProtocol* host) { m_vcdelegate = host; }
    // The function bar's height ("SCGrid"/"Height" of the size table).
    void setBarHeight(double height) { m_barHeight = height; }
    FuncBarModel& barView() { return m_bar; }
    const FuncBarModel& barView() const { return m_bar; }
    bool isEdition(const char* code) const { return m_qsjc == QLatin1String(code); }

    // ---- Screen ----
    void setFrame(QSizeF size);
    void dealBarView();
    void resetToolbar();
    // Frames top-down in the view; the bar's is empty without the bar.
    QRectF barFrame() const { return m_barFrame; }
    QRectF scrollFrame() const { return m_scrollFrame; }
    void OnUserLogin();
    void viewDidAppear() { refreshpage(); }
    void changeScheme();
    void cleanscreen();
    void cleardsdata();
    static QString GetBzStr(int bz);
    QString GetCdTitlestr() const;

    // ---- Columns, cells and sorting ----
    void initGridFrame(const ParseRecv* parser);
    const std::vector<MyNSTableColumn>& columns() const override { return m_columns; }
    int numberOfRows() const override { return int(showDataArray.size()); }
    QString cellText(int row, int column) const override;
    KivRgba rowColour(int row) const override;
    // Several rows may be selected at once (the cancellable lists).
    bool allowsMultipleSelection() const { return m_multipleSelection; }
    void didClickTableColumn(int section);
    void ResortData();
    void SortDataArray();
    void singleClick(int row);
    void doubleClick(int row);

    // ---- The list ----
    int GetQueryindexFromTag() const;
    bool IsCanQueryOther();
    void refreshpage();
    void nextpage();
    void previouspage();
    void refreshpage1();
    void nextpage1();
    void previouspage1();
    void onviewDidAppear();
    void getButtonClick(int tag) override;
    bool IsLscxFlag() override { return false; }
    // The list request from a start index; none for a query index without
    // a request.
    std::optional<OrderFormRequest> QueryRequest(int queryIndex, int startIndex) const;
    void sendTradeQueryData(int queryIndex, int startIndex);
    void startanimate() { m_bbusy = true; }
    void stopanimate() { m_bbusy = false; }
    bool isBusy() const { return m_bbusy; }

    // ---- Cancelling ----
    void myWtCancel();
    void handleResult(int response, int tag);
    void DoWtCancel();
    // The requests of a securities and a fund cancel of an order.
    OrderFormRequest SecuritiesCancel(int identifier, const Order& order) const;
    static OrderFormRequest FundCancel(const Order& order);
    RunState runState() const { return m_run; }
    // The orders the confirmation took, in row order.
    const std::vector<Order>& runOrders() const { return m_orders; }

    // ---- Answers ----
    void OnReceiveData(const QVariantMap& answer, const QString& option);
    // Appends the rows of a list answer; its position text.
    QString getCXInfo(ParseRecv* parser, QList<Row>& rows, int queryIndex);

    // ---- Fields (names as the trading screens know them) ----
    std::shared_ptr<KivTC50ClientInfo> m_pclient;
    int m_nhostype;
    const int WTtag;
    bool m_bdrwtcx = false;
    int m_ncdType = 0;
    int tag = 0;
    bool toolbarShowFlag = false;
    QList<Row> rawDataArray;
    QList<Row> showDataArray;
    int m_nsortcol = -1;
    int m_nsorttype = 0;
    bool m_bclickcolflag = false;
    std::int16_t pageIndex = 0;
    std::int16_t nmaxpage = 0;
    std::int64_t ntotalline = 0;
    QString m_positionstr;
    bool m_bbusy = false;
    int m_ncdflag = 0;
    int m_ntotal = 0, m_nsuc = 0, m_nfail = 0;
    // Cancels of the run whose answer was lost, and those that never left.
    int m_nunknown = 0, m_nnotsent = 0;
    int m_ncurindex = 0;
    int multiSelectCount = 0;
    QString m_errinfo;
    // The session's reason for the last lost answer.
    QString m_unknowninfo;
    int m_zqdmindex = 0, m_gpcodeindex = 0, m_wtbhindex = 0, m_scflagindex = 0, m_bsflagindex = 0, m_nzhlbindex = 0,
        m_ngddmindex = 0, m_nnameindex = 0, m_nywmcindex = 0, m_jjcodeindex = 0, m_jjgsdmindex = 0, m_jjzhdmindex = 0,
        m_wtdateindex = 0, m_wtnumindex = 0, m_wtvalueindex = 0;

private:
    std::unique_ptr<ParseRecv> NewParser() const;
    void reload();
    void layoutChanged();
    void alert(const QString& title, const QString& text, const QStringList& buttons, int tag,
               AlertIcon icon = AlertIcon::Warning, const QString& cause = {});
    static QString cellOf(const Row& row, int index);
    Order OrderOf(int row) const;
    std::optional<int> RowOfContract(const QString& contract) const;
    bool StillSelected(const Order& order) const;
    // The account is still the trading core's active one of the host type.
    bool CanSend();
    // Sends the next order of the run after the row last handled; false
    // when none is left or it could not go out.
    bool SendNext();
    // Idle again; the list is asked again after every run, whatever came
    // of it.
    void EndRun();
    void OnCancelAnswer(const ParseRecv& p, const QVariantMap& answer, int identifier);
    QString SingleResult(const ParseRecv& p, int identifier) const;
    QString RunResult() const;
    // The result when some cancel's answer was lost or some never left.
    QString MixedResult() const;
    bool sendRequest(const OrderFormRequest& request);

    const CustomSetting* m_custom;
    const KivColorSet* m_colors;
    QString m_qsjc;
    ActiveClient m_accounts;
    FuncBarModel m_bar;
    OrderFormTradeLink* m_link = nullptr;
    OrderFormAlertSink* m_alerts = nullptr;
    GridTable* m_table = nullptr;
    KivVCProtocol* m_vcdelegate = nullptr;
    std::vector<MyNSTableColumn> m_columns;
    kivgrid::GridSortContext m_sortContext;
    kivgrid::GridTextWidths m_widths;
    QSizeF viewRect;
    QRectF m_barFrame, m_scrollFrame;
    double m_barHeight = 25;
    bool m_multipleSelection = false;
    RunState m_run = RunState::Idle;
    std::vector<Order> m_orders;
    // The next of m_orders a run looks at.
    std::size_t m_runPos = 0;
    bool m_reloadAfterRun = false;
    kiv::platform::Timer m_pageTimer, m_resortTimer, m_cancelTimer;
};
