// A view's one-colour background: painted with the colour asked for,
// inherited (and so following its parent) when the parent has it already.
#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

#include "ui/common/widgets/BackgroundFill.h"

namespace {

const QColor kGrid(12, 14, 20);
const QColor kPanel(40, 44, 52);

QColor Painted(QWidget& view) { return view.grab().toImage().pixelColor(view.width() / 2, view.height() / 2); }

void Paint(QWidget& view, const QColor& colour) {
    QPalette palette = view.palette();
    palette.setColor(QPalette::Window, colour);
    view.setPalette(palette);
    view.setAutoFillBackground(true);
}

TEST(BackgroundFill, AViewWithoutParentIsPaintedWithTheColour) {
    QWidget view;
    view.resize(40, 20);
    fillBackground(&view, kGrid);
    EXPECT_TRUE(view.autoFillBackground());
    EXPECT_EQ(Painted(view), kGrid);
}

TEST(BackgroundFill, TheParentsColourIsInheritedAndFollowsTheParent) {
    QWidget parent;
    Paint(parent, kGrid);
    auto* view = new QWidget(&parent);
    view->resize(40, 20);
    fillBackground(view, kGrid);
    EXPECT_TRUE(view->autoFillBackground());
    EXPECT_FALSE(view->testAttribute(Qt::WA_SetPalette));
    EXPECT_EQ(Painted(*view), kGrid);

    // A new skin painted on the parent reaches the view.
    Paint(parent, kPanel);
    EXPECT_EQ(Painted(*view), kPanel);
}

TEST(BackgroundFill, AnotherColourThanTheParentsIsTheViewsOwn) {
    QWidget parent;
    Paint(parent, kGrid);
    auto* view = new QWidget(&parent);
    view->resize(40, 20);
    fillBackground(view, kPanel);
    EXPECT_TRUE(view->testAttribute(Qt::WA_SetPalette));
    EXPECT_EQ(Painted(*view), kPanel);

    Paint(parent, QColor(200, 0, 0));
    EXPECT_EQ(Painted(*view), kPanel);
}

}  // namespace
