// The common widgets on one dark page, coloured as the screens colour
// them: labels in the three alignments and with the top flag, tab strips
// in each show mode and the outline style, flat buttons off and on, the
// sliding-knob control, a list table with its row painting, and entry
// fields.
#include <QHeaderView>
#include <QPainter>
#include <QStandardItemModel>

#include "screenshots/ScreenCatalog.h"
#include "ui/common/widgets/CustomSecureTextField.h"
#include "ui/common/widgets/IndicatorTabStrip.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/common/widgets/M6SelectOneSegmentedControl.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/common/widgets/NSRightClickSelTableView.h"
#include "ui/common/widgets/PlainFaceButton.h"
#include "ui/common/widgets/TableRow.h"
#include "ui/common/widgets/customTextFieldFormatter.h"

namespace common_widgets_shots {
namespace {

const QColor kPage(16, 16, 20);
const QColor kPanel(34, 34, 42);
const QColor kText(210, 210, 210);
const QColor kCaption(255, 204, 0);
const QColor kUp(255, 60, 60);
const QColor kDown(0, 204, 102);
const QColor kAccent(52, 181, 229);

class Page : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kPage); }
};

// Shared by all the labels on the page. The pointer is returned for extra setup only; the parent
// owns the label, as with the other helpers here.
NSLabel* label(QWidget* parent, const QRect& frame, const QString& text, qint64 alignment, const QColor& color) {
    auto* item = new NSLabel(frame, parent);
    item->setText(text);
    item->setFont(kivFontOfSize(14, false));
    item->setTextColor(color);
    item->setBackgroundColor(kPanel);
    item->setAlignment(alignment);
    return item;
}

// Every strip gets the same titles, colours and selected tab (1, 沪深A股), so the strips differ only
// in mode and in what the caller changes afterwards.
IndicatorTabStrip* strip(QWidget* parent, const QRect& frame, int mode) {
    auto* item = new IndicatorTabStrip({QString::fromUtf8("自选股"), QString::fromUtf8("沪深A股"),
                                        QString::fromUtf8("港股通"), QString::fromUtf8("期货")},
                                       mode, nullptr, parent);
    item->setBackgroundColor(kPanel);
    item->setTextColor(kText);
    item->setSelectLableBackgroundColor(QColor(70, 20, 20));
    item->setSelectLableTextColor(Qt::white);
    item->setSelectionIndicatorColor(kAccent);
    item->setUpLineColor(QColor(90, 90, 100));
    item->setUnderLineColor(QColor(90, 90, 100));
    item->setFont(kivFontOfSize(14, false));
    item->selectionIndicatorHeight = 3;
    item->setFrame(frame);
    item->setSelectedIndex(1);
    return item;
}

// The colour passed as on fills both the border and the background highlight, while the normal
// colours are the same for each button. The state decides which set applies: 买入 is made with 1,
// the other two with 0.
PlainFaceButton* button(QWidget* parent, const QRect& frame, const QString& title, const QColor& on, int state) {
    auto* item = new PlainFaceButton(frame, parent);
    item->setFont(kivFontOfSize(14, false));
    item->setTitle(title);
    item->setCornerRadius(4);
    item->setBorderWidth(1);
    item->setBorderNormalColor(QColor(90, 90, 100));
    item->setBorderHighlightColor(on);
    item->setBackgroundNormalColor(kPanel);
    item->setBackgroundHighlightColor(on);
    item->setTitleNormalColor(kText);
    item->setTitleHighlightColor(Qt::white);
    item->setState(state);
    return item;
}

QImage glyph(const QString& text) {
    QImage image(18, 18, QImage::Format_ARGB32_Premultiplied);
    // A QImage created by size has uninitialised pixels, so without this fill the glyph would sit
    // on random noise instead of a clear ground.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Drawn in black on transparent, so the shape is in the alpha channel. The button that uses it
    // sets its image colour separately.
    drawInMyRect(painter, text, QRectF(0, 0, 18, 18), kivFontOfSize(14, true), 0, KivTextAlign::Center, 0, Qt::black);
    return image;
}

