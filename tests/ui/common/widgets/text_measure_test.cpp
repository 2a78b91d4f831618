// Text measuring and drawing, the system font, byte ranges, view order
// and the gap-skipping curve steps.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include "support/ui/RenderProbe.h"
#include "ui/common/KivDataBytes.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/common/widgets/KivViewPaths.h"
#include "ui/platform/widgets/Fonts.h"

namespace {

const QString kLongLine = QString::fromUtf8("上证指数 深证成指 创业板指 科创50 沪深300 中证500 恒生指数 国企指数");

TEST(TextMeasure, EmptyTextMeasuresZeroWithAnyFontAndVersion) {
    for (const float version : {10.10f, 10.11f, 10.15f, 11.0f, 0.0f}) {
        for (const QFont& font : {kivFontOfSize(12, false), kivFontOfSize(30, true)}) {
            EXPECT_EQ(sizeWithMyFont(QString(), font, version), QSizeF(0, 0)) << version;
            EXPECT_EQ(sizeWithMyFont2(QString(), font, version), QSizeF(0, 0)) << version;
            EXPECT_EQ(sizeWithMyFont3(QString(), font, version, 80), QSizeF(0, 0)) << version;
        }
    }
}

TEST(TextMeasure, AShortTextMeasuresOneLineOfItsAdvanceWhateverTheVersion) {
    const QFont font = kivFontOfSize(14, false);
    const QFontMetricsF metrics(font);
    for (const QString& text : {QStringLiteral("600519"), QStringLiteral("1688.00"), QString::fromUtf8("贵州茅台")}) {
        for (const float version : {10.10f, 10.11f, 10.15f}) {
            const QSizeF size = sizeWithMyFont(text, font, version);
            EXPECT_NEAR(size.width(), metrics.horizontalAdvance(text), 0.5) << text.toStdString() << " " << version;
            EXPECT_NEAR(size.height(), metrics.lineSpacing(), 1e-9) << text.toStdString();
            EXPECT_EQ(size, sizeWithMyFont2(text, font, version));
        }
    }
}

TEST(TextMeasure, ALineWiderThanTheBoxWrapsAtTheBoxWidth) {
    const QFont font = kivFontOfSize(16, false);
    const double lineHeight = QFontMetricsF(font).lineSpacing();
    ASSERT_GT(QFontMetricsF(font).horizontalAdvance(kLongLine), kKivMeasureWidth);

    const QSizeF wrapped = sizeWithMyFont(kLongLine, font, 10.15f);
    EXPECT_LE(wrapped.width(), kKivMeasureWidth);
    EXPECT_GE(wrapped.height(), 2 * lineHeight - 0.5);

    const QSizeF narrow = sizeWithMyFont3(kLongLine, font, 10.15f, 80);
    EXPECT_LE(narrow.width(), 80);
    EXPECT_GT(narrow.height(), wrapped.height());
    // A code longer than the box has no break opportunity: it breaks inside.
    const QSizeF code = sizeWithMyFont3(QStringLiteral("6005196005196005196005"), font, 0, 60);
    EXPECT_LE(code.width(), 60);
    EXPECT_GE(code.height(), 2 * lineHeight - 0.5);
}

TEST(TextMeasure, KivFontOfSizeIsThePinnedFontAtThatPixelSize) {
    const QFont regular = kivFontOfSize(12, false);
    const QFont bold = kivFontOfSize(12, true);
    EXPECT_EQ(regular.family(), QLatin1String(kiv::platform::kCjkFontFamily));
    EXPECT_EQ(regular.pixelSize(), 12);
    EXPECT_FALSE(regular.bold());
    EXPECT_EQ(bold.pixelSize(), 12);
    EXPECT_TRUE(bold.bold());
    EXPECT_EQ(kivFontOfSize2(12, true), bold);
}

// Draws into a white 200 by 60 image and answers the returned size and
// the image.
struct Drawn {
    QSizeF size;
    QImage image;
};
template <typename Draw>
Drawn drawOnWhite(Draw draw) {
    QImage image(200, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QSizeF size = draw(painter);
    painter.end();
    return {size, image};
}

bool textMeasureIsInk(const QColor& c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; }

TEST(TextMeasure, DrawingAnswersTheMeasuredSizeAndDrawsWithinTheRectangle) {
    const QFont font = kivFontOfSize(16, false);
    const QString text = QString::fromUtf8("平安银行");
    const QRectF rect(100, 10, 90, 40);
    const Drawn right = drawOnWhite([&](QPainter& p) {
        return drawInMyRect(p, text, rect, font, KivLineBreak::TruncatingTail, KivTextAlign::Right, 10.15f, Qt::red);
    });
    EXPECT_EQ(right.size, sizeWithMyFont(text, font, 10.15f)) << "the measured size, not the rectangle's";
    const QRectF ink = kivtest::boundsWhere(right.image, textMeasureIsInk);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), rect.right() - right.size.width() - 1) << "right aligned";
    EXPECT_LE(ink.right(), rect.right());
    EXPECT_GE(ink.top(), rect.top());

