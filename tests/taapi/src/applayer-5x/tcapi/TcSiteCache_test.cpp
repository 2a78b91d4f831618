#include "taapi/src/applayer-5x/tcapi/TcSiteCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"

namespace {

std::string TcSiteCacheBytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s.push_back(static_cast<char>(b));
    return s;
}

std::string EmptyRecord() { return std::string(21, '\0'); }

class TcSiteCacheTest : public ::testing::Test {
protected:
    void SetUp() override { cache.SetFolder(dir.path().c_str(), TRUE); }
    std::string FilePath(const std::string& name) const { return dir.file(name); }

    kivtest::TempDir dir;
    CTcSiteCache cache;
};

TEST(TcSiteCacheNames, FileNames) {
    char name[MAX_PATH];
    EXPECT_STREQ(TcHostCacheName("10.0.0.1", 7708, name, sizeof name), "HOST-10.0.0.1(7708)-2.TCS");
    EXPECT_STREQ(TcEntryCacheName(12, 5, name, sizeof name), "12-ENTRY-0005-2.TCS");
    EXPECT_STREQ(TcBranchCacheName(12, 345, name, sizeof name), "12-BRANCH-00000345-2.TCS");
}

TEST(TcSiteCacheNames, ScrambledUserIds) {
    struct Row {
        const char* note;
        std::string id;
        const char* name;
    };
    const Row rows[] = {
        // 'A' ^ 0x6B = 0x2A.
        {"one character", "A", "7-USER-3-Kg==-2.TCS"},
        // 0x61 ^ 0x6B = 0x0A; 'b' ^ 'b' = 0.
        {"two characters end in a zero byte", "ab", "7-USER-3-CgA=-2.TCS"},
        // 0x0A, 'b' ^ 'c' = 0x01, 0.
        {"middle bytes take the last one", "abc", "7-USER-3-CgEA-2.TCS"},
        {"empty id", "", "7-USER-3--2.TCS"},
        // 0x97 ^ 0x6B = 0xFC: Base64 "/A==" would name a sub-folder.
        {"GBK lead byte giving a slash", "\x97", "7-USER-3-_A==-2.TCS"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        char name[MAX_PATH];
        EXPECT_STREQ(TcUserCacheName(7, 3, row.id.c_str(), name, sizeof name), row.name);
    }
}

TEST(TcSiteCacheNames, UserIdIsCutAtSixtyThreeCharacters) {
    char a[MAX_PATH];
    char b[MAX_PATH];
    const std::string id63(63, 'x');
    TcScrambleUserId((id63 + "tail").c_str(), a, sizeof a);
    TcScrambleUserId(id63.c_str(), b, sizeof b);
    EXPECT_STREQ(a, b);
    EXPECT_EQ(std::string(a).size(), 84u);  // 63 bytes in Base64
}

TEST_F(TcSiteCacheTest, OpeningAndClosingANewNameWritesAnEmptyRecord) {
    CTcCacheStorage* storage = cache.OpenHostCache("10.0.0.1", 7708);
    EXPECT_TRUE(storage->IsLoaded());
    EXPECT_TRUE(storage->IsDirty());
    EXPECT_EQ(storage->GetUsedSize(), 21u);
    cache.CloseCacheStorage(storage);
    EXPECT_EQ(kivtest::readFile(FilePath("HOST-10.0.0.1(7708)-2.TCS")), EmptyRecord());
}

TEST_F(TcSiteCacheTest, PartsSurviveAClosedFileAndANewProcess) {
    CTcCacheStorage* storage = cache.OpenHostCache("srv", 80);
    ASSERT_TRUE(storage->SetInt(224, 936));
    ASSERT_TRUE(storage->SetInt(225, 950));
    const std::string table(48, 'T');
    ASSERT_TRUE(storage->SetItem(0, table.data(), 48));
    cache.CloseCacheStorage(storage);

    const std::string expected =
        TcSiteCacheBytes({3, 224, 4, 0, 0, 0, 225, 4, 0, 0, 0, 0, 48, 0, 0, 0}) +
        std::string(5, '\0') + TcSiteCacheBytes({0xA8, 0x03, 0, 0, 0xB6, 0x03, 0, 0}) + table;
    EXPECT_EQ(kivtest::readFile(FilePath("HOST-srv(80)-2.TCS")), expected);

    CTcSiteCache later;
    later.SetFolder(dir.path().c_str(), TRUE);
    storage = later.OpenHostCache("srv", 80);
    EXPECT_FALSE(storage->IsDirty());
    EXPECT_EQ(storage->GetInt(224, 0), 936);
    EXPECT_EQ(storage->GetInt(225, 0), 950);
    ASSERT_EQ(storage->GetItemSize(0), 48u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(storage->GetItem(0)), 48), table);
    EXPECT_EQ(storage->GetInt(0, -7), -7);  // not 4 bytes long
    EXPECT_EQ(storage->GetInt(9, -8), -8);  // absent
    EXPECT_EQ(storage->GetItemSize(9), 0xFFFFFFFFu);
    later.CloseCacheStorage(storage);
}

