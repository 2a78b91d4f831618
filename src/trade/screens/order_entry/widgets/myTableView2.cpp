/*
 * Hands the parent to QTableView and adds no behaviour.
 */
#include "trade/screens/order_entry/widgets/myTableView2.h"

myTableView2::myTableView2(QWidget* parent) : QTableView(parent) {}
