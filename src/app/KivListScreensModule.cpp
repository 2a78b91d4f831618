#include "app/KivListScreensModule.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/KivScreenHost.h"
#include "quote/lists/KIVZXGMgr.h"
#include "quote/lists/MultiHqXmlUtil.h"
#include "quote/lists/widgets/KivMGViewController.h"
#include "quote/lists/widgets/KivStockConnectViewController.h"
#include "quote/lists/widgets/KivZXGViewController.h"

void KivListScreens_Init(KivScreenHost& delegate) {
    KivViewFactory& factory = delegate.viewFactory();
    KivMGViewController::ActiveController();
    factory.RegisterViewClass(QStringLiteral("KivMGViewController"), KivViewFactory::creatorOf<KivMGViewController>());
    KivStockConnectViewController::ActiveController();
    factory.RegisterViewClass(QStringLiteral("KivStockConnectViewController"),
                              KivViewFactory::creatorOf<KivStockConnectViewController>());
    KivZXGViewController::ActiveController();
    factory.RegisterViewClass(QStringLiteral("KivZXGViewController"), KivViewFactory::creatorOf<KivZXGViewController>());
    RegisterLocalWatchListFactories();
    RegisterMultiHqXmlUtilFactory([] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->geometry().width() : 0;
    });
}
