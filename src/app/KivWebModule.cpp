#include "app/KivWebModule.h"

#include "app/KivScreenHost.h"
#include "app/KivAppDelegate.h"
#include "app/KivAppMainWindowController.h"
#include "web/KivF10ViewController.h"
#include "web/page/KivWebBridgeWiring.h"
#include "web/page/KivWebViewController.h"
#include "web/page/KivLoginSDXWindowOpener.h"
#include "trade/core/KivLoginSDXWindowRegistry.h"

void KivWebModule::KivWebModule_Init(KivScreenHost& host) {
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
        // The risk-assessment window of the trading login, for the
        // program's life.
        static KivFxcpPageWiring doors(app->GetSessionMgr(),
                                       {[app](const QString& key) { return app->CenterobjectForKey(key); },
                                        [app](const QVariant& object, const QString& key) {
                                            app->CenterSetObject(object, key);
                                        }});
        static KivLoginSDXWindowOpener window(doors);
        RegisterLoginSDXWindow(&window);
    }
}
