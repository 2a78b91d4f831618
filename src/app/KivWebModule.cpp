#include "app/KivWebModule.h"

#include "app/KivScreenHost.h"
#include "app/KivAppDelegate.h"
#include "app/KivAppMainWindowController.h"
#include "web/KivF10ViewController.h"
#include "web/page/KivWebBridgeWiring.h"
#include "web/page/KivWebViewController.h"
#include "web/page/KivLoginSDXWindowOpener.h"
#include "trade/core/KivLoginSDXWindowRegistry.h"
#include "ui/common/web/WebProfiles.h"
#include "ui/config/CustomSetting.h"

namespace {

// The trading login's risk-assessment window and its doors, for the life
// of the delegate that made them: registered with the login while they
// last, and never holding a delegate or a bridge that is gone.
class RiskAssessmentWindow final : public QObject {
public:
    explicit RiskAssessmentWindow(KivAppDelegate* app)
        : QObject(app),
          m_doors([app] { return app->GetSessionMgr(); },
                  {[app](const QString& key) { return app->CenterobjectForKey(key); },
                   [app](const QVariant& object, const QString& key) { app->CenterSetObject(object, key); }},
                  [app] { return app->m_custom() ? app->m_custom()->skin_foldername() : QString(); }),
          m_window(m_doors) {
        RegisterLoginSDXWindow(&m_window);
    }
    ~RiskAssessmentWindow() override {
        if (RegisteredLoginSDXWindow() == &m_window) RegisterLoginSDXWindow(nullptr);
    }

private:
    KivFxcpPageWiring m_doors;
    KivLoginSDXWindowOpener m_window;
};

}  // namespace

void KivWebModule::KivWebModule_Init(KivScreenHost& host) {
    // The cache clearing empties the web views' profiles too.
    kiv::web::InstallWebCacheClearer();
    host.viewFactory().RegisterViewClass(QStringLiteral("KivF10ViewController"),
                                         KivViewFactory::creatorOf<KivF10ViewController>());
    host.viewFactory().RegisterViewClass(QStringLiteral("KivWebViewController"),
                                         KivViewFactory::creatorOf<KivWebViewController>());
    // What web pages ask of the shell: the pop-up page window and the
    // level-2 flag.
    if (auto* app = dynamic_cast<KivAppDelegate*>(&host)) {
        KivWebAppWiring::SetHooks({[app](const QVariantMap& request) {
                                       if (app->hasMainWindowController())
                                           app->appMainWindowController()->PopDetailWebView(request);
                                   },
                                   [app] { return app->GetL2Hqflag(); }});
        new RiskAssessmentWindow(app);
    }
}