NSRightClickSelTableView* table(QWidget* parent, const QRect& frame) {
    struct Row {
        const char* code;
        const char* name;
        double price;
        double change;
    };
    const Row rows[] = {{"600519", "贵州茅台", 1688.00, 1.25},
                        {"000001", "平安银行", 11.42, -0.87},
                        {"300750", "宁德时代", 198.76, 3.41},
                        {"601318", "中国平安", 45.67, 0.00}};
    auto* view = new NSRightClickSelTableView(parent);
    // Starts with no rows, as appendRow adds them. The view is given as parent because setModel
    // does not take ownership.
    auto* model = new QStandardItemModel(0, 4, view);
    model->setHorizontalHeaderLabels(
        {QString::fromUtf8("代码"), QString::fromUtf8("名称"), QString::fromUtf8("最新"), QString::fromUtf8("涨幅%")});
    for (const Row& row : rows) {
        // Zero is neither up nor down and keeps the text colour: 1.25 gives kUp, -0.87 gives kDown
        // and 0.00 gives kText. Price and change share the tone.
        const QColor tone = row.change > 0 ? kUp : row.change < 0 ? kDown : kText;
        // Prices have two decimals and no sign, so 1688 becomes "1688.00". The change always
        // carries a sign, also at zero: "+1.25", "-0.87", "+0.00".
        QList<QStandardItem*> items{new QStandardItem(row.code), new QStandardItem(QString::fromUtf8(row.name)),
                                    new QStandardItem(QString::number(row.price, 'f', 2)),
                                    new QStandardItem(QString::asprintf("%+.2f", row.change))};
        items[0]->setForeground(kText);
        items[1]->setForeground(kCaption);
        items[2]->setForeground(tone);
        items[3]->setForeground(tone);
        // The model owns the items from here on.
        model->appendRow(items);
    }
    view->setModel(model);
    TableRow colours;
    colours.m_backcolor = kPanel;
    colours.m_gridcolor = QColor(70, 30, 30);
    colours.m_headgridcolor = QColor(120, 40, 40);
    colours.m_selcolor = kAccent;
    // Parented to the view, since setItemDelegate leaves ownership with the caller.
    view->setItemDelegate(new TableRowDelegate(colours, view));
    view->setFont(kivFontOfSize(14, false));
    // The delegate is given its own grid colour, so the view's built-in grid is turned off to
    // avoid a second set of lines.
    view->setShowGrid(false);
    view->setFrameShape(QFrame::NoFrame);
    view->verticalHeader()->hide();
    // Four rows of 26 take 104 of the 130 pixel frame and leave 26 for the header.
    view->verticalHeader()->setDefaultSectionSize(26);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setStyleSheet(
        QStringLiteral("QTableView { background: #22222a; }"
                       "QHeaderView::section { background: #141418; color: #a0a0a0; border: none; }"));
    view->setGeometry(frame);
    // Must follow setModel, which installs a new selection model and would drop an earlier
    // selection. Row 2, counted from zero, is 300750.
    view->selectRow(2);
    return view;
}

}  // namespace

KIV_SCREENSHOT(common_widgets, "common-widgets", QSize(640, 400)) {
    // Every widget below is created with this page as its parent, so returning the page hands over
    // the whole tree.
    auto page = std::make_unique<Page>();
    label(page.get(), QRect(16, 16, 180, 26), QStringLiteral("600519"), 0, kText);
    label(page.get(), QRect(16, 48, 180, 26), QStringLiteral("1688.00"), 1, kUp);
    label(page.get(), QRect(16, 80, 180, 26), QString::fromUtf8("贵州茅台"), 2, kCaption);
    // At 40 pixels this label is taller than the 26 of the others, which leaves room for top
    // placement to look different from centred text.
    NSLabel* top = label(page.get(), QRect(16, 112, 180, 40), QString::fromUtf8("成交量 3.2万手"), 0, kText);
    top->setBtopflag(true);

    strip(page.get(), QRect(220, 16, 400, 32), 0);
    strip(page.get(), QRect(220, 60, 400, 32), 1);
    strip(page.get(), QRect(220, 104, 400, 32), 2);
    // Uses mode 1 like the second strip, so the outline flag and its colour are the only
    // differences between the two.
    IndicatorTabStrip* outline = strip(page.get(), QRect(220, 148, 400, 32), 1);
    outline->blineflag = true;
    outline->linecolor = kAccent;

    button(page.get(), QRect(16, 168, 84, 28), QString::fromUtf8("买入"), QColor(190, 40, 40), 1);
    button(page.get(), QRect(112, 168, 84, 28), QString::fromUtf8("卖出"), QColor(20, 130, 70), 0);
    PlainFaceButton* withImage = button(page.get(), QRect(16, 206, 180, 28), QString::fromUtf8("撤单"), kAccent, 0);
    withImage->setImage(glyph(QStringLiteral("×")));
    withImage->setImageNormalColor(kText);
    withImage->setSpacing(8);
    withImage->setImagePosition(PlainFaceButton::ImageLeft);

    auto* knob = new M6SelectOneSegmentedControl(QRect(220, 196, 240, 26), page.get());
    // Set first, because the images and the enabled flag below address segments 0 to 2 by index.
    knob->setSegmentCount(3);
    knob->setImage(glyph(QString::fromUtf8("日")), 0);
    knob->setImage(glyph(QString::fromUtf8("周")), 1);
    knob->setImage(glyph(QString::fromUtf8("月")), 2);
    // Disables the third segment, 月, and not the one selected next. The control then shows an
    // ordinary, a selected and a disabled segment at once.
    knob->setEnabled(false, 2);
    knob->setSelectedSegment(1, false);

    table(page.get(), QRect(16, 250, 420, 130));

    auto* password = new CustomSecureTextField(page.get());
    password->setGeometry(460, 250, 160, 28);
    password->setText(QStringLiteral("135790"));
    auto* amount = new QLineEdit(page.get());
    amount->setGeometry(460, 290, 160, 28);
    // The field is the parent because setValidator does not take ownership; the formatter is
    // deleted along with it.
    auto* formatter = new customTextFieldFormatter(amount);
    formatter->showDot = true;
    // The sample "10000.50" has 8 characters including its dot, so it fits this limit and needs
    // showDot.
    formatter->maxLength = 9;
    amount->setValidator(formatter);
    amount->setText(QStringLiteral("10000.50"));
    // The cast gives both list entries the same type. Without it the braced list would mix two
    // pointer types and the loop would not compile.
    for (QLineEdit* field : {static_cast<QLineEdit*>(password), amount}) {
        field->setFont(kivFontOfSize(14, false));
        field->setStyleSheet(
            QStringLiteral("QLineEdit { background: #22222a; color: #d2d2d2; border: 1px solid #5a5a64; }"));
    }
    return page;
}

}  // namespace common_widgets_shots
