/*
 * Keeps the list of notices with the index of the current one, and works out where the message
 * window goes. The index starts at -1, jumps to the newest notice on every store and is held
 * between 0 and the last notice by paging. The frame functions are plain arithmetic and touch none
 * of this state.
 */
#include "app/MessageCenterModel.h"

#include <algorithm>

// The line-feed step runs first, so a "。" followed by a written-out "\r\n" ends up with two line
// feeds, which leaves a blank line.
QString MessageCenterModel::NormaliseNotice(const QString& text) {
    QString shown = text;
    shown.replace(QLatin1String("\\r\\n"), QStringLiteral("\n"));
    shown.replace(QStringLiteral("。"), QStringLiteral("。\n"));
    return shown;
}

QRect MessageCenterModel::WindowFrame(const QRect& mainView, const QRect& window) {
    // Right and bottom edges meet the main view's: with the main window
    // filling the screen, the notice sits in the lower right corner.
    const int x = mainView.x() + mainView.width() - window.width();
    // A 490 x 300 window on a main view of 1440 x 900 at (0, 0) lands at (950, 600).
    const int y = mainView.y() + mainView.height() - window.height();
    return QRect(x, y, window.width(), window.height());
}

QRect MessageCenterModel::FrameBeside(const QRect& anchor, const QSize& window, const QRect& screen) {
    constexpr int kGap = 8;
    // QRect::right() is the last column inside, hence the + 1. An anchor at x 100, 400 wide, gives
    // 508; one at x 700 gives 1108, which overruns a 1440 screen, so the window goes left to 202.
    int x = anchor.right() + 1 + kGap;
    if (x + window.width() > screen.right() + 1) x = anchor.left() - kGap - window.width();
    int y = anchor.bottom() + 1 - window.height();
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. A window wider than the screen then starts at its left edge.
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - window.width()));
    y = std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() + 1 - window.height()));
    return QRect(QPoint(x, y), window);
}

void MessageCenterModel::ShowQsNotify(const QString& text) {
    m_notices.append(NormaliseNotice(text));
    m_index = static_cast<int>(m_notices.size()) - 1;
}

MessageCenterPage MessageCenterModel::ShowInfo(int index) const {
    const int count = static_cast<int>(m_notices.size());
    if (count == 0) return {};
    const int shown = index >= 0 && index < count ? index : count - 1;
    return {m_notices.at(shown), QStringLiteral("%1/%2").arg(shown + 1).arg(count)};
}

void MessageCenterModel::preButtonClick() { m_index = std::max(m_index - 1, 0); }

void MessageCenterModel::nextButtonClick() {
    const int last = static_cast<int>(m_notices.size()) - 1;
    // With no notices last is -1, and the outer max turns the result into 0.
    m_index = std::max(std::min(m_index + 1, last), 0);
}

void MessageCenterModel::viewDidLoad() {
    // Only the untouched -1 is replaced; an index already set by a stored notice stays.
    if (m_index == -1) m_index = std::max(static_cast<int>(m_notices.size()) - 1, 0);
}
