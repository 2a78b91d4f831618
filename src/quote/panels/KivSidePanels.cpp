/*
 * Connects the side panels to the rest of the program through callbacks: one creator per class
 * name for the view factory, and a maker of full tick windows for DataFulltickComponent.
 */
#include "quote/panels/KivSidePanels.h"

#include "quote/panels/DataFulltickComponent.h"
#include "quote/panels/EMFullTickController.h"
#include "quote/panels/KivMmpViewController.h"
#include "quote/panels/KivTickViewController.h"

namespace kiv::panels {

namespace {

template <class Controller>
SidePanelCreator creatorOf(PanelCore* core) {
    // The core is captured here because the factory's call supplies only the delegate, the item
    // and the parameter.
    return [core](KIVCoreSDKDelegate* delegate, const KivItemInfoPtr& item, const std::optional<QVariantMap>& param) {
        return std::unique_ptr<KivMacBaseViewController>(std::make_unique<Controller>(delegate, item, param, core));
    };
}

}  // namespace

void InstallSidePanels(PanelCore* core, const std::function<bool(const QString&, SidePanelCreator)>& registerClass) {
    // An empty registerClass skips only the registration; the full tick factory is set either way.
    if (registerClass) {
        registerClass(QStringLiteral("KivTickViewController"), creatorOf<KivTickViewController>(core));
        registerClass(QStringLiteral("KivMmpViewController"), creatorOf<KivMmpViewController>(core));
    }
    DataFulltickComponent::SetFullTickFactory([](PanelCore* owner) -> std::unique_ptr<EMFullTickWindow> {
        return std::make_unique<EMFullTickController>(owner);
    });
}

}  // namespace kiv::panels
