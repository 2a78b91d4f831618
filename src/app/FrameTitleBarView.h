// FrameTitleBarView: the main window's title strip. It draws the bar's
// background and line (the window's drawing block) and then its own title
// text, strtitle, never the window's. Every title, a plain one
// (m_ntitleflag 0) or a security's title line, is centred between the
// title offset (the left edge of the page's area the title belongs to)
// and the bar's right edge, so all pages place it alike.
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include <QString>
#include <QVariantMap>

#include "ui/platform/widgets/WindowBars.h"

class ColourInfo;
class QFontMetricsF;

// The title of a MSG_GGHQ_TITLE user information: its flag (ZQVIEWFLAG)
// and the text, for flag 1 "%@   %@ %@ %@ %@" of the name, ZQCODE and the
// N (FKBCXG, unless the name begins with N), K (KCB) and R (RZRQ) markers.
// None for an empty user information.
std::optional<std::pair<int, QString>> GgHqTitleOf(const QVariantMap& userInfo);

// The left edge of a security title of the width, centred between titlex
// and the bar's right edge, never left of 0.
double TitleLineX(double boundsX, double boundsWidth, double titlex, double width);

class FrameTitleBarView : public kiv::platform::WindowBarView {
public:
    static constexpr int kTitleBarHeight = 30;
    static constexpr double kTitleFontSize = 18;

    // colours: the quote core's scheme (may be null: the title draws
    // black); titlex: the application delegate's GetGgTitlex.
    FrameTitleBarView(ColourInfo* colours, std::function<double()> titlex, QWidget* parent = nullptr);

    const QString& strtitle() const { return m_strtitle; }
    void setStrtitle(const QString& title);
    int m_ntitleflag() const { return m_flag; }
    void setM_ntitleflag(int flag);

    // The rectangle the title is drawn in, in the bar's coordinates.
    QRectF getTitleFrame() const;
    // The font, colour and left-aligned, tail-truncated layout of the title.
    static QFont TitleFont(double fontSize);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColourInfo* m_colorInfo;
    std::function<double()> m_titlex;
    int m_flag = 0;
    QString m_strtitle;
};
