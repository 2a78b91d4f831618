// Watch-list operations through OperateZXG: against a recording stand-in of
// the watch-list service, then once against the real service.
#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "SessionManager/bridge/ServiceClients.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "bridge_fixture.h"
#include "service_fakes.h"
#include "support/files.h"
#include "ui/platform/NotificationCenter.h"

using namespace kiv::mobile;

namespace bridgetest {
namespace {

// Sends request maps to the bridge's OperateZXG and checks up to three results: the QVariant
// returned, the lines logged by the fake service, and the notifications posted. ZXGFixture records
// the notifications. BridgeZXG installs a recording session with fake services before Init, so its
// tests set the service's answers through fakes() and read its log. BridgeZXGService installs no
// fakes and works on list files in the user folder. Text on the service's side is GBK while the
// bridge's side uses QString, which is why group lists and expected log lines pass through ZxgGbk.
std::string ZxgGbk(const QString& text) { return UTF8ToGBK(text).toStdString(); }

// A group list of n groups named g0, g1, ... plus the extra entries.
std::string GroupList(int n, const QJsonArray& extra = {}) {
    QJsonArray groups;
    for (int i = 0; i < n; ++i)
        groups.append(
            QJsonObject{{"Name", QStringLiteral("名%1").arg(i)}, {"GroupName", QStringLiteral("g%1").arg(i)}});
    for (const QJsonValue& entry : extra) groups.append(entry);
    // The finished JSON is converted as a whole, because toJson gives UTF-8 and the fake must hand
    // out GBK as the service does; otherwise names such as 名0 would not come back intact.
    return ZxgGbk(QString::fromUtf8(QJsonDocument(groups).toJson()));
}

// The map is taken by value, so the caller's fields stay as they were, and MSGTYPE is put in last,
// replacing an entry of that name.
QVariantMap Request(const char* pszType, QVariantMap fields = {}) {
    fields.insert("MSGTYPE", pszType);
    return fields;
}

class ZXGFixture : public BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        for (const char* pszName : {"MSG_ZXG_ADD", "MSG_ZXG_DEL", "MSG_ZXG_CHANGE", "MSG_ZXG_ADD_FULL"}) {
            kiv::platform::NotificationCenter::defaultCenter().addObserver(
                &observer, pszName, [this](const kiv::platform::Notification& note) {
                    posted.push_back(note.name);
                    postedInfo.push_back(note.userInfo);
                });
        }
    }

    QObject observer;
    // Filled together with postedInfo, one entry each per notification, so the same index in both
    // belongs to the same event. Tests that clear only posted must read postedInfo from its back.
    std::vector<QString> posted;
    std::vector<QVariantMap> postedInfo;
};

class BridgeZXG : public ZXGFixture {
protected:
    void SetUp() override {
        ZXGFixture::SetUp();
        // The factory has to be in place before Init, so that the core is brought up with the fake
        // services. A failed Init is fatal here and the test body is then skipped.
        SessionMgr::Instance().SetCoreFactory(
            CoreFactory{&CreateRecordingSessionManager, nullptr, &RegisterFakeServices});
        ASSERT_TRUE(bridge.Init("1.02"));
    }
    std::size_t Sent(const std::string& prefix) const {
        return static_cast<std::size_t>(
            std::count_if(fakes().log.begin(), fakes().log.end(),
                          [&](const std::string& line) { return line.compare(0, prefix.size(), prefix) == 0; }));
    }
};

TEST_F(BridgeZXG, AtMost400Groups) {
    // 399 groups leave room for the 400th; with 400 or 401 the bridge answers false by itself and
    // the service gets no CreateGroup.
    for (int nGroups : {399, 400, 401}) {
        SCOPED_TRACE(nGroups);
        fakes().groups = GroupList(nGroups);
        // Without this the call logged for 399 groups would still be counted in the round for 400.
        fakes().log.clear();
        const QVariant result = bridge.OperateZXG(Request("CreateGroup", {{"GroupName", "新组"}}));
        EXPECT_EQ(result, QVariant(nGroups < 400));
        EXPECT_EQ(Sent("CreateGroup"), nGroups < 400 ? 1u : 0u);
    }
}

