// InPlaceTableModel: the base of the list tables' models, refreshed in
// place. A refresh compares what each row shows with what it showed at the
// last refresh and tells the views only what changed: the rows whose values
// differ (one dataChanged per run of neighbouring rows), the rows added or
// dropped at the end (rowsInserted, rowsRemoved) and, for a log (newest
// last, the oldest forgotten as new ones come), the rows dropped from its
// top (rowsRemoved). A table whose rows have keys (a security, an order)
// also tells of rows added or dropped anywhere as rows, when the rows kept
// stand in the same order: the views' selection and current row then
// follow their rows. A view therefore keeps its scroll position, selection
// and current row across refreshes. Only a new set of columns or Reset
// resets the model.
//
// The row and column counts the model reports are those of its last
// refresh or reset: a view never meets a row that was not announced.
//
// Thread-safety: main thread.
#pragma once

#include <utility>
#include <vector>

#include <QAbstractTableModel>
#include <QString>
#include <QVariantList>

class InPlaceTableModel : public QAbstractTableModel {
public:
    // How a refresh lines up the new rows with the old: row by row, or as a
    // log that may have dropped rows from its top.
    enum class Order { Rows, Log };

    int rowCount(const QModelIndex& parent = {}) const final { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = {}) const final { return parent.isValid() ? 0 : m_columns; }

    // Takes the source's rows as they are now (see above). Answers the rows
    // a log dropped from its top (0 for other tables).
    int Refresh();
    // Takes the source anew: another column set or another source.
    void Reset();
    // The rows the last refresh named changed, ascending (none after a
    // reset).
    const std::vector<int>& changedRows() const { return m_changed; }
    // The keys of the rows as the views know them (those of the last
    // refresh or reset), row by row; none when they do not line rows up
    // (see RowKey). A view that keeps rows of its own by key finds them
    // here before and after a refresh.
    const std::vector<QString>& rowKeys() const { return m_keys; }

protected:
    explicit InPlaceTableModel(QObject* parent, Order order = Order::Rows)
        : QAbstractTableModel(parent), m_order(order) {}

    // The source's rows and columns now.
    virtual int SourceRows() const = 0;
    virtual int SourceColumns() const = 0;
    // The rows from first to last (excluded) that may show anything: the
    // others show nothing (a window over a longer list). Every row by
    // default.
    virtual std::pair<int, int> HeldRows(int rows) const { return {0, rows}; }
    // What the row shows, compared from refresh to refresh: by default each
    // cell's text, decoration, colours, font and alignment as data() gives
    // them.
    virtual QVariantList RowValues(int row) const;
    // What names the row among the source's rows, the same from refresh to
    // refresh while it stands in the list; empty for a table without keys
    // (the default). Keys line rows up only when every row of a list held
    // whole has one and no two rows share it.
    virtual QString RowKey(int row) const;

private:
    // The values of the rows held among rows, from first on.
    std::vector<QVariantList> TakeHeld(int rows, int& first) const;
    // The rows a log has dropped from its top since the last refresh, found
    // by lining the rows held now (from first) up on those held then; 0
    // when they line up as they stand or not at all. A log holds every row.
    int DroppedFromTop(const std::vector<QVariantList>& now, int first) const;
    // The keys of the rows, or none when they cannot line rows up.
    std::vector<QString> TakeKeys(int rows, int first, std::size_t held) const;
    // Tells the views of the rows dropped and added among the keyed rows
    // (keys now), and lines the rows held then up on those now; false, with
    // nothing told, when the rows kept do not stand in the same order.
    bool LineUpByKeys(const std::vector<QString>& keys, const std::vector<QVariantList>& now);
    // Tells the views of the rows among the first kept whose values differ
    // between those held then and those held now (from first).
    void AnnounceChanged(const std::vector<QVariantList>& now, int first, int kept);

    Order m_order;
    int m_rows = 0;
    int m_columns = 0;
    int m_heldFirst = 0;
    std::vector<QVariantList> m_held;
    std::vector<QString> m_keys;
    std::vector<int> m_changed;
};
