/*
 * Checks the translation between Qt keys and Mac virtual key codes in both directions, along with
 * the modifier flags. A key and its modifiers are looked up together, because the keypad modifier
 * decides between two codes for one Qt key. The last test passes whole QKeyEvents through
 * macKeyPress(), which joins code, flags and text into one value.
 */
#include "ui/platform/widgets/KeyCodes.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

namespace kiv::platform {
namespace {

// One physical key. The keypad flag is needed because Qt uses the same key value for both places:
// Key_0 is 29 on the main row and 82 on the keypad.
struct Row {
    int mac;
    Qt::Key key;
    bool keypad;
};

// Codes from the Mac keyboard's virtual key table, as the screens test them.
const Row kRows[] = {
    {0, Qt::Key_A, false},        {6, Qt::Key_Z, false},          {16, Qt::Key_Y, false},
    {45, Qt::Key_N, false},       {18, Qt::Key_1, false},         {29, Qt::Key_0, false},
    {23, Qt::Key_5, false},       {22, Qt::Key_6, false},         {82, Qt::Key_0, true},
    {89, Qt::Key_7, true},        {91, Qt::Key_8, true},          {92, Qt::Key_9, true},
    {36, Qt::Key_Return, false},  {76, Qt::Key_Enter, true},      {53, Qt::Key_Escape, false},
    {48, Qt::Key_Tab, false},     {49, Qt::Key_Space, false},     {51, Qt::Key_Backspace, false},
    {117, Qt::Key_Delete, false}, {115, Qt::Key_Home, false},     {119, Qt::Key_End, false},
    {116, Qt::Key_PageUp, false}, {121, Qt::Key_PageDown, false}, {123, Qt::Key_Left, false},
    {124, Qt::Key_Right, false},  {125, Qt::Key_Down, false},     {126, Qt::Key_Up, false},
    {122, Qt::Key_F1, false},     {120, Qt::Key_F2, false},       {99, Qt::Key_F3, false},
    {118, Qt::Key_F4, false},     {96, Qt::Key_F5, false},        {97, Qt::Key_F6, false},
    {98, Qt::Key_F7, false},      {100, Qt::Key_F8, false},       {101, Qt::Key_F9, false},
    {109, Qt::Key_F10, false},    {103, Qt::Key_F11, false},      {111, Qt::Key_F12, false},
    {65, Qt::Key_Period, true},   {69, Qt::Key_Plus, true},       {47, Qt::Key_Period, false},
};

TEST(KeyCodes, TableBothWays) {
    for (const Row& row : kRows) {
        const Qt::KeyboardModifiers modifiers = row.keypad ? Qt::KeypadModifier : Qt::NoModifier;
        EXPECT_EQ(macKeyCode(row.key, modifiers), row.mac) << row.mac;
        // The way back must restore the modifier too: 82 has to give Key_0 with KeypadModifier, or
        // translating it again would end at 29.
        QtKeyPress back = qtKeyPress(row.mac);
        EXPECT_EQ(back.key, row.key) << row.mac;
        EXPECT_EQ(back.modifiers, modifiers) << row.mac;
    }
}

TEST(KeyCodes, EveryLetterAndDigitHasACode) {
    // Zero is a valid code, that of A, so the test for a missing one is below zero, not equal to
    // it.
    for (int key = Qt::Key_A; key <= Qt::Key_Z; ++key) EXPECT_GE(macKeyCode(key), 0) << char(key);
    for (int key = Qt::Key_0; key <= Qt::Key_9; ++key) {
        EXPECT_GE(macKeyCode(key), 18) << char(key);
        // Keypad digits start at 82, above the main row's codes, so this bound also catches a
        // keypad digit that falls back to the main row.
        EXPECT_GE(macKeyCode(key, Qt::KeypadModifier), 82) << char(key);
    }
}

TEST(KeyCodes, ShiftedSymbolsAndOtherKeys) {
    // Qt reports the symbol typed, not the digit key under it, so the symbol is traced back to its
    // key.
    EXPECT_EQ(macKeyCode(Qt::Key_Exclam, Qt::ShiftModifier), MacKey::One);
    EXPECT_EQ(macKeyCode(Qt::Key_Asterisk, Qt::ShiftModifier), MacKey::Eight);
    // The same Key_Asterisk means another key here, so the keypad modifier has to take precedence
    // over the shifted symbol.
    EXPECT_EQ(macKeyCode(Qt::Key_Asterisk, Qt::KeypadModifier), MacKey::KeypadMultiply);
    EXPECT_EQ(macKeyCode(Qt::Key_Backtab, Qt::ShiftModifier), MacKey::Tab);
    // Home has no separate keypad code in this mapping and keeps its ordinary one.
    EXPECT_EQ(macKeyCode(Qt::Key_Home, Qt::KeypadModifier), MacKey::Home);
    // Keys without a counterpart give -1 in this direction and Key_unknown in the other.
    EXPECT_EQ(macKeyCode(Qt::Key_Launch0), -1);
    EXPECT_EQ(qtKeyPress(10).key, Qt::Key_unknown);
}

TEST(KeyCodes, ModifiersBothWays) {
    // On macOS Qt by default reports Command as ControlModifier and the Control key as
    // MetaModifier, hence the crossed pair. The combined row shows that flags translate bit by
    // bit.
    const std::pair<Qt::KeyboardModifiers, quint64> rows[] = {
        {Qt::ShiftModifier, MacModifier::Shift},
        {Qt::ControlModifier, MacModifier::Command},
        {Qt::MetaModifier, MacModifier::Control},
        {Qt::AltModifier, MacModifier::Option},
        {Qt::KeypadModifier, MacModifier::NumericPad},
        {Qt::ShiftModifier | Qt::ControlModifier, MacModifier::Shift | MacModifier::Command},
        {Qt::NoModifier, 0},
    };
    for (const auto& [qt, mac] : rows) {
        EXPECT_EQ(macModifierFlags(qt), mac);
        EXPECT_EQ(qtModifiers(mac), qt);
    }
}

TEST(KeyCodes, KeyEventsBecomeMacKeyPresses) {
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, "A");
    MacKeyPress press = macKeyPress(letter);
    EXPECT_EQ(press.keyCode, MacKey::A);
    EXPECT_EQ(press.modifierFlags, MacModifier::Shift);
    EXPECT_EQ(press.characters, "A");

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier, "\r");
    EXPECT_EQ(macKeyPress(enter).keyCode, MacKey::KeypadEnter);
    EXPECT_EQ(macKeyPress(enter).modifierFlags, MacModifier::NumericPad);

    QKeyEvent function(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    EXPECT_EQ(macKeyPress(function).keyCode, MacKey::F5);
    // Qt reports no modifier for F5, so macKeyPress() adds the Function flag because of the key
    // itself.
    EXPECT_EQ(macKeyPress(function).modifierFlags, MacModifier::Function);

    QKeyEvent dead(QEvent::KeyPress, Qt::Key_Dead_Acute, Qt::NoModifier, "");
    EXPECT_EQ(macKeyPress(dead).keyCode, -1);
    EXPECT_TRUE(macKeyPress(dead).characters.isEmpty());
}

}  // namespace
}  // namespace kiv::platform
