// InPlaceTableModel: the base of the list tables' models, refreshed in
// place. A refresh compares what each row shows with what it showed at the
// last refresh and tells the views only what changed: the rows whose values
// differ (one dataChanged per run of neighbouring rows), the rows added or
// dropped at the end (rowsInserted, rowsRemoved) and, for a log (newest
// last, the oldest forgotten as new ones come), the rows dropped from its
// top (rowsRemoved). A view therefore keeps its scroll position, selection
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

private:
    // The values of the rows held among rows, from first on.
    std::vector<QVariantList> TakeHeld(int rows, int& first) const;
    // The rows a log has dropped from its top since the last refresh, found
    // by lining the rows held now (from first) up on those held then; 0
    // when they line up as they stand or not at all. A log holds every row.
    int DroppedFromTop(const std::vector<QVariantList>& now, int first) const;
    // Tells the views of the rows among the first kept whose values differ
    // between those held then and those held now (from first).
    void AnnounceChanged(const std::vector<QVariantList>& now, int first, int kept);

    Order m_order;
    int m_rows = 0;
    int m_columns = 0;
    int m_heldFirst = 0;
    std::vector<QVariantList> m_held;
    std::vector<int> m_changed;
};
