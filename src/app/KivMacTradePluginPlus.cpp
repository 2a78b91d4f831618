#include "app/KivMacTradePluginPlus.h"

#include "app/KivDbpLockScreenView.h"
#include "app/KivScreenHost.h"
#include "app/KivTradeWtFormView.h"
#include "trade/screens/order_screens/KivTradeViewNames.h"
#include "trade/screens/order_screens/widgets/KivAStockMRMCViewController_V2.h"
#include "trade/screens/order_screens/widgets/KivComboBuyController.h"
#include "trade/screens/order_screens/widgets/KivComboBuyController2.h"
#include "trade/screens/order_screens/widgets/KivTradeController.h"

namespace {

KivOrderScreenParts ProgramParts(KivScreenHost& host) {
    KivOrderScreenParts parts = ProgramOrderScreenParts();
    const KivViewFactory* factory = &host.viewFactory();
    parts.makeScreen = [factory](const QString& className, KIVCoreSDKDelegate* sdk, const KivItemInfoPtr& item) {
        return factory->CreateViewControllerOfClass(className, sdk, item, std::nullopt);
    };
    parts.makeWtForm = [](KIVCoreSDKDelegate* sdk, int tag, int tradeType, int hostType) -> KivTradeWtForm* {
        return new KivTradeWtFormView(sdk, tag, tradeType, hostType);
    };
    parts.makeDbpLockView = [](KIVCoreSDKDelegate* sdk) -> KivDbpLockView* { return new KivDbpLockScreenView(sdk); };
    return parts;
}

template <class Screen>
KivViewCreator CreatorWith(const KivOrderScreenParts& parts) {
    return [parts](KIVCoreSDKDelegate* sdk, const KivItemInfoPtr& item, const std::optional<QVariantMap>& param) {
        return std::unique_ptr<KivMacBaseViewController>(std::make_unique<Screen>(sdk, item, param, parts));
    };
}

}  // namespace

void KivMacTradePluginPlus::KivMacTradePluginPlus_Init(KivScreenHost& delegate, const QVariant& param) {
    static_cast<void>(param);
    KivAStockMRMCViewController_V2::ActiveController();
    KivHKStockMRMCViewController_V2::ActiveController();
    KivComboBuyController::ActiveController();
    KivComboBuyController2::ActiveController();
    KivTradeController::ActiveController();
    const KivOrderScreenParts parts = ProgramParts(delegate);
    KivViewFactory& factory = delegate.viewFactory();
    factory.RegisterViewClass(QStringLiteral("KivAStockMRMCViewController_V2"),
                              CreatorWith<KivAStockMRMCViewController_V2>(parts));
    factory.RegisterViewClass(QStringLiteral("KivHKStockMRMCViewController_V2"),
                              KivViewFactory::creatorOf<KivHKStockMRMCViewController_V2>());
    factory.RegisterViewClass(QStringLiteral("KivComboBuyController"), CreatorWith<KivComboBuyController>(parts));
    factory.RegisterViewClass(QStringLiteral("KivComboBuyController2"), CreatorWith<KivComboBuyController2>(parts));
    factory.RegisterViewClass(QStringLiteral("KivTradeController"), CreatorWith<KivTradeController>(parts));
    for (const KivTradeViewName& row : KivTradeViewNames())
        delegate.KivRegisterViewControllor(QString::fromLatin1(row.viewName), QString::fromLatin1(row.className));
}
