/*
 * Draws a flat button of four coloured parts (border, background, image and title) and runs its
 * own two-state click handling. A part has one colour for state 1 and one for other states;
 * setState() leads to animateColorWithState(), which fades the parts whose colour changes, and
 * paintEvent() asks shownColor() for the colour of the moment. The image and title rectangles are
 * worked out beforehand by setupImageLayer() and setupTitleLayer(), so painting only reads them.
 * The mouse handlers change the state through toggleState(), and a completed press emits clicked()
 * on release.
 */
#include "ui/common/widgets/PlainFaceButton.h"

#include <cmath>

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "ui/common/widgets/KivTextDraw.h"
#include "ui/platform/widgets/ViewAlpha.h"

namespace {

// An unset colour counts as fully transparent, so a fade has two valid ends to run between.
QColor orClear(const QColor& color) { return color.isValid() ? color : QColor(Qt::transparent); }

// The image as a shape of one colour: its alpha, painted in color.
QImage tinted(const QImage& image, const QColor& color) {
    QImage shape = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&shape);
    // SourceIn keeps the image's alpha and replaces its colour: a pixel of alpha 128 filled with
    // opaque red becomes red at about half strength. An image without transparency turns into a
    // plain rectangle.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(shape.rect(), color);
    return shape;
}

}  // namespace

PlainFaceButton::PlainFaceButton(QWidget* parent) : QAbstractButton(parent) { setup(); }

PlainFaceButton::PlainFaceButton(const QRect& frame, QWidget* parent) : QAbstractButton(parent) {
    setGeometry(frame);
    setup();
}

PlainFaceButton::~PlainFaceButton() { removeAllAnimations(); }

void PlainFaceButton::setup() {
    m_menuFlag = false;
    setFocusPolicy(Qt::NoFocus);
    // Only here: a later change of the enabled flag keeps the alpha.
    kiv::platform::setAlphaValue(this, isEnabled() ? 1.0 : 0.5);
    setAttribute(Qt::WA_TransparentForMouseEvents, !isEnabled());
    setupImageLayer();
    setupTitleLayer();
}

void PlainFaceButton::setMomentary(bool momentary) {
    m_momentary = momentary;
    animateColorWithState(m_state);
}

void PlainFaceButton::setCornerRadius(double radius) {
    m_cornerRadius = radius;
    update();
}

void PlainFaceButton::setBorderWidth(double width) {
    m_borderWidth = width;
    update();
}

void PlainFaceButton::setSpacing(double spacing) {
    m_spacing = spacing;
    setupImageLayer();
    setupTitleLayer();
}

void PlainFaceButton::setColor(Part part, bool highlight, const QColor& color) {
    m_colors[part][highlight ? 1 : 0] = color;
    animateColorWithState(m_state);
}

void PlainFaceButton::setTitle(const QString& title) {
    // The base class's setText() alone would not work out the title's rectangle.
    setText(title);
    setupTitleLayer();
}

void PlainFaceButton::setImage(const QImage& image) {
    m_image = image;
    setupImageLayer();
}

void PlainFaceButton::setImagePosition(int position) {
    m_imagePosition = position;
    setupImageLayer();
    setupTitleLayer();
}

void PlainFaceButton::setImageHugsTitle(bool hugs) {
    m_hugs = hugs;
    setupImageLayer();
    setupTitleLayer();
}

QMenu* PlainFaceButton::menu() const { return m_menu; }

void PlainFaceButton::setMenu(QMenu* menu) { m_menu = menu; }

void PlainFaceButton::setState(int state) {
    m_state = state;
    animateColorWithState(state);
}

void PlainFaceButton::setFrame(const QRect& frame) {
    setGeometry(frame);
    // Qt holds back the resize event of a hidden widget until it is shown, so the title is placed
    // here without waiting for it.
    setupTitleLayer();
}

QSizeF PlainFaceButton::titleSize() const {
    // Both layer methods need this size, so the text is measured again only when the text or font
    // differs.
    if (!m_measuredTitle || m_measuredTitle->text != text() || m_measuredTitle->font != font())
        m_measuredTitle = MeasuredTitle{text(), font(), sizeWithMyFont2(text(), font(), 0)};
    return m_measuredTitle->size;
}

