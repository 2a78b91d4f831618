/*
 * Checks how key presses on a chart become actions, first as a pure mapping and then with its
 * effects. The table turns each Qt event into a platform key press and compares the action that
 * chartKeyAction makes of it. The second test sends events through dealChartKey and watches a
 * recording wizard and the notification centre, so it covers both the answer and what the key set
 * off.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "charts/indicators/ChartKeyFilter.h"
#include "charts/support/ChartFixture.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/widgets/KeyCodes.h"

using kiv::charts::ChartKeyAction;

TEST(ChartSegmentKeys, KeyTable) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        ChartKeyAction expected;
    };
    const auto wizard = [](const char* c) { return ChartKeyAction{ChartKeyAction::Wizard, QString::fromLatin1(c)}; };
    // An expected {} is the default action with no characters. Control with Q carries the control
    // character 17, not a letter, yet must still give "Q". Digits count from the keypad as well,
    // while the asterisk is refused from either place.
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, "a", wizard("A")},
        {Qt::Key_A, Qt::ShiftModifier, "A", wizard("A")},
        // Caps Lock: the upper-case letter without Shift.
        {Qt::Key_M, Qt::NoModifier, "M", wizard("M")},
        {Qt::Key_Q, Qt::ControlModifier, "\x11", wizard("Q")},
        {Qt::Key_Z, Qt::NoModifier, "z", {}},
        {Qt::Key_Z, Qt::ShiftModifier, "Z", {}},
        {Qt::Key_5, Qt::NoModifier, "5", wizard("5")},
        {Qt::Key_0, Qt::NoModifier, "0", wizard("0")},
        {Qt::Key_7, Qt::KeypadModifier, "7", wizard("7")},
        {Qt::Key_Asterisk, Qt::ShiftModifier, "*", {}},
        {Qt::Key_Asterisk, Qt::KeypadModifier, "*", {}},
        {Qt::Key_PageUp, Qt::NoModifier, "", {ChartKeyAction::PageUp, {}}},
        {Qt::Key_PageDown, Qt::NoModifier, "", {ChartKeyAction::PageDown, {}}},
        {Qt::Key_Return, Qt::NoModifier, "\r", {}},
        {Qt::Key_Minus, Qt::NoModifier, "-", {}},
        {Qt::Key_F1, Qt::NoModifier, "", {}},
    };
    for (const Case& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, QString::fromLatin1(c.text));
        const ChartKeyAction action = kiv::charts::chartKeyAction(kiv::platform::macKeyPress(event));
        EXPECT_EQ(action.kind, c.expected.kind) << "key " << c.key << " text " << c.text;
        EXPECT_EQ(action.chars, c.expected.chars) << "key " << c.key << " text " << c.text;
    }
}

TEST(ChartSegmentKeys, DealingOpensTheWizardOrPostsThePageMessage) {
    chartstest::RecordingWizard app;
    QStringList posted;
    QObject watcher;
    auto& centre = kiv::platform::NotificationCenter::defaultCenter();
    // Both names feed one list, so it also keeps the order between the two messages.
    for (const char* name : {kiv::notifications::MSG_HQ_PAGEUP, kiv::notifications::MSG_HQ_PAGEDOWN}) {
        centre.addObserver(&watcher, QString::fromLatin1(name),
                           [&posted](const auto& note) { posted.append(note.name); });
    }
    // Answers whether the filter took the key.
    const auto press = [&app](Qt::Key key, const char* text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        return kiv::charts::dealChartKey(QKeyEvent(QEvent::KeyPress, key, mods, QString::fromLatin1(text)), &app);
    };
    EXPECT_TRUE(press(Qt::Key_B, "b"));
    EXPECT_TRUE(press(Qt::Key_3, "3", Qt::KeypadModifier));
    // A refused key must leave no trace either: the list of opened wizards below has no entry for
    // it.
    EXPECT_FALSE(press(Qt::Key_Z, "z"));
    EXPECT_TRUE(press(Qt::Key_PageDown, ""));
    EXPECT_TRUE(press(Qt::Key_PageUp, ""));
    EXPECT_EQ(app.opened, (QStringList{"B", "3"}));
    // Page down was pressed first, so it comes first. No event loop runs in between, so the
    // messages have to arrive while the key is being dealt with.
    EXPECT_EQ(posted, (QStringList{kiv::notifications::MSG_HQ_PAGEDOWN, kiv::notifications::MSG_HQ_PAGEUP}));
    // Without a wizard the key is still the filter's, and nothing breaks.
    EXPECT_TRUE(kiv::charts::dealChartKey(QKeyEvent(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, "c"), nullptr));
}
