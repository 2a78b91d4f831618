#include "ui/common/widgets/IndicatorTabStrip.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include "ui/common/widgets/KivTextDraw.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/platform/widgets/Fonts.h"

IndicatorTabStrip::IndicatorTabStrip(QWidget* parent) : QWidget(parent) {
    setGeometry(QRect());
    setDefaults();
}

IndicatorTabStrip::IndicatorTabStrip(const QRect& frame, QWidget* parent) : QWidget(parent) {
    setGeometry(QRect());
    setDefaults();
    setFrame(frame);
}

IndicatorTabStrip::IndicatorTabStrip(const QStringList& sectionTitles, int indicatorShowMode,
                                     IndicatorTabStripDelegate* delegate, QWidget* parent)
    : QWidget(parent), m_showMode(indicatorShowMode), m_delegate(delegate), m_titles(sectionTitles) {
    setGeometry(QRect());
    setDefaults();
}

IndicatorTabStrip::~IndicatorTabStrip() = default;

void IndicatorTabStrip::setDefaults() {
    m_backgroundColor = Qt::white;
    m_font = kiv::platform::kivFont(QStringLiteral("STHeitiSC-Light"), 18);
    m_textColor = Qt::black;
    m_indicatorColor = QColor::fromRgbF(52 / 255.0f, 181 / 255.0f, 229 / 255.0f, 1);
    setSelectedIndex(0);
    segmentEdgeInset = QMarginsF(5, 0, 5, 0);
    m_height = 32.0;
    selectionIndicatorHeight = 5.0;
    selectionIndicatorMode = 1;
    indicatorMargin = 0;
    blineflag = false;
    linecolor = Qt::transparent;
    haveClickAnimated = false;
    m_selectedTextColor = Qt::white;
    m_selectedBackgroundColor = Qt::black;
    if (m_showMode == 2) {
        m_selectedLabel = new NSLabel(QRect(), this);
        m_selectedLabel->setBackgroundColor(m_selectedBackgroundColor);
        m_selectedLabel->setTextColor(m_selectedTextColor);
        m_selectedLabel->setFont(m_font);
        m_selectedLabel->setTextAlignment(2);
        if (!m_titles.isEmpty()) m_selectedLabel->setText(m_titles.front());
        m_selectedLabel->setAlpha(0);
    }
    m_upLine = new NSLabel(QRect(), this);
    m_underLine = new NSLabel(QRect(), this);
    // The edges belong to the segments under them.
    for (NSLabel* line : {m_upLine, m_underLine}) line->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QWidget* IndicatorTabStrip::upLine() const { return m_upLine; }
QWidget* IndicatorTabStrip::underLine() const { return m_underLine; }

void IndicatorTabStrip::colorLine(NSLabel* line, const QColor& color) {
    line->setBackgroundColor(color.isValid() ? color : QColor(Qt::transparent));
}

void IndicatorTabStrip::setFont(const QFont& font) {
    m_font = font;
    placeSelectedLabel();
    update();
}

void IndicatorTabStrip::setTextColor(const QColor& color) {
    m_textColor = color;
    update();
}

void IndicatorTabStrip::setBackgroundColor(const QColor& color) {
    m_backgroundColor = color;
    if (!m_underLineColor.isValid()) setUnderLineColor(color);
    if (!m_upLineColor.isValid()) setUpLineColor(color);
    update();
}

void IndicatorTabStrip::setUpLineColor(const QColor& color) {
    m_upLineColor = color;
    colorLine(m_upLine, color);
}

void IndicatorTabStrip::setUnderLineColor(const QColor& color) {
    m_underLineColor = color;
    colorLine(m_underLine, color);
}

void IndicatorTabStrip::setSelectionIndicatorColor(const QColor& color) {
    m_indicatorColor = color;
    update();
}

void IndicatorTabStrip::setSelectLableTextColor(const QColor& color) {
    m_selectedTextColor = color;
    placeSelectedLabel();
    update();
}

void IndicatorTabStrip::setSelectLableBackgroundColor(const QColor& color) {
    m_selectedBackgroundColor = color;
    placeSelectedLabel();
    update();
}

double IndicatorTabStrip::titleWidth(qint64 index) const {
    if (index < 0 || index >= m_titles.size()) return 0;
    return sizeWithMyFont(m_titles[index], m_font, m_fiosverison).width();
}

IndicatorTabStrip::FittedTitle IndicatorTabStrip::fittedTitle(qint64 index) const {
    if (index < 0 || index >= m_titles.size()) return {m_font, QString()};
    const QString& title = m_titles[index];
    // A point of air on each side keeps neighbours apart.
    const double room = std::max(0.0, m_segmentWidth - 2);
    const double width = titleWidth(index);
    if (width <= room || width <= 0) return {m_font, title};
    QFont font = m_font;
    const double size = m_font.pointSizeF() > 0 ? m_font.pointSizeF() : m_font.pixelSize();
    const double fitted = std::max(kSmallestTitleSize, std::floor(size * room / width * 2) / 2);
    if (m_font.pointSizeF() > 0) font.setPointSizeF(fitted);
    else font.setPixelSize(static_cast<int>(fitted));
    if (sizeWithMyFont(title, font, m_fiosverison).width() <= room) return {font, title};
    return {font, QFontMetricsF(font).elidedText(title, Qt::ElideRight, room)};
}

void IndicatorTabStrip::updateSegmentsRects() {
    const double frameWidth = QWidget::width();
    if (QWidget::width() <= 0 || QWidget::height() <= 0) {
        m_segmentWidth = 0;
        for (qsizetype i = 0; i < m_titles.size(); ++i) {
            m_segmentWidth =
                std::max(m_segmentWidth, titleWidth(i) + segmentEdgeInset.left() + segmentEdgeInset.right());
        }
    } else {
        m_segmentWidth = frameWidth / (m_titles.size() + 0.5);
        if (m_fmaxwidth > 0 && m_segmentWidth > m_fmaxwidth) m_segmentWidth = m_fmaxwidth;
        m_height = QWidget::height();
        // The label shows from the first layout with a frame.
        if (m_selectedLabel != nullptr && m_selectedLabel->alpha() != 1) m_selectedLabel->setAlpha(1);
    }
    m_upLine->setGeometry(QRectF(0, 0, frameWidth, 1).toRect());
    m_underLine->setGeometry(QRectF(0, m_height - 1, frameWidth, 1).toRect());
    placeSelectedLabel();
}

QSize IndicatorTabStrip::sizeHint() const {
    double widest = 0;
    for (qsizetype i = 0; i < m_titles.size(); ++i) {
        widest = std::max(widest, titleWidth(i) + segmentEdgeInset.left() + segmentEdgeInset.right());
    }
    return QSizeF(widest * m_titles.size(), m_height).toSize();
}

QRectF IndicatorTabStrip::frameForSelectionIndicator() const {
    const double w = m_segmentWidth;
    const double i = static_cast<double>(m_selectedIndex);
    const double m = static_cast<double>(indicatorMargin);
    const double y = m_showMode == 1 ? m_height - selectionIndicatorHeight : 0;
    if (selectionIndicatorMode == 0) {
        const double t = titleWidth(m_selectedIndex);
        return QRectF(i * w + (w - t) / 2 + m, y, t - 2 * m, selectionIndicatorHeight);
    }
    return QRectF(i * w + m, y, w - 2 * m, selectionIndicatorHeight);
}

QRectF IndicatorTabStrip::indicatorFrame() const {
    if (m_move != nullptr && m_move->state() == QAbstractAnimation::Running) return m_move->currentValue().toRectF();
    return m_layerFrame;
}

void IndicatorTabStrip::placeSelectedLabel() {
    if (m_selectedLabel == nullptr || blineflag) return;
    m_selectedLabel->setBackgroundColor(m_selectedBackgroundColor);
    m_selectedLabel->setTextColor(m_selectedTextColor);
    m_selectedLabel->setFont(m_font);
    if (m_selectedIndex >= 0 && m_selectedIndex < m_titles.size()) m_selectedLabel->setText(m_titles[m_selectedIndex]);
    QRectF frame = m_move != nullptr && m_move->state() == QAbstractAnimation::Running ? indicatorFrame()
                                                                                       : frameForSelectionIndicator();
    frame.setHeight(m_height);
    m_selectedLabel->setFrame(frame.toRect());
}

void IndicatorTabStrip::setSelectedIndex(qint64 index, bool animated) {
    m_selectedIndex = index;
    const QRectF target = frameForSelectionIndicator();
    if (m_move != nullptr) {
        m_move->stop();
        delete m_move;
        m_move = nullptr;
    }
    if (animated) {
        m_move = new QVariantAnimation(this);
        m_move->setStartValue(m_layerFrame);
        m_move->setEndValue(target);
        m_move->setDuration(kAnimationMs);
        connect(m_move, &QVariantAnimation::valueChanged, this, [this] {
            placeSelectedLabel();
            update();
        });
        connect(m_move, &QVariantAnimation::finished, this, [this] { notifySelection(); });
        m_layerFrame = target;
        m_move->start();
    } else {
        m_layerFrame = target;
        notifySelection();
    }
    placeSelectedLabel();
    update();
}

void IndicatorTabStrip::notifySelection() {
    if (parentWidget() != nullptr) emit actionSent(this);
    if (indexChangeBlock) indexChangeBlock(m_selectedIndex);
}

void IndicatorTabStrip::setFrame(const QRect& frame) {
    setGeometry(frame);
    if (!m_titles.isEmpty()) updateSegmentsRects();
    update();
}

void IndicatorTabStrip::resizeEvent(QResizeEvent* event) {
    if (!m_titles.isEmpty()) updateSegmentsRects();
    QWidget::resizeEvent(event);
}

void IndicatorTabStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF bounds(rect());
    if (!blineflag) painter.fillRect(bounds, m_backgroundColor);
    const double w = m_segmentWidth;
    for (qsizetype k = 0; k < m_titles.size(); ++k) {
        const bool selected = k == m_selectedIndex;
        const FittedTitle title = fittedTitle(k);
        const double h = sizeWithMyFont(title.text, title.font, m_fiosverison).height();
        painter.fillRect(QRectF(k * w, bounds.top() + 1, w, bounds.height() - 1),
                         selected ? m_selectedBackgroundColor : m_backgroundColor);
        drawInMyRect(painter, title.text, QRectF(k * w, (m_height - h) / 2, w, h), title.font, KivLineBreak::Clipping,
                     KivTextAlign::Center, 0, selected ? m_selectedTextColor : m_textColor);
    }
    if (blineflag) {
        painter.setPen(QPen(linecolor, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
    } else if (m_showMode != 2) {
        if (m_move == nullptr || m_move->state() != QAbstractAnimation::Running) {
            m_layerFrame = frameForSelectionIndicator();
        }
        painter.fillRect(indicatorFrame(), m_indicatorColor);
    }
}

void IndicatorTabStrip::mousePressEvent(QMouseEvent* event) {
    const QPointF point = event->position();
    event->accept();
    if (!QRectF(rect()).contains(point) || m_segmentWidth <= 0) return;
    const auto index = static_cast<qint64>(point.x() / m_segmentWidth);
    if (index != m_selectedIndex && index >= 0 && index < m_titles.size()) {
        setSelectedIndex(index, haveClickAnimated);
        return;
    }
    if (m_delegate != nullptr) m_delegate->OnTouchit(static_cast<int>(index));
}
