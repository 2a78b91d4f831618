#include "ui/platform/widgets/VerticallyCentredTextDelegate.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

#include "support/ui/RenderProbe.h"
#include "ui/platform/widgets/Fonts.h"

namespace kiv::platform {
namespace {

constexpr int kRowHeight = 60;

class CentredTable : public ::testing::Test {
protected:
    void SetUp() override {
        m_model.setRowCount(1);
        m_model.setColumnCount(1);
        auto* item = new QStandardItem(QString::fromUtf8("委托成功"));
        item->setData(int(Qt::AlignRight | Qt::AlignTop), Qt::TextAlignmentRole);
        item->setForeground(Qt::black);
        m_model.setItem(0, 0, item);
        m_view.setModel(&m_model);
        m_view.setItemDelegate(&m_delegate);
        m_view.setFont(systemFont(16));
        m_view.setShowGrid(false);
        m_view.horizontalHeader()->hide();
        m_view.verticalHeader()->hide();
        m_view.verticalHeader()->setDefaultSectionSize(kRowHeight);
        m_view.horizontalHeader()->setDefaultSectionSize(200);
        m_view.setFrameShape(QFrame::NoFrame);
        m_view.setStyleSheet("QTableView { background: white; }");
    }
    QStandardItemModel m_model;
    QTableView m_view;
    VerticallyCentredTextDelegate m_delegate;
};

TEST_F(CentredTable, TextSitsInTheMiddleOfTheRowWhateverTheItemAsks) {
    QImage image = kivtest::renderWidget(m_view, QSize(200, kRowHeight));
    QRectF ink = kivtest::boundsWhere(image, [](const QColor& c) { return c.lightness() < 100; });
    ASSERT_FALSE(ink.isEmpty());
    const qreal above = ink.top();
    const qreal below = kRowHeight - ink.bottom();
    EXPECT_NEAR(above, below, 3) << "ink from " << ink.top() << " to " << ink.bottom();
    EXPECT_GT(ink.left(), 100) << "the horizontal alignment stays the item's (right)";
}

TEST_F(CentredTable, TheEditorIsCentredAtItsOwnHeight) {
    kivtest::renderWidget(m_view, QSize(200, kRowHeight));
    m_view.edit(m_model.index(0, 0));
    auto* editor = m_view.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    const QRect cell = m_view.visualRect(m_model.index(0, 0));
    EXPECT_LT(editor->height(), kRowHeight);
    EXPECT_NEAR(editor->geometry().center().y(), cell.center().y(), 1);
}

}  // namespace
}  // namespace kiv::platform