void PlainFaceButton::setupImageLayer() {
    if (m_image.isNull() || m_imagePosition == NoImage) {
        m_imageFrame.reset();
        update();
        return;
    }
    const double W = width(), H = height();
    // In points: a 32-pixel image with a pixel ratio of 2 counts as 16.
    const QSizeF imageSize = m_image.deviceIndependentSize();
    const double iw = imageSize.width(), ih = imageSize.height();
    const QSizeF title = titleSize();
    const double tw = title.width(), th = title.height(), s = m_spacing;
    double x = 0, y = 0;
    switch (m_imagePosition) {
        case ImageOnly:
        case ImageOverlaps:
            x = (W - iw) / 2;
            y = (H - ih) / 2;
            break;
        case ImageLeft:
        case ImageLeading:
            // Take W = 100, iw = 16, tw = 40 and s = 4. When hugging, the image starts at 18 and
            // the title, in setupTitleLayer(), at 42; the image ends at 34, so the gap is 8, twice
            // the spacing, and the pair keeps 18 on both sides. Otherwise the image starts at 4
            // and the title at 56, each 4 from its own edge. The formulas of the two methods
            // belong together and must change together.
            x = m_hugs ? (W - iw - tw) / 2 - s : s;
            y = (H - ih) / 2;
            break;
        case ImageRight:
        case ImageTrailing:
            x = m_hugs ? (W - iw + tw) / 2 + s : W - iw - s;
            y = (H - ih) / 2;
            break;
        case ImageBelow:
            x = (W - iw) / 2;
            y = m_hugs ? (H - ih + th) / 2 + s : H - ih - s;
            break;
        case ImageAbove:
            x = (W - iw) / 2;
            y = m_hugs ? (H - ih - th) / 2 - s : s;
            break;
        default: break;
    }
    m_imageFrame = QRectF(std::round(x), std::round(y), iw, ih);
    update();
}

void PlainFaceButton::setupTitleLayer() {
    if (text().isEmpty() || m_imagePosition == ImageOnly) {
        m_titleFrame.reset();
        update();
        return;
    }
    const double W = width(), H = height();
    const QSizeF imageSize = m_image.isNull() ? QSizeF() : m_image.deviceIndependentSize();
    const double iw = imageSize.width(), ih = imageSize.height();
    const QSizeF title = titleSize();
    const double tw = title.width(), th = title.height(), s = m_spacing;
    double x = 0, y = 0;
    switch (m_imagePosition) {
        case NoImage:
        case ImageOverlaps:
            x = (W - tw) / 2;
            y = (H - th) / 2;
            break;
        case ImageLeft:
        case ImageLeading:
            x = m_hugs ? (W + iw - tw) / 2 + s : W - tw - s;
            y = (H - th) / 2;
            break;
        case ImageRight:
        case ImageTrailing:
            x = m_hugs ? (W - iw - tw) / 2 - s : s;
            y = (H - th) / 2;
            break;
        case ImageBelow:
            x = (W - tw) / 2;
            y = m_hugs ? (H - ih - th) / 2 - s : s;
            break;
        case ImageAbove:
            x = (W - tw) / 2;
            y = m_hugs ? (H + ih - th) / 2 + s : H - th - s;
            break;
        default: break;
    }
    m_titleFrame = QRectF(std::round(x), std::round(y), std::ceil(tw), std::ceil(th));
    update();
}

QColor PlainFaceButton::shownColor(Part part) const {
    const QVariantAnimation* fade = m_fades[part];
    // A finished fade stays in m_fades until the next animateColorWithState(), so its state is
    // checked and not just the pointer.
    if (fade != nullptr && fade->state() == QAbstractAnimation::Running) return fade->currentValue().value<QColor>();
    return orClear(m_shown[part]);
}

bool PlainFaceButton::isAnimating() const {
    for (const QVariantAnimation* fade : m_fades) {
        if (fade != nullptr && fade->state() == QAbstractAnimation::Running) return true;
    }
    return false;
}

void PlainFaceButton::removeAllAnimations() {
    for (QVariantAnimation*& fade : m_fades) {
        if (fade == nullptr) continue;
        fade->stop();
        delete fade;
        fade = nullptr;
    }
}

