// QueryGridModel: the account query grid (ETradeUserInfoView) without a
// window. One grid shows one kind of account list, chosen by its run-tag
// numbers: the tag (WTtag2) becomes the query index of its requests, and
// on a credit account its trade type chooses the credit list instead. It
// builds and sends the list's request with the function bar's dates and
// currency, asks for further pages while the server reports more rows,
// builds the rows (cells of the visible columns, hidden values, the row's
// colour) and the columns from the answer, sorts by a clicked column, adds
// the funds summary to the holdings list, hands a double-clicked row's
// security to the order screens, and serves the order form beside it
// (the row of a typed code, the selected contracts, their extension).
//
// Rows are QVariantLists: the visible cells in column order, the hidden
// values, and the row's text colour (a KivRgba) last. The rows of the
// repayment-priority list (tag 151) begin with a record instead ("oldvalue",
// "newvalue", "xtparam").
//
// Requests go out through an OrderFormTradeLink with the query index as
// parameter; answers come back to OnAnswer. The table it draws into is
// reached through QueryGridTable, alerts through OrderFormAlertSink (their
// answers to handleResult), the quote of a row through QueryGridQuotes.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <functional>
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
#include "ui/common/KivRgba.h"
#include "ui/common/ZjgfInfoClass.h"
#include "ui/platform/Timer.h"

class CustomSetting;
class KivColorSet;
class KivTC50ClientInfo;
class ParseRecv;

// The table that shows the grid (its frames: the bar, the grid and the tip
// strip).
using QueryGridTable = GridTable;

// Asks the order-book quote of a row's security; the answer comes back to
// QueryGridModel::OnHQMmpRecive.
class QueryGridQuotes {
public:
    virtual ~QueryGridQuotes() = default;
    virtual void FetchHqInfo(int setcode, const QString& code, int levels) = 0;
};

class QueryGridModel : public GridScreenModel, public WtTradeDelegate {
public:
    // Alert tags of the grid.
    static constexpr int kAlertError = 1;
    static constexpr int kAlertExtension = 2;
    // The parameter of an extension order's answer.
    static constexpr int kExtensionKind = 166;
    static constexpr int kFundsQuery = 10;
    static constexpr int kHoldingsQuery = 146;
    // The transfers of the bank chosen in the bar.
    static constexpr int kTransfersQuery = 143;
    static constexpr int kPageModeFresh = 1004;

    // From the run tag "tag,tag2,host"; a missing setting reads as the
    // shipped edition; colours may be null (white). The grid takes the
    // active account of its host type at once.
    QueryGridModel(int tag, int tag2, int hostType, const CustomSetting* custom, const KivColorSet* colors,
                   ActiveClient accounts);
    ~QueryGridModel() override;

    void setQuotes(QueryGridQuotes* quotes) { m_quotes = quotes; }
    const QString& edition() const { return m_qsjc; }

    // ---- Screen (model, columns, layout) ----
    void InitIndex();
    bool IsLscx() const;
    bool IsLscxFlag() override { return IsLscx(); }
    void setFrame(QSizeF size);
    void dealBarView();
    // The function bar and the grid by the holdings' currency lines; then
    // the paging values go to the bar.
    void resetToolbar();
    // Frames top-down in the grid's view.
    QRectF barFrame() const;
    QRectF scrollFrame() const;
    QRectF tipFrame() const;
    bool tipShown() const { return WTtag2 == kivgrid::kPriorityListTag; }
    static QString TipText();
    void viewDidAppear() { refreshpage(); }
    void changeScheme();
    void darkModeChanged() { refreshpage(); }

    // The columns of an answer (a null parser removes them all).
    void initGridFrame(const ParseRecv* parser);
    void addColumn(const QString& identifier, const QString& title, int width, int coltype, int colindex);
    void setColumnName(MyNSTableColumn& column, int sortType);

    // ---- Cells and selection ----
    static constexpr int kRowHeight = 20;
    // The text of a cell; "" past the row.
    QString cellText(int row, int column) const override;
    // False while the grid of tag 164 refreshes (until the last row was
    // asked about).
    bool shouldSelectRow(int row);

    // ---- Sorting ----
    void SortDataArray() override;
    void cleardsdata();
    // A refresh's first request: the rows shown stay until its answer
    // (GatherAnew); the priority and contract lists empty at once.
    void StartFreshLoad();

    // ---- Requests and paging ----
    int GetQueryindexFromTag(int tag);
    void refreshpage();
    void refreshpage1();
    void refreshpage2();
    void refreshpageWithDate();
    void getButtonClick(int tag) override;
    void sendTradeQueryData(int queryIndex, int pageIndex, int objIndex, std::uint64_t session, int startIndex,
                            int reqLines, int totalLines, const QString& positionstr);
    // The request of a query index from its start row; none when the
    // index has no request (or 143 has no bank chosen).
    std::optional<OrderFormRequest> QueryRequest(int queryIndex, int startIndex) const;
    void sendXGSGZDKS();
    void ResetZjgf(int queryIndex);
    bool IsCanQueryOther() const { return true; }
    // A click on a row; x is the pointer's position in the table, for the
    // priority editor of the first column.
    void singleClick(int row, double pointerX, const QRectF& firstCell);
    void doubleClick(int row);
    bool OnHQMmpRecive(const QVariantMap& quote);

