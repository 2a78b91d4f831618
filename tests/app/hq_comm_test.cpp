// The auxiliary socket client of the application: made right after the
// host list, with the delegate as its data delegate and the only client;
// and the F10 screen made by class name.
#include <gtest/gtest.h>

#include <QtTest/QTest>

#include "SessionManager/bridge/SessionMgr.h"
#include "ShellDoors.h"
#include "app/KivAppDelegate.h"
#include "support/bundle_version.h"
#include "web/comm/EComm.h"

namespace {

TEST(AppHqComm, MadeWithTheHostListAndAnsweredByTheDelegate) {
    QStringList log;
    shelltest::FakeTradeCore core(log);
    shelltest::FakeLoginWindow login(log);
    {
        // The scope destroys the delegate before the session manager is shut down at the end,
        // while the fakes outlive it.
        KivAppDelegate delegate;
        delegate.setBundleVersion(kivtest::FreshBundleVersion());
        delegate.setTradeCore(&core);
        delegate.setTradeLoginWindow(&login);
        bool madeAfterHostList = false;
        // The observer pins the moment of creation between two steps: at LoadTaAPIXml there is no
        // client yet, at InitWithCfg there must be one. The flag starts false, so the test also
        // fails if InitWithCfg never comes.
        delegate.setStartUpObserver([&](const QString& step) {
            if (step == "LoadTaAPIXml") {
                EXPECT_EQ(delegate.GetHqHostComm(), nullptr) << "not before the host list";
            }
            if (step == "InitWithCfg") madeAfterHostList = delegate.GetHqHostComm() != nullptr;
            log.append(step);
        });
        EXPECT_EQ(delegate.GetHqHostComm(), nullptr);
        delegate.applicationDidFinishLaunching();
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("login:ShowWindow"); }, 20000));
        EXPECT_TRUE(madeAfterHostList);
        EComm* comm = delegate.GetHqHostComm();
        ASSERT_NE(comm, nullptr);
        // The second accessor stays null, so the client above is the only one made.
        EXPECT_EQ(delegate.GetsfHqHostComm(), nullptr);
        // The site is optional: it must be present before its address and port are read.
        const auto site = delegate.GetHqLoginSite(true);
        ASSERT_TRUE(site.has_value()) << "a host of the quote cluster";
        EXPECT_FALSE(site->ip().isEmpty());
        EXPECT_GT(site->nport(), 0);
        EXPECT_TRUE(delegate.viewFactory().IsViewClassRegistered("KivF10ViewController"));
    }
    SessionMgr::Instance().Shutdown();
}

}  // namespace
