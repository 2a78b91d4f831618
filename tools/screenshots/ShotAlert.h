// The program's alert boxes in screenshots. A box opens as a window of its
// own, which a rendering of the screen leaves out: its picture goes into
// the screen where the box opens (a sheet: at the top, centred; an
// application-modal alert: in the middle), and the box goes.
#pragma once

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

namespace kivshots {

enum class AlertPlace { Sheet, Centre };

// The box shown last, among the screen's children or the top-level
// windows; null when there is none.
inline QMessageBox* OpenAlert(QWidget* screen) {
    if (auto* box = screen->findChild<QMessageBox*>()) return box;
    QMessageBox* found = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) found = box;
    return found;
}

inline void AdoptAlert(QWidget* screen, AlertPlace place) {
    QMessageBox* box = OpenAlert(screen);
    if (!box) return;
    box->adjustSize();
    auto* picture = new QLabel(screen);
    picture->setFrameShape(QFrame::Box);
    picture->setPixmap(box->grab());
    picture->adjustSize();
    const int x = (screen->width() - picture->width()) / 2;
    picture->move(x, place == AlertPlace::Sheet ? 0 : (screen->height() - picture->height()) / 2);
    picture->show();
    delete box;
}

}  // namespace kivshots
