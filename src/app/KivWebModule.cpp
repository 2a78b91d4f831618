#include "app/KivWebModule.h"

#include "app/KivScreenHost.h"
#include "web/KivF10ViewController.h"

void KivWebModule::KivWebModule_Init(KivScreenHost& host) {
    host.viewFactory().RegisterViewClass(QStringLiteral("KivF10ViewController"),
                                         KivViewFactory::creatorOf<KivF10ViewController>());
}
