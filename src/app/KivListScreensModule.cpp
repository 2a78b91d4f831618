/*
 * Registers the list screens and the add panel with the view factory, keyed by class name, then
 * installs the factories for the watch list and the column sets. The panel is wrapped first so
 * that it can also be used through the KivKeyGuyScreen interface.
 */
#include "app/KivListScreensModule.h"

#include <QGuiApplication>
#include <QScreen>

#include "ui/common/KivMainWindowScreens.h"
#include "app/KivScreenHost.h"
#include "quote/lists/KIVZXGMgr.h"
#include "quote/lists/MultiHqXmlUtil.h"
#include "quote/lists/widgets/KivMGViewController.h"
#include "quote/lists/widgets/KivStockConnectViewController.h"
#include "quote/lists/widgets/KivZXGAddView.h"
#include "quote/lists/widgets/KivZXGViewController.h"

namespace {

// The search-and-add panel as the main window's keyboard wizard.
class KivZXGAddViewScreen : public KivZXGAddView, public KivKeyGuyScreen {
public:
    using KivZXGAddView::KivZXGAddView;
    // The three overrides forward to the panel's own methods. The KivZXGAddView:: prefix is
    // essential: without it each call would find the override itself and recurse without end.
    void setGroupName(const QString& group) override { KivZXGAddView::setGroupName(group); }
    void readyinput(const QString& text) override { KivZXGAddView::readyinput(text); }
    void continueinput(const QString& text) override { KivZXGAddView::continueinput(text); }
};

}  // namespace

void KivListScreens_Init(KivScreenHost& delegate) {
    KivViewFactory& factory = delegate.viewFactory();
    KivMGViewController::ActiveController();
    factory.RegisterViewClass(QStringLiteral("KivMGViewController"), KivViewFactory::creatorOf<KivMGViewController>());
    KivStockConnectViewController::ActiveController();
    factory.RegisterViewClass(QStringLiteral("KivStockConnectViewController"),
                              KivViewFactory::creatorOf<KivStockConnectViewController>());
    KivZXGViewController::ActiveController();
    factory.RegisterViewClass(QStringLiteral("KivZXGViewController"),
                              KivViewFactory::creatorOf<KivZXGViewController>());
    // The name registered is that of the panel, but the object made is the wrapper, so a caller
    // asking for "KivZXGAddView" gets a screen that is also a KivKeyGuyScreen.
    factory.RegisterViewClass(QStringLiteral("KivZXGAddView"), KivViewFactory::creatorOf<KivZXGAddViewScreen>());
    RegisterLocalWatchListFactories();
    // The width is read when the callback runs, not at registration, and is 0 when there is no
    // primary screen.
    RegisterMultiHqXmlUtilFactory([] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->geometry().width() : 0;
    });
}
