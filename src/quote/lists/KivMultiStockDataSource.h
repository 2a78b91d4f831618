// KivMultiStockDataSource: the rows behind a table of many securities: a
// page of a market domain (kind 0), the block list (1), the recently viewed
// securities (2) or the new issues (3). The kind is fixed by the first
// section record the source receives. FetchInfo sends the kind's request
// through the bridge and, once the answer has been applied to the rows,
// calls the completion given; a request the bridge refuses completes at
// once with the rows unchanged, so a screen never waits for nothing.
//
// Rows: a map per security (kinds 0 to 2) or eleven texts per new issue
// (kind 3). Derived values are computed in single precision.
//
// Thread-safety: main thread.
#pragma once

#include <array>
#include <functional>
#include <optional>

#include <QObject>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>

#include "quote/lists/KivStockSectionCell.h"
#include "quote/lists/ListCellFormatter.h"
#include "quote/lists/ListRow.h"
#include "quote/lists/ZXGColumn.h"

class HqResultData;
#include "quote/lists/KivListBridge.h"

class KivMultiStockDataSource : public QObject {
    Q_OBJECT
public:
    enum Kind : qint64 { DomainList = 0, BlockList = 1, HistoryList = 2, NewIssueList = 3 };

    // The source reads the recently viewed list through history and names
    // securities through the name cache (both shared by default).
    KivMultiStockDataSource(KivListBridge* bridge, const std::optional<KivStockSectionCell>& cellData,
                            QObject* parent = nullptr);

    static Kind KindOf(const QString& name);

    const std::optional<KivStockSectionCell>& m_cellData() const { return m_cell; }
    void setCellData(const KivStockSectionCell& cellData);

    void FetchInfo(std::function<void()> block);

    qint64 GetPageSie() const;
    void setSortColID(qint64 colID);
    void setSortType(qint64 sortType);
    qint64 getSortType() const;

    qint64 startIndex() const { return m_startIndex; }
    void setStartIndex(qint64 index);
    qint64 totalNum() const { return m_totalNum; }
    void setTotalNum(qint64 total);
    // The number of securities of the whole domain list that the last
    // answer's page was cut from; -1 when the answer did not say (or no
    // page has come since the section was set).
    qint64 listSize() const { return m_listSize; }

    QVariantList& array() { return m_rows; }
    const QList<ZXGColumn>& columnArray() const { return m_columns; }
    void initColumnsData();

    Kind nStockType() const { return m_kind; }
    qint32 m_nwantnum = -1;
    char m_btailflag = 0;
    qint32 m_nhisnum = 0;
    qint32 nwindindex = 0;
    qint32 nsfwindindex = 0;

    // Answers (ERR_CODE, KEY_DATA), each ending in the completion.
    void OnGetMultiHQ(const QVariantMap& answer, const QVariant& option);
    void OnGetCombHQ(const QVariantMap& answer, const QVariant& option);
    void OnReciveGgBk(const QVariantMap& answer, const QVariant& option);
    void OnReciveXgsg(const QVariantMap& answer, const QVariant& option);
    // An answer of an auxiliary quote connection, by request function.
    void OnReceiveData(quint32 funcID, qint64 requestID, const HqResultData& result);

    // The cell of the list style.
    std::optional<ListCell> getValueForeColID(qint64 colID, const QVariantMap& originData) const;

    // The quote columns every quote request of the lists asks.
    static QVariantMap QuoteColumnsRequest();
    // A row of a quote answer: header (column names) and one security.
    static QVariantMap QuoteRow(const QVariantList& header, const QVariantList& security);
    // Where an answer's header puts each quote column a row reads (the
    // first of equal names; -1 for a column it lacks), found once for all
    // the answer's rows.
    struct QuoteHeader {
        std::array<qsizetype, 19> at;
    };
    static QuoteHeader IndexHeader(const QVariantList& header);
    static QVariantMap QuoteRow(const QuoteHeader& header, const QVariantList& security);
    // The same row in the slots of a ListRow.
    static ListRow QuoteFields(const QuoteHeader& header, const QVariantList& security);

    // Injection points (tests and the program's wiring).
    void setHistorySource(std::function<QVariantList()> source) { m_history = std::move(source); }
    void setKcbTest(KcbTest test) { m_isKcb = std::move(test); }

private:
    void fetchStock();
    void fetchBlockStock();
    void fetchHistoryStock();
    void fetchXgStock();
    void Complete();
    void HistoryGroupDone();
    bool HasSpeedColumn() const;
    SessionCallParam Record(void (KivMultiStockDataSource::*handler)(const QVariantMap&, const QVariant&),
                            const QVariant& param = QVariant());

    KivListBridge* m_bridge;
    std::optional<KivStockSectionCell> m_cell;
    std::function<void()> m_block;
    Kind m_kind = DomainList;
    QVariantList m_rows;
    QList<ZXGColumn> m_columns;
    qint64 m_totalNum = 0;
    qint64 m_startIndex = 0;
    qint64 m_listSize = -1;
    std::function<QVariantList()> m_history;
    // The targets whose recently-viewed answer has come without an error.
    QSet<int> m_hisAnswered;
    KcbTest m_isKcb;
};
