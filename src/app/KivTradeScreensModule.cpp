/*
 * Fills a view factory in two steps: class names are tied to creators, then item names are tied to
 * those class names. An item name therefore leads to its screen through the class name, and
 * several items can share one screen.
 */
#include "app/KivTradeScreensModule.h"

#include "app/KivAppDelegate.h"
#include "app/KivViewFactory.h"
#include "trade/screens/controllers/KivBankController.h"
#include "trade/screens/controllers/KivCancelController.h"
#include "trade/screens/controllers/KivPasswordController.h"
#include "trade/screens/controllers/KivQueryController.h"

void KivTradeScreens_Register(KivViewFactory& factory) {
    KivCancelController::ActiveController();
    KivQueryController::ActiveController();
    KivBankController::ActiveController();
    KivPasswordController::ActiveController();
    factory.RegisterViewClass(QStringLiteral("KivCancelController"), KivViewFactory::creatorOf<KivCancelController>());
    factory.RegisterViewClass(QStringLiteral("KivQueryController"), KivViewFactory::creatorOf<KivQueryController>());
    factory.RegisterViewClass(QStringLiteral("KivBankController"), KivViewFactory::creatorOf<KivBankController>());
    factory.RegisterViewClass(QStringLiteral("KivPasswordController"),
                              KivViewFactory::creatorOf<KivPasswordController>());
    // The second text of each pair must match a class name registered above letter for letter,
    // since the compiler cannot check it. ComboJY_Cancel and ComboJY_DRWT both lead to the cancel
    // screen. A new item for an existing screen needs only a new pair here.
    const std::pair<const char*, const char*> names[] = {{"ComboJY_Cancel", "KivCancelController"},
                                                         {"ComboJY_DRWT", "KivCancelController"},
                                                         {"ComboJY_Query", "KivQueryController"},
                                                         {"ComboJY_Bank", "KivBankController"},
                                                         {"ComboJY_PassWord", "KivPasswordController"}};
    for (const auto& [name, className] : names)
        factory.KivRegisterViewControllor(QString::fromLatin1(name), QString::fromLatin1(className));
}

void KivTradeScreens_Init(KivAppDelegate& delegate) { KivTradeScreens_Register(delegate.viewFactory()); }
