// The bridge's core: the session manager's start, the one-second tick, the
// host information the core reads and the messages it posts, and the end.
#include <atomic>
#include <chrono>
#include <fstream>
#include <set>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "SessionManager/bridge/SessionTypes.h"
#include "bridge_fixture.h"
#include "feature/wtcache.h"
#include "ui/platform/Paths.h"

using namespace std::chrono_literals;

namespace bridgetest {
namespace {

// Follows the core from Init to Shutdown and checks the host information that CAppInfo supplies to
// it. Time moves only through clock.advance and posted messages run only in RunPosted, so ticks
// and deliveries can be counted exactly. Paths are compared with the fixture's home folder, whose
// files the tests also write and read. The last test uses real threads, because there the order of
// reads and writes must not matter.
class BridgeCore : public BridgeFixture {};

class CountingTimer : public kiv::mobile::IMBTimer {
public:
    void OnTimer(DWORD) override { ++count; }
    // The timer lives on the test's stack, so its references are not counted and Release must not
    // delete it.
    LONG AddRef() override { return 1; }
    LONG Release() override { return 1; }
    int count = 0;
};

TEST_F(BridgeCore, AFailedCoreStartAnswersNoAndSchedulesNoTick) {
    // A factory without functions makes the core's start fail. Everything that depends on the core
    // must then refuse: no tick is pending, no session opens, and the world's log stays empty.
    SessionMgr::Instance().SetCoreFactory(CoreFactory{nullptr, nullptr, nullptr});
    EXPECT_FALSE(bridge.Init("1.02"));
    EXPECT_FALSE(SessionMgr::Instance().IsInitialized());
    EXPECT_EQ(clock.pendingTimers(), 0);
    EXPECT_FALSE(SessionMgr::Instance().OpenSession(&bridge, &SessionMgrBridge::OnHQNotify, 0, "100"));
    EXPECT_FALSE(bridge.ConnectSession(0, connectRecorder.Record()));
    EXPECT_TRUE(world().log.empty());
    EXPECT_NE(home.read("log/DataModule.log").find("AppCore 初始化失败"), std::string::npos);
}

TEST_F(BridgeCore, TheCoreTicksEverySecondFromOneChain) {
    ASSERT_TRUE(bridge.Init("1.02"));
    CountingTimer timer;
    // Added with these arguments the timer fires on each tick, so its count equals the whole
    // seconds passed: 0 after 999 ms, 1 after 1000 ms and 4 after 4000 ms.
    const DWORD dwTimer = SessionMgr::Instance().AppCore()->AddTimer(0, &timer, true);
    clock.advance(999ms);
    EXPECT_EQ(timer.count, 0);
    clock.advance(1ms);
    EXPECT_EQ(timer.count, 1) << "the first tick comes 1.0 s after the start";
    // Init on a running core answers true and leaves the running tick alone. With a second chain
    // the next 3000 ms would add six calls and not three.
    EXPECT_TRUE(bridge.Init("1.02"));
    EXPECT_EQ(clock.pendingTimers(), 1) << "a second start adds no second tick";
    clock.advance(3000ms);
    EXPECT_EQ(timer.count, 4);
    // The timer is taken out before the shutdown, so the core no longer holds a pointer to this
    // local object.
    SessionMgr::Instance().AppCore()->KillTimer(dwTimer);
    SessionMgr::Instance().Shutdown();
    EXPECT_EQ(clock.pendingTimers(), 0) << "the tick ends with the core";
}

TEST_F(BridgeCore, OnlyMessages100And101ReachTheTarget) {
    ASSERT_TRUE(bridge.Init("1.02"));
    CAppInfo& info = SessionMgr::Instance().AppInfo();
    QObject target;
    std::vector<QVariantList> messages;
    info.SetMessageTarget(&target, [&](const QVariantList& message) { messages.push_back(message); });
    info.PostAppMessage(102, "ignored");
    info.PostAppMessage(100, "");
    // These are the GBK bytes of the two characters expected below. The single D6 posted next is a
    // lead byte without its second byte, so it cannot decode.
    info.PostAppMessage(101, "\xD6\xD0\xCE\xC4");
    info.PostAppMessage(100, "\xD6");
    EXPECT_TRUE(messages.empty()) << "nothing is called before the main loop runs";
    RunPosted();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], (QVariantList{100u, QString()}));
    // QVariant compares numbers across integer types, so the equality above would also accept a
    // signed 100; the type needs its own check.
    EXPECT_EQ(messages[0][0].typeId(), QMetaType::UInt);
    EXPECT_EQ(messages[1], (QVariantList{101u, QStringLiteral("中文")}));
    EXPECT_EQ(messages[2], (QVariantList{100u, QString()})) << "a text that does not decode is empty";
}

