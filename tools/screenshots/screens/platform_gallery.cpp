// The toolkit layer's own screens: a quote panel built only from its parts
// (window bars, pixel fonts, crisp lines, centred cells, the pin layout),
// and the same panel under the progress overlay. They show how text and
// lines come out at both pixel ratios before any real screen exists.
#include <QHeaderView>
#include <QLinearGradient>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>

#include "screenshots/ScreenCatalog.h"
#include "ui/platform/widgets/Fonts.h"
#include "ui/platform/widgets/PinLayout.h"
#include "ui/platform/widgets/PixelAlign.h"
#include "ui/platform/widgets/ProgressOverlay.h"
#include "ui/platform/widgets/VerticallyCentredTextDelegate.h"
#include "ui/platform/widgets/WindowBars.h"

namespace platform_gallery_shots {
namespace {

using namespace kiv::platform;

const QColor kBackground(0, 0, 0);
const QColor kGrid(64, 16, 16);
const QColor kText(210, 210, 210);
const QColor kUp(255, 60, 60);
const QColor kDown(0, 204, 102);
const QColor kCaption(255, 204, 0);

// The name is UTF-8 and must be decoded with fromUtf8; the code is plain ASCII.
struct Quote {
    const char* code;
    const char* name;
    double price;
    double change;
};

// Holds rises, falls and one unchanged share (601318), so each of the three text colours in the
// table is used.
const Quote kQuotes[] = {
    {"000001", "平安银行", 11.42, 0.87},   {"600000", "浦发银行", 7.35, -0.54}, {"600519", "贵州茅台", 1688.00, 1.25},
    {"000858", "五 粮 液", 142.30, -1.02}, {"601318", "中国平安", 45.67, 0.00}, {"300750", "宁德时代", 198.76, 3.41},
};

// Builds the table with no parent; the caller places it in a layout.
QTableView* quoteTable() {
    auto* model = new QStandardItemModel(0, 4);
    model->setHorizontalHeaderLabels(
        {QString::fromUtf8("代码"), QString::fromUtf8("名称"), QString::fromUtf8("最新"), QString::fromUtf8("涨幅%")});
    for (const Quote& quote : kQuotes) {
        // An unchanged price takes the neutral text colour, though its text still has a sign:
        // "%+.2f" turns 0.00 into "+0.00" and 0.87 into "+0.87".
        const QColor tone = quote.change > 0 ? kUp : quote.change < 0 ? kDown : kText;
        QList<QStandardItem*> row{new QStandardItem(quote.code), new QStandardItem(QString::fromUtf8(quote.name)),
                                  new QStandardItem(QString::number(quote.price, 'f', 2)),
                                  new QStandardItem(QString::asprintf("%+.2f", quote.change))};
        row[0]->setForeground(kText);
        row[1]->setForeground(QColor(255, 255, 102));
        for (int column = 2; column < 4; ++column) {
            row[column]->setForeground(tone);
            // Price and change are right-aligned but ask for the top of the cell, so their
            // vertical centring is left to the delegate set below.
            row[column]->setData(int(Qt::AlignRight | Qt::AlignTop), Qt::TextAlignmentRole);
        }
        model->appendRow(row);
    }
    auto* table = new QTableView;
    // setModel() does not take ownership, so the model is parented to the table and deleted with
    // it. The delegate below is parented for the same reason.
    model->setParent(table);
    table->setModel(model);
    table->setItemDelegate(new VerticallyCentredTextDelegate(table));
    table->setFont(kivFont("Arial", 14));
    table->horizontalHeader()->setFont(kivFont("Arial", 13));
    table->verticalHeader()->hide();
    // The row height still comes from the vertical header, even while that header is hidden.
    table->verticalHeader()->setDefaultSectionSize(30);
    // The last column takes what the fixed ones leave: at the pinned width of 380, 80 + 96 + 90
    // leaves 114 pixels.
    table->horizontalHeader()->setStretchLastSection(true);
    table->setColumnWidth(0, 80);
    table->setColumnWidth(1, 96);
    table->setColumnWidth(2, 90);
    table->setShowGrid(false);
    table->setFrameShape(QFrame::NoFrame);
    table->setStyleSheet(
        "QTableView { background: black; color: #d2d2d2; }"
        "QHeaderView::section { background: #141414; color: #a0a0a0; border: none; border-bottom: 1px solid #401010; padding: 0 6px; }");
    return table;
}

// A small chart pane: crisp grid lines and labels at the fonts' pixel sizes.
class ChartSample : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), kBackground);
        painter.setPen(QPen(kGrid, 1));
        // Five horizontal lines at y = 30, 70, 110, 150 and 190. The three vertical ones span the
        // same 30 to 190, so a change of spacing here must be carried over to them.
        for (int row = 0; row <= 4; ++row) drawCrispLine(painter, QLineF(0, 30 + row * 40, width(), 30 + row * 40));
        for (int column = 1; column < 4; ++column)
            drawCrispLine(painter, QLineF(column * width() / 4.0, 30, column * width() / 4.0, 190));
        painter.setPen(QPen(kUp, 1));
        // One less in each direction, so the right and bottom edges fall on the widget's last
        // pixels and not just outside it.
        drawCrispRect(painter, QRectF(0, 0, width() - 1, height() - 1));

        // Turned on only after the grid and the border, so the crisp lines are drawn without
        // smoothing and the slanted curve with it.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 1.5));
        QPolygonF line;
        // The 25 points run from the left edge to the right. The sine swings 50 pixels around 110
        // while + i lowers the curve slowly, so y stays between about 65 and 177, inside the grid.
        for (int i = 0; i <= 24; ++i) line << QPointF(i * width() / 24.0, 110 - 50 * std::sin(i / 3.5) + i);
        painter.drawPolyline(line);

        painter.setFont(kivFont("Arial", 14, true));
        painter.setPen(kCaption);
        painter.drawText(QPointF(8, 20), QString::fromUtf8("上证指数 3050.12"));
        painter.setPen(kUp);
        painter.drawText(QPointF(150, 20), QString::fromUtf8("+15.78  +0.52%"));
        // y is a text baseline. Each step adds the font's size and 8 more, giving baselines at
        // 214, 234, 256 and 280, all within the pane's 306 pixels.
        int y = 214;
        for (int pixels : {12, 14, 16, 20}) {
            painter.setFont(systemFont(pixels));
            painter.setPen(kText);
            painter.drawText(QPointF(8, y), QString::fromUtf8("%1像素 成交量 12.3万手 0123456789").arg(pixels));
            y += pixels + 8;
        }
    }
};

