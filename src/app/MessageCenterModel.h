// MessageCenterModel: the notices of this run and which one is shown, as
// the message centre keeps them, without a window. Notices are never
// removed; the newest one stored is the one shown.
//
// Thread-safety: main thread.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

// What the notice field and the counter show.
struct MessageCenterPage {
    QString text;
    QString counter;  // "2/3"; empty with no notices
};

class MessageCenterModel {
public:
    // The text as shown: each written-out "\r\n" (backslash, r, backslash,
    // n) becomes a line feed, then every "。" is followed by one.
    static QString NormaliseNotice(const QString& text);

    // The message window's frame: right edge on the main view's right
    // edge, bottom edge on its bottom edge, the window's own size. Both
    // rectangles in global coordinates with the origin at the top left.
    static QRect WindowFrame(const QRect& mainView, const QRect& window);
    // The message window's frame beside a window shown before the main
    // one (the login window): right of it, bottom edges level, or left of
    // it where the screen has no room on the right; kept on the screen.
    static QRect FrameBeside(const QRect& anchor, const QSize& window, const QRect& screen);

    // Stores a notice and makes it the current one.
    void ShowQsNotify(const QString& text);
    // The page of notice index (clamped to the last notice when outside);
    // empty texts with no notices.
    MessageCenterPage ShowInfo(int index) const;
    // The current page.
    MessageCenterPage current() const { return ShowInfo(m_index); }

    // Paging: one back, not below the first; one on, not past the last.
    void preButtonClick();
    void nextButtonClick();
    // When the view first loads: -1 becomes the last index (0 with none).
    void viewDidLoad();

    int m_nmsgindex() const { return m_index; }
    const QStringList& m_infoarr() const { return m_notices; }

    bool m_bnewmsgflag() const { return m_newMessage; }
    void setM_bnewmsgflag(bool flag) { m_newMessage = flag; }
    bool m_bmainframeflag() const { return m_mainFrame; }
    void setM_bmainframeflag(bool flag) { m_mainFrame = flag; }

private:
    int m_index = -1;
    QStringList m_notices;
    bool m_newMessage = false;
    bool m_mainFrame = false;
};
