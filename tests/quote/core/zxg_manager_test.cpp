// The watch-list operations over the real session bridge and watch-list
// service, in a temporary home folder; and the market tests.
#include <gtest/gtest.h>

#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/core/KivZXGManager.h"
#include "support/ui/TempHome.h"
#include "ui/platform/NotificationCenter.h"

using namespace kiv::mobile;

namespace {

// Drives KivZXGManager against a real SessionMgrBridge and checks both what ends up in the groups
// and what is announced. SetUp installs the core factory, starts the bridge and then subscribes to
// two notifications, which are gathered in stored and changes. The tests add, look up and delete
// through the manager, and use Op to send raw messages to the bridge when they need a state or an
// answer without the manager. TearDown shuts the shared session manager down and puts its default
// factory back. The market tests at the end use plain functions and need none of this.
class ZXGManager : public ::testing::Test {
protected:
    void SetUp() override {
        // The factory has to be in place before Init, which starts the session on the shared
        // SessionMgr. When Init fails, the assertion keeps the test body from running, and
        // TearDown still runs.
        SessionMgr::Instance().SetCoreFactory(CoreFactory{&CreateKIVSessionManager, &RegisterUtilServices, nullptr});
        ASSERT_TRUE(bridge.Init("1.02"));
        auto& centre = kiv::platform::NotificationCenter::defaultCenter();
        // The bridge announces each stored addition; the manager announces
        // each addition it sends.
        centre.addObserver(&observer, "MSG_ZXG_ADD", [this](const kiv::platform::Notification&) { ++stored; });
        centre.addObserver(&observer, "Notification_ZXGChange",
                           [this](const kiv::platform::Notification& note) { changes.push_back(note.object.toMap()); });
    }
    void TearDown() override {
        SessionMgr::Instance().Shutdown();
        // SessionMgr is one instance for the whole process, so a factory left here would reach the
        // tests that run afterwards.
        SessionMgr::Instance().SetCoreFactory(SessionMgr::DefaultCoreFactory());
    }

    // Sends one message to the bridge. The type is inserted last, so it replaces a MSGTYPE that
    // the fields might already hold.
    QVariant Op(const char* type, const QVariantMap& fields = {}) {
        QVariantMap message = fields;
        message.insert("MSGTYPE", type);
        return bridge.OperateZXG(message);
    }
    // Creates a group and returns the key by which later messages address it. The field GroupName
    // has two meanings here: in CreateGroup it carries the display name, while in the GetAllGroup
    // answer the display name is in Name and GroupName holds the key. The key is therefore found
    // by searching the list for the display name.
    QString CreateGroup(const QString& name) {
        EXPECT_TRUE(Op("CreateGroup", {{"GroupName", name}}).toBool());
        for (const QVariant& group : Op("GetAllGroup").toList())
            if (group.toMap().value("Name").toString() == name) return group.toMap().value("GroupName").toString();
        ADD_FAILURE() << "no group " << name.toStdString();
        return {};
    }
    QVariantList Members(const QString& group) { return Op("GetAllZXG", {{"GroupName", group}}).toList(); }

