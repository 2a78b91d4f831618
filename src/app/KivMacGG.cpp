#include "app/KivMacGG.h"

#include <array>
#include <utility>

#include "app/KivScreenHost.h"
#include "charts/kline/KivFxtViewController.h"
#include "quote/panels/BaseInfoCore.h"
#include "quote/panels/EKivBaseInfoView.h"
#include "quote/panels/KivBaseInfoViewController.h"
#include "quote/panels/KivMmpViewController.h"
#include "quote/panels/DataFulltickComponent.h"
#include "quote/panels/KivTickViewController.h"
#include "quote/screens/KivDgtlController.h"
#include "quote/screens/KivFxZstViewController.h"
#include "quote/screens/KivFxtZhViewController.h"
#include "quote/screens/KivGGViewController.h"
#include "quote/screens/KivGgComboController.h"
#include "quote/screens/KivGgInfoComboController.h"
#include "quote/screens/KivQuoteComposites.h"
#include "web/KivF10ViewController.h"

using namespace kiv::screens;

namespace {

// The creator of a class made over the panels' core.
template <class Controller>
KivViewCreator OverCore(PanelCore* core) {
    return [core](KIVCoreSDKDelegate* delegate, const KivItemInfoPtr& item, const std::optional<QVariantMap>& param) {
        return std::unique_ptr<KivMacBaseViewController>(std::make_unique<Controller>(delegate, item, param, core));
    };
}

}  // namespace

void KivMacGG::KivMacGG_Init(KivScreenHost& registrar, const QVariant&) {
    // Each class is present before its name is registered.
    KivGGViewController::ActiveController();
    KivZstViewController::ActiveController();
    KivFxtViewController::ActiveController();
    KivFxtZhViewController::ActiveController();
    KivMmpViewController::ActiveController();
    KivTickViewController::ActiveController();
    KivBaseInfoViewController::ActiveController();
    KivFxZstViewController::ActiveController();
    KivDgtlController::ActiveController();
    KivF10ViewController::ActiveController();

    static constexpr std::array<std::pair<const char*, const char*>, 10> kNames{{
        {"HQGG", "KivGGViewController"},
        {"ZST", "KivZstViewController"},
        {"FXTHERI", "KivFxtViewController"},
        {"FXTZH", "KivFxtZhViewController"},
        {"MMP", "KivMmpViewController"},
        {"TICK", "KivTickViewController"},
        {"SSXS", "KivBaseInfoViewController"},
        {"FSFX", "KivFxZstViewController"},
        {"F10", "KivF10ViewController"},
        {"DGTLCOMBO", "KivDgtlController"},
    }};
    for (const auto& [name, className] : kNames)
        registrar.KivRegisterViewControllor(QString::fromLatin1(name), QString::fromLatin1(className));
}

KivVCProtocol* KivMacGG::vcdelegate() const { return m_vcdelegateObject.isNull() ? nullptr : m_vcdelegate; }

void KivMacGG::setVcdelegate(KivVCProtocol* delegate) {
    auto* object = dynamic_cast<QObject*>(delegate);
    m_vcdelegateObject = object;
    m_vcdelegate = object ? delegate : nullptr;
}

KivSingleStockScreens::KivSingleStockScreens(KivScreenHost& host, KivCore& core, PanelCore* panels)
    : m_baseInfoCore(std::make_unique<KivCoreBaseInfoCore>(core)) {
    KivBaseInfoViewController::SetDisplayFactory(BaseInfoDisplayFactory(m_baseInfoCore.get()));
    KivViewFactory& factory = host.viewFactory();
    factory.RegisterViewClass(QStringLiteral("KivGGViewController"), OverCore<KivGGViewController>(panels));
    factory.RegisterViewClass(QStringLiteral("KivZstViewController"), OverCore<KivZstViewController>(panels));
    factory.RegisterViewClass(QStringLiteral("KivFxtZhViewController"), OverCore<KivFxtZhViewController>(panels));
    factory.RegisterViewClass(QStringLiteral("KivBaseInfoViewController"),
                              OverCore<KivBaseInfoViewController>(m_baseInfoCore.get()));
    factory.RegisterViewClass(QStringLiteral("KivFxZstViewController"), OverCore<KivFxZstViewController>(panels));
    factory.RegisterViewClass(QStringLiteral("KivDgtlController"), OverCore<KivDgtlController>(panels));
    factory.RegisterViewClass(QStringLiteral("KivGgComboController"), OverCore<KivGgComboController>(panels));
    factory.RegisterViewClass(QStringLiteral("KivGgInfoComboController"), OverCore<KivGgInfoComboController>(panels));
    factory.RegisterViewClass(QStringLiteral("KivHqComboController"), OverCore<KivHqComboController>(panels));
    factory.RegisterViewClass(QStringLiteral("KivZxgComboController"), OverCore<KivZxgComboController>(panels));
    factory.RegisterViewClass(QStringLiteral("KivZxComboController"),
                              KivViewFactory::creatorOf<KivZxComboController>());
}

KivSingleStockScreens::~KivSingleStockScreens() {
    // The panels made from now on show a blank view, not one over a core
    // that is gone.
    KivBaseInfoViewController::SetDisplayFactory({});
}
