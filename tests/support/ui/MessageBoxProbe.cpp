/*
 * Measures a message box from a screenshot combined with its widget geometry. The label's
 * commonest lightness is taken as background, pixels far from it count as text, and the distance
 * from the lowest of them to the buttons is the band.
 */
#include "support/ui/MessageBoxProbe.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>

#include "support/ui/RenderProbe.h"

namespace kivtest {

MessageBoxFit measureMessageBox(QMessageBox& box) {
    MessageBoxFit fit;
    // The object name Qt gives the label of the informative text.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    auto* buttons = box.findChild<QDialogButtonBox*>();
    if (!label || !buttons || !label->isVisible()) return fit;
    fit.lineSpacing = label->fontMetrics().lineSpacing();
    const QRect area(label->mapTo(&box, QPoint(0, 0)), label->size());
    const QImage shot = box.grab().toImage();
    // The label's ground: the lightness most of its pixels have.
    std::array<int, 256> counts{};
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[pixelAt(shot, QPointF(x, y)).lightness()];
    const int ground = static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    const QRectF ink = boundsWhere(
        shot, [ground](const QColor& c) { return std::abs(c.lightness() - ground) > 60; }, area);
    // Without ink the band is measured from the label's top. Otherwise bottom() is the edge just
    // below the last painted row: ink ending at 52 with buttons at 70 gives a band of 18.
    const int inkBottom = ink.isEmpty() ? area.top() : static_cast<int>(ink.bottom());
    fit.band = buttons->mapTo(&box, QPoint(0, 0)).y() - inkBottom;
    const QRect inside = box.rect();
    fit.wholeTextShown = label->height() >= label->heightForWidth(label->width()) && inside.contains(area) &&
                         inside.contains(QRect(buttons->mapTo(&box, QPoint(0, 0)), buttons->size()));
    return fit;
}

// Hidden boxes are skipped; with several visible, the first in Qt's list is returned.
QMessageBox* shownMessageBox() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) return box;
    return nullptr;
}

}  // namespace kivtest