TEST_F(BridgeCore, TheHostFoldersAreMadeUnderTheHomeFolder) {
    CAppInfo& info = SessionMgr::Instance().AppInfo();
    const std::string root = home.home();
    EXPECT_EQ(std::string(info.GetAppPath()), root);
    EXPECT_EQ(std::string(info.GetHomePath()), root);
    EXPECT_EQ(std::string(info.GetAppPathEx()), root);
    EXPECT_EQ(std::string(info.GetSysCfgPath()), root + "syscfg/");
    EXPECT_EQ(std::string(info.GetLogPath()), root + "log/");
    EXPECT_EQ(std::string(info.GetTmpPath()), root + "tmp/");
    EXPECT_EQ(std::string(info.GetTmpPathEx()), root + "tmp/");
    EXPECT_EQ(std::string(info.GetTaapiXml()), "");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(root + "log")).isDir());
    EXPECT_TRUE(QFileInfo(QString::fromStdString(root + "tmp")).isDir());

    // The user folder is made on demand: it is absent until GetUserPath is called, unlike the log
    // and tmp folders checked above.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(root + "user/user_guest")));
    EXPECT_EQ(std::string(info.GetUserPath()), root + "user/user_guest/");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(root + "user/user_guest")).isDir());

    kivtest::TempDir documents;
    // The documents folder is a setting outside this test's objects. It points to a temporary
    // folder here and is reset below, so that later tests do not inherit a deleted path.
    kiv::platform::paths::setFolder(kiv::platform::paths::Folder::Documents, QString::fromStdString(documents.path()));
    // The home's guest files seed a new guest folder of the documents.
    home.write("user/user_guest/zxg.blk", "1600000\r\n");
    home.write("user/user_guest/blocknew.cfg", "groups");
    info.SetZXGUseDocumentDir(true);
    // Under the documents folder the guest folder lies directly at the top, without the "user/"
    // level that the home folder has.
    EXPECT_EQ(std::string(info.GetUserPath()), documents.path() + "/user_guest/");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(documents.path() + "/user_guest")).isDir());
    const auto Read = [](const std::string& path) {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    };
    EXPECT_EQ(Read(documents.path() + "/user_guest/zxg.blk"), "1600000\r\n");
    EXPECT_EQ(Read(documents.path() + "/user_guest/blocknew.cfg"), "groups");
    // A guest folder that exists keeps what it holds.
    home.write("user/user_guest/zxg.blk", "0000001\r\n");
    // With one file changed at the source and the other deleted at the target, the next
    // GetUserPath must touch neither. Seeding happens when the folder is new, not file by file.
    QFile::remove(QString::fromStdString(documents.path() + "/user_guest/blocknew.cfg"));
    info.GetUserPath();
    EXPECT_EQ(Read(documents.path() + "/user_guest/zxg.blk"), "1600000\r\n");
    EXPECT_EQ(Read(documents.path() + "/user_guest/blocknew.cfg"), "<none>");
    info.SetUserPath("10001");
    EXPECT_EQ(std::string(info.GetUserPath()), documents.path() + "/user_10001/");
    info.SetZXGUseDocumentDir(false);
    info.SetUserPath("10001");
    EXPECT_EQ(std::string(info.GetUserPath()), root + "user/user_10001/");
    kiv::platform::paths::setFolder(kiv::platform::paths::Folder::Documents, {});

    // On this platform the caches home is the home folder itself: the root
    // flag picks the same folder by the other road.
    bridge.SetVolqFxcpflag(true);
    EXPECT_EQ(QString::fromUtf8(info.GetAppPath()), info.GetCachesHomePath());
    EXPECT_EQ(std::string(info.GetAppPath()), root);
    bridge.SetVolqFxcpflag(false);
}

TEST_F(BridgeCore, AUserNameOfMoreThan512BytesLeavesTheUserFolder) {
    CAppInfo& info = SessionMgr::Instance().AppInfo();
    info.SetUserPath("first");
    const std::string first = info.GetUserPath();
    // One byte over the limit: 513 ASCII letters are refused whole and the earlier folder stays,
    // while 512 are accepted uncut.
    info.SetUserPath(QString(513, u'n'));
    EXPECT_EQ(std::string(info.GetUserPath()), first);
    info.SetUserPath(QString(512, u'n'));
    EXPECT_EQ(std::string(info.GetUserPath()), home.home() + "user/user_" + std::string(512, 'n') + "/");
}

