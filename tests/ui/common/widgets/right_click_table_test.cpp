// The right-click selection of the list table, its read-once press flag,
// and the rows' background and lines.
#include <gtest/gtest.h>

#include <QPainter>
#include <QStandardItemModel>
#include <QTest>

#include "support/ui/RenderProbe.h"
#include "ui/common/widgets/NSRightClickSelTableView.h"
#include "ui/common/widgets/TableRow.h"

namespace {

// Sends mouse events to the viewport of a table with five rows and two columns, then reads the
// selection and the press flag. The fixture's helpers set a starting selection without the mouse
// and turn row numbers into points, so each test is a selection, a click and a comparison. The row
// drawing is tested apart from the table, by painting rows into an image and measuring where each
// colour lies.
class RightClickSel : public ::testing::Test {
protected:
    RightClickSel() : m_model(5, 2) {
        m_table.setModel(&m_model);
        m_table.resize(200, 300);
        m_table.show();
    }

    // Qt reports a row here only when all its columns are selected. The set makes the order of
    // selection irrelevant.
    QSet<int> selectedRows() const {
        QSet<int> rows;
        for (const QModelIndex& index : m_table.selectionModel()->selectedRows()) rows.insert(index.row());
        return rows;
    }
    // Goes through the selection model, so no mouse press takes part. Select adds to what is
    // there, hence the clearing first, and Rows widens each index to both columns.
    void select(std::initializer_list<int> rows) {
        m_table.clearSelection();
        for (int row : rows) {
            m_table.selectionModel()->select(m_model.index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    QPoint inRow(int row) const { return QPoint(20, m_table.rowViewportPosition(row) + 3); }
    // Item views get their mouse events through the viewport, and the points are in its
    // coordinates.
    void rightClick(const QPoint& point) {
        QTest::mousePress(m_table.viewport(), Qt::RightButton, {}, point);
        QTest::mouseRelease(m_table.viewport(), Qt::RightButton, {}, point);
    }

    // Declared before the table, so it is destroyed after the view that uses it.
    QStandardItemModel m_model;
    NSRightClickSelTableView m_table;
};

TEST_F(RightClickSel, ARightClickOnARowOutsideTheSelectionSelectsThatRowAlone) {
    select({1, 2});
    rightClick(inRow(4));
    EXPECT_EQ(selectedRows(), QSet<int>{4});
}

TEST_F(RightClickSel, ARightClickInsideAMultipleSelectionKeepsIt) {
    select({1, 2, 3});
    rightClick(inRow(2));
    EXPECT_EQ(selectedRows(), (QSet<int>{1, 2, 3}));
}

TEST_F(RightClickSel, ARightClickBelowTheLastRowKeepsTheSelection) {
    select({0, 3});
    const QPoint below(20, m_table.rowViewportPosition(4) + m_table.rowHeight(4) + 20);
    // Makes sure the point, 20 pixels under row 4, really hits no row.
    ASSERT_EQ(m_table.rowAt(below.y()), -1);
    rightClick(below);
    EXPECT_EQ(selectedRows(), (QSet<int>{0, 3}));
}

TEST_F(RightClickSel, ThePressFlagIsReadOnce) {
    EXPECT_FALSE(m_table.IsMouseDownflag());
    QTest::mouseClick(m_table.viewport(), Qt::LeftButton, {}, inRow(1));
    EXPECT_TRUE(m_table.IsMouseDownflag());
    // The read before this one cleared the flag, so one press is reported to one reader only.
    EXPECT_FALSE(m_table.IsMouseDownflag());
    // A right press sets the flag just as a left one does.
    rightClick(inRow(2));
    EXPECT_TRUE(m_table.IsMouseDownflag());
    EXPECT_FALSE(m_table.IsMouseDownflag());
    m_table.OnMouseDown(true);
    EXPECT_TRUE(m_table.IsMouseDownflag());
    EXPECT_FALSE(m_table.IsMouseDownflag());
}

TEST(TableRow, RowZeroDrawsTheHeadLineAndEveryRowTheDivider) {
    // Four different colours let each line be found by colour alone.
    const QColor back(0, 0, 40), grid(90, 0, 0), head(0, 90, 0), sel(200, 200, 0);
    TableRow row;
    row.m_backcolor = back;
    row.m_gridcolor = grid;
    row.m_headgridcolor = head;
    row.m_selcolor = sel;
    // At pixel ratio 2 a half-point line is one device pixel.
    QImage image(QSize(100, 60) * 2, QImage::Format_ARGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is read.
        QPainter painter(&image);
        row.nrowindex = 0;
        row.drawBackgroundInRect(painter, QRectF(0, 0, 100, 20));
        row.nrowindex = 1;
        row.drawBackgroundInRect(painter, QRectF(0, 20, 100, 20));
        row.nrowindex = 2;
        row.drawBackgroundInRect(painter, QRectF(0, 40, 100, 20));
        row.drawSelectionInRect(painter, QRectF(0, 40, 100, 20));
    }
    EXPECT_EQ(kivtest::boundsOfColor(image, head), QRectF(0, 0, 100, 0.5));
    // Row 0 has its divider at 19.5 to 20 and row 1 at 39.5 to 40, so the box spans 20.5. In row 2
    // the selection line covers the divider.
    EXPECT_EQ(kivtest::boundsOfColor(image, grid), QRectF(0, 19.5, 100, 20.5)) << "rows 0 and 1 only";
    EXPECT_EQ(kivtest::boundsOfColor(image, sel), QRectF(0, 59.5, 100, 0.5));
    EXPECT_EQ(kivtest::pixelAt(image, QPointF(50, 30)), back);
    // The point is inside row 2, so selecting draws a line at the bottom and no fill.
    EXPECT_EQ(kivtest::pixelAt(image, QPointF(50, 41)), back) << "a selected row keeps its background";

    TableRow bare;
    // The other colours stay unset, so all 2000 pixels must keep the background.
    bare.m_backcolor = back;
    QImage plain(100, 20, QImage::Format_ARGB32);
    plain.fill(Qt::white);
    {
        QPainter painter(&plain);
        bare.drawBackgroundInRect(painter, QRectF(0, 0, 100, 20));
        bare.drawSelectionInRect(painter, QRectF(0, 0, 100, 20));
    }
    EXPECT_EQ(kivtest::countWhere(plain, [&](const QColor& c) { return c == back; }), 100 * 20) << "no colour, no line";
}

}  // namespace
