// The single-stock module's registration: the ten view names with their
// classes, a second call refused name by name, and after start-up the
// factory building each class by name.
#include <gtest/gtest.h>

#include <QtTest/QTest>

#include "SessionManager/bridge/SessionMgr.h"
#include "ScreenTreeFixture.h"
#include "ShellDoors.h"
#include "app/KivAppDelegate.h"
#include "app/KivMacGG.h"
#include "quote/screens/KivFxZstViewController.h"
#include "support/bundle_version.h"

namespace {

// View name and the class it must be registered under. Both tests walk this table, so a name added
// to the module is covered once it is entered here.
const std::pair<const char*, const char*> kNames[] = {
    {"HQGG", "KivGGViewController"},       {"ZST", "KivZstViewController"},    {"FXTHERI", "KivFxtViewController"},
    {"FXTZH", "KivFxtZhViewController"},   {"MMP", "KivMmpViewController"},    {"TICK", "KivTickViewController"},
    {"SSXS", "KivBaseInfoViewController"}, {"FSFX", "KivFxZstViewController"}, {"F10", "KivF10ViewController"},
    {"DGTLCOMBO", "KivDgtlController"},
};

TEST(GGModule, RegistersTheTenNamesAndASecondCallIsRefused) {
    kivtest::TestHost host(false);
    // A name taken before stays with its first class.
    ASSERT_TRUE(host.KivRegisterViewControllor("SSXS", "KivEarlierPanel"));
    // SSXS is already taken, so its registration is refused while the other nine names go in. The
    // expected class below differs for that one name.
    KivMacGG::KivMacGG_Init(host);
    for (const auto& [name, className] : kNames) {
        const QString want = QString(name) == "SSXS" ? "KivEarlierPanel" : className;
        EXPECT_EQ(host.GetKivRegisterViewControllorClassName(name), want) << name;
    }
    // The second call passes an argument as well, and the table must come out unchanged. The
    // direct attempts with KivOther then show that each name is refused and keeps its class.
    KivMacGG::KivMacGG_Init(host, QVariant("ignored"));
    for (const auto& [name, className] : kNames) {
        EXPECT_FALSE(host.KivRegisterViewControllor(name, "KivOther")) << name;
        const QString want = QString(name) == "SSXS" ? "KivEarlierPanel" : className;
        EXPECT_EQ(host.GetKivRegisterViewControllorClassName(name), want) << name;
    }
    KivMacGG module;
    EXPECT_FALSE(module.callfunc({{"MSGTYPE", "GGVIEW"}}));
}

TEST(GGModule, AfterStartUpTheFactoryBuildsEachClassByName) {
    QStringList log;
    shelltest::FakeTradeCore core(log);
    shelltest::FakeLoginWindow login(log);
    {
        // The inner scope ends the delegate before the session manager is shut down, and before
        // the fakes it points to are destroyed.
        KivAppDelegate delegate;
        delegate.setBundleVersion(kivtest::FreshBundleVersion());
        delegate.setTradeCore(&core);
        delegate.setTradeLoginWindow(&login);
        // Start-up steps go into the same log as the fakes' calls. The wait below runs the event
        // loop until the login window is shown, for at most 20 seconds.
        delegate.setStartUpObserver([&](const QString& step) { log.append(step); });
        delegate.applicationDidFinishLaunching();
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("login:ShowWindow"); }, 20000));
        for (const auto& [name, className] : kNames) {
            auto item = std::make_shared<KivItemInfo>();
            // With the template "Custom" the item ID carries the view name, so HQGG leads through
            // the registration to KivGGViewController. Only a non-null result is checked here.
            item->setTemplateName("Custom");
            item->setItemID(name);
            EXPECT_NE(delegate.viewFactory().CreateViewController(&delegate, item, std::nullopt), nullptr) << name;
        }
        // These two items carry a type and no template or ID, and the concrete class of the result
        // is checked by a cast.
        auto fsfx = std::make_shared<KivItemInfo>();
        fsfx->setType("FSFX");
        auto made = delegate.viewFactory().CreateViewController(&delegate, fsfx, std::nullopt);
        EXPECT_NE(dynamic_cast<kiv::screens::KivFxZstViewController*>(made.get()), nullptr);
        auto zst = std::make_shared<KivItemInfo>();
        zst->setType("ZST");
        made = delegate.viewFactory().CreateViewController(&delegate, zst, std::nullopt);
        EXPECT_NE(dynamic_cast<kiv::screens::KivZstViewController*>(made.get()), nullptr);
        // The composite pages are not among the ten names. They are looked up by class name and
        // not built.
        for (const char* composite : {"KivGgComboController", "KivGgInfoComboController", "KivHqComboController",
                                      "KivZxgComboController", "KivZxComboController", "KivObserveViewController"})
            EXPECT_TRUE(delegate.viewFactory().IsViewClassRegistered(composite)) << composite;
    }
    // Runs after the delegate is gone, so that the process-wide session manager does not carry
    // over into the next test.
    SessionMgr::Instance().Shutdown();
}

}  // namespace
