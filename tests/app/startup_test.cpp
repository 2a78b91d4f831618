// Start-up: the version split, the home archive unpacked on a worker and
// the hand-over to the main thread (first start, unchanged version, changed
// version, damaged archive), the order of the start-up steps, and the
// cluster table with the engine settings' host choices.
#include <thread>

#include <gtest/gtest.h>

#include <QFile>
#include <QThread>
#include <QtTest/QTest>

#include "ShellDoors.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "app/ClusterTable.h"
#include "app/KivAppDelegate.h"
#include "app/KivAppVersion.h"
#include "support/bundle_version.h"
#include "ui/platform/widgets/AlertPresenter.h"
#include "app/MessageCenter.h"
#include "quote/core/KivCore.h"
#include "support/ui/TempHome.h"
#include "support/zip_maker.h"
#include "ui/platform/HomeArchive.h"
#include "ui/platform/Paths.h"

namespace {

// Without a dot the whole text is given up for 1.0, so "7" becomes 1 and 0, not 7 and 0, and so
// does the empty text. Parts after the second are dropped: "1.2.3" gives 1 and 2. The bridge text
// pads the minor number to two digits, "3.5" to "3.05", and leaves "10.12" as it is.
TEST(AppDelegate, VersionSplit) {
    struct Case {
        const char* version;
        quint64 major, minor;
        const char* text;
    };
    for (const Case& c : {Case{"3.5", 3, 5, "3.05"}, Case{"7", 1, 0, "1.00"}, Case{"1.2.3", 1, 2, "1.02"},
                          Case{"10.12", 10, 12, "10.12"}, Case{"", 1, 0, "1.00"}}) {
        const KivAppVersion v = SplitBundleVersion(c.version);
        EXPECT_EQ(v.verMajor, c.major) << c.version;
        EXPECT_EQ(v.verMinor, c.minor) << c.version;
        EXPECT_EQ(BridgeVersionText(v), c.text) << c.version;
    }
}

// A delegate that stops after the unpacking and records where it went on.
class UnzipOnly : public KivAppDelegate {
public:
    // Both fields are read by the waiting test on the main thread, so they need no lock as long as
    // the hand-over arrives on that thread too, which onMainThread records.
    int handedOver = 0;
    bool onMainThread = false;
    // The base class is not called, and that is what ends the start-up here.
    void OnUnZipOK() override {
        ++handedOver;
        onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    }
};

// Each test gets its own temporary home. What one Unzip call leaves for the next lies in those
// folders alone, as every call makes a new delegate.
class StartUp : public ::testing::Test {
protected:
    // Runs the unpacking of the archive under version and waits for the
    // hand-over.
    void Unzip(const std::string& archive, const QString& version) {
        UnzipOnly delegate;
        delegate.setHomeArchivePath(QString::fromStdString(archive));
        delegate.setBundleVersion(version);
        // The unpacking runs on a worker, so the result has to be waited for. qWaitFor keeps the
        // event loop turning, which lets the hand-over reach the main thread. The count must
        // become 1 for damaged and missing archives as well, so every test that calls Unzip also
        // checks that start-up goes on.
        delegate.OnUnZip();
        ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.handedOver == 1; }, 10000));
        EXPECT_TRUE(delegate.onMainThread);
    }
    // The archive is put beside the caches folder. Entry names start with "home/", which stands
    // for the home folder: "home/syscfg/a.txt" is read back as "syscfg/a.txt".
    std::string Archive(const std::string& name, const kivtest::ZipEntries& entries) {
        const std::string path = home.caches() + "/../" + name;
        EXPECT_TRUE(kivtest::MakeZip(path, entries));
        return path;
    }
    QString Recorded() const { return kiv::platform::recordedHomeVersion(kiv::platform::paths::cachesFolder()); }

    kivtest::TempHome home;
};

