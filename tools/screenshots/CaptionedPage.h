// A page of sample screens in one skin (scheme 0 black, else white): the
// page switches to the skin before it builds its screens and keeps it while
// it is shown, and a caption is drawn above each screen.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <QPainter>
#include <QWidget>

#include "screenshots/ShotSkin.h"
#include "ui/platform/widgets/Fonts.h"

namespace kivshots {

class CaptionedPage : public QWidget {
public:
    explicit CaptionedPage(std::uint64_t scheme) : m_scheme(scheme) { UseSkin(scheme); }

    // A caption just above a screen placed at that frame.
    void caption(const QRect& screen, const QString& text) {
        m_captions.emplace_back(screen.topLeft() + QPoint(0, -10), text);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), m_scheme == 0 ? QColor(40, 40, 44) : QColor(226, 226, 226));
        painter.setPen(m_scheme == 0 ? QColor(220, 220, 220) : QColor(60, 60, 60));
        painter.setFont(kiv::platform::systemFont(13));
        for (const auto& [at, text] : m_captions) painter.drawText(at, text);
    }

private:
    std::uint64_t m_scheme;
    std::vector<std::pair<QPoint, QString>> m_captions;
};

}  // namespace kivshots
