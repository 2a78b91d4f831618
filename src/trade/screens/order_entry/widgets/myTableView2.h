// myTableView2: the table view of the trading grids; it adds nothing to
// the toolkit's table view.
#pragma once

#include <QTableView>

class myTableView2 : public QTableView {
public:
    explicit myTableView2(QWidget* parent = nullptr);
};
