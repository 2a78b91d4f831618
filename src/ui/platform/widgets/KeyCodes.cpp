/*
 * Translates key presses between Qt's key and modifier values and the Mac key codes and flags. Two
 * constant tables, one for keys and one for modifiers, serve both directions, so a changed row
 * alters both lookups. Key lookups stop at the first fitting row, which makes row order part of
 * the key table's meaning, while modifier lookups combine the flags of every matching row.
 * macKeyPress joins the Qt-to-Mac halves for a whole event; no state is kept between calls.
 */
#include "ui/platform/widgets/KeyCodes.h"

#include <QKeyEvent>

namespace kiv::platform {
namespace {

// Tells apart rows that share a Qt key. Main fits only a press without Qt::KeypadModifier, Keypad
// only one with it, and Either ignores the flag. Qt::Key_0, for instance, has a Main row giving 29
// and a Keypad row giving 82.
enum class Pad { Main, Keypad, Either };

// Both a Mac code and a Qt key may occur in several rows. A new alternative Qt key for a code has
// to go below that code's existing row, or qtKeyPress would start returning the alternative.
struct KeyRow {
    int macCode;
    Qt::Key key;
    Pad pad;
};

// The first row of a code is its canonical Qt key; later rows are other Qt
// keys that the same Mac key produces (shifted symbols, Backtab).
constexpr KeyRow kKeys[] = {
    {MacKey::A, Qt::Key_A, Pad::Either},
    {MacKey::B, Qt::Key_B, Pad::Either},
    {MacKey::C, Qt::Key_C, Pad::Either},
    {MacKey::D, Qt::Key_D, Pad::Either},
    {MacKey::E, Qt::Key_E, Pad::Either},
    {MacKey::F, Qt::Key_F, Pad::Either},
    {MacKey::G, Qt::Key_G, Pad::Either},
    {MacKey::H, Qt::Key_H, Pad::Either},
    {MacKey::I, Qt::Key_I, Pad::Either},
    {MacKey::J, Qt::Key_J, Pad::Either},
    {MacKey::K, Qt::Key_K, Pad::Either},
    {MacKey::L, Qt::Key_L, Pad::Either},
    {MacKey::M, Qt::Key_M, Pad::Either},
    {MacKey::N, Qt::Key_N, Pad::Either},
    {MacKey::O, Qt::Key_O, Pad::Either},
    {MacKey::P, Qt::Key_P, Pad::Either},
    {MacKey::Q, Qt::Key_Q, Pad::Either},
    {MacKey::R, Qt::Key_R, Pad::Either},
    {MacKey::S, Qt::Key_S, Pad::Either},
    {MacKey::T, Qt::Key_T, Pad::Either},
    {MacKey::U, Qt::Key_U, Pad::Either},
    {MacKey::V, Qt::Key_V, Pad::Either},
    {MacKey::W, Qt::Key_W, Pad::Either},
    {MacKey::X, Qt::Key_X, Pad::Either},
    {MacKey::Y, Qt::Key_Y, Pad::Either},
    {MacKey::Z, Qt::Key_Z, Pad::Either},

    {MacKey::Zero, Qt::Key_0, Pad::Main},
    {MacKey::One, Qt::Key_1, Pad::Main},
    {MacKey::Two, Qt::Key_2, Pad::Main},
    {MacKey::Three, Qt::Key_3, Pad::Main},
    {MacKey::Four, Qt::Key_4, Pad::Main},
    {MacKey::Five, Qt::Key_5, Pad::Main},
    {MacKey::Six, Qt::Key_6, Pad::Main},
    {MacKey::Seven, Qt::Key_7, Pad::Main},
    {MacKey::Eight, Qt::Key_8, Pad::Main},
    {MacKey::Nine, Qt::Key_9, Pad::Main},
    {MacKey::Keypad0, Qt::Key_0, Pad::Keypad},
    {MacKey::Keypad1, Qt::Key_1, Pad::Keypad},
    {MacKey::Keypad2, Qt::Key_2, Pad::Keypad},
    {MacKey::Keypad3, Qt::Key_3, Pad::Keypad},
    {MacKey::Keypad4, Qt::Key_4, Pad::Keypad},
    {MacKey::Keypad5, Qt::Key_5, Pad::Keypad},
    {MacKey::Keypad6, Qt::Key_6, Pad::Keypad},
    {MacKey::Keypad7, Qt::Key_7, Pad::Keypad},
    {MacKey::Keypad8, Qt::Key_8, Pad::Keypad},
    {MacKey::Keypad9, Qt::Key_9, Pad::Keypad},
    {MacKey::KeypadDecimal, Qt::Key_Period, Pad::Keypad},
    {MacKey::KeypadMultiply, Qt::Key_Asterisk, Pad::Keypad},
    {MacKey::KeypadPlus, Qt::Key_Plus, Pad::Keypad},
    {MacKey::KeypadMinus, Qt::Key_Minus, Pad::Keypad},
    {MacKey::KeypadDivide, Qt::Key_Slash, Pad::Keypad},
    {MacKey::KeypadEquals, Qt::Key_Equal, Pad::Keypad},
    {MacKey::KeypadEnter, Qt::Key_Enter, Pad::Either},
    {MacKey::KeypadClear, Qt::Key_Clear, Pad::Either},

    {MacKey::Equal, Qt::Key_Equal, Pad::Main},
    {MacKey::Minus, Qt::Key_Minus, Pad::Main},
    {MacKey::RightBracket, Qt::Key_BracketRight, Pad::Main},
    {MacKey::LeftBracket, Qt::Key_BracketLeft, Pad::Main},
    {MacKey::Quote, Qt::Key_Apostrophe, Pad::Main},
    {MacKey::Semicolon, Qt::Key_Semicolon, Pad::Main},
    {MacKey::Backslash, Qt::Key_Backslash, Pad::Main},
    {MacKey::Comma, Qt::Key_Comma, Pad::Main},
    {MacKey::Slash, Qt::Key_Slash, Pad::Main},
    {MacKey::Period, Qt::Key_Period, Pad::Main},
    {MacKey::Grave, Qt::Key_QuoteLeft, Pad::Main},

    {MacKey::Return, Qt::Key_Return, Pad::Either},
    {MacKey::Tab, Qt::Key_Tab, Pad::Either},
    {MacKey::Space, Qt::Key_Space, Pad::Either},
    {MacKey::Delete, Qt::Key_Backspace, Pad::Either},
    {MacKey::Escape, Qt::Key_Escape, Pad::Either},
    {MacKey::Help, Qt::Key_Help, Pad::Either},
    {MacKey::Home, Qt::Key_Home, Pad::Either},
    {MacKey::PageUp, Qt::Key_PageUp, Pad::Either},
    {MacKey::ForwardDelete, Qt::Key_Delete, Pad::Either},
    {MacKey::End, Qt::Key_End, Pad::Either},
    {MacKey::PageDown, Qt::Key_PageDown, Pad::Either},
    {MacKey::LeftArrow, Qt::Key_Left, Pad::Either},
    {MacKey::RightArrow, Qt::Key_Right, Pad::Either},
    {MacKey::DownArrow, Qt::Key_Down, Pad::Either},
    {MacKey::UpArrow, Qt::Key_Up, Pad::Either},

    {MacKey::F1, Qt::Key_F1, Pad::Either},
    {MacKey::F2, Qt::Key_F2, Pad::Either},
    {MacKey::F3, Qt::Key_F3, Pad::Either},
    {MacKey::F4, Qt::Key_F4, Pad::Either},
    {MacKey::F5, Qt::Key_F5, Pad::Either},
    {MacKey::F6, Qt::Key_F6, Pad::Either},
    {MacKey::F7, Qt::Key_F7, Pad::Either},
    {MacKey::F8, Qt::Key_F8, Pad::Either},
    {MacKey::F9, Qt::Key_F9, Pad::Either},
    {MacKey::F10, Qt::Key_F10, Pad::Either},
    {MacKey::F11, Qt::Key_F11, Pad::Either},
    {MacKey::F12, Qt::Key_F12, Pad::Either},

    // Symbols typed with Shift on a US layout.
    {MacKey::One, Qt::Key_Exclam, Pad::Main},
    {MacKey::Two, Qt::Key_At, Pad::Main},
    {MacKey::Three, Qt::Key_NumberSign, Pad::Main},
    {MacKey::Four, Qt::Key_Dollar, Pad::Main},
    {MacKey::Five, Qt::Key_Percent, Pad::Main},
    {MacKey::Six, Qt::Key_AsciiCircum, Pad::Main},
    {MacKey::Seven, Qt::Key_Ampersand, Pad::Main},
    {MacKey::Eight, Qt::Key_Asterisk, Pad::Main},
    {MacKey::Nine, Qt::Key_ParenLeft, Pad::Main},
    {MacKey::Zero, Qt::Key_ParenRight, Pad::Main},
    {MacKey::Minus, Qt::Key_Underscore, Pad::Main},
    {MacKey::Equal, Qt::Key_Plus, Pad::Main},
    {MacKey::LeftBracket, Qt::Key_BraceLeft, Pad::Main},
    {MacKey::RightBracket, Qt::Key_BraceRight, Pad::Main},
    {MacKey::Backslash, Qt::Key_Bar, Pad::Main},
    {MacKey::Semicolon, Qt::Key_Colon, Pad::Main},
    {MacKey::Quote, Qt::Key_QuoteDbl, Pad::Main},
    {MacKey::Comma, Qt::Key_Less, Pad::Main},
    {MacKey::Period, Qt::Key_Greater, Pad::Main},
    {MacKey::Slash, Qt::Key_Question, Pad::Main},
    {MacKey::Grave, Qt::Key_AsciiTilde, Pad::Main},
    {MacKey::Tab, Qt::Key_Backtab, Pad::Either},
};

// Each field holds a single flag, and no flag occurs in two rows, so the five pairs convert back
// and forth without loss.
struct ModifierRow {
    Qt::KeyboardModifier qt;
    quint64 mac;
};

// Mac flags without a row here, CapsLock and Function, vanish in qtModifiers and are never set by
// macModifierFlags.
constexpr ModifierRow kModifiers[] = {
    {Qt::ShiftModifier, MacModifier::Shift},       {Qt::ControlModifier, MacModifier::Command},
    {Qt::MetaModifier, MacModifier::Control},      {Qt::AltModifier, MacModifier::Option},
    {Qt::KeypadModifier, MacModifier::NumericPad},
};

}  // namespace

// Scans for a row whose key and pad both fit. Qt::Key_Asterisk shows why both count: with the
// keypad flag it gives 67, without it 28, the code of the 8 key.
int macKeyCode(int qtKey, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    for (const KeyRow& row : kKeys) {
        if (row.key != qtKey) continue;
        // The comparison holds when both sides are true or both false, so a Main row needs the
        // flag absent and a Keypad row needs it present.
        if (row.pad == Pad::Either || (row.pad == Pad::Keypad) == keypad) return row.macCode;
    }
    // A keypad key Qt reports without its keypad flag is its main-row twin.
    return keypad ? macKeyCode(qtKey, modifiers & ~Qt::KeypadModifier) : -1;
}

// The parameter hides the function of the same name inside this body. Taking the first row yields
// the unshifted key: 18 gives Qt::Key_1, not Qt::Key_Exclam, and 48 gives Qt::Key_Tab, not
// Qt::Key_Backtab.
QtKeyPress qtKeyPress(int macKeyCode) {
    for (const KeyRow& row : kKeys) {
        if (row.macCode != macKeyCode) continue;
        QtKeyPress press;
        press.key = row.key;
        // Enter is named separately because its row is Either, so that macKeyCode accepts it with
        // or without the flag, yet going back it should still carry the keypad modifier. Clear is
        // also an Either row and comes back with no modifier.
        if (row.pad == Pad::Keypad || row.key == Qt::Key_Enter) press.modifiers = Qt::KeypadModifier;
        return press;
    }
    // A code with no row, -1 included, gives Qt::Key_unknown and no modifiers.
    return {};
}

// Ctrl+Shift, for example, becomes Command | Shift, that is bits 20 and 17. Qt modifiers without a
// row are dropped.
quint64 macModifierFlags(Qt::KeyboardModifiers modifiers) {
    quint64 flags = 0;
    for (const ModifierRow& row : kModifiers) {
        if (modifiers.testFlag(row.qt)) flags |= row.mac;
    }
    return flags;
}

// The parameter hides the function of the same name here too. Bits without a row are ignored, so a
// mask carrying extra flags can be passed as it is.
Qt::KeyboardModifiers qtModifiers(quint64 macModifierFlags) {
    Qt::KeyboardModifiers modifiers;
    for (const ModifierRow& row : kModifiers) {
        if (macModifierFlags & row.mac) modifiers |= row.qt;
    }
    return modifiers;
}

// Shift+1 arriving as Qt::Key_Exclam with the text "!" gives code 18, the Shift flag and "!" as
// characters. An event whose key has no row still delivers its flags and text, with code -1.
MacKeyPress macKeyPress(const QKeyEvent& event) {
    MacKeyPress press;
    press.keyCode = macKeyCode(event.key(), event.modifiers());
    press.modifierFlags = macModifierFlags(event.modifiers());
    // Relies on Qt numbering F1 to F12 consecutively. The Function flag comes from the key, not
    // from a Qt modifier, so it is added here and is absent when macModifierFlags is called
    // directly. Arrow and paging keys do not get it.
    if (event.key() >= Qt::Key_F1 && event.key() <= Qt::Key_F12) press.modifierFlags |= MacModifier::Function;
    press.characters = event.text();
    return press;
}

}  // namespace kiv::platform
