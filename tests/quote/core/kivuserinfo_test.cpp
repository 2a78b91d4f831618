// The user record: the per-user folder and the zxg.blk converters.
#include <gtest/gtest.h>

#include <filesystem>

#include "core_fixture.h"
#include "quote/core/KivUserInfo.h"
#include "ui/platform/PropertyList.h"

namespace coretest {
namespace {

// Takes a watch-list from the cached plist to zxg.blk and on to a store, inside a temporary home.
// The order of calls is fixed: m_kivid names the folder, CreateUserDir makes it, FlushUserZxgBlk
// writes the file and FlushUserZxgPlist reads it back. RecordingStore keeps the list it is handed
// and answers with bResult, which lets a test see the hand-over and the returned result
// separately.
class RecordingStore : public KIVZXGMgrProtocol {
public:
    bool ReplaceZXG(const QVariantList& list) override {
        items = list;
        return bResult;
    }
    QVariantList items;
    bool bResult = true;
};

QVariantMap Item(int nTarget, int nSetcode, const char* code) {
    return {{"TARGET", nTarget}, {"ZQSETCODE", nSetcode}, {"ZQCODE", code}};
}

class KivUserInfoTest : public ::testing::Test {
protected:
    // Must stay above user: members are built in the order they are declared, and KivUserInfo
    // takes its home path when it is made.
    kivtest::TempHome home;
    KivUserInfo user;
};

TEST_F(KivUserInfoTest, HomeIsTheHomeFolder) {
    EXPECT_EQ(user.m_home.toStdString(), home.home());
    EXPECT_TRUE(user.m_kivid.isEmpty());
    EXPECT_TRUE(user.m_data.isEmpty());
}

TEST_F(KivUserInfoTest, ZxgBlkRoundTrip) {
    const QVariantList items{Item(1, 1, "999999"), Item(0, 0, "399001")};
    // Target 1 is written as market, "#", code; target 0 as market and code with nothing between,
    // so market 0 with 399001 becomes "0399001".
    EXPECT_EQ(KivUserInfo::ZxgBlkText(items), "1#999999\r\n0399001\r\n");
    EXPECT_EQ(KivUserInfo::ZxgBlkItems("1#999999\r\n0399001\r\n"), items);

    user.m_kivid = "u_1-A";
    EXPECT_FALSE(user.FlushUserZxgBlk()) << "the folder must exist";
    ASSERT_TRUE(user.CreateUserDir());
    EXPECT_FALSE(user.CreateUserDir()) << "made before";
    ASSERT_TRUE(
        kiv::platform::writePropertyListFile(QString::fromStdString(home.caches() + "/zxg_local.plist"), items));
    ASSERT_TRUE(user.FlushUserZxgBlk());
    EXPECT_EQ(home.read("user/user_u_1-A/zxg.blk"), "1#999999\r\n0399001\r\n");

    RecordingStore store;
    EXPECT_TRUE(user.FlushUserZxgPlist(&store));
    EXPECT_EQ(store.items, items);
    // The list still reaches the store; only the answer changes.
    store.bResult = false;
    EXPECT_FALSE(user.FlushUserZxgPlist(&store)) << "the manager's result";
    EXPECT_FALSE(user.FlushUserZxgPlist(nullptr));
}

TEST_F(KivUserInfoTest, ZxgBlkLinesByTheirHashes) {
    // Four lines, three items: the blank one is skipped. One "#" splits market 71 from the code
    // and means target 1; with none, or with two, the first character is the market and the rest
    // the code.
    const QVariantList items = KivUserInfo::ZxgBlkItems("1#60#0000\r\n\r\n71#00700\r\n2X\r\n");
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0], QVariant(Item(0, 1, "#60#0000"))) << "two #: the first-character rule";
    EXPECT_EQ(items[1], QVariant(Item(1, 71, "00700")));
    EXPECT_EQ(items[2], QVariant(Item(0, 2, "X")));
}

TEST_F(KivUserInfoTest, EmptyFilesYieldNothing) {
    user.m_kivid = "7";
    ASSERT_TRUE(user.CreateUserDir());
    ASSERT_TRUE(user.FlushUserZxgBlk()) << "no local watch-list: an empty file";
    EXPECT_EQ(home.read("user/user_7/zxg.blk"), "");
    RecordingStore store;
    // An empty file counts as a failure here, although writing it was a success.
    EXPECT_FALSE(user.FlushUserZxgPlist(&store));
    EXPECT_TRUE(store.items.isEmpty());
}

TEST_F(KivUserInfoTest, UnsafeAccountIdsTouchNoPath) {
    // Compare "u_1-A" above, which is accepted: letters, digits, "_" and "-" pass, while dots,
    // slashes, blanks, non-ASCII text and the empty id are refused before a folder is made.
    for (const char* id : {"", "..", "../x", "a/b", "a b", "a.b", "用户"}) {
        user.m_kivid = QString::fromUtf8(id);
        EXPECT_FALSE(user.CreateUserDir()) << id;
        EXPECT_FALSE(user.FlushUserZxgBlk()) << id;
        RecordingStore store;
        EXPECT_FALSE(user.FlushUserZxgPlist(&store)) << id;
    }
    EXPECT_FALSE(std::filesystem::exists(home.home() + "user")) << "nothing was made";
    EXPECT_FALSE(std::filesystem::exists(home.caches() + "/x"));
}

}  // namespace
}  // namespace coretest
