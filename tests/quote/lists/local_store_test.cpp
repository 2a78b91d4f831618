// The local watch-list store and the recently viewed securities, over a
// temporary home folder; the forwarding operations over the real session
// bridge and watch-list service.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/lists/KIVLastedReviewImp.h"
#include "quote/lists/KIVZXGMgr.h"
#include "quote/lists/widgets/list_host.h"
#include "support/ui/TempHome.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/PropertyList.h"

using namespace kiv::mobile;

namespace {

// Runs the local watch list and the recently viewed list against real property-list files below a
// temporary home, comparing what the object holds in memory, what the file holds and what the
// listener was told. Entry builds the maps that stand for securities, and Codes reduces a list to
// its codes in order. A second object built over the same home shows what was really kept on disk.
// The forwarding fixture adds a session bridge, whose watch-list groups are separate from the
// local list.
QVariantMap Entry(const QString& code, qint64 setcode, qint64 target = 0) {
    return {{"ZQCODE", code}, {"ZQSETCODE", setcode}, {"TARGET", target}};
}

QStringList Codes(const QVariantList& list) {
    QStringList codes;
    for (const QVariant& entry : list) codes.append(entry.toMap().value("ZQCODE").toString());
    return codes;
}

class Listener : public KIVZXGChangeProtocol {
public:
    // Keeps a copy of each list it is given, so a test can count the notices as well as compare
    // the last one.
    void zxgChange(const QVariantList& list) override { told.push_back(list); }
    std::vector<QVariantList> told;
};

class ZXGLocalStore : public ::testing::Test {
protected:
    // An unreadable file gives a list with one marker text, so a comparison cannot mistake it for
    // an empty list.
    QVariantList Stored() const {
        auto document = kiv::platform::readPropertyListFile(KIVZXGMgr::LocalPath());
        return document ? document.value().toList() : QVariantList{QString("unreadable")};
    }
    bool Seed(const QVariantList& list) const {
        std::filesystem::create_directories(home.home() + "user");
        return kiv::platform::writePropertyListFile(QString::fromStdString(home.home() + "user/zxg.plist"), list).ok();
    }
    // The test framework builds a new fixture for each test, so each starts with its own home,
    // which outlives the stores local to the test body.
    kivtest::TempHome home;
};

TEST_F(ZXGLocalStore, FirstStartSeedsTheTwoIndexesAndWritesThem) {
    KIVZXGMgr store;
    // Several tests below start from these two entries without seeding, so their expected sizes
    // and orders include them.
    EXPECT_EQ(Codes(store.GetAllZXG()), (QStringList{"999999", "399001"}));
    EXPECT_EQ(store.GetAllZXG()[0].toMap().value("ZQNAME").toString(), QStringLiteral("上证指数"));
    EXPECT_EQ(store.GetAllZXG()[0].toMap().value("ZQSETCODE").toInt(), 1);
    EXPECT_EQ(store.GetAllZXG()[1].toMap().value("ZQSETCODE").toInt(), 0);
    EXPECT_EQ(Stored(), store.GetAllZXG());
}

TEST_F(ZXGLocalStore, SeedsFromTheHomeFolderAndLeavesAnExistingCopyAlone) {
    ASSERT_TRUE(Seed({Entry("600000", 1), Entry("00700", 31, 1)}));
    {
        // The inner scope ends this store before the test replaces the file behind it.
        KIVZXGMgr store;
        EXPECT_EQ(Codes(store.GetAllZXG()), (QStringList{"600000", "00700"}));
        EXPECT_EQ(Codes(Stored()), (QStringList{"600000", "00700"}));
    }
    // The copy is now the truth: a changed seed is not read, nothing written.
    ASSERT_TRUE(kiv::platform::writePropertyListFile(KIVZXGMgr::LocalPath(), QVariantList{Entry("000001", 0)}).ok());
    // Taken after the test's own write and before the second store exists, so an equal time at the
    // end shows that loading wrote nothing.
    const auto before = std::filesystem::last_write_time(KIVZXGMgr::LocalPath().toStdString());
    KIVZXGMgr again;
    EXPECT_EQ(Codes(again.GetAllZXG()), (QStringList{"000001"}));
    EXPECT_EQ(std::filesystem::last_write_time(KIVZXGMgr::LocalPath().toStdString()), before);
}

TEST_F(ZXGLocalStore, TheShippedSeedReads) {
    std::ifstream in(std::string(KIV_SOURCE_DIR) + "/home/user/zxg.plist", std::ios::binary);
    home.write("user/zxg.plist", std::string(std::istreambuf_iterator<char>(in), {}));
    KIVZXGMgr store;
    ASSERT_EQ(store.GetAllZXG().size(), 12);
    for (const QVariant& item : store.GetAllZXG()) {
        const QVariantMap entry = item.toMap();
        EXPECT_FALSE(entry.value("ZQCODE").toString().isEmpty());
        EXPECT_FALSE(entry.value("ZQNAME").toString().isEmpty());
        const qint64 setcode = entry.value("ZQSETCODE").toLongLong();
        // In the shipped list markets 0 and 1 go with target 0, and all other markets with target
        // 1.
        EXPECT_EQ(entry.value("TARGET").toLongLong(), setcode == 0 || setcode == 1 ? 0 : 1);
    }
}

TEST_F(ZXGLocalStore, AnEmptySeedIsNotWritten) {
    ASSERT_TRUE(Seed({}));
    // An empty seed still counts as a seed: the two indexes do not step in for it.
    KIVZXGMgr store;
    EXPECT_TRUE(store.GetAllZXG().isEmpty());
    EXPECT_FALSE(std::filesystem::exists(KIVZXGMgr::LocalPath().toStdString()));
}

TEST_F(ZXGLocalStore, IdentityIsCodeTargetAndMarket) {
    KIVZXGMgr store;
    Listener listener;
    store.SetNotify(&listener);
    // These entries differ only in target or market, and the third call repeats the second
    // exactly, so it alone is refused. Each accepted entry goes to the front, which leaves the two
    // indexes at the end.
    EXPECT_TRUE(store.AddZXG(Entry("600000", 1, 0)));
    EXPECT_TRUE(store.AddZXG(Entry("600000", 1, 1)));
    EXPECT_FALSE(store.AddZXG(Entry("600000", 1, 1)));
    EXPECT_TRUE(store.AddZXG(Entry("600000", 0, 1)));
    EXPECT_EQ(Codes(store.GetAllZXG()), (QStringList{"600000", "600000", "600000", "999999", "399001"}));
    // Four calls but three notices: a refused duplicate tells the listener nothing.
    ASSERT_EQ(listener.told.size(), 3u);
    EXPECT_EQ(listener.told.back(), store.GetAllZXG());
    EXPECT_EQ(Stored(), store.GetAllZXG());

    EXPECT_TRUE(store.IsInZXG(Entry("600000", 1, 1)));
    EXPECT_FALSE(store.IsInZXG(Entry("600000", 2, 1)));
    EXPECT_TRUE(store.DelZXG(Entry("600000", 1, 1)));
    EXPECT_FALSE(store.IsInZXG(Entry("600000", 1, 1)));
    EXPECT_FALSE(store.DelZXG(Entry("600000", 1, 1)));
    // Three additions and one removal make four notices; the second removal finds nothing and
    // stays silent. The file holds 2 + 3 - 1 = 4 entries.
    EXPECT_EQ(listener.told.size(), 4u);
    EXPECT_EQ(Stored().size(), 4);
}

TEST_F(ZXGLocalStore, MarketMinusOneFindsACodeOnAnyMarket) {
    KIVZXGMgr store;
    struct Case {
        QString code;
        qint32 setcode;
        bool found;
    };
    // The seeded 399001 is on market 0 and 999999 on market 1. The -1 drops only the market from
    // the comparison; an empty code still matches nothing.
    for (const Case& c : {Case{"399001", -1, true}, Case{"399001", 0, true}, Case{"399001", 1, false},
                          Case{"999999", -1, true}, Case{"600000", -1, false}, Case{"", -1, false}}) {
        EXPECT_EQ(store.IsInZXG2(c.code, c.setcode), c.found) << c.code.toStdString() << " " << c.setcode;
    }
}

TEST_F(ZXGLocalStore, ReplaceAcceptsExactlySevenHundred) {
    KIVZXGMgr store;
    Listener listener;
    store.SetNotify(&listener);
    QVariantList items;
    // Codes 600000 to 600700, all different and one more than the list takes.
    for (int i = 0; i < 701; ++i) items.append(Entry(QString::number(600000 + i), 1));
    // A list that is too long is refused whole, not cut to 700, so the old entries stay and no
    // notice goes out.
    EXPECT_FALSE(store.ReplaceZXG(items));
    EXPECT_EQ(Codes(store.GetAllZXG()), (QStringList{"999999", "399001"}));
    EXPECT_TRUE(listener.told.empty());

    items.removeLast();
    EXPECT_TRUE(store.ReplaceZXG(items));
    EXPECT_EQ(store.GetAllZXG().size(), 700);
    EXPECT_EQ(Stored().size(), 700);
    // The whole replacement gives a single notice, not one for each entry.
    ASSERT_EQ(listener.told.size(), 1u);
    // A full list takes no more.
    EXPECT_FALSE(store.AddZXG(Entry("000001", 0)));
    EXPECT_EQ(store.GetAllZXG().size(), 700);
}

TEST_F(ZXGLocalStore, ReplaceWithoutAListenerStoresButAnswersNo) {
    KIVZXGMgr store;
    // The answer covers the notice too: with no listener set it is false, although the new list
    // has reached the file.
    EXPECT_FALSE(store.ReplaceZXG({Entry("000001", 0)}));
    EXPECT_EQ(Codes(Stored()), (QStringList{"000001"}));
}

TEST_F(ZXGLocalStore, AFailedWriteKeepsTheChangeInMemoryAndTellsNobody) {
    // A folder where the file should be: no write can replace it.
    std::filesystem::create_directories(KIVZXGMgr::LocalPath().toStdString());
    KIVZXGMgr store;
    Listener listener;
    store.SetNotify(&listener);
    // With a folder at its path the store starts empty, without the two indexes.
    EXPECT_TRUE(store.GetAllZXG().isEmpty());
    // False does not mean the entry was turned away. The change stays in memory after the failed
    // write, which is why the removal below still finds something to remove.
    EXPECT_FALSE(store.AddZXG(Entry("600000", 1)));
    EXPECT_EQ(Codes(store.GetAllZXG()), (QStringList{"600000"}));
    EXPECT_FALSE(store.DelZXG(Entry("600000", 1)));
    EXPECT_TRUE(store.GetAllZXG().isEmpty());
    EXPECT_FALSE(store.ReplaceZXG({Entry("000001", 0)}));
    EXPECT_TRUE(listener.told.empty());
}

TEST_F(ZXGLocalStore, CodesAreCutAtANulAndRefusedPastNinetyNineBytes) {
    KIVZXGMgr store;
    // A QString holds the NUL as an ordinary character, so this text is ten characters long; the
    // store keeps the six before it.
    const QString nul = QStringLiteral("600000") + QChar(0) + QStringLiteral("XYZ");
    EXPECT_TRUE(store.AddZXG(Entry(nul, 1)));
    EXPECT_EQ(store.GetAllZXG()[0].toMap().value("ZQCODE").toString(), "600000");
    // The lookup cuts its code the same way, so the uncut text finds the stored one. For the same
    // reason a plain 600000 is then a duplicate.
    EXPECT_TRUE(store.IsInZXG2(nul, 1));
    EXPECT_FALSE(store.AddZXG(Entry("600000", 1)));

    // The limit counts bytes: 99 digits are accepted and 100 refused, and a lookup with a code
    // that is too long answers false even on any market.
    const QString longest(99, QChar('7'));
    const QString tooLong(100, QChar('7'));
    EXPECT_FALSE(store.AddZXG(Entry(tooLong, 1)));
    EXPECT_FALSE(store.IsInZXG2(tooLong, -1));
    EXPECT_TRUE(store.AddZXG(Entry(longest, 1)));
    EXPECT_TRUE(store.IsInZXG2(longest, 1));
    // Multibyte: 34 three-byte characters are 102 bytes.
    EXPECT_FALSE(store.AddZXG(Entry(QString(34, QChar(0x4E2D)), 1)));
    // The two indexes, 600000 and the code of 99 digits; the refused ones left nothing behind.
    EXPECT_EQ(store.GetAllZXG().size(), 4);
}

using Host = liststest::ListHost;

class ZXGLocalStoreForwarding : public ZXGLocalStore {
protected:
    void SetUp() override {
        SessionMgr::Instance().SetCoreFactory(CoreFactory{&CreateKIVSessionManager, &RegisterUtilServices, nullptr});
        ASSERT_TRUE(bridge.Init("1.02"));
    }
    void TearDown() override {
        // SessionMgr is one shared instance that outlives the test. The session is shut down
        // before the default factory goes back, so later tests in the process do not get this
        // fixture's core.
        SessionMgr::Instance().Shutdown();
        SessionMgr::Instance().SetCoreFactory(SessionMgr::DefaultCoreFactory());
    }
    // Asks the service through the bridge rather than through KIVZXGMgr, so a test sees what
    // really arrived in the group.
    QVariantList Members(const QString& group) {
        return bridge.OperateZXG({{"MSGTYPE", "GetAllZXG"}, {"GroupName", group}}).toList();
    }
    SessionMgrBridge bridge;
    // Declared after bridge because it takes its address; members are destroyed in reverse order,
    // so the bridge outlives it.
    Host host{&bridge};
};

TEST_F(ZXGLocalStoreForwarding, AddPostsBothNotificationsInOrderAndLeavesTheLocalListAlone) {
    KIVZXGMgr store;
    QObject observer;
    // One handler serves both names and appends to one list, which records the order between the
    // two notifications.
    std::vector<std::pair<QString, QVariantMap>> posted;
    auto& centre = kiv::platform::NotificationCenter::defaultCenter();
    for (const char* name : {"Notification_ZXGChange", "Notification_ZXGEditChange"})
        centre.addObserver(&observer, name, [&](const kiv::platform::Notification& note) {
            posted.emplace_back(note.name, note.object.toMap());
            EXPECT_TRUE(note.userInfo.isEmpty());
        });
    const QVariantMap item{{"GroupName", ""}, {"ZQCODE", "600000"}, {"ZQSETCODE", 1}};
    EXPECT_TRUE(store.AddZXG3(item, &host));
    // The empty GroupName of the item led to the group "zxg". The service gives a member as a list
    // of market and code, both as text.
    EXPECT_EQ(Members("zxg"), (QVariantList{QVariant(QVariantList{"1", "600000"})}));
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].first, "Notification_ZXGChange");
    EXPECT_EQ(posted[1].first, "Notification_ZXGEditChange");
    for (const auto& [name, object] : posted) {
        EXPECT_EQ(object.value("groupName").toString(), "zxg");
        // The item travels as it was passed, with its empty GroupName; the group actually used is
        // only in groupName.
        EXPECT_EQ(object.value("data").toMap(), item);
    }
    EXPECT_EQ(store.GetAllZXG().size(), 2);

    EXPECT_TRUE(store.IsInZXG3(item, &host));
    EXPECT_FALSE(store.IsInZXG3({{"ZQCODE", "600000"}, {"ZQSETCODE", 0}}, &host));
    EXPECT_TRUE(store.DelZXG3(item, &host));
    EXPECT_FALSE(store.IsInZXG3(item, &host));
    // Still the two from the addition: removing posts neither of these notifications.
    EXPECT_EQ(posted.size(), 2u);
}

