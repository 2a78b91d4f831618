// GridHeaderView: the header of the trading grids. It is the list screens'
// header (titles in the header cells' colour, the sort arrow in its own
// colour) with each sorted column's indicator image drawn at the left end
// of its section; the model gives the image as kIndicatorRole.
//
// Thread-safety: main thread.
#pragma once

#include "ui/common/widgets/NSKivHeaderView.h"

class GridHeaderView : public NSKivHeaderView {
    Q_OBJECT
public:
    explicit GridHeaderView(QWidget* parent = nullptr);

    // The header data role of a section's indicator image (a QImage).
    static constexpr int kIndicatorRole = Qt::UserRole + 2;

protected:
    void paintEvent(QPaintEvent* event) override;
};