WindowBarView* titleBar() {
    auto* bar = new WindowBarView;
    // The gradient runs over one unit from top to bottom, not over pixels, as the bar's height is
    // not known here.
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setColorAt(0, QColor(58, 58, 64));
    gradient.setColorAt(1, QColor(26, 26, 30));
    bar->setBackground(gradient);
    bar->setTitle(QString::fromUtf8("平安银行   000001  11.42  +0.87%"));
    bar->setTitleFont(kivFont("Arial", 14, true));
    bar->setDrawingBlock([](QPainter& painter, const QRectF& bounds) {
        painter.setPen(QColor(90, 90, 96));
        // One pixel above the lower bound, so the line stays within the bar.
        drawCrispLine(painter, QLineF(bounds.left(), bounds.bottom() - 1, bounds.right(), bounds.bottom() - 1));
    });
    return bar;
}

WindowBarView* bottomBar() {
    auto* bar = new WindowBarView;
    bar->setBackground(QColor(20, 20, 20));
    // The title is switched off because the drawing block writes the index texts itself.
    bar->setTitleVisible(false);
    bar->setDrawingBlock([](QPainter& painter, const QRectF& bounds) {
        painter.setFont(systemFont(12));
        const std::pair<const char*, QColor> items[] = {
            {"上证 3050.12 +0.52%", kUp}, {"深证 9876.54 -0.31%", kDown}, {"创业板 1923.45 +1.08%", kUp}};
        // Each text gets a slot 200 wide, starting at 8, 208 and 408; a longer text would need a
        // wider step as well as a wider rectangle.
        qreal x = 8;
        for (const auto& [text, tone] : items) {
            painter.setPen(tone);
            painter.drawText(QRectF(x, bounds.top(), 200, bounds.height()), Qt::AlignVCenter, QString::fromUtf8(text));
            x += 200;
        }
    });
    return bar;
}

// At the pictures' height of 360 the bars take 30 and 24, leaving 306 for the content. The table
// ends at 380 and the chart starts at 384, so a black strip of four pixels parts them. The chart
// is pinned to the right edge and takes any extra width.
std::unique_ptr<QWidget> quotePanel() {
    auto frame = std::make_unique<WindowBarFrame>();
    frame->setTitleBar(titleBar(), 30);
    auto* content = new QWidget;
    content->setStyleSheet("background: black;");
    auto* layout = new PinLayout(content);
    layout->pin(quoteTable()).left(0).top(0).bottom(0).width(380);
    layout->pin(new ChartSample).left(384).right(0).top(0).bottom(0);
    frame->setContent(content);
    frame->setBottomBar(bottomBar(), 24);
    return frame;
}

}  // namespace

KIV_SCREENSHOT(platform_panel, "platform-panel", QSize(860, 360)) { return quotePanel(); }

KIV_SCREENSHOT(platform_progress, "platform-progress", QSize(860, 360)) {
    std::unique_ptr<QWidget> panel = quotePanel();
    // Resized before the overlay is shown, so the overlay meets the panel at its final size.
    panel->resize(860, 360);
    ProgressOverlay::showOn(panel.get(), QString::fromUtf8("正在提交委托..."));
    return panel;
}

}  // namespace platform_gallery_shots