    // ---- Answers ----
    // Every answer of the grid's requests, by parameter.
    void OnAnswer(const QVariantMap& answer, const QString& param);
    void OnReceiveData(const QVariantMap& answer, const QString& option);
    QString getCxInfo(ParseRecv* parser, QList<Row>& rows, int queryIndex);
    bool QueryCache(int queryIndex);
    bool showCache(int queryIndex);
    void QueryGddm() { showGddm(); }
    // The fund and wealth-product lists hold nothing in this system.
    void QueryJjgs() {}
    void showJjgs() {}
    void QueryJjzh() {}
    void showJjzh() {}
    void QueryJjdm() {}
    void showJjdm() {}
    void QueryLcgs() {}
    void showLcgs() {}
    void QueryLczh() {}
    void showLczh() {}
    void QueryLcdm() {}
    void showLcdm() {}
    void showGddm();
    int GetGdInfo(QList<Row>& rows, ParseRecv* columns);
    static QString GetBzStr(int bz);
    static QString GetWtTypeStrGDLB(int zhlb);
    void handleResult(int response, int tag);
    bool IsDBPHzflag() const { return WTtag2 == 111; }
    void SetHzfx(int direction) { m_nHZFX = direction; }
    // A parser that carries only columns with these titles, showing these
    // answer fields where given.
    std::unique_ptr<ParseRecv> ColumnParser(const QStringList& titles, const std::vector<int>& fields = {});

    // ---- Funds summary ----
    QString getCXInfo(ParseRecv* parser, QList<Row>& rows, int queryIndex, int* rownum, bool* sucflag);
    QString getCXInfo(ParseRecv* parser, ParseRecv* columns, QList<Row>& rows, int queryIndex, int* rownum,
                      bool* sucflag);
    void GetGfcxInfo(const ParseRecv* parser);
    static int GetBzFromZhlb(int zhlb);
    int GetZhlbFromGddm(const QString& gddm) const;

    // ---- The order form beside the grid, the extension run ----
    std::optional<QVariantMap> GetZqInfo(const QString& code, const QString& gddm) override;
    int GetSelectRowCount() override;
    void OnHyzq(int days) override;
    void SendHyzq(std::size_t entry);
    OrderFormRequest sendTradeWTData(int kind, const QString& contract, const QString& opened, int zhlb, int bsflag,
                                     int zqflag, int days) const;
    void OnTradeRecv(const QVariantMap& answer, const QString& option);
    bool IsCurClient() const;
    // The priority editor: opened on a row, its text ended.
    bool inputOpen() const { return m_nrowindex >= 0; }
    QString inputText() const { return m_inputText; }
    void controlTextDidEndEditing(const QString& text);
    static bool IsPtInRect(QPointF p, const QRectF& r);

    // ---- Fields (names as the trading screens know them) ----
    int tradeType;
    const int WTtag;
    const int WTtag2;
    // The records the server sent for the current query.
    std::int64_t m_nrecords = 0;
    int npagemode = kPageModeFresh;
    bool m_bfirstviewflag = false;
    bool m_bfirstcxflag = false;
    int m_nxwdmindex = -1, m_nptgddmindex = -1, m_nzhlbindex = -1, m_nsclbindex = -1, m_nkmslindex = -1;
    int m_nhybhindex = -1, m_nkcrqindex = -1;
    int m_nxgsg_nameindex = -1, m_nxgsg_sgjgindex = -1, m_nxgsg_sgxxindex = -1, m_nxgsg_msgsindex = -1,
        m_nxgsg_sgsxindex = -1, m_nxgsg_zdksindex = -1, m_nxgsg_kcbxgsgedindex = -1;
    int m_nrowindex = -1;
    int m_nHZFX = 0;
    st_zjgfinfo stzjgf{}, stzjgfjj{}, stzjgflc{};
    st_zjgfinfo strawzjgf{}, strawzjgfjj{}, strawzjgflc{};
    bool showAlertFlag = false;
    bool m_bhyzqflag = false;
    // The days of the run (up to 365: more than 8 bits hold).
    int m_nzqts = 0;
    int m_ncurindex = 0, m_ntotalnum = 0, m_nselnum = 0, m_nsuc = 0, m_nfail = 0;

private:
    // A contract of the extension run, taken when the run started.
    struct HyzqEntry {
        QString contract;
        QString opened;
        QString zhlb;
    };

    void alert(const QString& text, int tag, const QString& cause = {});
    // A query was answered: the box of an earlier failure is over.
    void queryAnswered();
    // The cell at a row position; "" for a position the row lacks.
    static QString cellOf(const Row& row, int index);
    // The bar's record takes a row handed to the order screens: its seat
    // and, for the subscription and collateral lists, its cells and their
    // column indexes.
    void keepRow(const Row& r);
    QVariantMap handOver();
    // The alert of a failed answer, at most one open at a time.
    void alertFailure(const ParseRecv& p, bool onlyWithText);
    void endRun();

    QueryGridQuotes* m_quotes = nullptr;
    QRectF m_barFrame, m_scrollFrame, m_tipFrame;
    QString m_inputText;
    std::vector<HyzqEntry> m_run;
    bool m_refreshAfterRun = false;
    // First pages of the screen's list asked and not yet answered: while a
    // later load is on its way, an earlier one's answer is dropped, or two
    // loads would both append their rows.
    int m_freshLoadsOut = 0;
    kiv::platform::Timer m_refreshTimer;
};
