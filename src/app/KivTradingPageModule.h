// Registers the trading page's class ("KivJyComboController", the class of
// the view names "PTJYCOMBO" and "XYJYCOMBO") with the application
// delegate's view factory: its tab container is KivTabViewController, its
// lock view LockScreen, both over the program's trading core.
#pragma once

class KivAppDelegate;

void KivTradingPage_Init(KivAppDelegate& delegate);