TEST_F(BridgeCore, TheMachineInfoTakesTheQuoteSessionsAddressFromItsCopy) {
    ASSERT_TRUE(bridge.Init("1.02"));
    CAppInfo& info = SessionMgr::Instance().AppInfo();
    const QStringList fields = QString::fromUtf8(info.GetMachineInfo()).split(u';');
    EXPECT_EQ(fields.value(0), "5") << "the bridge's machine information in the layout of MachInfo 0";
    EXPECT_EQ(fields.value(8), "") << "no quote session: the address is empty";
    // The value under QSJC reaches the layout function as args.qsbs, so the text below starts with
    // KIVQS.
    home.write("user/customsetting.plist",
               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>QSJC</key><string>KIVQS</string>"
               "</dict></plist>");
    info.SetMachineInfoLayout([](const MachineInfoArgs& args) {
        // The placeholder stands twice in the layout, which shows that every occurrence is
        // replaced and not just the first.
        return args.qsbs + ";" + args.version + ";" + kInternetIpPlaceholder + ";" + kInternetIpPlaceholder;
    });
    EXPECT_STREQ(info.GetMachineInfo(), "KIVQS;1.02;;") << "no quote session: the address is empty";

    RecordingSession* pSession = ConnectQuotes();
    ASSERT_NE(pSession, nullptr);
    // Changing the session alone must not show in the machine information. The copy is renewed
    // when the connect event below has been handled, which happens in RunPosted.
    pSession->internetIp = "203.0.113.7";
    EXPECT_STREQ(info.GetMachineInfo(), "KIVQS;1.02;;") << "read from the copy, not the session";
    auto* pOpen = new RecordingJob("CTAJob_OpenEx", 0, 2);
    pSession->Deliver(kiv::mobile::E_Connected, pOpen);
    // Gives up the test's own reference before the event is handled; the queued event keeps the
    // job alive until then.
    pOpen->Release();
    RunPosted();
    EXPECT_STREQ(info.GetMachineInfo(), "KIVQS;1.02;203.0.113.7;203.0.113.7");
}

TEST_F(BridgeCore, TheEndQuitsSessionsInAscendingOrderAndDeletesTheStores) {
    ASSERT_TRUE(bridge.Init("1.02"));
    SessionMgr& manager = SessionMgr::Instance();
    // The sessions are opened in descending order of type, so the ascending exits below cannot
    // simply be the order of opening.
    for (int nType : {1001, 5, 0})
        ASSERT_TRUE(manager.OpenSession(&bridge, &SessionMgrBridge::OnHQNotify, nType, "202"));
    // The trading types 5 and 1001 each get a store, while the quote type 0 has none.
    EXPECT_NE(manager.GetWtCache(5), nullptr);
    EXPECT_NE(manager.GetWtCache(1001), nullptr);
    EXPECT_EQ(manager.GetWtCache(0), nullptr);
    manager.Shutdown();
    EXPECT_EQ(world().exits, (std::vector<std::string>{"HQSession", "TPJYSession", "TPMultiJYSession1"}));
    EXPECT_EQ(manager.GetWtCache(5), nullptr);
    EXPECT_EQ(manager.GetWtCache(1001), nullptr);
    EXPECT_TRUE(manager.OpenTypes().empty());
    EXPECT_EQ(manager.AppCore(), nullptr);
}

TEST_F(BridgeCore, EngineThreadsReadTheHostInformationWhileTheUserFolderChanges) {
    ASSERT_TRUE(bridge.Init("1.02"));
    CAppInfo& info = SessionMgr::Instance().AppInfo();
    QObject target;
    std::atomic<int> nMessages{0};
    info.SetMessageTarget(&target, [&](const QVariantList&) { ++nMessages; });
    info.SetMachineInfoLayout([](const MachineInfoArgs& args) { return args.version; });
    // The folder alternates between these two values, so a reader may see either one; a mixed or
    // damaged text is in neither and counts as wrong.
    const std::set<std::string> users{home.home() + "user/user_a/", home.home() + "user/user_b/"};
    // Set before any thread starts, because the default guest folder is not in the set and an
    // early read would count as an error.
    info.SetUserPath("a");

    std::atomic<bool> bStop{false};
    std::atomic<int> nWrong{0};
    std::atomic<int> nRunning{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            ++nRunning;
            // The body runs before bStop is tested, so each reader makes at least one full round
            // and posts at least one message.
            do {
                if (!users.count(info.GetUserPath())) ++nWrong;
                if (std::string(info.GetLogPath()) != home.home() + "log/") ++nWrong;
                if (std::string(info.GetMachineInfo()) != "1.02") ++nWrong;
                info.PostAppMessage(100, "x");
            } while (!bStop);
        });
    }
    // The folder changes only while every reader runs, however late a
    // loaded machine starts them.
    while (nRunning < 4) std::this_thread::yield();
    for (int i = 0; i < 200; ++i) info.SetUserPath(i % 2 ? "a" : "b");
    bStop = true;
    // Joining first makes the error count final and ensures that all messages are queued before
    // RunPosted delivers them. It also ends every use of the locals that the threads hold by
    // reference.
    for (std::thread& thread : threads) thread.join();
    RunPosted();
    EXPECT_EQ(nWrong, 0);
    EXPECT_GT(nMessages, 0);
}

}  // namespace
}  // namespace bridgetest
