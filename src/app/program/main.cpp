// The program: one application object and one delegate. There are no
// command-line options; the folders follow XDG_CACHE_HOME and
// XDG_DATA_HOME.
#include <QApplication>

#include "SessionManager/bridge/SessionMgr.h"
#include "app/KivAppVersion.h"
#include "program/AppDelegate.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(BundleName());
    QApplication::setApplicationVersion(BundleShortVersion());
    QApplication::setQuitOnLastWindowClosed(KivAppDelegate::applicationShouldTerminateAfterLastWindowClosed());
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
