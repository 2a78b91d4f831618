/*
 * Sorts a key press into an action and then carries it out. chartKeyAction classifies the press
 * and changes nothing itself; dealChartKey translates the Qt event, asks for the action and posts
 * the page notification or opens the wizard. The Boolean answer tells the caller whether the key
 * belonged to the filter, so a press that maps to None can still be handled elsewhere.
 */
#include "charts/indicators/ChartKeyFilter.h"

#include <QKeyEvent>

#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/widgets/KeyCodes.h"

namespace kiv::charts {
namespace {

namespace MacKey = kiv::platform::MacKey;

// The letter of a letter key (Z excepted), or 0.
char letterOf(int code) {
    // Tested on the key code before translation; Z is no digit key either, so its press ends as
    // None.
    if (code == MacKey::Z) return 0;
    const Qt::Key key = kiv::platform::qtKeyPress(code).key;
    if (key < Qt::Key_A || key > Qt::Key_Z) return 0;
    // Qt numbers A to Z without gaps, so the offset from Key_A gives the letter: Key_C lies 2
    // further and yields 'C'.
    return static_cast<char>('A' + (key - Qt::Key_A));
}

bool isDigitKey(int code) {
    switch (code) {
        case MacKey::One:
        case MacKey::Two:
        case MacKey::Three:
        case MacKey::Four:
        case MacKey::Five:
        case MacKey::Six:
        case MacKey::Seven:
        case MacKey::Eight:
        case MacKey::Nine:
        case MacKey::Zero:
        case MacKey::Keypad0:
        case MacKey::Keypad1:
        case MacKey::Keypad2:
        case MacKey::Keypad3:
        case MacKey::Keypad4:
        case MacKey::Keypad5:
        case MacKey::Keypad6:
        case MacKey::Keypad7:
        case MacKey::Keypad8:
        case MacKey::Keypad9: return true;
        default: return false;
    }
}

}  // namespace

ChartKeyAction chartKeyAction(const kiv::platform::MacKeyPress& press) {
    if (press.keyCode == MacKey::PageUp) return {ChartKeyAction::PageUp, {}};
    if (press.keyCode == MacKey::PageDown) return {ChartKeyAction::PageDown, {}};
    if (const char letter = letterOf(press.keyCode)) return {ChartKeyAction::Wizard, QString(QLatin1Char(letter))};
    // A digit key press without characters falls through to None, which keeps front() from reading
    // an empty string.
    if (isDigitKey(press.keyCode) && !press.characters.isEmpty()) {
        const QChar typed = press.characters.front();
        if (typed == QLatin1Char('*')) return {};
        return {ChartKeyAction::Wizard, QString(typed)};
    }
    return {};
}

bool dealChartKey(const QKeyEvent& event, KIVCoreSDKDelegate* app) {
    const ChartKeyAction action = chartKeyAction(kiv::platform::macKeyPress(event));
    auto& centre = kiv::platform::NotificationCenter::defaultCenter();
    switch (action.kind) {
        case ChartKeyAction::None: return false;
        case ChartKeyAction::PageUp: centre.postNotification(kiv::notifications::MSG_HQ_PAGEUP); return true;
        case ChartKeyAction::PageDown: centre.postNotification(kiv::notifications::MSG_HQ_PAGEDOWN); return true;
        case ChartKeyAction::Wizard:
            if (app) app->PopKeyGuy(0, QString(), action.chars);
            return true;
    }
    return false;
}

}  // namespace kiv::charts
