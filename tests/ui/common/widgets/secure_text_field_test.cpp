// The password field's focus and Enter reports, and the text view's key
// releases and selection colours.
#include <gtest/gtest.h>

#include <QTest>
#include <QTextBlock>

#include "ui/common/widgets/CustomSecureTextField.h"

namespace {

// Records what the password field and the text view report, so that tests can compare whole lists
// and catch a missing, repeated or misordered report. The field reports its own tag, while the
// view passes on the key event itself. Selection colours are checked separately: ranges are built
// as cursors, handed to the view and looked up again among its extra selections.
class Form : public getFocusDelegate {
public:
    QList<int> focus, enter, esc;
    QList<int> keyUps;
    bool focusedBefore = false;
    const QWidget* field = nullptr;
    void getFocus(int tag) override {
        focus.append(tag);
        if (field != nullptr) focusedBefore = field->hasFocus();
    }
    void getEnter(int tag) override { enter.append(tag); }
    void getEsc(int tag) override { esc.append(tag); }
    void getKeyUp(const QKeyEvent& event) override { keyUps.append(event.key()); }
};

TEST(SecureTextField, TakingTheFocusReportsTheTagOnce) {
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* field = new CustomSecureTextField(&window);
    field->move(0, 30);
    Form form;
    form.field = field;
    field->setTag(3);
    field->focusDelegate = &form;
    window.show();
    window.activateWindow();
    // The other field takes the focus first, so the click causes a real change of focus.
    other->setFocus();
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, 5));
    // Focus depends on the window being activated, which can take a few turns of the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 10000));
    // Comparing the whole list also fails if the tag is reported twice.
    EXPECT_EQ(form.focus, QList<int>{3});
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
}

TEST(SecureTextField, ReturnAndKeypadEnterReportEnterOtherKeysNothing) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool enter;
        const char* note;
    } cases[] = {
        {Qt::Key_Return, {}, true, "Return"},  {Qt::Key_Enter, Qt::KeypadModifier, true, "keypad Enter"},
        {Qt::Key_Tab, {}, false, "Tab"},       {Qt::Key_A, {}, false, "a letter"},
        {Qt::Key_Escape, {}, false, "Escape"},
    };
    for (const Case& c : cases) {
        // A new field and form for each case, so the lists start empty.
        CustomSecureTextField field;
        Form form;
        field.setTag(5);
        field.focusDelegate = &form;
        // Only the release is sent, so the report has to come from the key going up.
        QTest::keyRelease(&field, static_cast<Qt::Key>(c.key), c.modifiers);
        EXPECT_EQ(form.enter, c.enter ? QList<int>{5} : QList<int>{}) << c.note;
        EXPECT_TRUE(form.focus.isEmpty()) << c.note;
    }
}

TEST(SecureTextField, WithoutADelegateItIsAPlainPasswordField) {
    CustomSecureTextField field;
    QTest::keyClicks(&field, QStringLiteral("135790"));
    // No delegate is assigned, so Return, pressed and released, must pass without a report and
    // leave the text alone.
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(field.text(), QStringLiteral("135790"));
}

TEST(CustonTextView, KeyReleasesGoToTheDelegate) {
    CustonTextView view;
    Form form;
    view.focusDelegate = &form;
    QTest::keyRelease(&view, Qt::Key_PageDown);
    QTest::keyRelease(&view, Qt::Key_A);
    EXPECT_EQ(form.keyUps, (QList<int>{Qt::Key_PageDown, Qt::Key_A}));
}

// Selects [from, to) by leaving the anchor at the first position. Equal positions give a cursor
// with an empty selection.
QTextCursor range(QTextDocument* document, int from, int to) {
    QTextCursor cursor(document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    return cursor;
}

// The colour of the mark over [from, to), invalid when none covers it.
QColor markOver(const CustonTextView& view, int from, int to) {
    QColor color;
    for (const QTextEdit::ExtraSelection& mark : view.extraSelections()) {
        // The mark has to cover the whole range. When several do, the last in the list decides the
        // colour.
        if (mark.cursor.selectionStart() <= from && mark.cursor.selectionEnd() >= to) {
            color = mark.format.foreground().color();
        }
    }
    return color;
}

TEST(CustonTextView, ThePreviousSelectionIsYellowOliveAndTheCurrentBlue) {
    CustonTextView view;
    view.setPlainText(QString::fromUtf8("贵州茅台 营业收入 净利润"));
    QTextDocument* document = view.document();
    // Characters 0 to 4 are the first word, 5 to 9 the second and 10 to 13 the third, with a space
    // between them.
    view.setSelectedRanges({range(document, 0, 4)});
    EXPECT_EQ(markOver(view, 0, 4), CustonTextView::kSelectionColor);
    // The new range turns the one before it into the previous selection, so both are marked at
    // once in different colours.
    view.setSelectedRanges({range(document, 5, 9)});
    EXPECT_EQ(markOver(view, 0, 4), QColor::fromRgbF(192 / 255.0f, 192 / 255.0f, 0, 1));
    EXPECT_EQ(markOver(view, 5, 9), QColor(Qt::blue));
    // The third word was never selected, so no mark covers it.
    EXPECT_FALSE(markOver(view, 10, 13).isValid());

    // The stored text carries no colour.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // The colours live in the extra selections only, so the text's own formats must stay
            // free of a foreground.
            EXPECT_FALSE(it.fragment().charFormat().hasProperty(QTextFormat::ForegroundBrush));
        }
    }
}

TEST(CustonTextView, AnEmptySelectionChangesNoColours) {
    CustonTextView view;
    view.setPlainText(QStringLiteral("600519 1688.00"));
    QTextDocument* document = view.document();
    view.setSelectedRanges({range(document, 0, 6)});
    const int marks = view.extraSelections().size();
    // An empty range inside the marked one: the old mark changes colour, but no mark is added for
    // the empty range.
    view.setSelectedRanges({range(document, 3, 3)});
    EXPECT_EQ(view.extraSelections().size(), marks) << "only the old selection turns yellow-olive";
    EXPECT_EQ(markOver(view, 0, 6), CustonTextView::kPreviousSelectionColor);
    // A second empty range must not take over as the previous selection, or the mark over 0 to 6
    // would be lost.
    view.setSelectedRanges({range(document, 8, 8)});
    EXPECT_EQ(markOver(view, 0, 6), CustonTextView::kPreviousSelectionColor);
    EXPECT_EQ(view.extraSelections().size(), marks);
}

}  // namespace
