/*
 * Builds grid columns and moves the sort state between them on header clicks. The caller owns the
 * sort column and type, which ClickHeader updates in place together with the columns' arrows.
 */
#include "trade/screens/query/grid/GridColumns.h"

namespace kivgrid {

MyNSTableColumn MakeColumn(int index, const QString& title, int width, int coltype, int sortColumn, int sortType) {
    MyNSTableColumn column(QStringLiteral("Column%1").arg(index));
    column.ncoltype = coltype;
    column.ncolindex = index;
    column.title = title;
    column.width = width;
    column.setColumnName(index == sortColumn ? sortType : 0);
    return column;
}

bool ClickHeader(std::vector<MyNSTableColumn>& columns, int section, int& sortColumn, int& sortType) {
    if (section < 0 || section >= int(columns.size())) return false;
    MyNSTableColumn& clicked = columns[std::size_t(section)];
    if (clicked.ncolindex == sortColumn) {
        sortType = sortType == 1 ? -1 : sortType == -1 ? 0 : 1;
    } else {
        if (sortColumn >= 0 && sortColumn < int(columns.size())) {
            // The sort column serves as a position in the vector, so each column's ncolindex must
            // equal its place there.
            MyNSTableColumn& previous = columns[std::size_t(sortColumn)];
            previous.ShowSortInfo(0);
            previous.setColumnName(0);
        }
        sortColumn = clicked.ncolindex;
        // A sort type of -1 carries over to the new column; only 0 is replaced.
        if (sortType == 0) sortType = 1;
    }
    clicked.ShowSortInfo(sortType);
    clicked.setColumnName(sortType);
    return true;
}

}  // namespace kivgrid
