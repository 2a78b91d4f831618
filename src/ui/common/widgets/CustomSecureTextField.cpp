/*
 * Reports focus and key events of two entry widgets to a delegate, and colours past and present
 * selections in the text view. Both selection by the user and setSelectedRanges end in recolour,
 * which turns the old ranges into "previous" marks, adds the new ones and remembers them for the
 * next change. The delegate may be null, in which case the events are handled without a report.
 */
#include "ui/common/widgets/CustomSecureTextField.h"

#include <QKeyEvent>

#include "ui/platform/widgets/KeyCodes.h"

CustomSecureTextField::CustomSecureTextField(QWidget* parent) : QLineEdit(parent) { setEchoMode(QLineEdit::Password); }

void CustomSecureTextField::focusInEvent(QFocusEvent* event) {
    if (focusDelegate != nullptr) focusDelegate->getFocus(m_tag);
    QLineEdit::focusInEvent(event);
}

void CustomSecureTextField::keyReleaseEvent(QKeyEvent* event) {
    const int code = kiv::platform::macKeyPress(*event).keyCode;
    const bool enter = code == kiv::platform::MacKey::Return || code == kiv::platform::MacKey::KeypadEnter;
    if (enter && focusDelegate != nullptr) focusDelegate->getEnter(m_tag);
    // Accepted whatever the key and without calling the base class, so the release does not travel
    // on to the parent widget.
    event->accept();
}

const QColor CustonTextView::kPreviousSelectionColor = QColor::fromRgbF(192 / 255.0f, 192 / 255.0f, 0, 1);
const QColor CustonTextView::kSelectionColor = QColor(Qt::blue);

CustonTextView::CustonTextView(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    // Must follow setReadOnly, which resets the interaction flags itself; in the other order
    // keyboard selection would be lost.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    connect(this, &QTextEdit::selectionChanged, this, [this] {
        const QTextCursor cursor = textCursor();
        // Stops the second pass when setSelectedRanges has just stored this one range and moved
        // the cursor to it.
        if (m_selection.size() == 1 && m_selection.front() == cursor) return;
        recolour({cursor});
    });
}

void CustonTextView::setSelectedRanges(const QList<QTextCursor>& ranges) {
    recolour(ranges);
    // An empty list leaves the text cursor where it is, though the old ranges have already taken
    // the previous colour.
    if (!ranges.isEmpty()) setTextCursor(ranges.back());
}

void CustonTextView::recolour(const QList<QTextCursor>& ranges) {
    // Marks accumulate as colouring does: a later mark paints over an
    // earlier one on the same text, so a mark wholly under a newer one is
    // dropped.
    const auto mark = [this](const QTextCursor& range, const QColor& color) {
        if (!range.hasSelection()) return;
        // An old mark over 2 to 5 goes when 0 to 10 is coloured, but stays beneath a new one over
        // 4 to 8. Without this the list would grow with each reselection.
        m_marks.removeIf([&range](const QTextEdit::ExtraSelection& old) {
            return old.cursor.selectionStart() >= range.selectionStart() &&
                   old.cursor.selectionEnd() <= range.selectionEnd();
        });
        QTextEdit::ExtraSelection added;
        added.cursor = range;
        added.format.setForeground(color);
        m_marks.append(added);
    };
    // Old ranges go first, so text that is in both selections ends in the current colour.
    for (const QTextCursor& range : m_selection) mark(range, kPreviousSelectionColor);
    for (const QTextCursor& range : ranges) mark(range, kSelectionColor);
    setExtraSelections(m_marks);
    m_selection = ranges;
}

void CustonTextView::keyReleaseEvent(QKeyEvent* event) {
    if (focusDelegate != nullptr) focusDelegate->getKeyUp(*event);
    event->accept();
}
