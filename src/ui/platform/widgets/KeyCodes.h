// Key codes: the screens test the virtual key codes of the Mac keyboard
// (36 Return, 53 Escape, 116 Page Up ...) and its modifier flags. This
// table maps Qt's keys to those codes and back, so views compare key codes
// with the Mac keyboard's numbers and never with raw Qt values.
//
// Modifiers follow Qt's own Mac convention: the Control key of this
// platform plays the Command key's part (Ctrl+C copies), Meta is Control,
// Alt is Option. Shifted symbols ("!" from Shift+1) give the code of their
// key on a US layout, as a Mac reports the key, not the symbol.
#pragma once

#include <QString>
#include <Qt>

class QKeyEvent;

namespace kiv::platform {

namespace MacKey {
// Letters and digits of the main keyboard.
inline constexpr int A = 0, S = 1, D = 2, F = 3, H = 4, G = 5, Z = 6, X = 7, C = 8, V = 9, B = 11, Q = 12, W = 13,
                     E = 14, R = 15, Y = 16, T = 17, One = 18, Two = 19, Three = 20, Four = 21, Six = 22, Five = 23,
                     Equal = 24, Nine = 25, Seven = 26, Minus = 27, Eight = 28, Zero = 29, RightBracket = 30, O = 31,
                     U = 32, LeftBracket = 33, I = 34, P = 35, L = 37, J = 38, Quote = 39, K = 40, Semicolon = 41,
                     Backslash = 42, Comma = 43, Slash = 44, N = 45, M = 46, Period = 47, Grave = 50;
// Keypad.
inline constexpr int KeypadDecimal = 65, KeypadMultiply = 67, KeypadPlus = 69, KeypadClear = 71, KeypadDivide = 75,
                     KeypadEnter = 76, KeypadMinus = 78, KeypadEquals = 81, Keypad0 = 82, Keypad1 = 83, Keypad2 = 84,
                     Keypad3 = 85, Keypad4 = 86, Keypad5 = 87, Keypad6 = 88, Keypad7 = 89, Keypad8 = 91, Keypad9 = 92;
// Editing and movement. Delete is the backspace key; ForwardDelete is Del.
inline constexpr int Return = 36, Tab = 48, Space = 49, Delete = 51, Escape = 53, Home = 115, PageUp = 116,
                     ForwardDelete = 117, End = 119, PageDown = 121, LeftArrow = 123, RightArrow = 124, DownArrow = 125,
                     UpArrow = 126, Help = 114;
// Function keys.
inline constexpr int F1 = 122, F2 = 120, F3 = 99, F4 = 118, F5 = 96, F6 = 97, F7 = 98, F8 = 100, F9 = 101, F10 = 109,
                     F11 = 103, F12 = 111;
}  // namespace MacKey

// Modifier flags as the screens read them from an event.
namespace MacModifier {
inline constexpr quint64 CapsLock = 1ull << 16, Shift = 1ull << 17, Control = 1ull << 18, Option = 1ull << 19,
                         Command = 1ull << 20, NumericPad = 1ull << 21, Function = 1ull << 23;
}

// One key press as the screens see it: the key's code (-1 for a key the Mac
// keyboard does not have), the modifier flags and the typed characters.
struct MacKeyPress {
    int keyCode = -1;
    quint64 modifierFlags = 0;
    QString characters;
};

MacKeyPress macKeyPress(const QKeyEvent& event);
// The code of a Qt key; keypad keys carry Qt::KeypadModifier. -1 when none.
int macKeyCode(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The Qt key of a code (unshifted; keypad keys with Qt::KeypadModifier).
struct QtKeyPress {
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
};
QtKeyPress qtKeyPress(int macKeyCode);

quint64 macModifierFlags(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers qtModifiers(quint64 macModifierFlags);

}  // namespace kiv::platform