TEST_F(BridgeZXG, GroupNamesOfAtMost48BytesGoOutInGbk) {
    const QString name48 = QString(16, QChar(0x4E2D));  // 16 Chinese characters: 48 bytes of UTF-8
    EXPECT_EQ(bridge.OperateZXG(Request("CreateGroup", {{"GroupName", name48}})), QVariant(true));
    EXPECT_EQ(fakes().log.back(), "CreateGroup " + ZxgGbk(name48) + " ");
    fakes().log.clear();
    // One more letter makes 49 bytes of UTF-8 but only 33 of GBK, which shows that the limit is
    // measured on the UTF-8 form and not on what is sent.
    EXPECT_EQ(bridge.OperateZXG(Request("CreateGroup", {{"GroupName", name48 + "a"}})), QVariant(false));
    EXPECT_EQ(bridge.OperateZXG(Request("CreateGroup", {{"GroupName", ""}})), QVariant(false));
    EXPECT_EQ(Sent("CreateGroup"), 0u);
    fakes().nChangeResult = 1;
    EXPECT_EQ(bridge.OperateZXG(Request("CreateGroup", {{"GroupName", "x"}})), QVariant(false))
        << "the service refused";
    EXPECT_EQ(bridge.OperateZXG(Request("ReNameGroup", {{"GroupName", "旧"}, {"GroupNameNew", "新"}})),
              QVariant(false));
    // A refused rename did reach the service, with the old name first and the new one second.
    EXPECT_EQ(fakes().log.back(), "ReNameGroup " + ZxgGbk("旧") + " " + ZxgGbk("新"));
}

// The two kinds of addition stop at different totals. A single one may fill the list to 700 (699 +
// 1), while an array must end below 700: 697 + 2 = 699 passes, but 698 + 2 and 0 + 700 are
// refused.
TEST_F(BridgeZXG, ItemLimits) {
    const struct {
        const char* type;
        int nCount;
        int nEntries;
        bool bAdded;
    } rows[] = {{"AddZXG", 699, 1, true},
                {"AddZXG", 700, 1, false},
                {"AddZXGArr", 698, 2, false},
                {"AddZXGArr", 697, 2, true},
                {"AddZXGArr", 0, 700, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.type) + " " + std::to_string(row.nCount));
        fakes().counts["zxg"] = row.nCount;
        fakes().log.clear();
        posted.clear();
        QVariantList securities;
        // The field width of 2 is a minimum, so i = 5 gives 600005 and i = 100 gives the
        // seven-character 6000100. The codes need not be real, since the limit looks at the number
        // of entries.
        for (int i = 0; i < row.nEntries; ++i)
            securities.append(QVariant(QVariantList{1, QStringLiteral("6000%1").arg(i, 2, 10, QChar(u'0'))}));
        // One map serves both operations: the code and setcode are for AddZXG, SECUARR for
        // AddZXGArr. NOMESSAGE is set just for the refused rows, because it would silence the
        // MSG_ZXG_ADD the accepted rows expect.
        const QVariantMap request = Request(row.type, {{"GroupName", "zxg"},
                                                       {"ZQCODE", "600000"},
                                                       {"ZQSETCODE", 1},
                                                       {"SECUARR", securities},
                                                       {"NOMESSAGE", !row.bAdded}});
        EXPECT_EQ(bridge.OperateZXG(request), QVariant(row.bAdded));
        // The count is asked for before anything is added, so a refusal leaves the list untouched.
        EXPECT_EQ(fakes().log.front(), "GetGroupItemNum zxg []");
        // The std::string makes this a comparison of text; two char pointers would compare
        // addresses. The service's name for the array call is spelled AddZxgArr, unlike the
        // request's AddZXGArr.
        EXPECT_EQ(Sent(row.type == std::string("AddZXG") ? "AddZXG " : "AddZxgArr "), row.bAdded ? 1u : 0u);
        // A full group is announced even with NOMESSAGE.
        EXPECT_EQ(posted, std::vector<QString>{row.bAdded ? "MSG_ZXG_ADD" : "MSG_ZXG_ADD_FULL"});
        EXPECT_EQ(postedInfo.back(), request) << "the request rides along";
    }
}

