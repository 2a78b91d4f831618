// The column set of a trading grid and its header clicks. A grid keeps its
// sort column (the ncolindex of the sorted column, -1 none) and its sort
// type (1 descending, -1 ascending, 0 the server's order). A click on the
// sorted column's header steps the type 1 -> -1 -> 0 -> 1; a click on
// another column takes the sort there, the type staying as it was except
// that an unsorted grid starts descending, and the former column loses its
// arrow and indicator.
//
// Thread-safety: plain functions.
#pragma once

#include <vector>

#include <QString>

#include "trade/screens/query/grid/MyNSTableColumn.h"

namespace kivgrid {

// The column "Column<index>" of a visible answer field, its title showing
// the grid's sort arrow when it is the sorted column (the indicator image
// comes with the next click).
MyNSTableColumn MakeColumn(int index, const QString& title, int width, int coltype, int sortColumn, int sortType);

// A click on header section `section`; false (nothing changed) when the
// section is not a column.
bool ClickHeader(std::vector<MyNSTableColumn>& columns, int section, int& sortColumn, int& sortType);

}  // namespace kivgrid