TEST_F(TcSiteCacheTest, InvalidFilesStartEmpty) {
    struct Row {
        const char* note;
        std::string contents;
    };
    const Row rows[] = {
        {"empty file", ""},
        {"shorter than its own empty index", std::string(20, '\0')},
        {"lengths one byte short of the size",
         TcSiteCacheBytes({1, 5, 2, 0, 0, 0}) + std::string(15, '\0') + "abc"},
        {"length beyond the file",
         TcSiteCacheBytes({1, 5, 0xFF, 0xFF, 0, 0}) + std::string(15, '\0') + "abc"},
        {"count with an index beyond the file", TcSiteCacheBytes({9}) + std::string(30, '\0')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        CTcSiteCache fresh;
        fresh.SetFolder(dir.path().c_str(), TRUE);
        const std::string path = FilePath("HOST-bad(1)-2.TCS");
        kivtest::writeFile(path, row.contents);
        CTcCacheStorage* storage = fresh.OpenHostCache("bad", 1);
        EXPECT_TRUE(storage->IsDirty());
        EXPECT_EQ(storage->GetUsedSize(), 21u);
        EXPECT_FALSE(storage->HasItem(5));
        fresh.CloseCacheStorage(storage);
        EXPECT_EQ(kivtest::readFile(path), EmptyRecord());
    }
}

TEST_F(TcSiteCacheTest, StoringAKeyTwiceKeepsOnePart) {
    CTcCacheStorage* storage = cache.OpenEntryCache(1, 2);
    ASSERT_TRUE(storage->SetInt(224, 936));
    ASSERT_TRUE(storage->SetInt(224, 950));
    EXPECT_EQ(storage->GetUsedSize(), 25u);
    EXPECT_EQ(storage->GetInt(224, 0), 950);
    cache.CloseCacheStorage(storage);
    EXPECT_EQ(kivtest::readFile(FilePath("1-ENTRY-0002-2.TCS")).substr(0, 6),
              TcSiteCacheBytes({1, 224, 4, 0, 0, 0}));
}

TEST_F(TcSiteCacheTest, LargePartsGrowTheBuffer) {
    CTcCacheStorage* storage = cache.OpenBranchCache(1, 2);
    const std::string big(5000, 'B');
    const std::string second(3000, 'S');
    ASSERT_TRUE(storage->SetItem(6, big.data(), 5000));
    ASSERT_TRUE(storage->SetItem(7, second.data(), 3000));
    ASSERT_TRUE(storage->SetItem(6, "x", 1));
    EXPECT_EQ(storage->GetUsedSize(), 21u + 1 + 3000);
    cache.CloseCacheStorage(storage);

    CTcSiteCache later;
    later.SetFolder(dir.path().c_str(), TRUE);
    storage = later.OpenBranchCache(1, 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(storage->GetItem(7)), 3000), second);
    EXPECT_EQ(storage->GetItemSize(6), 1u);
    later.CloseCacheStorage(storage);
}