TEST_F(StartUp, FirstStartUnpacksAndRecordsTheVersion) {
    // Removes the folder itself, so the unpacking has to create it and not just fill it.
    std::filesystem::remove_all(home.home());
    Unzip(Archive("v1.zip", {{"home/syscfg/a.txt", "one"}}), "1.0");
    EXPECT_EQ(home.read("syscfg/a.txt"), "one");
    EXPECT_EQ(Recorded(), "1.0");
}

TEST_F(StartUp, UnchangedVersionUnpacksNothingButStillHandsOver) {
    Unzip(Archive("v1.zip", {{"home/syscfg/a.txt", "one"}}), "1.0");
    // Three different texts tell the outcomes apart: "edited" means nothing was unpacked, "one" or
    // "other" would mean that the first or second archive was written over it.
    home.write("syscfg/a.txt", "edited");
    Unzip(Archive("v1b.zip", {{"home/syscfg/a.txt", "other"}}), "1.0");
    EXPECT_EQ(home.read("syscfg/a.txt"), "edited");
}

// Covers the three fates of a file: a.txt is in both archives and is replaced, b.txt is only in
// the second and is added, mine.txt is in neither and stays.
TEST_F(StartUp, ChangedVersionReplacesFilesAndKeepsOthers) {
    Unzip(Archive("v1.zip", {{"home/syscfg/a.txt", "one"}}), "1.0");
    home.write("user/mine.txt", "kept");
    Unzip(Archive("v2.zip", {{"home/syscfg/a.txt", "two"}, {"home/syscfg/b.txt", "new"}}), "2.0");
    EXPECT_EQ(home.read("syscfg/a.txt"), "two");
    EXPECT_EQ(home.read("syscfg/b.txt"), "new");
    EXPECT_EQ(home.read("user/mine.txt"), "kept");
    EXPECT_EQ(Recorded(), "2.0");
}

TEST_F(StartUp, DamagedArchiveRecordsNoVersionAndStartUpGoesOn) {
    Unzip(Archive("v1.zip", {{"home/syscfg/a.txt", "one"}}), "1.0");
    const std::string damaged = home.caches() + "/../damaged.zip";
    // The entry states 4096 bytes but holds the five of "short", so its size cannot match when it
    // is unpacked.
    ASSERT_TRUE(kivtest::MakeZipStatingSize(damaged, "home/syscfg/a.txt", "short", 4096));
    Unzip(damaged, "2.0");
    EXPECT_EQ(Recorded(), "1.0") << "the next start tries again";
    // A path with no file behind it is treated like a damaged archive: the hand-over comes, and
    // the recorded version stays "1.0".
    Unzip(home.caches() + "/../missing.zip", "3.0");
    EXPECT_EQ(Recorded(), "1.0");
}

// The whole start-up with a trading core and a login window registered:
// every step in order on the main thread, and no main window or menus
// until the login window lets the user through.
TEST(StartUpOrder, StepsRunInOrderAndWaitForTheLoginWindow) {
    // The observer and both fakes write to this one list, which is what makes their order
    // comparable. It is declared before them and outside the delegate's block, so it outlives all
    // that write to it.
    QStringList log;
    shelltest::FakeTradeCore core(log);
    shelltest::FakeLoginWindow login(log);
    const QString version = kivtest::FreshBundleVersion();
    {
        KivAppDelegate delegate;
        delegate.setBundleVersion(version);
        delegate.setTradeCore(&core);
        delegate.setTradeLoginWindow(&login);
        delegate.setStartUpObserver([&](const QString& step) {
            log.append(step);
            // The unpacking step alone is exempt from the thread check.
            if (step != "OnUnZip") {
                EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            }
        });
        delegate.applicationDidFinishLaunching();
        // This is the last expected entry, so once it is there the list can be compared as a
        // whole.
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("login:ShowWindow"); }, 20000));
        // Plain names come from the observer, those with "core:" or "login:" from the fakes.
        // Comparing the full list catches a missing, extra or swapped step, such as a core call
        // made before the "TradeCore" step.
        const QStringList expected{"applicationDidFinishLaunching",
                                   "OnUnZip",
                                   "OnUnZipOK",
                                   "Init",
                                   "LoadTaAPIXml",
                                   "InitWithCfg",
                                   "TradeCore",
                                   "core:SetSysSdkDelegate",
                                   "core:LoadSCinfo",
                                   "core:LoadTradeXML",
                                   "core:LoadHistAccountInfo",
                                   "GenMsgCener",
                                   "SetLoginMode",
                                   "login:SetLoginMode 1",
                                   "SysConfig",
                                   "ShowLoginWindow",
                                   "login:ShowWindow"};
        EXPECT_EQ(log, expected);
        EXPECT_FALSE(delegate.hasMainWindowController());
        EXPECT_NE(delegate.m_pMsgCenter(), nullptr);
        EXPECT_NE(delegate.sysConfigView(), nullptr);
        EXPECT_EQ(delegate.version().verMajor, version.section(u'.', 0, 0).toULongLong());
        EXPECT_FALSE(delegate.m_dicClusterGroup().isEmpty());

        // Called directly in place of a login, since the fake window lets nobody through by
        // itself. The checks before this line hold the state without a main window, those after it
        // the state with one.
        delegate.ShowMainWindow();
        ASSERT_TRUE(delegate.hasMainWindowController());
        EXPECT_TRUE(delegate.GetMainWindow()->isVisible());
        EXPECT_TRUE(delegate.m_pMsgCenter()->m_bmainframeflag());
    }
    SessionMgr::Instance().Shutdown();
}

