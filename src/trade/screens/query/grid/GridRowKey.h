// What names a row of a trading grid from reload to reload, so that the
// table lines its rows up by it: an order cancelled or filled in the middle
// of a list goes as one row, a new one comes as one row, and the rows the
// user chose stay on their orders.
//
// A grid's answer names its rows by the first of these it carries: a deal
// by its deal number (with the order's number and the date), an order or a
// flow by its order number (with the date), a credit contract by its
// number, a transfer by its serial number (with the date), a holding by its
// security code (with the shareholder code, the market, the fund account
// and the date), a funds line by its currency (with the fund account) where
// the list has no dates. A grid whose rows carry none of them, or whose
// keys repeat, is lined up by position.
//
// Thread-safety: any thread.
#pragma once

#include <vector>

#include <QString>
#include <QVariantList>

class MyNSTableColumn;

namespace kivgrid {

// The places in a row (the columns' ncolindex) of the cells that together
// name it; none when the columns name no row.
std::vector<int> KeyCells(const std::vector<MyNSTableColumn>& columns);

// The key of a row from its cells at those places; "" when all of them are
// empty.
QString KeyOfRow(const QVariantList& row, const std::vector<int>& cells);

}  // namespace kivgrid
