// The ordering of the trading grids' rows by one column. Two cells compare
// as decimal numbers, as whole numbers or as texts, decided afresh for
// each pair by looking at both texts (the last character of a text is
// never looked at, and a text of nine or more characters without a point
// is a text). That decision is not a consistent ordering, so the rows are
// ordered by a merge sort of our own: it stays within the rows and ends
// whatever the comparison answers, keeping rows that compare equal in
// their order.
//
// A row is a grid row: its cells, then hidden values, and its text colour
// last; the colour never takes part.
//
// Thread-safety: plain functions; a GridSortContext belongs to one grid.
#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>

namespace kivgrid {

// The tag of the repayment-priority list, whose first cell is a record
// ("oldvalue", "newvalue", "xtparam") compared by its "newvalue".
inline constexpr int kPriorityListTag = 151;

// -1, 0 or 1: x against y in ascending order, or with descending the
// order that puts the larger first (equal texts stay equal).
int CompareCells(QStringView x, QStringView y, bool descending);

// The text the rows compare at that column ("newvalue" of the record in
// column 0 of the priority list); none when the column is negative or at
// or past the row's colour.
std::optional<QString> SortKey(const QVariantList& row, int column, int tag);

// The two rows by the cell at column; equal when either lacks it.
int CompareRows(const QVariantList& a, const QVariantList& b, int column, int tag, bool descending);

// What one grid's sort reads: the sort column (-1 none) and the grid's tag.
struct GridSortContext {
    int column = -1;
    int tag = 0;
};

// The rows in order of the context's column: sortType 1 descending, -1
// ascending; any other value, or no column, leaves them as they are.
QList<QVariantList> SortedRows(const QList<QVariantList>& rows, const GridSortContext& context, int sortType);

}  // namespace kivgrid
