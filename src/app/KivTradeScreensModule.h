// Registers the item controllers of the trading screens with the
// application delegate's view factory: the classes "KivCancelController",
// "KivQueryController", "KivBankController" and "KivPasswordController",
// and the view names of the trading items ("ComboJY_Cancel" and
// "ComboJY_DRWT" for the cancel screen, "ComboJY_Query", "ComboJY_Bank",
// "ComboJY_PassWord"). The order-entry module's registration of the
// trading screens takes the names over once it exists.
#pragma once

class KivAppDelegate;
class KivViewFactory;

void KivTradeScreens_Register(KivViewFactory& factory);
void KivTradeScreens_Init(KivAppDelegate& delegate);
