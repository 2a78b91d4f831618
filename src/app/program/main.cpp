// The program: one application object and one delegate. There are no
// command-line options; the folders follow XDG_CACHE_HOME and
// XDG_DATA_HOME. SIGTERM and SIGINT close the windows and stop the program
// the way closing its window does.
#include <QApplication>

#include "SessionManager/bridge/SessionMgr.h"
#include "app/KivAppVersion.h"
#include "app/StopSignals.h"
#include "program/AppDelegate.h"
#include "ui/platform/Paths.h"
#include "web/page/EngineDrawing.h"
#include "web/page/KivWebViewController.h"

int main(int argc, char** argv) {
    kiv::platform::paths::makeHomeAbsolute();
    StopSignals::Hold();
    // The web pages' engine wants its call schemes, its way of drawing and a
    // shared graphics context before the application exists.
    KivWebViewController::RegisterCallSchemes();
    kiv::web::DrawPagesInSoftware();
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(BundleName());
    QApplication::setApplicationVersion(BundleShortVersion());
    QApplication::setQuitOnLastWindowClosed(KivAppDelegate::applicationShouldTerminateAfterLastWindowClosed());
    // Kept to the end: a second stop signal while the program stops changes
    // nothing.
    StopSignals stop([](int) {
        QApplication::closeAllWindows();
        // Before the main window shows there is no window to close.
        QCoreApplication::quit();
    });
    int status = 0;
    {
        AppDelegate delegate;
        delegate.applicationDidFinishLaunching();
        status = QApplication::exec();
    }
    // The session layer closes its sessions before the process ends.
    SessionMgr::Instance().Shutdown();
    return status;
}
