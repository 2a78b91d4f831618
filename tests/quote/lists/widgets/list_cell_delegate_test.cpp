// The list tables' cell painting: a cell's text lands on the very pixels
// QPainter::drawText gives it, in every alignment, clipped to the cell, and
// again when the cell is painted a second time (from the text laid out the
// first time).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

#include "quote/lists/widgets/ListTableKit.h"

namespace {

constexpr int kCellWidth = 90;

TableRow Colours() {
    TableRow row;
    row.m_backcolor = QColor(20, 20, 30);
    row.m_gridcolor = QColor(60, 60, 60);
    row.m_headgridcolor = QColor(90, 90, 90);
    return row;
}

QFont CellFont() {
    QFont font;
    font.setPixelSize(14);
    return font;
}

// The cell painted by the delegate in rect.
void PaintCell(const ListCellDelegate& delegate, QStandardItemModel& model, QImage& image, const QRect& rect) {
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = rect;
    delegate.paint(&painter, option, model.index(0, 0));
}

// The same cell as drawText paints it.
void PaintReference(const QString& text, int alignment, QImage& image, const QRect& rect) {
    QPainter painter(&image);
    TableRow row = Colours();
    row.drawBackgroundInRect(painter, rect);
    painter.setClipRect(rect);
    painter.setFont(CellFont());
    painter.setPen(QColor(230, 60, 60));
    painter.drawText(rect.adjusted(ListCellDelegate::kTextInset, 0, -ListCellDelegate::kTextInset, 0), alignment, text);
}

TEST(ListCellDelegate, TextsLandWhereDrawTextPutsThem) {
    const QString texts[] = {QStringLiteral("10.37"), QStringLiteral("+1.25%"), QStringLiteral("证券12 K R"),
                             QStringLiteral("123.5万"), QStringLiteral("  spaced  "),
                             // Wider than the cell: clipped at the text's inset.
                             QStringLiteral("一二三四五六七八九十一二三四五"), QStringLiteral("a\nb"),
                             QStringLiteral("مرحبا")};
    const int alignments[] = {int(Qt::AlignLeft | Qt::AlignVCenter), int(Qt::AlignRight | Qt::AlignVCenter),
                              int(Qt::AlignCenter), int(Qt::AlignRight | Qt::AlignBottom), int(Qt::AlignTop)};
    ListCellDelegate delegate(Colours(), nullptr);
    for (const QString& text : texts) {
        for (int alignment : alignments) {
            QStandardItemModel model(1, 1);
            const QModelIndex index = model.index(0, 0);
            model.setData(index, text, Qt::DisplayRole);
            model.setData(index, CellFont(), Qt::FontRole);
            model.setData(index, QColor(230, 60, 60), Qt::ForegroundRole);
            model.setData(index, alignment, Qt::TextAlignmentRole);
            // Cells of even and odd heights (the text's offset whole or
            // half a pixel), the second painted twice.
            const QRect cells[] = {{0, 0, kCellWidth, 24}, {0, 24, kCellWidth, 23}, {0, 47, kCellWidth, 25}};
            QImage painted(kCellWidth, 72, QImage::Format_ARGB32_Premultiplied);
            QImage reference(painted.size(), painted.format());
            painted.fill(Qt::black);
            reference.fill(Qt::black);
            for (const QRect& cell : cells) {
                PaintCell(delegate, model, painted, cell);
                PaintReference(text, alignment, reference, cell);
            }
            EXPECT_EQ(painted, reference) << text.toStdString() << " alignment " << alignment;
            PaintCell(delegate, model, painted, cells[1]);
            PaintReference(text, alignment, reference, cells[1]);
            EXPECT_EQ(painted, reference) << text.toStdString() << " painted again, alignment " << alignment;
        }
    }
}

// The lists share their laid-out texts: a text one list laid out is not laid
// out again for another, and however many lists paint however many prices,
// the store holds no more than its cap, and cells painted after it started
// again still land where drawText puts them.
TEST(ListCellDelegate, ListsShareOneBoundedStoreOfTexts) {
    const auto paintText = [](const ListCellDelegate& delegate, const QString& text) {
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), text, Qt::DisplayRole);
        model.setData(model.index(0, 0), CellFont(), Qt::FontRole);
        model.setData(model.index(0, 0), QColor(230, 60, 60), Qt::ForegroundRole);
        QImage image(kCellWidth, 24, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        PaintCell(delegate, model, image, image.rect());
        return image;
    };
    ListCellDelegate first(Colours(), nullptr);
    ListCellDelegate second(Colours(), nullptr);
    paintText(first, QStringLiteral("10.37"));
    const qsizetype kept = ListCellDelegate::laidOutTexts();
    ASSERT_GE(kept, 1);
    paintText(second, QStringLiteral("10.37"));
    EXPECT_EQ(ListCellDelegate::laidOutTexts(), kept) << "the second list laid the same text out again";

    // Five lists refreshing prices: more texts than the cap in all.
    std::vector<std::unique_ptr<ListCellDelegate>> lists;
    for (int i = 0; i < 5; ++i) lists.push_back(std::make_unique<ListCellDelegate>(Colours(), nullptr));
    qsizetype most = 0;
    for (int price = 0; price < 1000; ++price) {
        for (std::size_t list = 0; list < lists.size(); ++list) {
            paintText(*lists[list], QString::number(10 + list + price / 1000.0, 'f', 3));
            most = std::max(most, ListCellDelegate::laidOutTexts());
        }
    }
    EXPECT_LE(most, ListCellDelegate::kLaidOutCap);
    EXPECT_GT(most, ListCellDelegate::kLaidOutCap / 2) << "the store kept too few to serve a screen";

    QImage reference(kCellWidth, 24, QImage::Format_ARGB32_Premultiplied);
    reference.fill(Qt::black);
    PaintReference(QStringLiteral("12.345"), int(Qt::AlignLeft | Qt::AlignVCenter), reference, reference.rect());
    EXPECT_EQ(paintText(*lists[0], QStringLiteral("12.345")), reference);
}

}  // namespace