// The one quote core is hosted by the delegate that started last: an
// ended delegate lets go of it, so the core never calls a host that is
// gone, and the next delegate's start-up takes it over.
TEST(StartUpOrder, TheQuoteCoreIsHostedByTheLiveDelegateOnly) {
    QStringList log;
    shelltest::FakeTradeCore core(log);
    shelltest::FakeLoginWindow login(log);
    // Kept outside the inner block so that the core can be looked at after its delegate has gone.
    KivCore* quotes = nullptr;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // Without this the second run's wait would be met at once by the first run's
        // "login:ShowWindow".
        log.clear();
        {
            KivAppDelegate delegate;
            delegate.setBundleVersion(kivtest::FreshBundleVersion());
            delegate.setTradeCore(&core);
            delegate.setTradeLoginWindow(&login);
            delegate.applicationDidFinishLaunching();
            ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("login:ShowWindow"); }, 20000));
            quotes = dynamic_cast<KivCore*>(delegate.quoteCore());
            ASSERT_NE(quotes, nullptr);
            EXPECT_EQ(quotes->maccoresdk(), &delegate);
            EXPECT_EQ(quotes->GetSessionMgr(), delegate.GetSessionMgr());
        }
        // The delegate was destroyed at the end of the block above, so both links must have been
        // cleared by its ending. The second run then shows that a new delegate can set them again.
        EXPECT_EQ(quotes->maccoresdk(), nullptr);
        EXPECT_EQ(quotes->GetSessionMgr(), nullptr);
        SessionMgr::Instance().Shutdown();
    }
}

// ---- The cluster table ---------------------------------------------------------

const char kEngineXml[] = R"(<?xml version="1.0" encoding="gb2312"?>
<Optional><TAEngine>
  <ClusterGroup>
    <Cluster ID="100" Name="行情主站" DefHost="2" Balance="YES">
      <Host ID="1" Name="上海" Addr="10.0.0.1" Port="7709"/>
      <Host ID="2" Name="深圳" Addr="10.0.0.2" Port="7711"/>
    </Cluster>
    <Cluster ID="101" Name="资讯" DefHost="1" Balance="NO">
      <Host ID="1" Name="资讯一" Addr="10.0.0.3"/>
    </Cluster>
  </ClusterGroup>
  <ClusterGroup/>
  <ClusterGroup>
    <Cluster ID="101" Name="资讯新" DefHost="3" Balance="YES">
      <Host ID="3" Name="资讯三" Addr="10.0.0.4" Port="80"/>
    </Cluster>
  </ClusterGroup>
</TAEngine></Optional>)";