    // Members are built in this order and destroyed in reverse, so the temporary home exists
    // before the bridge and outlives it.
    kivtest::TempHome home;
    SessionMgrBridge bridge;
    QObject observer;
    // The two counts can differ: a refused addition may be in changes, which records what was
    // sent, without having been stored.
    int stored = 0;
    std::vector<QVariantMap> changes;
};

TEST_F(ZXGManager, AddingAHeldSecuritySendsAndPostsNothing) {
    ASSERT_TRUE(KivZXGManager::AddZXG(&bridge, "600000", 1, QStringLiteral("浦发银行"), "zxg"));
    ASSERT_EQ(stored, 1);
    ASSERT_EQ(changes.size(), 1u);
    // The answer is true because the security is in the group afterwards, although this call
    // changed nothing. Both counts stay at 1 from the first addition.
    EXPECT_TRUE(KivZXGManager::AddZXG(&bridge, "600000", 1, QString(), "zxg"));
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(ZXGManager, AnEmptyGroupAddsToTheDefaultGroupAndSaysSo) {
    ASSERT_TRUE(KivZXGManager::AddZXG(&bridge, "000001", 0, QString(), QString()));
    // A member is a pair of texts, market first and then code. The inner QVariant keeps the
    // nesting: with a single element, plain nested braces can be read as a copy of the inner list.
    EXPECT_EQ(Members("zxg"), (QVariantList{QVariant(QVariantList{"0", "000001"})}));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].value("groupName").toString(), "zxg");
    const QVariantMap data = changes[0].value("data").toMap();
    EXPECT_EQ(data.value("MSGTYPE").toString(), "AddZXG");
    EXPECT_EQ(data.value("GroupName").toString(), "zxg");
    EXPECT_EQ(data.value("ZQCODE").toString(), "000001");
    // The message carries the market as a 64-bit integer, although the group hands it back as
    // text.
    EXPECT_EQ(data.value("ZQSETCODE").typeId(), QMetaType::LongLong);
    EXPECT_EQ(data.value("ZQSETCODE").toInt(), 0);
}

TEST_F(ZXGManager, AnOldDefaultGroupNumberTestsTheDefaultGroupButIsSentAsGiven) {
    // Held in "zxg": the number stands for it, so nothing is sent.
    ASSERT_TRUE(KivZXGManager::AddZXG(&bridge, "600000", 1, QString(), "zxg"));
    for (const char* number : {"8001", "8003", "8006"}) {
        EXPECT_TRUE(KivZXGManager::isInZXG(&bridge, "600000", 1, number)) << number;
        EXPECT_TRUE(KivZXGManager::AddZXG(&bridge, "600000", 1, QString(), number)) << number;
    }
    // 8007 does not stand for the default group, so a security held in "zxg" is not found under
    // it.
    EXPECT_FALSE(KivZXGManager::isInZXG(&bridge, "600000", 1, "8007"));
    EXPECT_EQ(changes.size(), 1u);
    // Not held: the message names the group 8003 as given.
    KivZXGManager::AddZXG(&bridge, "600036", 1, QString(), "8003");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].value("groupName").toString(), "8003");
    EXPECT_EQ(changes[1].value("data").toMap().value("GroupName").toString(), "8003");
}

TEST_F(ZXGManager, GroupListNamesTheDefaultGroupFirstThenCustomGroupsInOrder) {
    const QString banks = CreateGroup(QStringLiteral("银行")), tech = CreateGroup(QStringLiteral("科技"));
    ASSERT_TRUE(KivZXGManager::AddZXG(&bridge, "600036", 1, QString(), tech));
    ASSERT_TRUE(KivZXGManager::AddZXG(&bridge, "600036", 1, QString(), banks));
    ASSERT_TRUE(KivZXGManager::AddZXG(&bridge, "600036", 1, QString(), "zxg"));
    // The securities were added to tech, then banks, then the default group. The answer follows
    // the order in which the groups were created, with "zxg" in front, and not the order of the
    // additions.
    EXPECT_EQ(KivZXGManager::getZXGGroupName(&bridge, "600036", 1), (QStringList{"zxg", banks, tech}));
    EXPECT_EQ(KivZXGManager().GroupNamesOf(&bridge, "600036", 1), (QStringList{"zxg", banks, tech}));
    // The same code in another market is another security.
    EXPECT_TRUE(KivZXGManager::getZXGGroupName(&bridge, "600036", 0).isEmpty());
    // One call deletes from several groups. The group tech is not in the list and keeps the
    // security.
    KivZXGManager::deleteZXGFromGroup(&bridge, {banks, "zxg"}, "600036", 1);
    EXPECT_EQ(KivZXGManager::getZXGGroupName(&bridge, "600036", 1), QStringList{tech});
    // Deleting what a group does not hold is harmless.
    KivZXGManager::deleteZXGFromGroup(&bridge, {banks}, "600036", 1);
    EXPECT_EQ(KivZXGManager::getZXGGroupName(&bridge, "600036", 1), QStringList{tech});
}

