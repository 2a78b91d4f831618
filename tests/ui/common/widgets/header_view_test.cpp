// The table header drawn in the screen's colours: the platform's header
// when no colour is set, otherwise the fill with each title drawn again in
// its own font, colour and alignment.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QStandardItemModel>
#include <QTableView>

#include "ui/common/widgets/NSKivHeaderView.h"
#include "support/ui/RenderProbe.h"

namespace {

const QColor kHeaderBack(10, 20, 90);
const QColor kTitle(250, 230, 0);

// A table whose horizontal header is either the platform's or ours.
struct HeaderTable {
    explicit HeaderTable(int columns, bool ours) : model(3, columns) {
        // Both kinds are set the same way, so only the class differs.
        if (ours) {
            // The table takes ownership of the header; this pointer only borrows it and stays null
            // for the platform's header, so setM_backcolor may be called only on a table made with
            // ours.
            header = new NSKivHeaderView(Qt::Horizontal);
            table.setHorizontalHeader(header);
        } else {
            table.setHorizontalHeader(new QHeaderView(Qt::Horizontal));
        }
        table.setModel(&model);
        table.verticalHeader()->hide();
        for (int column = 0; column < columns; ++column) {
            model.setHeaderData(column, Qt::Horizontal, QStringLiteral("名称%1").arg(column));
            model.setHeaderData(column, Qt::Horizontal, QBrush(kTitle), Qt::ForegroundRole);
            // With equal widths, column n begins 120 * n from the header's left edge; the tests
            // below work out their cells from this number.
            table.setColumnWidth(column, 120);
        }
    }
    // In the table's own coordinates, which are also those of the rendered image. The tests read
    // it after a render, when the table has been laid out at its size.
    QRectF headerRect() const {
        const QHeaderView* h = table.horizontalHeader();
        return QRectF(h->geometry());
    }

