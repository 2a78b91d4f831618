// Where a key typed into the main window or its tab bar goes: letters
// A to Y (not Z) upper-cased and digits (not "*") to the keyboard spirit,
// Page Up and Page Down to the paging notifications; every other key is
// dropped.
#pragma once

#include <QString>

class KIVCoreSDKDelegate;

struct KivKeyRoute {
    enum Kind { Ignored, KeyGuy, PageUp, PageDown };
    Kind kind = Ignored;
    QString chars;  // for KeyGuy: the one character to search with
};

// macKeyCode is the Mac virtual key code, characters the typed text.
KivKeyRoute RouteMainKey(int macKeyCode, const QString& characters);
// Carries the route out: PopKeyGuy(0, "", chars) on the delegate (when
// there is one), or the paging notification.
void ApplyKeyRoute(const KivKeyRoute& route, KIVCoreSDKDelegate* delegate);