TEST_F(ZXGManager, AMarketStoredAsTextMatchesItsNumber) {
    // SetAllZXG puts the list in directly, with markets as text, so the look-ups below must match
    // the number 1 with "1". The empty group in them stands for "zxg".
    Op("SetAllZXG",
       {{"GroupName", "zxg"}, {"SECUARR", QVariantList{QVariantList{"1", "600000"}, QVariantList{"0", "000001"}}}});
    EXPECT_TRUE(KivZXGManager::isInZXG(&bridge, "600000", 1, QString()));
    EXPECT_TRUE(KivZXGManager::isInZXG(&bridge, "000001", 0, QString()));
    EXPECT_FALSE(KivZXGManager::isInZXG(&bridge, "000001", 1, QString()));
}

TEST_F(ZXGManager, AFullGroupAnswersNoAndStillPostsTheChange) {
    QVariantList full;
    // Fills the group with the codes 000001 to 000700, all in market 0. At 700 members the next
    // addition is refused.
    for (int i = 0; i < 700; ++i) full.append(QVariant(QVariantList{"0", QString::asprintf("%06d", i + 1)}));
    Op("SetAllZXG", {{"GroupName", "zxg"}, {"SECUARR", full}});
    ASSERT_EQ(Members("zxg").size(), 700);
    EXPECT_FALSE(KivZXGManager::AddZXG(&bridge, "600000", 1, QString(), "zxg"));
    // The manager posts the change even though the bridge refused it, so a listener must not take
    // the notification as proof that the security was stored.
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(Members("zxg").size(), 700);
    // A held security of the full group is still a success.
    EXPECT_TRUE(KivZXGManager::AddZXG(&bridge, "000005", 0, QString(), "zxg"));
}

TEST_F(ZXGManager, AnEmptyCodeIsRefusedUnsent) {
    EXPECT_FALSE(KivZXGManager::AddZXG(&bridge, QString(), 1, QString(), "zxg"));
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(stored, 0);
}

TEST_F(ZXGManager, WithoutABridgeNothingIsHeld) {
    // The cast gives the null its pointer type. Without a bridge the look-up answers with an empty
    // list, and AddZXG answers false.
    EXPECT_EQ(KivZXGManager::getZXGGroupName(static_cast<SessionMgrBridge*>(nullptr), "600000", 1), QStringList());
    EXPECT_FALSE(KivZXGManager::AddZXG(static_cast<SessionMgrBridge*>(nullptr), "600000", 1, QString(), QString()));
}

TEST(ZXGMarkets, EachTestAnswersItsMarketsOnly) {
    // No market stands in two of these lists, so at most one test is true for a market. The lists
    // are not the kinds of getMarketTypeFromSetCode: market 46 passes isQiHuoStock but has the
    // kind 103 there.
    const struct {
        bool (*test)(qint64);
        std::vector<qint64> yes;
    } tests[] = {
        {&KivZXGManager::isHuShenStock, {0, 1, 33, 34, 56, 57, 58}},
        {&KivZXGManager::isQiHuoStock, {28, 29, 30, 42, 46, 47, 50, 60}},
        {&KivZXGManager::isHKStock, {22, 27, 31, 32, 43, 48, 49, 71}},
        {&KivZXGManager::isUSStock, {74}},
    };
    for (std::size_t t = 0; t < std::size(tests); ++t) {
        // The sweep also checks the markets that are not listed, with some negative numbers, so a
        // range test written too wide fails here.
        for (qint64 setcode = -3; setcode <= 100; ++setcode) {
            const bool expected = std::count(tests[t].yes.begin(), tests[t].yes.end(), setcode) > 0;
            EXPECT_EQ(tests[t].test(setcode), expected) << "test " << t << " market " << setcode;
        }
    }
    // These three sit right beside a listed market: 2 after 1, 21 before 22 and 75 after 74.
    EXPECT_FALSE(KivZXGManager::isHuShenStock(2));
    EXPECT_FALSE(KivZXGManager::isHKStock(21));
    EXPECT_FALSE(KivZXGManager::isUSStock(75));
}

}  // namespace