    // Declared before the table, so the table and its header are gone before the model they show.
    QStandardItemModel model;
    QTableView table;
    NSKivHeaderView* header = nullptr;
};

// The wide tolerance counts the softened edges of the glyphs as ink, yet the fill stays well
// outside it: its red is 10 against the title's 250.
bool isTitle(const QColor& c) { return kivtest::colorNear(c, kTitle, 60); }

TEST(KivHeaderView, WithNoColourItDrawsExactlyThePlatformHeader) {
    HeaderTable plain(3, false), ours(3, true);
    const QImage a = kivtest::renderWidget(plain.table, QSize(400, 120));
    const QImage b = kivtest::renderWidget(ours.table, QSize(400, 120));
    // Two empty areas would compare equal, so the comparison below means something only with a
    // real header.
    ASSERT_FALSE(ours.headerRect().isEmpty());
    // The body may differ by which table holds the focus; the header may not.
    EXPECT_EQ(a.copy(plain.headerRect().toRect()), b.copy(ours.headerRect().toRect()));
}

TEST(KivHeaderView, AColourFillsTheHeaderAndRedrawsEachTitleInItsCell) {
    HeaderTable t(3, true);
    t.header->setM_backcolor(kHeaderBack);
    const QImage image = kivtest::renderWidget(t.table, QSize(400, 120));
    const QRectF head = t.headerRect();
    ASSERT_GT(head.height(), 8);
    // The corners of the header are the fill.
    EXPECT_TRUE(kivtest::colorNear(kivtest::pixelAt(image, head.topLeft() + QPointF(1, 1)), kHeaderBack));
    // Three columns of 120 end at 360 in a table 400 wide, so this point also shows that the fill
    // goes on past the last section.
    EXPECT_TRUE(kivtest::colorNear(kivtest::pixelAt(image, QPointF(head.right() - 2, head.bottom() - 1)), kHeaderBack));
    // Each column's title lies within its own column and within 2 points of
    // the top and bottom.
    for (int column = 0; column < 3; ++column) {
        const QRectF cell(head.left() + 120 * column, head.top(), 120, head.height());
        // The search is limited to this column's cell, so a title drawn in another column cannot
        // stand in for a missing one.
        const QRectF ink = kivtest::boundsWhere(image, isTitle, cell);
        ASSERT_FALSE(ink.isEmpty()) << column;
        EXPECT_GE(ink.top(), head.top() + NSKivHeaderView::kTitleInset) << column;
        EXPECT_LE(ink.bottom(), head.bottom() - NSKivHeaderView::kTitleInset + 1) << column;
    }
}

TEST(KivHeaderView, ABoldTitleKeepsItsWeightOverTheColour) {
    QFont regular = QHeaderView(Qt::Horizontal).font();
    regular.setPixelSize(14);
    QFont bold = regular;
    bold.setBold(true);
    const QString title = QStringLiteral("WWWWWWWW");
    // The test rests on a font whose bold is clearly wider; without this check a font with no real
    // bold would make the comparisons below meaningless.
    ASSERT_GT(QFontMetrics(bold).horizontalAdvance(title), QFontMetrics(regular).horizontalAdvance(title) + 4);

    // Draws the title in a fresh table and returns the width of its coloured pixels. The column is
    // widened to 300 so that the longer bold title has room, and both titles are aligned left.
    auto inkWidth = [&](const QFont& font) {
        HeaderTable t(1, true);
        t.table.setColumnWidth(0, 300);
        t.model.setHeaderData(0, Qt::Horizontal, title);
        t.model.setHeaderData(0, Qt::Horizontal, font, Qt::FontRole);
        t.model.setHeaderData(0, Qt::Horizontal, int(Qt::AlignLeft | Qt::AlignVCenter), Qt::TextAlignmentRole);
        t.header->setM_backcolor(kHeaderBack);
        const QImage image = kivtest::renderWidget(t.table, QSize(400, 120));
        return kivtest::boundsWhere(image, isTitle, t.headerRect()).width();
    };
    const double boldInk = inkWidth(bold);
    const double regularInk = inkWidth(regular);
    // Compared with boundingRect(), which measures the ink, and not with the advance, which
    // includes the space around the glyphs.
    EXPECT_NEAR(boldInk, QFontMetrics(bold).boundingRect(title).width(), 4);
    EXPECT_GT(boldInk, regularInk + 4);
}

TEST(KivHeaderView, ATableWithNoColumnsGetsTheFillOnly) {
    HeaderTable t(0, true);
    // With no sections there is no title to give the header a height, so one is set for the fill
    // to show in.
    t.table.horizontalHeader()->setMinimumHeight(24);
    t.header->setM_backcolor(kHeaderBack);
    const QImage image = kivtest::renderWidget(t.table, QSize(300, 120));
    const QRectF head = t.headerRect();
    // An empty area would count 0 pixels both times and pass without showing anything.
    ASSERT_GT(head.width(), 0);
    // Counting with a test that takes every pixel gives the total in the same unit as the fill's
    // count, so the two compare whatever the image's scale.
    const int all = kivtest::countWhere(
        image, [](const QColor&) { return true; }, head);
    const int fill = kivtest::countWhere(
        image, [](const QColor& c) { return kivtest::colorNear(c, kHeaderBack); }, head);
    EXPECT_EQ(fill, all);
}

// The table's body starts below the header where the platform's header
// would put it: at a fixed height whatever the titles' font, and at the
// titles' own height when the height is free.
TEST(KivHeaderView, TheBodyStartsWhereThePlatformHeaderPutsIt) {
    struct Case {
        const char* name;
        int titlePixels;
        int fixedHeight;  // 0: free
    };
    // Titles of 12 pixels under a height of 40 leave room to spare, and titles of 40 pixels under
    // a height of 20 do not fit; in both, the fixed height must win over the font.
    const Case cases[] = {
        {"fixed above small titles", 12, 40},
        {"fixed below large titles", 40, 20},
        {"free", 30, 0},
    };
    for (const Case& c : cases) {
        HeaderTable plain(4, false), ours(4, true);
        for (HeaderTable* t : {&plain, &ours}) {
            QFont font = t->table.font();
            font.setPixelSize(c.titlePixels);
            t->table.horizontalHeader()->setFont(font);
            if (c.fixedHeight > 0) t->table.horizontalHeader()->setFixedHeight(c.fixedHeight);
            // Rendered for the layout it brings about; the image itself is not used.
            kivtest::renderWidget(t->table, QSize(400, 160));
        }
        // Our header is measured against the platform's and not against fixed numbers, since the
        // free height depends on the style and the font.
        EXPECT_EQ(ours.table.viewport()->geometry(), plain.table.viewport()->geometry()) << c.name;
        EXPECT_EQ(ours.headerRect(), plain.headerRect()) << c.name;
        if (c.fixedHeight > 0) {
            EXPECT_EQ(ours.headerRect().height(), c.fixedHeight) << c.name;
        }
    }
}

TEST(KivHeaderView, ANewColourAfterASchemeChangeRepaints) {
    HeaderTable t(2, true);
    t.header->setM_backcolor(kHeaderBack);
    QImage image = kivtest::renderWidget(t.table, QSize(300, 120));
    // Worked out once and used for both colours, as a new colour does not move the header.
    const QPointF corner = t.headerRect().topLeft() + QPointF(1, 1);
    ASSERT_TRUE(kivtest::colorNear(kivtest::pixelAt(image, corner), kHeaderBack));
    const QColor night(60, 0, 0);
    t.header->setM_backcolor(night);
    image = kivtest::renderWidget(t.table, QSize(300, 120));
    EXPECT_TRUE(kivtest::colorNear(kivtest::pixelAt(image, corner), night));
    // An invalid colour counts as none set, so the header must go back to the platform's drawing
    // with nothing of the fill left over.
    t.header->setM_backcolor(QColor());
    HeaderTable plain(2, false);
    const QImage back = kivtest::renderWidget(t.table, QSize(300, 120));
    const QImage reference = kivtest::renderWidget(plain.table, QSize(300, 120));
    EXPECT_EQ(back.copy(t.headerRect().toRect()), reference.copy(plain.headerRect().toRect()));
}

}  // namespace

