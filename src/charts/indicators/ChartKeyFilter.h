// The key filter of the views that take key strokes outside text fields
// (segment buttons and bars, the chart panels): a letter key or a digit
// key opens the keyboard wizard primed with that character, Page Up and
// Page Down post MSG_HQ_PAGEUP and MSG_HQ_PAGEDOWN, every other key does
// nothing.
//
// A letter key gives its upper-case letter whatever the modifiers (Shift,
// Caps Lock or Control), so the wizard is never handed punctuation. The
// Z key is not among the letters: it has a meaning of its own in the
// charts. A digit key of the main row or the keypad gives the character as
// typed, except "*" (Shift+8), which does nothing.
//
// Thread-safety: main thread.
#pragma once

#include <QString>

class KIVCoreSDKDelegate;
class QKeyEvent;

namespace kiv::platform {
struct MacKeyPress;
}

namespace kiv::charts {

struct ChartKeyAction {
    enum Kind { None, Wizard, PageUp, PageDown };
    Kind kind = None;
    QString chars;  // the wizard's character

    bool operator==(const ChartKeyAction&) const = default;
};

// What a key press asks for.
ChartKeyAction chartKeyAction(const kiv::platform::MacKeyPress& press);

// Carries out a key press: opens the wizard through app (nothing when
// app is null) or posts the page notification. True when the key was one
// of the filter's.
bool dealChartKey(const QKeyEvent& event, KIVCoreSDKDelegate* app);

}  // namespace kiv::charts