    const Drawn left = drawOnWhite([&](QPainter& p) { return drawInMyRect2(p, text, rect, font, 0, Qt::red); });
    const QRectF leftInk = kivtest::boundsWhere(left.image, textMeasureIsInk);
    EXPECT_LT(leftInk.left(), rect.left() + 3);
    EXPECT_GE(leftInk.left(), rect.left());
}

TEST(TextMeasure, TailTruncationEndsInAnEllipsisWithinTheRectangle) {
    const QFont font = kivFontOfSize(16, false);
    const QRectF rect(0, 0, 60, 20);
    const Drawn drawn = drawOnWhite(
        [&](QPainter& p) { return drawInMyRect(p, kLongLine, rect, font, KivLineBreak::TruncatingTail, 0, Qt::red); });
    const QRectF ink = kivtest::boundsWhere(drawn.image, textMeasureIsInk);
    EXPECT_LE(ink.right(), 60);
    EXPECT_LE(ink.bottom(), 20) << "one line";
}

TEST(TextMeasure, DrawAtPointFillsTheBackgroundBehindTheText) {
    const QFont font = kivFontOfSize(14, false);
    const Drawn drawn = drawOnWhite([&](QPainter& p) {
        return drawAtMyPoint2(p, QStringLiteral("1688.00"), QPointF(20, 10), font, 0, Qt::white, Qt::blue);
    });
    EXPECT_EQ(kivtest::boundsOfColor(drawn.image, Qt::blue, 0, QRectF(0, 0, 200, 60)).topLeft(), QPointF(20, 10));
    EXPECT_NEAR(kivtest::boundsOfColor(drawn.image, Qt::blue).width(), drawn.size.width(), 1);
}

// Byte ranges over the ten bytes 0 to 9, into a buffer that starts 0xAA.
struct ByteCase {
    quint64 location;
    quint64 length;
    bool copies;
    const char* note;
};

TEST(TextMeasure, ByteRangesCopyOnlyWhatTheDataHolds) {
    const QByteArray data("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09", 10);
    const ByteCase cases[] = {
        {6, 4, true, "the last four bytes"},
        {0, 10, true, "all of it"},
        {10, 0, true, "an empty range at the end"},
        {8, 4, false, "runs past the end"},
        {11, 0, false, "starts past the end"},
        {kKivNotFound, 1, false, "the not-found marker"},
        {2, std::numeric_limits<quint64>::max(), false, "a length that would wrap the sum"},
        {std::numeric_limits<quint64>::max(), 2, false, "a location that would wrap the sum"},
    };
    for (const ByteCase& c : cases) {
        std::array<unsigned char, 12> buffer;
        buffer.fill(0xAA);
        const KivRange range{c.location, c.length};
        EXPECT_EQ(getKivBytes(data, buffer.data(), range), c.copies) << c.note;
        for (size_t i = 0; i < buffer.size(); ++i) {
            const bool copied = c.copies && i < c.length;
            EXPECT_EQ(buffer[i], copied ? static_cast<unsigned char>(c.location + i) : 0xAA) << c.note << " byte " << i;
        }
    }
}