// Cluster "101" appears in two groups and the later one replaces it whole: one host is left, not
// two merged. The empty group between them changes nothing.
TEST(ClusterTable, ClustersHostsAndLaterReplacesEarlier) {
    const QVariantMap table = LoadClusterTable(kEngineXml, {});
    ASSERT_EQ(table.keys(), QStringList({"100", "101"}));
    const QVariantMap quotes = table.value("100").toMap();
    EXPECT_EQ(quotes.value("ID").toString(), "100");
    EXPECT_EQ(quotes.value("Name").toString(), "行情主站");
    EXPECT_EQ(quotes.value("DefHost").toString(), "2");
    EXPECT_EQ(quotes.value("Balance").toString(), "YES");
    // A cluster's hosts are stored in its own map under its own ID, so "100" is looked up twice,
    // first for the cluster and then for its host list.
    const QVariantList hosts = quotes.value("100").toList();
    ASSERT_EQ(hosts.size(), 2);
    EXPECT_EQ(hosts[1].toMap().value("NamePort").toString(), "深圳(10.0.0.2:7711)");
    const QVariantMap info = table.value("101").toMap();
    EXPECT_EQ(info.value("Name").toString(), "资讯新");
    ASSERT_EQ(info.value("101").toList().size(), 1);
    EXPECT_EQ(info.value("101").toList()[0].toMap().value("NamePort").toString(), "资讯三(10.0.0.4:80)");
}

TEST(ClusterTable, HostSetOverridesByTable) {
    struct Case {
        QVariant defHost;
        QVariant balance;
        const char* wantHost;
        const char* wantBalance;
    };
    // An empty or null DefHost leaves the XML's "2" in place, while "1" replaces it. Balance comes
    // as a number and turns into "NO" for 0 and "YES" for 1; the cases with 1.0 and 0.0 are there
    // because numbers read from JSON may arrive as doubles.
    for (const Case& c : {Case{"", 0, "2", "NO"}, Case{"", 1, "2", "YES"}, Case{"1", 0, "1", "NO"},
                          Case{QVariant(), 1.0, "2", "YES"}, Case{"1", 0.0, "1", "NO"}}) {
        const QVariantMap settings{
            {"HostSet", QVariantMap{{"100", QVariantMap{{"DefHost", c.defHost}, {"Balance", c.balance}}}}}};
        const QVariantMap table = LoadClusterTable(kEngineXml, settings);
        EXPECT_EQ(table.value("100").toMap().value("DefHost").toString(), c.wantHost);
        EXPECT_EQ(table.value("100").toMap().value("Balance").toString(), c.wantBalance);
        // A cluster the settings do not name keeps its attributes.
        EXPECT_EQ(table.value("101").toMap().value("Balance").toString(), "YES");
    }
}

TEST(ClusterTable, MissingAttributesAndBadTexts) {
    const QVariantMap table = LoadClusterTable(kEngineXml, {});
    const QVariantMap host = table.value("101").toMap().value("101").toList()[0].toMap();
    EXPECT_EQ(host.value("Port").toString(), "80");
    // The root element here is TAAPI and not Optional as above, and the clusters are found under
    // both.
    const QVariantMap sparse =
        LoadClusterTable(R"(<TAAPI><TAEngine><ClusterGroup><Cluster ID="7"><Host Name="n"/></Cluster>)"
                         R"(</ClusterGroup></TAEngine></TAAPI>)",
                         {});
    const QVariantMap bare = sparse.value("7").toMap().value("7").toList()[0].toMap();
    // A missing address and port leave the brackets and the colon standing with nothing between
    // them.
    EXPECT_EQ(bare.value("NamePort").toString(), "n(:)");
    EXPECT_TRUE(bare.value("ID").toString().isEmpty());
    // Text that breaks off before its elements are closed gives an empty table, just like no text
    // at all.
    EXPECT_TRUE(LoadClusterTable("<Optional><TAEngine>", {}).isEmpty());
    EXPECT_TRUE(LoadClusterTable("", {}).isEmpty());
}

}  // namespace