TEST_F(BridgeZXG, AnAdditionTheServiceRefusesAnswersNoAndAFullListIsAnnounced) {
    // Result 1 from the service means a full list and is announced; -1 is a plain failure and
    // stays silent. Both answer false.
    const struct {
        int nResult;
        std::vector<QString> posted;
    } results[] = {{1, {"MSG_ZXG_ADD_FULL"}}, {-1, {}}};
    for (const auto& r : results) {
        fakes().nChangeResult = r.nResult;
        for (const char* pszType : {"AddZXG", "AddZXGArr"}) {
            SCOPED_TRACE(std::string(pszType) + " " + std::to_string(r.nResult));
            posted.clear();
            EXPECT_EQ(
                bridge.OperateZXG(Request(pszType, {{"GroupName", "zxg"},
                                                    {"ZQCODE", "600000"},
                                                    {"ZQSETCODE", 1},
                                                    {"NOMESSAGE", true},
                                                    {"SECUARR", QVariantList{QVariant(QVariantList{1, "600000"})}}})),
                QVariant(false));
            EXPECT_EQ(posted, r.posted) << "the service's own limit is a full list too";
        }
    }
    // nChangeResult is still -1, so a refusal by the service would have answered false; the null
    // answer sets a missing code apart from a refused one.
    EXPECT_EQ(bridge.OperateZXG(Request("AddZXG", {{"GroupName", "zxg"}, {"ZQCODE", ""}})), QVariant())
        << "no code: nil";
}

TEST_F(BridgeZXG, TheTradingGroupIsNeverListed) {
    fakes().groups = GroupList(
        2, QJsonArray{QJsonObject{{"Name", "持仓"}, {"GroupName", "JY_WDCC"}}, QJsonObject{{"Name", "no key"}}});
    // Four entries go in and two come out: the one keyed JY_WDCC is dropped, and so is the one
    // without a GroupName.
    const QVariantList groups = bridge.OperateZXG(Request("GetAllGroup")).toList();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].toMap().value("GroupName"), "g0");
    EXPECT_EQ(groups[0].toMap().value("Name"), QStringLiteral("名0"));
    EXPECT_EQ(groups[1].toMap().value("GroupName"), "g1");
    fakes().groups.clear();
    EXPECT_EQ(bridge.OperateZXG(Request("GetAllGroup")), QVariant()) << "no text: nil";
    fakes().groups = "not json";
    EXPECT_EQ(bridge.OperateZXG(Request("GetAllGroup")), QVariant(QVariantList())) << "unparsable: empty";
}

TEST_F(BridgeZXG, ExistAnswersYesOrNilFromItsCache) {
    fakes().items["zxg"] = R"([["1","600000"],["0","000001"],["2"]])";
    const auto exists = [&](const char* pszCode, int nSetcode) {
        return bridge.OperateZXG(
            Request("ExistZXG", {{"GroupName", "zxg"}, {"ZQCODE", pszCode}, {"ZQSETCODE", nSetcode}}));
    };
    EXPECT_EQ(exists("600000", 1), QVariant(true));
    EXPECT_EQ(exists("600000", 0), QVariant()) << "nil, never NO";
    EXPECT_EQ(exists("000001", 0), QVariant(true));
    EXPECT_EQ(exists("", 0), QVariant(true)) << "a short entry keys as _0";
    EXPECT_EQ(Sent("GetAllZXG"), 1u) << "one fill serves every lookup";
    // The keys are code, underscore, setcode: 600000_1, 000001_0 and, for the entry holding just
    // "2", _0.
    EXPECT_EQ(bridge.ZXGCache().value("zxg").toMap().size(), 3);

    // Changing the fake's data alone must not show, because lookups are answered from the kept
    // list until a change made through the bridge drops it. The next lookup then fills it again,
    // which makes the second GetAllZXG.
    fakes().items["zxg"] = R"([["1","600000"],["1","600519"]])";
    EXPECT_EQ(exists("600519", 1), QVariant()) << "still the cached list";
    EXPECT_EQ(bridge.OperateZXG(Request("AddZXG", {{"GroupName", "zxg"}, {"ZQCODE", "600519"}, {"ZQSETCODE", 1}})),
              QVariant(true));
    EXPECT_EQ(exists("600519", 1), QVariant(true)) << "the addition emptied the cache";
    EXPECT_EQ(Sent("GetAllZXG"), 2u);
    // 600519 is in the cached zxg list at this point, so the null answer also shows that no group
    // is assumed when the request names none.
    EXPECT_EQ(bridge.OperateZXG(Request("ExistZXG", {{"ZQCODE", "600519"}, {"ZQSETCODE", 1}})), QVariant())
        << "no group: nil";
}