class LastedReview : public ::testing::Test {
protected:
    // A full list of 100000 .. 100019, newest first.
    KIVLastedReviewImp Full() {
        KIVLastedReviewImp reviews;
        // The latest review goes to the front, so counting down from 19 leaves 100000 first and
        // 100019 last.
        for (int i = 19; i >= 0; --i) reviews.Review(Entry(QString::number(100000 + i), 0));
        return reviews;
    }
    kivtest::TempHome home;
};

TEST_F(LastedReview, StartsEmptyAndKeepsTheFile) {
    KIVLastedReviewImp reviews;
    EXPECT_TRUE(reviews.GetReviews().isEmpty());
    EXPECT_TRUE(reviews.Review(Entry("600000", 1)));
    EXPECT_TRUE(reviews.Review(Entry("000001", 0)));
    EXPECT_EQ(Codes(KIVLastedReviewImp().GetReviews()), (QStringList{"000001", "600000"}));
}

TEST_F(LastedReview, AFullListInItsThreeCases) {
    struct Case {
        const char* what;
        QString code;
        int size;
        QString last;
    };
    // A full list first loses its last entry, then the reviewed code is taken out if still held
    // and put in front. For 100005 that is 20 - 1 - 1 + 1 = 19. For 100019 the lost entry is the
    // reviewed one, and a new code has none to take out, so both end at 20.
    for (const Case& c : {Case{"held in the middle", "100005", 19, "100018"},
                          Case{"held in last place", "100019", 20, "100018"}, Case{"new", "600000", 20, "100018"}}) {
        // The file of the previous case is still there, so Full starts from that list and its
        // twenty reviews have to push the old entries out; the size check confirms a full list
        // again.
        KIVLastedReviewImp reviews = Full();
        ASSERT_EQ(reviews.GetReviews().size(), 20);
        reviews.Review(Entry(c.code, 0));
        const QStringList codes = Codes(reviews.GetReviews());
        EXPECT_EQ(codes.size(), c.size) << c.what;
        EXPECT_EQ(codes.first(), c.code) << c.what;
        EXPECT_EQ(codes.last(), c.last) << c.what;
        EXPECT_EQ(codes.count(c.code), 1) << c.what;
        EXPECT_EQ(Codes(KIVLastedReviewImp().GetReviews()), codes) << c.what;
    }
}

TEST_F(LastedReview, AnUnreadableFileGivesAnEmptyList) {
    home.write("user/zjll.plist", "<plist><array><dict>");
    EXPECT_TRUE(KIVLastedReviewImp().GetReviews().isEmpty());
}

}  // namespace
