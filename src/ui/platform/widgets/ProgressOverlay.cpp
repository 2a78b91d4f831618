/*
 * Covers a widget with a child that dims it, swallows its input and paints a turning spinner.
 * showOn reuses the overlay that find locates or makes one, and hideOn deletes it, so a pointer
 * kept from showOn dies there. An event filter on the covered widget keeps the sizes equal. The
 * show and hide events start and stop the timer that advances the step paintEvent draws.
 */
#include "ui/platform/widgets/ProgressOverlay.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/platform/widgets/Fonts.h"

namespace kiv::platform {
namespace {

// The class declares no Q_OBJECT, so findChild's type matches any QWidget child; this name alone
// picks out the overlay and must stay unique among them.
constexpr char kObjectName[] = "kivProgressOverlay";
const QColor kCover(0, 0, 0, 110);
const QColor kBadge(30, 30, 30, 200);
constexpr int kBadgeSize = 96;
constexpr int kSpinnerRadius = 16;
constexpr qreal kTextPoints = 13;

}  // namespace

ProgressOverlay* ProgressOverlay::showOn(QWidget* covered, const QString& text) {
    ProgressOverlay* overlay = find(covered);
    if (!overlay) overlay = new ProgressOverlay(covered);
    overlay->setText(text);
    overlay->setGeometry(covered->rect());
    overlay->show();
    // Puts the overlay above siblings added since it was last shown.
    overlay->raise();
    return overlay;
}

void ProgressOverlay::hideOn(QWidget* covered) { delete find(covered); }

ProgressOverlay* ProgressOverlay::find(QWidget* covered) {
    return covered ? covered->findChild<ProgressOverlay*>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly)
                   : nullptr;
}

ProgressOverlay::ProgressOverlay(QWidget* covered) : QWidget(covered) {
    setObjectName(QLatin1String(kObjectName));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    covered->installEventFilter(this);
}

void ProgressOverlay::setText(const QString& text) {
    m_text = text;
    update();
}

bool ProgressOverlay::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Input ends here: an ignored event would reach the covered widget.
            event->accept();
            // Returning before QWidget::event also keeps the Tab key from moving the focus off the
            // overlay.
            return true;
        default: return QWidget::event(event);
    }
}

bool ProgressOverlay::eventFilter(QObject* watched, QEvent* event) {
    // The covered widget already has its new size when the resize event is sent, so its rect is
    // current here.
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void ProgressOverlay::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setFocus();
    m_spin.start(kStepInterval, [this] {
        // Step 11 is followed by 0. The step is not reset on hiding, so a reshown spinner goes on
        // where it stopped.
        m_step = (m_step + 1) % kSpokes;
        update();
    });
}

void ProgressOverlay::hideEvent(QHideEvent* event) {
    m_spin.stop();
    QWidget::hideEvent(event);
}

void ProgressOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kCover);
    painter.setRenderHint(QPainter::Antialiasing);

    const QFont font = systemFont(kTextPoints);
    const QFontMetricsF metrics(font);
    const qreal textWidth = m_text.isEmpty() ? 0 : metrics.horizontalAdvance(m_text);
    // Text 60 wide keeps the badge at 96; text 100 wide widens it to 124, leaving 12 on each side.
    QRectF badge(0, 0, std::max<qreal>(kBadgeSize, textWidth + 24), kBadgeSize);
    badge.moveCenter(QRectF(rect()).center());
    QPainterPath rounded;
    rounded.addRoundedRect(badge, 10, 10);
    painter.fillPath(rounded, kBadge);

    const QPointF centre(badge.center().x(), badge.top() + (m_text.isEmpty() ? badge.height() / 2 : 36));
    // With step 2, spoke 1 has age 1 and spoke 3 has age 11; adding kSpokes keeps the remainder
    // from going negative.
    for (int spoke = 0; spoke < kSpokes; ++spoke) {
        // The brightest spoke is the current step; the others fade behind it.
        const int age = (m_step - spoke + kSpokes) % kSpokes;
        QColor colour(Qt::white);
        // Alpha runs from 1.0 at age 0 down to 0.2 at age 11.
        colour.setAlphaF(1.0 - 0.8 * age / (kSpokes - 1));
        // Saved and restored per spoke, or the translations and rotations would add up.
        painter.save();
        painter.translate(centre);
        painter.rotate(360.0 * spoke / kSpokes);
        painter.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -kSpinnerRadius / 2.0), QPointF(0, -kSpinnerRadius));
        painter.restore();
    }

    if (m_text.isEmpty()) return;
    painter.setFont(font);
    painter.setPen(Qt::white);
    QRectF textBox(badge.left(), centre.y() + kSpinnerRadius + 8, badge.width(), metrics.height());
    painter.drawText(textBox, Qt::AlignHCenter | Qt::AlignTop, m_text);
}

}  // namespace kiv::platform
