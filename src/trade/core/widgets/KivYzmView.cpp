#include "trade/core/widgets/KivYzmView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>

#include "trade/core/KivTradeLoginForm.h"

KivYzmView::KivYzmView(KivYzmCode& code, QWidget* parent) : QWidget(parent), m_code(code) {
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("看不清？点击换一张"));
}

void KivYzmView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(236, 240, 244));
    // The noise is drawn from the code itself, so a code looks the same on
    // every repaint.
    QRandomGenerator noise(qHash(m_code.code()));
    for (int i = 0; i < 5; ++i) {
        painter.setPen(QPen(QColor::fromHsv(noise.bounded(360), 90, 170), 1));
        painter.drawLine(noise.bounded(width()), noise.bounded(height()), noise.bounded(width()),
                         noise.bounded(height()));
    }
    QFont font = painter.font();
    font.setPixelSize(20);
    font.setBold(true);
    painter.setFont(font);
    const QString& code = m_code.code();
    const int step = code.isEmpty() ? 0 : width() / static_cast<int>(code.size());
    for (int i = 0; i < code.size(); ++i) {
        painter.setPen(QColor::fromHsv(noise.bounded(360), 200, 120));
        painter.save();
        painter.translate(step * i + step / 2, height() / 2);
        painter.rotate(noise.bounded(30) - 15);
        painter.drawText(QRect(-step / 2, -height() / 2, step, height()), Qt::AlignCenter, code.mid(i, 1));
        painter.restore();
    }
}

void KivYzmView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_code.GenYzm();
    update();
    if (m_onNewCode) m_onNewCode();
}
