// Sheets in a screenshot: the alert presenter's box opens as a window of
// its own, which a rendering of the screen leaves out. AdoptSheet draws
// its picture where the sheet opens, at the top of the screen and centred,
// and closes the box.
#pragma once

#include <QLabel>
#include <QMessageBox>
#include <QWidget>

namespace kivshots {

inline void AdoptSheet(QWidget* screen) {
    auto* box = screen->findChild<QMessageBox*>();
    if (!box) return;
    box->adjustSize();
    auto* sheet = new QLabel(screen);
    sheet->setFrameShape(QFrame::Box);
    sheet->setPixmap(box->grab());
    sheet->adjustSize();
    sheet->move((screen->width() - sheet->width()) / 2, 0);
    sheet->show();
    delete box;
}

}  // namespace kivshots
