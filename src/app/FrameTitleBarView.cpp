#include "app/FrameTitleBarView.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QPainter>

#include "ui/common/widgets/KivStyleQt.h"
#include "ui/config/ColourInfo.h"
#include "ui/platform/widgets/Fonts.h"

std::optional<std::pair<int, QString>> GgHqTitleOf(const QVariantMap& userInfo) {
    if (userInfo.isEmpty()) return std::nullopt;
    const int flag = userInfo.value(QStringLiteral("ZQVIEWFLAG")).toString().toInt();
    const QString name = userInfo.value(QStringLiteral("ZQNAME")).toString();
    if (flag != 1) return std::make_pair(flag, name);
    auto set = [&](const char* key) { return userInfo.value(QLatin1String(key)).toString().toInt() != 0; };
    const QString newMark = set("FKBCXG") && !name.startsWith(QLatin1Char('N')) ? QStringLiteral("N") : QString();
    const QString text =
        QStringLiteral("%1   %2 %3 %4 %5")
            .arg(name, userInfo.value(QStringLiteral("ZQCODE")).toString(), newMark,
                 set("KCB") ? QStringLiteral("K") : QString(), set("RZRQ") ? QStringLiteral("R") : QString());
    return std::make_pair(flag, text);
}

double TitleLineX(double boundsX, double boundsWidth, double titlex, double width) {
    return std::max(0.0, (boundsX + boundsWidth - titlex - width) * 0.5 + titlex);
}

FrameTitleBarView::FrameTitleBarView(ColourInfo* colours, std::function<double()> titlex, QWidget* parent)
    : WindowBarView(parent), m_colorInfo(colours), m_titlex(std::move(titlex)) {
    setTitleVisible(false);
    setFixedHeight(kTitleBarHeight);
}

void FrameTitleBarView::setStrtitle(const QString& title) {
    m_strtitle = title;
    update();
}

void FrameTitleBarView::setM_ntitleflag(int flag) {
    m_flag = flag;
    update();
}

QFont FrameTitleBarView::TitleFont(double fontSize) { return kiv::platform::systemFont(fontSize); }

QRectF FrameTitleBarView::getTitleFrame() const {
    const QFontMetricsF metrics(TitleFont(kTitleFontSize));
    const QRectF bounds = rect();
    double width = metrics.horizontalAdvance(m_strtitle);
    if (m_flag != 0) width += 5;
    const double x = TitleLineX(bounds.x(), bounds.width(), m_titlex ? m_titlex() : 0.0, width);
    width = std::min(width, std::max(0.0, bounds.right() - x));
    const double height = metrics.height();
    return {x, bounds.y() + (bounds.height() - height) / 2, width, height};
}

void FrameTitleBarView::paintEvent(QPaintEvent* event) {
    WindowBarView::paintEvent(event);
    if (m_strtitle.isEmpty()) return;
    QPainter painter(this);
    QColor colour = Qt::black;
    if (m_colorInfo && m_colorInfo->GGK_NameColor()) colour = toQColor(*m_colorInfo->GGK_NameColor());
    const QRectF frame = getTitleFrame();
    const QFont font = TitleFont(kTitleFontSize);
    painter.setFont(font);
    painter.setPen(colour);
    const QString shown = QFontMetricsF(font).elidedText(m_strtitle, Qt::ElideRight, frame.width() + 1);
    painter.drawText(frame, Qt::AlignLeft | Qt::AlignVCenter, shown);
}
