// Registers the trading page's class ("KivJyComboController", the class of
// the view names "PTJYCOMBO" and "XYJYCOMBO") with the application
// delegate's view factory: its tab container is KivTabViewController, its
// lock view LockScreen, both over the program's trading core.
#pragma once

#include <memory>

#include "ui/common/widgets/KivMacBaseViewController.h"

class KivAppDelegate;

void KivTradingPage_Init(KivAppDelegate& delegate);

// The trading page's tab container: a KivTabViewController whose bar
// leaves its right end to the page's account list.
std::unique_ptr<KivMacBaseViewController> KivTradingPageTabs(KIVCoreSDKDelegate* sdk, const KivItemInfoPtr& item);