// The mark is the arrow that ends the title's text, and the role colours that arrow alone. The
// last case sets the role on a title without an arrow and expects none of the colour.
TEST(KivHeaderView, TheSortMarkTakesItsOwnColourWhereTheCellGivesOne) {
    const QColor arrow(230, 20, 20);
    // The two searches cannot take each other's pixels: the arrow's green is 20 and the title's
    // 230, far more than the tolerance of 60 apart.
    const auto isArrow = [&](const QColor& c) { return kivtest::colorNear(c, arrow, 60); };
    const struct {
        Qt::Alignment alignment;
        QString title;
        bool coloured;
    } cases[] = {
        {Qt::AlignRight, QStringLiteral("涨幅↓"), true},
        {Qt::AlignLeft, QStringLiteral("涨幅↑"), true},
        {Qt::AlignHCenter, QStringLiteral("涨幅↓"), true},
        {Qt::AlignRight, QStringLiteral("涨幅"), false},
    };
    for (const auto& c : cases) {
        HeaderTable t(2, true);
        t.header->setM_backcolor(kHeaderBack);
        t.model.setHeaderData(1, Qt::Horizontal, c.title);
        t.model.setHeaderData(1, Qt::Horizontal, int(c.alignment | Qt::AlignVCenter), Qt::TextAlignmentRole);
        t.model.setHeaderData(1, Qt::Horizontal, QBrush(arrow), NSKivHeaderView::kArrowColorRole);
        const QImage image = kivtest::renderWidget(t.table, QSize(400, 120));
        const QRectF head = t.headerRect();
        // The cell of column 1, which starts one column width in.
        const QRectF cell(head.left() + 120, head.top(), 120, head.height());
        const QRectF mark = kivtest::boundsWhere(image, isArrow, cell);
        const QRectF title = kivtest::boundsWhere(image, isTitle, cell);
        ASSERT_FALSE(title.isEmpty()) << c.title.toStdString();
        // Only column 1 asks for the colour.
        EXPECT_TRUE(
            kivtest::boundsWhere(image, isArrow, QRectF(head.left(), head.top(), 120, head.height())).isEmpty());
        if (!c.coloured) {
            EXPECT_TRUE(mark.isEmpty());
            continue;
        }
        ASSERT_FALSE(mark.isEmpty()) << c.title.toStdString();
        // The point of slack allows for soft edges where the last character and the arrow meet.
        EXPECT_GE(mark.left(), title.right() - 1) << "the mark follows the title";
        if (c.alignment & Qt::AlignRight) {
            EXPECT_GE(mark.right(), cell.right() - 6);
        }
        if (c.alignment & Qt::AlignLeft) {
            EXPECT_LE(title.left(), cell.left() + 6);
        }
        if (c.alignment & Qt::AlignHCenter) {
            // The title and its mark are centred as one: with the title starting at 150 and the
            // mark ending at 210, the middle is 180, the centre of a cell from 120 to 240.
            // Centring the title alone would push the mark to one side.
            EXPECT_NEAR((title.left() + mark.right()) / 2, cell.center().x(), 4);
        }
    }
}
