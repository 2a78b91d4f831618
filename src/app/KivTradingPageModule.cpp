/*
 * Fills one record with the functions that make the page's tab container and lock view and that
 * reach back to the delegate, then registers a creator holding a copy of that record. No page is
 * built at this point: the creator runs when the factory is asked for the class.
 */
#include "app/KivTradingPageModule.h"

#include <QPointer>

#include "app/KivAppDelegate.h"
#include "app/KivTabViewController.h"
#include "app/LockScreen.h"
#include "trade/screens/controllers/KivJyComboController.h"
#include "trade/core/KivJyCoreV2.h"

std::unique_ptr<KivMacBaseViewController> KivTradingPageTabs(KIVCoreSDKDelegate* sdk, const KivItemInfoPtr& item) {
    auto tabs = std::make_unique<KivTabViewController>(sdk, item, std::nullopt);
    tabs->setTabBarRightInset(KivJyComboController::kComboWidth);
    return tabs;
}

void KivTradingPage_Init(KivAppDelegate& delegate) {
    // The lambdas below can outlive the delegate. They copy this QPointer, which reads null once
    // the delegate is destroyed, so a late call does nothing.
    QPointer<KivAppDelegate> app(&delegate);
    KivJyComboParts parts;
    parts.makeTabs = &KivTradingPageTabs;
    parts.makeLockView = [](const QRect& frame, KIVCoreSDKDelegate* sdk, int hostType) -> KivJyLockView* {
        return new LockScreen(frame, sdk, hostType);
    };
    parts.popTradeLogin = [app](int hostType) {
        if (app) app->PopTradeLoginWindow(hostType);
    };
    parts.dealTradeMenu = [app] {
        if (app) app->dealTradeMenu();
    };
    delegate.viewFactory().RegisterViewClass(
        QStringLiteral("KivJyComboController"),
        [parts](KIVCoreSDKDelegate* sdk, const KivItemInfoPtr& item, const std::optional<QVariantMap>& param) {
            return std::unique_ptr<KivMacBaseViewController>(
                std::make_unique<KivJyComboController>(sdk, item, param, parts, KivJyCoreV2::sharedInstance()));
        });
}