TEST_F(BridgeZXG, ListsOfSecurities) {
    const QVariant empty = bridge.OperateZXG(Request("GetAllZXG", {{"GroupName", "none"}}));
    // The type is checked as well as the emptiness, since toMap() of a null QVariant is an empty
    // map too.
    EXPECT_EQ(empty.typeId(), QMetaType::QVariantMap) << "an empty dictionary, not nil";
    EXPECT_TRUE(empty.toMap().isEmpty());
    fakes().items["zxg"] = R"([["1","600000"]])";
    EXPECT_EQ(bridge.OperateZXG(Request("GetAllZXG", {{"GroupName", "zxg"}})),
              QVariant(QVariantList{QVariant(QVariantList{"1", "600000"})}));
    fakes().items["bad"] = "[[";
    // Unparsable text gives null here, whereas GetAllGroup answers it with an empty list.
    EXPECT_EQ(bridge.OperateZXG(Request("GetAllZXG", {{"GroupName", "bad"}})), QVariant());
    fakes().counts["zxg"] = 12;
    EXPECT_EQ(bridge.OperateZXG(Request("GetGroupItemNum", {{"GroupName", "zxg"}, {"SETCODEARR", QVariantList{0, 1}}})),
              QVariant(12));
    EXPECT_EQ(fakes().log.back(), "GetGroupItemNum zxg [\n    0,\n    1\n]\n") << "indented JSON";
    bridge.OperateZXG(Request("GetGroupItemNum", {{"GroupName", "zxg"}}));
    EXPECT_EQ(fakes().log.back(), "GetGroupItemNum zxg []");
}

TEST_F(BridgeZXG, NotificationsOfChanges) {
    const QVariantMap quiet =
        Request("DelZXG", {{"GroupName", "zxg"}, {"ZQCODE", "600000"}, {"ZQSETCODE", 1}, {"NOMESSAGE", true}});
    EXPECT_EQ(bridge.OperateZXG(quiet), QVariant());
    EXPECT_EQ(fakes().log.back(), "DelZXG zxg 600000 1");
    EXPECT_TRUE(posted.empty());
    const QVariantMap loud = Request("DelZXG", {{"GroupName", "zxg"}, {"ZQCODE", "600000"}, {"ZQSETCODE", 1}});
    bridge.OperateZXG(loud);
    // SetAllZXG posts MSG_ZXG_CHANGE in spite of NOMESSAGE, unlike DelZXG, which the flag keeps
    // quiet. With no SECUARR in the request the service receives an empty array.
    const QVariantMap setAll = Request("SetAllZXG", {{"GroupName", "zxg"}, {"NOMESSAGE", true}});
    EXPECT_EQ(bridge.OperateZXG(setAll), QVariant());
    EXPECT_EQ(fakes().log.back(), "SetAllZXG zxg []");
    EXPECT_EQ(posted, (std::vector<QString>{"MSG_ZXG_DEL", "MSG_ZXG_CHANGE"}));
    EXPECT_EQ(postedInfo, (std::vector<QVariantMap>{loud, setAll}));
}

TEST_F(BridgeZXG, AnUnknownOperationDoesNothing) {
    // The cache is seeded by hand so that its survival can be seen: an unknown type must leave it
    // alone. The lower-case addzxg shows that types are matched with regard to case.
    bridge.ZXGCache().insert("zxg", QVariantMap{{"600000_1", ""}});
    fakes().log.clear();
    for (const char* pszType : {"Nothing", "", "addzxg"}) EXPECT_EQ(bridge.OperateZXG(Request(pszType)), QVariant());
    EXPECT_TRUE(fakes().log.empty());
    EXPECT_TRUE(posted.empty());
    EXPECT_FALSE(bridge.ZXGCache().isEmpty());
    // The seeded entry belongs to zxg and the deleted group is another one, so a change to one
    // group drops the kept lists of the others as well.
    bridge.OperateZXG(Request("DelGroup", {{"GroupName", "组"}}));
    EXPECT_TRUE(bridge.ZXGCache().isEmpty()) << "a change empties the cache";
    EXPECT_EQ(fakes().log.back(), "DelGroup " + ZxgGbk("组"));
    bridge.InvalidZXGCacheData();
    EXPECT_EQ(fakes().log.back(), "InvalidZXGCacheData");
}

// ---- The real watch-list service ------------------------------------------------------------

class BridgeZXGService : public ZXGFixture {
protected:
    void SetUp() override {
        ZXGFixture::SetUp();
        ASSERT_TRUE(bridge.Init("1.02"));
    }
};

