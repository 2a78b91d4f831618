// NSZXGArrayDataSource: the rows of one watch-list group for its table. It
// reads the "ZXG" column set, loads the group's securities from the
// watch-list service, asks their quotes per target host in chunks of at
// most 80 securities (what a combined-quote request can carry), merges the
// answers, sorts the rows stably and writes a changed order back.
//
// Each fetch carries a serial: an answer of an earlier fetch still updates
// its rows but never counts against the current one, and a chunk the bridge
// refuses counts as answered at once, so the completion always runs.
//
// A fetch's answers are merged as they come and the rows sorted once, when
// its last chunk is answered (an answer outside the fetch is sorted at
// once). The rows are kept as ListRows; their records (the maps of array()
// and originArray()) are built when asked for, and a cell is formatted and
// measured again only after a field it was made from changed. A caller
// that reorders the records of originArray() is followed by the next call
// that fetches, merges, sorts or saves the rows.
//
// Thread-safety: main thread.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QHash>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "quote/lists/ListCellFormatter.h"
#include "quote/lists/ListRow.h"
#include "quote/lists/ZXGColumn.h"

class CustomSetting;
class HqResultData;
class KIVCoreSDKDelegate;
class KivListBridge;

class NSZXGArrayDataSource : public QObject {
    Q_OBJECT
public:
    // Securities per combined-quote request.
    static constexpr int kChunk = 80;

    // Reads the columns and the rows at once. The delegate gives the
    // watch-list service (GetSessionMgr) and the quote core; quotes go
    // through the list bridge. Neither is owned.
    NSZXGArrayDataSource(KIVCoreSDKDelegate* delegate, const QString& groupName, KivListBridge* bridge,
                         QObject* parent = nullptr);

    void initColumnsData();
    void initRowData();
    void reloadData() { initRowData(); }

    // Asks the quotes of every row; block runs once every chunk is
    // answered or refused (at once for an empty group).
    void FetchInfo(std::function<void()> block);
    // A combined-quote answer of the current fetch; option is the target.
    void OnGetCombHQ(const QVariantMap& answer, const QVariant& option);
    // A combined-quote answer that came through an auxiliary connection.
    void OnReceiveData(quint32 funcID, qint64 requestID, const HqResultData& result);

    // Writes the stored order to the service ("SetAllZXG").
    void saveData();

    std::optional<ListCell> getValueForeColID(qint64 colID, const QVariantMap& originData) const;
    // The cells of shown row (array() order) by column, each formatted
    // again only when a field it reads changed; null outside the rows. The
    // pointer holds until the rows or columns change.
    const std::vector<std::optional<ListCell>>* cellsAt(qsizetype row);
    // One cell of them; null also for a column without a cell.
    const ListCell* cellAt(qsizetype row, qsizetype column);
    // Per column, the widest text of the rows that are not empty, by
    // measure (0 for a column without texts). measure must give one width
    // per text while the columns stay: it is asked only for the texts of
    // cells that changed since they were last measured.
    std::vector<qreal> widestTexts(const std::function<qreal(const QString&)>& measure);

    void setSortType(quint64 sortType) { m_sortType = sortType; }
    quint64 getSortType() const { return m_sortType; }
    void setSortColID(quint64 colID) { m_sortColID = colID; }
    quint64 getSortColID() const { return m_sortColID; }

    const QString& groupName() const { return m_groupName; }
    const QList<ZXGColumn>& columnArray() const { return m_columns; }
    // The number of shown rows, one shown row's fields (null outside the
    // rows) and its record (empty outside), without building the others.
    qsizetype count() const { return qsizetype(m_order.size()); }
    const ListRow* fieldsAt(qsizetype row) const;
    QVariantMap recordAt(qsizetype row) const;
    // Rows in display order, and in stored order; callers that reorder the
    // stored rows call saveData (and sortRows to show the new order).
    const QVariantList& array() const;
    QVariantList& originArray();
    // Display order from stored order by the current sort.
    void sortRows();

    KIVCoreSDKDelegate* m_appDelegate() const { return m_delegate; }
    CustomSetting* m_custom() const { return m_customSetting; }
    qint32 m_nzxgnum() const { return m_pending; }

    void setKcbTest(KcbTest test) { m_isKcb = std::move(test); }

    // Sorting by column: the key of id 1 and 9999 is text (codes of digits
    // compare as numbers), of the numeric ids a number; the others compare
    // equal. Negative, 0 or positive as a is before, with or after b.
    static int CompareByColumn(quint64 colID, const QVariantMap& a, const QVariantMap& b);

private:
    // One stored security: its fields, what identifies it in an answer, its
    // record as last built and, per column, its cell as last formatted, the
    // fields the cell was made from and the cell's text width (-1 until
    // measured).
    struct Row {
        ListRow fields;
        QString code;
        qint64 setcode = 0;
        int target = 0;
        mutable QVariantMap record;
        mutable bool recordStale = true;
        std::vector<std::optional<ListCell>> cells;
        std::vector<quint32> cellFields;
        std::vector<qreal> textWidths;
        // The fields changed since the cells were formatted.
        quint32 changed = 0;
    };
    static Row MakeRow(ListRow fields);
    static const QVariantMap& RecordOf(const Row& row);
    void FormatCells(Row& row);

    void BuildRequests();
    void Apply(const QVariantMap& answer, const QVariant& option);
    void Answered(quint64 serial);
    void Sort();
    // Follows a reorder of the records that originArray() handed out.
    void TakeCallerOrder();
    void IndexRows();
    // The stored index of the row of this target, code and market; -1 for none.
    qsizetype RowOf(int target, const QString& code, qint64 setcode);

    KIVCoreSDKDelegate* m_delegate;
    QString m_groupName;
    KivListBridge* m_bridge;
    CustomSetting* m_customSetting = nullptr;
    QList<ZXGColumn> m_columns;
    // Stored order, and the stored index of each shown row.
    std::vector<Row> m_rows;
    std::vector<qsizetype> m_order;
    // Per target the stored rows by code and market, and the quote requests
    // of the rows (by target, in chunks), both built again after a reorder.
    QHash<QPair<QString, qint64>, qsizetype> m_rowOf[2];
    bool m_indexed = false;
    std::vector<std::pair<int, QVariantMap>> m_requests;
    bool m_requestsBuilt = false;
    // The records built for array() and originArray(), and the list as
    // originArray() last handed it out (entry k the record of row k).
    mutable QVariantList m_display;
    mutable bool m_displayStale = true;
    QVariantList m_origin;
    bool m_originStale = true;
    std::optional<QVariantList> m_handedOut;
    quint64 m_sortColID = 0;
    quint64 m_sortType = 0;
    qint32 m_pending = 0;
    quint64 m_serial = 0;
    bool m_namesChanged = false;
    std::function<void()> m_block;
    KcbTest m_isKcb;
    ListCellStyle m_style = ListCellStyle::WatchList();
};
