/*
 * Plugs the K-line page into the view factory, then sets the host factory and the web editor. Both
 * factories take a callback, so pages and hosts are built on demand rather than here.
 */
#include "app/KivFxtModule.h"

#include "app/KivScreenHost.h"
#include "charts/indicators/web/IndicatorWebEditor.h"
#include "charts/kline/KivFxtViewController.h"
#include "quote/core/KivCore.h"
#include "quote/screens/FxtHostWindows.h"
#include "quote/screens/KlineFxtHost.h"

void KivFxtModule_Init(KivScreenHost& host) {
    KivFxtViewController::ActiveController();
    host.viewFactory().RegisterViewClass(
        QStringLiteral("KivFxtViewController"),
        [](KIVCoreSDKDelegate* delegate, const KivItemInfoPtr& item, const std::optional<QVariantMap>& param) {
            // A lambda replaces creatorOf because this constructor also takes a null argument and
            // a maker of host windows.
            return std::unique_ptr<KivMacBaseViewController>(std::make_unique<KivFxtViewController>(
                delegate, item, param, nullptr, [](KivCore& core) { return kiv::screens::FxtHostWindows(core); }));
        });
    // The inner lambda keeps a reference to host, so host must outlive this factory.
    kiv::screens::SetFxtHostFactory(
        kiv::screens::KlineFxtHostFactory([&host] { return KivCore::sharedInstanceios(&host); }));
    kiv::charts::InstallIndicatorWebEditor();
}
