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
#include "trade/screens/query/GridScreenModel.h"
#include "ui/platform/Timer.h"

class CustomSetting;
class KivColorSet;
class KivTC50ClientInfo;
class KivVCProtocol;
class ParseRecv;

class CancelGridModel : public GridScreenModel {
public:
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

    void setVcdelegate(KivVCProtocol* host) { m_vcdelegate = host; }
    // The function bar's height ("SCGrid"/"Height" of the size table).
    void setBarHeight(double height) { m_barHeight = height; }

    // ---- Screen ----
    void setFrame(QSizeF size);
    void dealBarView();
    void resetToolbar();
    // Frames top-down in the view; the bar's is empty without the bar.
    QRectF barFrame() const { return m_barFrame; }
    QRectF scrollFrame() const { return m_scrollFrame; }
    void viewDidAppear() { refreshpage(); }
    void changeScheme();
    void cleanscreen();
    void cleardsdata();
    static QString GetBzStr(int bz);
    QString GetCdTitlestr() const;

    // ---- Columns, cells and sorting ----
    void initGridFrame(const ParseRecv* parser);
    QString cellText(int row, int column) const override;
    // Several rows may be selected at once (the cancellable lists):
    // allowsMultipleSelection.
    void SortDataArray() override;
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
    const int WTtag;
    bool m_bdrwtcx = false;
    int m_ncdType = 0;
    int tag = 0;
    int m_ncdflag = 0;
    int m_ntotal = 0, m_nsuc = 0, m_nfail = 0;
    // Cancels of the run whose answer was lost, and those that never left.
    int m_nunknown = 0, m_nnotsent = 0;
    int m_ncurindex = 0;
    int multiSelectCount = 0;
    // The session's reason for the last lost answer.
    QString m_unknowninfo;
    int m_gpcodeindex = 0, m_wtbhindex = 0, m_scflagindex = 0, m_bsflagindex = 0, m_nzhlbindex = 0, m_ngddmindex = 0,
        m_nnameindex = 0, m_nywmcindex = 0, m_jjcodeindex = 0, m_jjgsdmindex = 0, m_jjzhdmindex = 0, m_wtdateindex = 0,
        m_wtnumindex = 0, m_wtvalueindex = 0;

private:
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

    KivVCProtocol* m_vcdelegate = nullptr;
    QRectF m_barFrame, m_scrollFrame;
    double m_barHeight = 25;
    RunState m_run = RunState::Idle;
    std::vector<Order> m_orders;
    // The next of m_orders a run looks at.
    std::size_t m_runPos = 0;
    bool m_reloadAfterRun = false;
    kiv::platform::Timer m_pageTimer, m_cancelTimer;
};