TEST_F(BridgeZXGService, GroupsAndSecuritiesRoundTrip) {
    EXPECT_EQ(bridge.OperateZXG(Request("CreateGroup", {{"GroupName", "我的组"}})), QVariant(true));
    QVariantList groups = bridge.OperateZXG(Request("GetAllGroup")).toList();
    QString key;
    // CreateGroup answers just yes or no, so the key the service gave the group is found through
    // its display name. The later requests must pass that key as GroupName.
    for (const QVariant& group : groups) {
        if (group.toMap().value("Name").toString() == QStringLiteral("我的组"))
            key = group.toMap().value("GroupName").toString();
    }
    ASSERT_FALSE(key.isEmpty()) << "the new group is listed";
    // Asked before the addition on purpose: if the list read here were kept too long, the same
    // question after AddZXG would still answer null.
    EXPECT_EQ(bridge.OperateZXG(Request("ExistZXG", {{"GroupName", key}, {"ZQCODE", "600000"}, {"ZQSETCODE", 1}})),
              QVariant());
    EXPECT_EQ(bridge.OperateZXG(Request("AddZXG", {{"GroupName", key}, {"ZQCODE", "600000"}, {"ZQSETCODE", 1}})),
              QVariant(true));
    EXPECT_EQ(bridge.OperateZXG(Request("ExistZXG", {{"GroupName", key}, {"ZQCODE", "600000"}, {"ZQSETCODE", 1}})),
              QVariant(true));
    EXPECT_EQ(bridge.OperateZXG(Request("GetGroupItemNum", {{"GroupName", key}})), QVariant(1));
    bridge.OperateZXG(Request("DelZXG", {{"GroupName", key}, {"ZQCODE", "600000"}, {"ZQSETCODE", 1}}));
    EXPECT_EQ(bridge.OperateZXG(Request("GetGroupItemNum", {{"GroupName", key}})), QVariant(0));
    // Creating the group posted none of the four observed notifications.
    EXPECT_EQ(posted, (std::vector<QString>{"MSG_ZXG_ADD", "MSG_ZXG_DEL"}));
}

// The lists the bridge keeps between reads follow every change of the
// service's data: the bridge's own edits, the service's edits made around
// the bridge (a synchronisation run's), a file written by another writer
// that invalidates the service's cache, and a new user folder.
TEST_F(BridgeZXGService, KeptListsFollowEveryChangeOfTheService) {
    const std::string folder = SessionMgr::Instance().AppCore()->GetAppInfo()->GetUserPath();
    IDataService* pService = serviceclients::Service("SelfStockDS");
    ASSERT_NE(pService, nullptr);
    const auto items = [&] { return bridge.OperateZXG(Request("GetAllZXG", {{"GroupName", "zxg"}})); };
    const auto pair = [](const char* pszSetcode, const char* pszCode) {
        return QVariant(QVariantList{pszSetcode, pszCode});
    };
    // A line is the setcode followed by the code, so 1600000 reads as the pair 1, 600000. The file
    // is written behind the service's back, hence the invalidation before reading.
    kivtest::writeFile(folder + "zxg.blk", "1600000\r\n");
    bridge.InvalidZXGCacheData();
    EXPECT_EQ(items(), QVariant(QVariantList{pair("1", "600000")}));
    EXPECT_EQ(items(), QVariant(QVariantList{pair("1", "600000")})) << "read again unchanged";

    EXPECT_EQ(bridge.OperateZXG(Request("AddZXG", {{"GroupName", "zxg"}, {"ZQCODE", "000001"}, {"ZQSETCODE", 0}})),
              QVariant(true));
    EXPECT_EQ(items(), QVariant(QVariantList{pair("0", "000001"), pair("1", "600000")})) << "the bridge's edit, first";

    // This goes straight to the service, so OperateZXG never sees the edit, and the bridge's kept
    // list must be dropped all the same.
    ASSERT_EQ(pService->SetOpt("DelZXG", "zxg", "600000", 1u), 0);
    EXPECT_EQ(items(), QVariant(QVariantList{pair("0", "000001")})) << "an edit of the service's own";

    kivtest::writeFile(folder + "zxg.blk", "0000002\r\n");
    bridge.InvalidZXGCacheData();
    EXPECT_EQ(items(), QVariant(QVariantList{pair("0", "000002")})) << "another writer's file";

    const auto hasGroup = [&](const QString& name) {
        const QVariantList groups = bridge.OperateZXG(Request("GetAllGroup")).toList();
        return std::any_of(groups.begin(), groups.end(),
                           [&](const QVariant& group) { return group.toMap().value("Name").toString() == name; });
    };
    // Besides checking the start, this reads the group list once without the new group, so that
    // finding it later proves a fresh read.
    EXPECT_FALSE(hasGroup(QStringLiteral("新组")));
    ASSERT_EQ(pService->SetOpt("CreateGroup", UTF8ToGBK(QStringLiteral("新组")).constData(), "XZ"), 0);
    EXPECT_TRUE(hasGroup(QStringLiteral("新组"))) << "a group the service made";

    // Nothing is invalidated by hand around the two changes of folder; the bridge has to notice
    // them itself, on the way out and on the way back.
    SessionMgr::Instance().AppInfo().SetUserPath("another");
    EXPECT_EQ(items(), QVariant(QVariantMap())) << "the other user has no list";
    EXPECT_FALSE(hasGroup(QStringLiteral("新组")));
    SessionMgr::Instance().AppInfo().ResetUserPath();
    EXPECT_EQ(items(), QVariant(QVariantList{pair("0", "000002")})) << "back to the first user's";
    EXPECT_TRUE(hasGroup(QStringLiteral("新组")));
}