TEST(TextMeasure, CheckedByteRangeLeavesZerosAndAnUncheckedOneStillRefusesToReadPastTheEnd) {
    const QByteArray data("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09", 10);
    std::array<unsigned char, 6> buffer;
    buffer.fill(0xAA);
    EXPECT_FALSE(getKivBytes2(data, true, buffer.data(), KivRange{8, 4}));
    EXPECT_EQ(buffer, (std::array<unsigned char, 6>{0, 0, 0, 0, 0xAA, 0xAA}));

    buffer.fill(0xAA);
    EXPECT_FALSE(getKivBytes2(data, false, buffer.data(), KivRange{8, 4}));
    EXPECT_EQ(buffer, (std::array<unsigned char, 6>{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));

    EXPECT_TRUE(getKivBytes2(data, false, buffer.data(), KivRange{1, 3}));
    EXPECT_EQ(buffer, (std::array<unsigned char, 6>{1, 2, 3, 0xAA, 0xAA, 0xAA}));
}

// The children of parent from the bottom to the top.
QList<QWidget*> stack(const QWidget& parent) { return parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly); }

TEST(TextMeasure, ViewOrderRaisesLowersAndAdopts) {
    QWidget parent;
    auto* a = new QWidget(&parent);
    auto* b = new QWidget(&parent);
    auto* c = new QWidget(&parent);
    ASSERT_EQ(stack(parent), (QList<QWidget*>{a, b, c}));

    bringSubviewToFront(&parent, c);
    EXPECT_EQ(stack(parent), (QList<QWidget*>{a, b, c})) << "the topmost stays where it is";
    bringSubviewToFront(&parent, a);
    EXPECT_EQ(stack(parent), (QList<QWidget*>{b, c, a}));
    sendSubviewToBack(&parent, a);
    EXPECT_EQ(stack(parent), (QList<QWidget*>{a, b, c}));
    bringSubviewToFront(&parent, a, b);
    EXPECT_EQ(stack(parent), (QList<QWidget*>{b, a, c})) << "directly above b";
    sendSubviewToBack(&parent, c, a);
    EXPECT_EQ(stack(parent), (QList<QWidget*>{b, c, a})) << "directly below a";

    auto* stranger = new QWidget;
    bringSubviewToFront(&parent, stranger);
    EXPECT_EQ(stranger->parentWidget(), &parent);
    EXPECT_EQ(stack(parent).back(), stranger);

    bringSubviewToFront(&parent, nullptr);
    sendSubviewToBack(&parent, nullptr, a);
    EXPECT_EQ(stack(parent), (QList<QWidget*>{b, c, a, stranger}));
}

TEST(TextMeasure, ACurveWithAMissingValueLeavesAGap) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QPointF points[] = {{0, 10}, {10, 20}, {20, nan}, {30, 40}, {40, 50}};
    QPainterPath path;
    for (size_t i = 0; i + 1 < std::size(points); ++i) {
        if (SafeMoveToPoint(path, points[i].x(), points[i].y())) {
            SafeAddLineToPoint(path, points[i + 1].x(), points[i + 1].y());
        }
    }
    // The segments drawn: each line with the point before it.
    QList<QLineF> segments;
    for (int i = 1; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isLineTo()) segments.append(QLineF(path.elementAt(i - 1), QPointF(e)));
    }
    EXPECT_EQ(segments, (QList<QLineF>{QLineF(0, 10, 10, 20), QLineF(30, 40, 40, 50)}));
    EXPECT_FALSE(SafeMoveToPoint(path, nan, 1));
    EXPECT_FALSE(SafeMoveToPoint(path, 1, nan));
}

}  // namespace
