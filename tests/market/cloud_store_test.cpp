// The market's store of the users' cloud data: versions, DataIDs and the
// state file that keeps them across restarts.
#include <gtest/gtest.h>

#include <string>

#include "market/CloudStore.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

// Leaves the DataID unset, so that PutItem has to go by type and title unless a test fills the id
// in.
market::CloudItem Item(int nDataType, const std::string& title, const std::string& content) {
    market::CloudItem item;
    item.m_nDataType = nDataType;
    item.m_strTitle = title;
    item.m_strContent = content;
    return item;
}

TEST(MarketCloudStore, VersionsRiseAndItemsAreFoundByIdOrByTypeAndTitle) {
    market::CCloudStore store;
    market::CloudFile file;
    file.m_strData = "1600000\r\n";
    EXPECT_EQ(store.PutFile("u", false, "zxg", file), 1);
    EXPECT_EQ(store.PutFile("u", false, "zxg", file), 2);
    // A version brought along with the file is expected back as it is, where the two puts before
    // were numbered 1 and 2.
    file.m_nVersion = 9;
    EXPECT_EQ(store.PutFile("u", true, "zxg", file), 9) << "personalised files are apart";
    // The second put replaced the file of the same name, and the personalised one is not listed
    // here.
    EXPECT_EQ(store.Files("u", false).size(), 1u);
    EXPECT_TRUE(store.Files("other", false).empty());

    const market::CloudItem first = store.PutItem("u", Item(3, "ABC", "{}"));
    EXPECT_FALSE(first.m_strDataID.empty());
    EXPECT_EQ(first.m_nVersion, 1);
    const market::CloudItem again = store.PutItem("u", Item(3, "ABC", R"({"Data":"x"})"));
    EXPECT_EQ(again.m_strDataID, first.m_strDataID) << "the same type and title";
    EXPECT_EQ(again.m_nVersion, 2);
    // Type and title both differ from the stored item, so the id alone can lead to it; version 3
    // shows that it did.
    market::CloudItem byID = Item(4, "renamed", "{}");
    byID.m_strDataID = first.m_strDataID;
    EXPECT_EQ(store.PutItem("u", byID).m_nVersion, 3);
    const market::CloudItem other = store.PutItem("u", Item(3, "DEF", "{}"));
    EXPECT_NE(other.m_strDataID, first.m_strDataID);
    EXPECT_TRUE(store.DeleteItem("u", first.m_strDataID));
    // The second delete finds nothing and says so; the item titled DEF is what remains.
    EXPECT_FALSE(store.DeleteItem("u", first.m_strDataID));
    EXPECT_EQ(store.Items("u").size(), 1u);
}

TEST(MarketCloudStore, TheStateFileKeepsEverythingAcrossRestarts) {
    // Declared before the stores, so it is destroyed after them.
    kivtest::TempDir dir;
    const std::string path = dir.file("cloud.json");
    std::string dataID;
    {
        market::CCloudStore store(path);
        market::CloudFile file;
        file.m_strData = "1600000\r\n0000001\r\n";
        file.m_strRemark = R"({"FileName":"zxg.blk"})";
        // These bytes are not valid UTF-8, so the JSON state file has to bring them back by some
        // means other than storing them as plain text.
        file.m_strDeviceName = "\xD7\xC0\xC3\xE6";  // GBK
        // Needs more than 32 bits, which a narrower field on the way to the file and back would
        // cut.
        file.m_nChangeMs = 1'700'000'000'123;
        store.PutFile("u", false, "zxg", file);
        // In the raw string the backslashes are real characters, so the content is JSON text that
        // must itself be escaped within the state file.
        dataID = store.PutItem("u", Item(3, "ABC", R"({"Data":"1\r\n"})")).m_strDataID;
        EXPECT_EQ(store.StateError(), "");
    }
    market::CCloudStore reopened(path);
    // A fresh object, so that the values checked below can come only from the reopened store.
    market::CloudFile file;
    ASSERT_TRUE(reopened.GetFile("u", false, "zxg", &file));
    EXPECT_EQ(file.m_strData, "1600000\r\n0000001\r\n");
    EXPECT_EQ(file.m_strRemark, R"({"FileName":"zxg.blk"})");
    EXPECT_EQ(file.m_strDeviceName, "\xD7\xC0\xC3\xE6");
    EXPECT_EQ(file.m_nVersion, 1);
    EXPECT_EQ(file.m_nChangeMs, 1'700'000'000'123);
    market::CloudItem item;
    ASSERT_TRUE(reopened.GetItem("u", dataID, &item));
    EXPECT_EQ(item.m_strContent, R"({"Data":"1\r\n"})");
    // The reopened store has to take the ids it loaded into account when it makes a new one.
    EXPECT_NE(reopened.PutItem("u", Item(3, "NEW", "{}")).m_strDataID, dataID) << "ids are not given twice";
}

TEST(MarketCloudStore, AStateFileThatIsNoStateIsReportedAndIgnored) {
    kivtest::TempDir dir;
    const std::string path = dir.file("cloud.json");
    // Two kinds of bad file: this one breaks off and does not parse, while the later one is valid
    // JSON but an array. The state is read when a store is constructed, so the second store is
    // made after the rewrite.
    kivtest::writeFile(path, "[1,2");
    market::CCloudStore store(path);
    EXPECT_TRUE(store.Items("u").empty());
    kivtest::writeFile(path, "[1,2]");
    market::CCloudStore array(path);
    EXPECT_NE(array.StateError(), "");
}

}  // namespace