void PlainFaceButton::animateColorWithState(int state) {
    // m_shown already holds each part's target, so a fade cut off here jumps to its end, and a new
    // one starts from that end colour rather than from the one on screen.
    removeAllAnimations();
    const bool on = state == 1;
    const double seconds = on ? m_onDuration : m_offDuration;
    for (Part part : {Border, Background, Image, Title}) animateLayer(part, m_colors[part][on ? 1 : 0], seconds);
    update();
}

void PlainFaceButton::animateLayer(Part part, const QColor& color, double seconds) {
    if (m_shown[part] == color) return;
    const QColor from = orClear(m_shown[part]);
    // Recorded before any fade starts: with a duration that rounds to 0 ms the new colour simply
    // shows at the next repaint. 0.25 s gives 250 ms, 0.0004 s gives 0.
    m_shown[part] = color;
    const int ms = static_cast<int>(std::lround(seconds * 1000));
    if (ms <= 0) return;
    auto* fade = new QVariantAnimation(this);
    fade->setStartValue(from);
    fade->setEndValue(orClear(color));
    fade->setDuration(ms);
    connect(fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
    m_fades[part] = fade;
    fade->start();
}

void PlainFaceButton::toggleState() { setState(m_state == 1 ? 0 : 1); }

void PlainFaceButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) return event->ignore();
    m_mouseDown = true;
    toggleState();
    if (m_menuFlag && m_menu) m_menu->popup(event->globalPosition().toPoint());
    event->accept();
}

void PlainFaceButton::mouseMoveEvent(QMouseEvent* event) {
    // While a button is held down Qt keeps sending the moves here and may send no leave event, so
    // the position is checked instead.
    if (m_mouseDown && !rect().contains(event->position().toPoint())) mouseExited();
    event->accept();
}

void PlainFaceButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_mouseDown) return event->ignore();
    m_mouseDown = false;
    // From state 0, a momentary button goes to 1 on the press and back to 0 here, so it emits
    // clicked(false); one that is not momentary stays at 1 and emits clicked(true). The signal
    // comes last, so slots see the settled state.
    if (m_momentary) toggleState();
    event->accept();
    emit clicked(m_state == 1);
}

void PlainFaceButton::mouseEntered() {
    if (m_mouseDown) toggleState();
}

void PlainFaceButton::mouseExited() {
    if (!m_mouseDown) return;
    // Leaving while pressed undoes the toggle of the press and cancels the click: with m_mouseDown
    // false the release is ignored.
    m_mouseDown = false;
    toggleState();
}

void PlainFaceButton::enterEvent(QEnterEvent* event) {
    mouseEntered();
    QAbstractButton::enterEvent(event);
}

void PlainFaceButton::leaveEvent(QEvent* event) {
    mouseExited();
    QAbstractButton::leaveEvent(event);
}

void PlainFaceButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) setAttribute(Qt::WA_TransparentForMouseEvents, !isEnabled());
    if (event->type() == QEvent::FontChange) setupTitleLayer();
    QAbstractButton::changeEvent(event);
}

void PlainFaceButton::resizeEvent(QResizeEvent* event) {
    setupTitleLayer();
    QAbstractButton::resizeEvent(event);
}

void PlainFaceButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor background = shownColor(Background);
    const QColor border = shownColor(Border);
    // The border lies inside the bounds, over the fill.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    painter.fillPath(outline, background);
    if (m_borderWidth > 0 && border.alpha() > 0) {
        // The pen is centred on its path, so a border of 2 is moved 1 inwards and a corner radius
        // of 6 becomes 5; the outer edge of the stroke then follows the filled outline.
        const double half = m_borderWidth / 2;
        const double radius = std::max(0.0, m_cornerRadius - half);
        painter.setPen(QPen(border, m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), radius, radius);
    }
    // Set after the border is drawn; from here on the image and title are cut at the rounded
    // corners. TextDontClip lifts only the limit of the title's rectangle, not this one.
    painter.setClipPath(outline);
    if (m_imageFrame) painter.drawImage(*m_imageFrame, tinted(m_image, shownColor(Image)));
    if (m_titleFrame) {
        painter.setFont(font());
        painter.setPen(shownColor(Title));
        painter.drawText(*m_titleFrame, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text());
    }
}
