// The entry fields that report focus, Enter and key releases to the form
// that owns them, through getFocusDelegate: the password field of the
// trading forms (CustomSecureTextField) and the read-only text view of the
// company pages (CustonTextView). A field's tag tells the form which field
// speaks. The delegate is not owned: the form outlives its fields or
// clears it.
//
// Thread-safety: main thread.
#pragma once

#include <QLineEdit>
#include <QTextEdit>

class QKeyEvent;

class getFocusDelegate {
public:
    virtual ~getFocusDelegate() = default;
    virtual void getFocus(int tag) = 0;
    virtual void getEnter(int tag) = 0;
    virtual void getEsc(int tag) = 0;
    virtual void getKeyUp(const QKeyEvent& event) = 0;
};

// A password field: getFocus(tag) before it takes the focus, getEnter(tag)
// on the release of Return (36) or keypad Enter (76). Key releases are not
// passed on.
class CustomSecureTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit CustomSecureTextField(QWidget* parent = nullptr);

    getFocusDelegate* focusDelegate = nullptr;
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    int m_tag = 0;
};

// A scrolling, read-only text view: every key release goes to getKeyUp.
// Text that was selected before shows in yellow-olive and the current
// selection in blue, through extra selections: only the display changes,
// never the text.
class CustonTextView : public QTextEdit {
    Q_OBJECT
public:
    static const QColor kPreviousSelectionColor;
    static const QColor kSelectionColor;

    explicit CustonTextView(QWidget* parent = nullptr);

    getFocusDelegate* focusDelegate = nullptr;

    // Colours the old selection's ranges and the new ones (empty ranges are
    // left alone), then selects the new range: each range a cursor.
    void setSelectedRanges(const QList<QTextCursor>& ranges);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void recolour(const QList<QTextCursor>& ranges);
    QList<QTextCursor> m_selection;
    QList<QTextEdit::ExtraSelection> m_marks;
};
