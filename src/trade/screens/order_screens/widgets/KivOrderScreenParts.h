// What the order-entry screens make through their neighbours, filled by
// the trading module when it registers the screens (and by tests with
// fakes):
//
// - makeScreen: a screen of another module by its class name, as the view
//   factory makes it ("KivMmpViewController", "KivZstViewController",
//   "KivTabViewController"); null when the class is not registered;
// - makeAStockPair, breedOf: the A-share screen's model and form, and the
//   breed of a security (the program's: KivAStockScreenLinks.h);
// - makeWtForm: the older order form for a tag, trade type and host type;
// - makeDbpLockView: the collateral-transfer entry view.
//
// The two views are new widgets without a parent; a missing creator, or
// one that answers null, leaves its part out.
//
// Thread-safety: main thread.
#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "trade/screens/order_screens/TradeScreenCollaborators.h"
#include "trade/screens/order_screens/widgets/AStockScreenDoors.h"
#include "ui/config/KivItemInfo.h"

class KIVCoreSDKDelegate;
class KivMacBaseViewController;

struct KivOrderScreenParts {
    std::function<std::unique_ptr<KivMacBaseViewController>(const QString& className, KIVCoreSDKDelegate* sdk,
                                                            const KivItemInfoPtr& item)>
        makeScreen;
    std::function<AStockScreenPair(KIVCoreSDKDelegate* sdk)> makeAStockPair;
    std::function<QString(KIVCoreSDKDelegate* sdk, int setcode, const QString& code)> breedOf;
    std::function<KivTradeWtForm*(KIVCoreSDKDelegate* sdk, int tag, int tradeType, int hostType)> makeWtForm;
    std::function<KivDbpLockView*(KIVCoreSDKDelegate* sdk)> makeDbpLockView;
};

// The parts with the program's A-share model, form and breeds.
KivOrderScreenParts ProgramOrderScreenParts();