// The group list and a group's securities as long as the cloud may make
// them: 400 groups of 24-character names and 49-character keys, 2,000 lines.
// Some of the names' characters end in the byte of "\" in GBK (U+4E57, for
// one), which the service's JSON writes doubled.
TEST_F(BridgeZXGService, ListsOfAnyLengthArriveWhole) {
    const std::string folder = SessionMgr::Instance().AppCore()->GetAppInfo()->GetUserPath();
    std::string records;
    const QString name = QString(23, QChar(0x7ec4));
    for (int i = 0; i < 400; ++i) {
        // In each 120-byte record the name starts at 0 and the key at 50. The name takes 24 x 2 =
        // 48 bytes and the key 1 + 4 + 44 = 49, so each is still followed by a zero byte.
        std::string record(120, '\0');
        // The last character differs in each record and runs from U+4E00 to U+4F8F; i = 87 gives
        // the U+4E57 mentioned above.
        const std::string gbk = ZxgGbk(name + QString(QChar(0x4e00 + i)));
        const std::string key = "K" + std::to_string(1000 + i) + std::string(44, 'X');
        record.replace(0, gbk.size(), gbk);
        record.replace(50, key.size(), key);
        records += record;
    }
    kivtest::writeFile(folder + "blocknew.cfg", records);
    const QVariantList groups = bridge.OperateZXG(Request("GetAllGroup")).toList();
    ASSERT_EQ(groups.size(), 400);
    EXPECT_EQ(groups[399].toMap().value("Name").toString(), name + QString(QChar(0x4e00 + 399)));
    EXPECT_EQ(groups[399].toMap().value("GroupName").toString(), "K1399" + QString(44, QChar('X')));

    std::string lines;
    // Setcodes of two digits are set off by a #. At 10 bytes a line this makes 20,000 bytes, far
    // more than the size at which the next test has an addition refused, yet reading returns it
    // all.
    for (int i = 0; i < 2000; ++i) lines += "31#" + std::to_string(10000 + i) + "\r\n";
    kivtest::writeFile(folder + "BIG.blk", lines);
    const QVariantList items = bridge.OperateZXG(Request("GetAllZXG", {{"GroupName", "BIG"}})).toList();
    ASSERT_EQ(items.size(), 2000);
    EXPECT_EQ(items[1999].toList(), (QVariantList{"31", "11999"}));
}

// 651 Hong Kong lines are 6,510 bytes: over the service's limit, below the
// bridge's 700 items.
TEST_F(BridgeZXGService, AListOverTheServicesByteLimitIsAnnouncedFull) {
    const std::string folder = SessionMgr::Instance().AppCore()->GetAppInfo()->GetUserPath();
    std::string lines;
    for (int i = 0; i < 651; ++i) lines += "31#" + std::to_string(10000 + i) + "\r\n";
    ASSERT_EQ(lines.size(), 6510u);
    kivtest::writeFile(folder + "zxg.blk", lines);
    bridge.InvalidZXGCacheData();
    const QVariantMap request = Request("AddZXG", {{"GroupName", "zxg"}, {"ZQCODE", "600000"}, {"ZQSETCODE", 1}});
    // 651 + 1 items pass the bridge's own check, so this refusal comes from the service and is
    // announced in the same way as the bridge's.
    EXPECT_EQ(bridge.OperateZXG(request), QVariant(false));
    EXPECT_EQ(posted, std::vector<QString>{"MSG_ZXG_ADD_FULL"});
    EXPECT_EQ(postedInfo.back(), request);
    EXPECT_EQ(kivtest::readFile(folder + "zxg.blk"), lines) << "nothing added";
}

}  // namespace
}  // namespace bridgetest