TEST_F(TcSiteCacheTest, DisabledCacheWorksInMemoryOnly) {
    CTcSiteCache memoryOnly;
    memoryOnly.SetFolder(dir.path().c_str(), FALSE);
    CTcCacheStorage* storage = memoryOnly.OpenHostCache("h", 1);
    ASSERT_TRUE(storage->SetInt(4, 77));
    memoryOnly.CloseCacheStorage(storage);
    storage = memoryOnly.OpenHostCache("h", 1);
    EXPECT_EQ(storage->GetInt(4, 0), 77);
    memoryOnly.CloseCacheStorage(storage);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(TcSiteCacheTest, UserStoragesLeaveTheMapWithTheirLastClose) {
    CTcCacheStorage* host = cache.OpenHostCache("h", 1);
    host->SetInt(4, 1);
    cache.CloseCacheStorage(host);
    CTcCacheStorage* user = cache.OpenUserCache(7, 3, "A");
    cache.CloseCacheStorage(user);
    EXPECT_EQ(cache.GetCount(), 1);
    EXPECT_EQ(kivtest::readFile(FilePath("7-USER-3-Kg==-2.TCS")), EmptyRecord());

    // A host storage keeps what it holds; a user storage reads its file anew.
    kivtest::writeFile(FilePath("HOST-h(1)-2.TCS"), EmptyRecord());
    kivtest::writeFile(FilePath("7-USER-3-Kg==-2.TCS"),
                       TcSiteCacheBytes({1, 9, 1, 0, 0, 0}) + std::string(15, '\0') + "Z");
    host = cache.OpenHostCache("h", 1);
    EXPECT_EQ(host->GetInt(4, 0), 1);
    cache.CloseCacheStorage(host);
    user = cache.OpenUserCache(7, 3, "A");
    EXPECT_EQ(user->GetItemSize(9), 1u);
    cache.CloseCacheStorage(user);
}

TEST_F(TcSiteCacheTest, AUserIdGivingASlashStillSavesItsFile) {
    CTcCacheStorage* user = cache.OpenUserCache(7, 3, "\x97");
    cache.CloseCacheStorage(user);
    EXPECT_EQ(kivtest::readFile(FilePath("7-USER-3-_A==-2.TCS")), EmptyRecord());
}

TEST_F(TcSiteCacheTest, AHostTextCannotLeaveTheFolder) {
    CTcCacheStorage* storage = cache.OpenHostCache("../x", 1);
    EXPECT_STREQ(storage->GetName(), "HOST-.._x(1)-2.TCS");
    cache.CloseCacheStorage(storage);
    EXPECT_TRUE(std::filesystem::exists(FilePath("HOST-.._x(1)-2.TCS")));
}

TEST_F(TcSiteCacheTest, ASecondOpenerWaitsForTheFirstToClose) {
    CTcCacheStorage* first = cache.OpenHostCache("h", 1);
    std::atomic<bool> opened{false};
    std::thread other([&] {
        CTcCacheStorage* second = cache.OpenHostCache("h", 1);
        opened = true;
        EXPECT_EQ(second->GetInt(4, 0), 5);
        cache.CloseCacheStorage(second);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(opened.load());
    first->SetInt(4, 5);
    cache.CloseCacheStorage(first);
    other.join();
    EXPECT_TRUE(opened.load());
}

TEST_F(TcSiteCacheTest, NotLoadedStorageStoresNothing) {
    const std::string folder = dir.path() + "/";
    CTcCacheStorage storage(folder.c_str(), "x", TRUE, FALSE);
    EXPECT_FALSE(storage.SetInt(1, 2));
    EXPECT_FALSE(storage.HasItem(1));
    EXPECT_EQ(storage.GetItemSize(1), 0u);
    EXPECT_EQ(storage.GetItem(1), nullptr);
    storage.Save();
    EXPECT_FALSE(std::filesystem::exists(dir.file("x")));
}

}  // namespace
