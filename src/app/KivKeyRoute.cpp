/*
 * Turns a key press into a route and then acts on it. RouteMainKey only decides, from the key code
 * and the typed text, and has no side effects; ApplyKeyRoute takes its result and either calls the
 * delegate or posts a notification. An ignored key passes through both and does nothing.
 */
#include "app/KivKeyRoute.h"

#include <algorithm>
#include <array>

#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/widgets/KeyCodes.h"

namespace {

namespace key = kiv::platform::MacKey;

constexpr std::array kLetters{key::A, key::S, key::D, key::F, key::H, key::G, key::X, key::C, key::V,
                              key::B, key::Q, key::W, key::E, key::R, key::Y, key::T, key::O, key::U,
                              key::I, key::P, key::L, key::J, key::K, key::N, key::M};
constexpr std::array kDigits{key::One,     key::Two,     key::Three,   key::Four,    key::Six,
                             key::Five,    key::Nine,    key::Seven,   key::Eight,   key::Zero,
                             key::Keypad0, key::Keypad1, key::Keypad2, key::Keypad3, key::Keypad4,
                             key::Keypad5, key::Keypad6, key::Keypad7, key::Keypad8, key::Keypad9};

template <typename Table>
bool In(const Table& table, int code) {
    return std::find(table.begin(), table.end(), code) != table.end();
}

}  // namespace

KivKeyRoute RouteMainKey(int macKeyCode, const QString& characters) {
    // The paging keys are tested before the text, so they work even when characters is empty;
    // below that check, at(0) needs at least one character.
    if (macKeyCode == key::PageUp) return {KivKeyRoute::PageUp, {}};
    if (macKeyCode == key::PageDown) return {KivKeyRoute::PageDown, {}};
    if (characters.isEmpty()) return {};
    const QChar c = characters.at(0);
    // The key code picks the route but the typed character is what gets sent: key A with "a"
    // yields "A".
    if (In(kLetters, macKeyCode)) return {KivKeyRoute::KeyGuy, QString(c.toUpper())};
    // Shift+8 on a US keyboard has the code of Eight but types "*", so it falls through to
    // Ignored.
    if (In(kDigits, macKeyCode) && c != QLatin1Char('*')) return {KivKeyRoute::KeyGuy, QString(c)};
    return {};
}

void ApplyKeyRoute(const KivKeyRoute& route, KIVCoreSDKDelegate* delegate) {
    auto& centre = kiv::platform::NotificationCenter::defaultCenter();
    switch (route.kind) {
        case KivKeyRoute::KeyGuy:
            // Without a delegate the key is dropped; the paging cases below do not need one.
            if (delegate) delegate->PopKeyGuy(0, QString(), route.chars);
            break;
        case KivKeyRoute::PageUp:
            centre.postNotification(QString::fromLatin1(kiv::notifications::MSG_HQ_PAGEUP));
            break;
        case KivKeyRoute::PageDown:
            centre.postNotification(QString::fromLatin1(kiv::notifications::MSG_HQ_PAGEDOWN));
            break;
        case KivKeyRoute::Ignored: break;
    }
}
