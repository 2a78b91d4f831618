#include "app/KivMacTradePluginPlus.h"

#include "app/KivScreenHost.h"
#include "quote/core/KivCore.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/screens/order_form/ETradeWTView.h"
#include "trade/screens/order_screens/KivTradeViewNames.h"
#include "trade/screens/order_screens/widgets/KivAStockMRMCViewController_V2.h"
#include "trade/screens/order_screens/widgets/KivComboBuyController.h"
#include "trade/screens/order_screens/widgets/KivComboBuyController2.h"
#include "trade/screens/order_screens/widgets/KivTradeController.h"
#include "trade/screens/query/ETradeUserInfoView.h"
#include "ui/common/KIVCoreSDKDelegateios.h"

namespace {

// The older order form as the trade main controller hosts it, trading for
// the program's accounts.
class KivTradeWtFormView final : public ETradeWTView, public KivTradeWtForm {
public:
    KivTradeWtFormView(KIVCoreSDKDelegate* sdk, int tag, int tradeType, int hostType)
        : ETradeWTView(tag, tradeType, hostType, customOf(sdk)) {
        connectToProgram(KivJyCoreV2::sharedInstance(), sdk ? dynamic_cast<KivCore*>(sdk->quoteCore()) : nullptr,
                         sdk ? sdk->GetSessionMgr() : nullptr);
    }

    QWidget* view() override { return this; }
    void OnUserLogin() override { ETradeWTView::OnUserLogin(); }
    void setM_queryDelegate(QWidget* grid) override {
        auto* queries = dynamic_cast<ETradeUserInfoView*>(grid);
        ETradeWTView::setM_queryDelegate(queries ? &queries->model() : nullptr);
    }
    // The identity the grid's picks carry as their "userinfo".
    const void* m_queryDelegate() const override { return ETradeWTView::m_queryDelegate(); }
    void setVcdelegate(KivVCProtocol* delegate) override { ETradeWTView::setVcdelegate(delegate); }
    void SetZqInfo(const QVariantMap& security) override { ETradeWTView::SetZqInfo(security); }
    void ChangeWtPrice(const QString& price) override { ETradeWTView::ChangeWtPrice(price); }
    void getDBPHZGDDMData(const QVariantList& list, const QString& ptzh, const QString& ptmm) override {
        ETradeWTView::getDBPHZGDDMData(list, ptzh, ptmm);
    }
    void changeScheme() override { ETradeWTView::changeScheme(); }
    void viewDidAppear() override { ETradeWTView::viewDidAppear(); }
    void viewDidDisappear() override { ETradeWTView::viewDidDisappear(); }

private:
    static const CustomSetting* customOf(KIVCoreSDKDelegate* sdk) {
        KIVCoreSDKDelegateios* core = sdk ? sdk->quoteCore() : nullptr;
        return core ? core->GetCustomSetting() : nullptr;
    }
};

KivOrderScreenParts ProgramParts(KivScreenHost& host) {
    KivOrderScreenParts parts = ProgramOrderScreenParts();
    const KivViewFactory* factory = &host.viewFactory();
    parts.makeScreen = [factory](const QString& className, KIVCoreSDKDelegate* sdk, const KivItemInfoPtr& item) {
        return factory->CreateViewControllerOfClass(className, sdk, item, std::nullopt);
    };
    parts.makeWtForm = [](KIVCoreSDKDelegate* sdk, int tag, int tradeType, int hostType) -> KivTradeWtForm* {
        return new KivTradeWtFormView(sdk, tag, tradeType, hostType);
    };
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
