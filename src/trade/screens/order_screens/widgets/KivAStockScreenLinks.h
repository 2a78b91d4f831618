// The A-share screen's model and form as the program has them: a
// KivAStockManager whose trading calls go out on the trading core's
// session bridge and whose quotes, trade settings and watch-list go
// through the application delegate's session bridge and the quote core's
// user settings, and a KivMRMCControlViewController over it that looks
// typed codes up through the quote core. Without a session bridge or a
// quote core the model or the form asks nothing.
//
// Thread-safety: main thread.
#pragma once

#include <QString>

#include "trade/screens/order_screens/widgets/AStockScreenDoors.h"

class KIVCoreSDKDelegate;
class KivMRMCControlViewController;

AStockScreenPair MakeAStockScreenPair(KIVCoreSDKDelegate* sdk);
// The order form of a pair MakeAStockScreenPair made; null for any other.
KivMRMCControlViewController* ProgramOrderForm(AStockScreenForm* form);

// The breed of a security by the program's quote core ("KCB" on the STAR
// market); empty without one.
QString AStockBreedOf(KIVCoreSDKDelegate* sdk, int setcode, const QString& code);
