// The focus-reporting text field: focus, Return, keypad Enter and Escape
// reach its delegate with the field's tag; other keys do not.
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <QWidget>

#include "ui/common/widgets/CustonTextField.h"

namespace {

// Writes each report as text into one list, so a single comparison checks the kind, the tag, the
// order and the number of reports.
class ReportedKeys : public getFocusDelegate {
public:
    void getFocus(int tag) override { calls.push_back("focus " + std::to_string(tag)); }
    void getEnter(int tag) override { calls.push_back("enter " + std::to_string(tag)); }
    void getEsc(int tag) override { calls.push_back("esc " + std::to_string(tag)); }
    // Recorded although no test expects it, so that a key-up reaching the delegate breaks the
    // exact comparisons.
    void getKeyUp(const QKeyEvent&) override { calls.push_back("keyup"); }
    std::vector<std::string> calls;
};

TEST(FocusReportingField, ReturnKeypadEnterAndEscapeReachTheDelegateWithTheTag) {
    ReportedKeys form;
    CustonTextField field;
    field.setTag(7);
    field.setFocusDelegate(&form);
    QTest::keyClick(&field, Qt::Key_Return);
    // The keypad's Enter has its own key code, apart from Key_Return, so a field that handled just
    // one of them would give a shorter list.
    QTest::keyClick(&field, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(&field, Qt::Key_Escape);
    EXPECT_EQ(form.calls, (std::vector<std::string>{"enter 7", "enter 7", "esc 7"}));
}

// The delegate is set, so the empty list shows that typing is not reported, while the text shows
// that the keys still reach the field.
TEST(FocusReportingField, LettersSendNothingAndAreTyped) {
    ReportedKeys form;
    CustonTextField field;
    field.setTag(3);
    field.setFocusDelegate(&form);
    QTest::keyClicks(&field, "ab1");
    EXPECT_TRUE(form.calls.empty());
    EXPECT_EQ(field.text(), QStringLiteral("ab1"));
}

// Return and Escape are pressed with a null delegate: the field must neither call through it nor
// change its text.
TEST(FocusReportingField, WithoutDelegateTheFieldStaysAPlainField) {
    CustonTextField field;
    field.setTag(3);
    QTest::keyClicks(&field, "x");
    QTest::keyClick(&field, Qt::Key_Return);
    QTest::keyClick(&field, Qt::Key_Escape);
    EXPECT_EQ(field.text(), QStringLiteral("x"));
    EXPECT_EQ(field.focusDelegate(), nullptr);
}

TEST(FocusReportingField, TakingTheFocusReportsItOncePerFocusChange) {
    ReportedKeys form;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new CustonTextField;
    auto* second = new CustonTextField;
    first->setTag(1);
    second->setTag(2);
    first->setFocusDelegate(&form);
    second->setFocusDelegate(&form);
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    window.activateWindow();
    // In a window that is not active, setFocus() only notes the widget and sends no focus event,
    // so the reports below depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    second->setFocus();
    // The third change comes by the mouse, so focus taken by a click is reported like focus set by
    // code. Three changes give three entries.
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(form.calls, (std::vector<std::string>{"focus 1", "focus 2", "focus 1"}));
}

}  // namespace
