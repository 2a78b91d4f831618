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
// once). The cells of the shown rows are formatted on demand and kept until
// their row changes.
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
    // The cells of shown row (array() order) by column, formatted once per
    // change of the row; null outside the rows. The pointer holds until the
    // rows or columns change.
    const std::vector<std::optional<ListCell>>* cellsAt(qsizetype row);
    // One cell of them; null also for a column without a cell.
    const ListCell* cellAt(qsizetype row, qsizetype column);

    void setSortType(quint64 sortType) { m_sortType = sortType; }
    quint64 getSortType() const { return m_sortType; }
    void setSortColID(quint64 colID) { m_sortColID = colID; }
    quint64 getSortColID() const { return m_sortColID; }

    const QString& groupName() const { return m_groupName; }
    const QList<ZXGColumn>& columnArray() const { return m_columns; }
    // Rows in display order, and in stored order; callers that reorder the
    // stored rows call saveData (and sortRows to show the new order).
    const QVariantList& array() const { return m_array; }
    QVariantList& originArray() { return m_originArray; }
    void setArray(const QVariantList& rows) {
        m_array = rows;
        m_order.clear();
    }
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
    // A row's cells as last formatted, with the row they were formatted from.
    struct FormattedRow {
        QVariantMap source;
        std::vector<std::optional<ListCell>> cells;
    };

    void Apply(const QVariantMap& answer, const QVariant& option);
    void Answered(quint64 serial);
    void IndexRows();
    // The stored index of the row of this target, code and market; -1 for none.
    qsizetype RowOf(int target, const QString& code, qint64 setcode);

    KIVCoreSDKDelegate* m_delegate;
    QString m_groupName;
    KivListBridge* m_bridge;
    CustomSetting* m_customSetting = nullptr;
    QList<ZXGColumn> m_columns;
    QVariantList m_originArray;
    QVariantList m_array;
    // The stored index of each shown row, and per target the stored rows by
    // code and market.
    std::vector<qsizetype> m_order;
    QHash<QPair<QString, qint64>, qsizetype> m_rowOf[2];
    bool m_indexed = false;
    // By stored index.
    std::vector<FormattedRow> m_formatted;
    FormattedRow m_unordered;
    quint64 m_sortColID = 0;
    quint64 m_sortType = 0;
    qint32 m_pending = 0;
    quint64 m_serial = 0;
    bool m_namesChanged = false;
    std::function<void()> m_block;
    KcbTest m_isKcb;
    ListCellStyle m_style = ListCellStyle::WatchList();
};
