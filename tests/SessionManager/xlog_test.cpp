#include "SessionManager/XLog.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"
#include "test_util.h"

namespace {

// 2024-01-31 09:30:05.123 UTC.
constexpr std::int64_t kJan31 = 1706693405123;

class XLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    std::string ThreadHex() const {
        char sz[16];
        std::snprintf(sz, sizeof sz, "%08X", (unsigned)(std::uint32_t)(std::uintptr_t)pthread_self());
        return sz;
    }
    kivtest::FakeClock clock_{kJan31};
    kivtest::TempDir dir_;
};

TEST_F(XLogTest, HeaderMatchesTheDocumentedShape) {
    XLog log;
    char szHead[128];
    XLog::FormatHead(&log, XLOG_ERR, -1, 243, "/src/SessionManager/AppCore.cpp", szHead, sizeof szHead);
    EXPECT_EQ(std::string(szHead), "[2024-01-31/09:30:05.123][" + ThreadHex() + "][ERR ][ -1][AppCore: 243]:");
}

TEST_F(XLogTest, LevelNamesAreWrittenWhole) {
    struct Row {
        int level;
        const char* name;
    } rows[] = {{0, "[ERR ]"}, {1, "[WARN]"}, {2, "[NOTICE]"}, {3, "[INFO]"}, {4, "[DEBUG]"}};
    XLog log;
    for (const Row& row : rows) {
        char szHead[128];
        XLog::FormatHead(&log, row.level, 0, 7, "a/b.cpp", szHead, sizeof szHead);
        EXPECT_NE(std::string(szHead).find(std::string("]") + row.name + "[  0][b:   7]:"), std::string::npos)
            << "level " << row.level << ": " << szHead;
    }
}

TEST_F(XLogTest, LevelFiveHasNoHeaderAndIsNotWritten) {
    XLog log(XLOG_DEBUG, dir_.path().c_str(), "a.log");
    char szHead[128] = "junk";
    XLog::FormatHead(&log, 5, 0, 1, "x.cpp", szHead, sizeof szHead);
    EXPECT_STREQ(szHead, "");
    XLog::Print(&log, 5, szHead, "never");
    XLog::Print(&log, XLOG_DEBUG, "H:", "kept");
    EXPECT_EQ(kivtest::readFile(dir_.file("a.log")), "H:kept\n");
}

TEST_F(XLogTest, LevelFiltersMessages) {
    XLog log(XLOG_WARN, dir_.path().c_str(), "a.log");
    XLog::Print(&log, XLOG_ERR, "", "err");
    XLog::Print(&log, XLOG_WARN, "", "warn");
    XLog::Print(&log, XLOG_NOTICE, "", "notice");
    log.SetLevel(XLOG_NOTICE);
    XLog::Print(&log, XLOG_NOTICE, "", "notice2");
    EXPECT_EQ(kivtest::readFile(dir_.file("a.log")), "err\nwarn\nnotice2\n");
}

TEST_F(XLogTest, TrailingSlashOfTheFolderIsDropped) {
    XLog log;
    log.Open(XLOG_INFO, (dir_.path() + "/").c_str(), "a.log", 0);
    EXPECT_EQ(std::string(log.GetPath()), dir_.file("a.log"));
    XLog::Print(&log, XLOG_INFO, "", "x");
    EXPECT_EQ(kivtest::readFile(dir_.file("a.log")), "x\n");
}

TEST_F(XLogTest, DatedLogNamesTheFileAndLeavesTheDateOutOfTheHeader) {
    XLog log;
    log.Open(XLOG_INFO, (dir_.path() + "/").c_str(), "a.log", 1);
    EXPECT_EQ(std::string(log.GetPath()), dir_.file("2024-01-31a.log"));
    char szHead[128];
    XLog::FormatHead(&log, XLOG_INFO, 0, 12, "m.cpp", szHead, sizeof szHead);
    EXPECT_EQ(std::string(szHead).substr(0, 15), "[/09:30:05.123]");
}

TEST_F(XLogTest, LongMessageIsCutAt3071Characters) {
    XLog log(XLOG_INFO, dir_.path().c_str(), "a.log");
    std::string message(4000, 'm');
    XLog::Print(&log, XLOG_INFO, "", "%s", message.c_str());
    EXPECT_EQ(kivtest::readFile(dir_.file("a.log")), std::string(3071, 'm') + "\n");
}

TEST_F(XLogTest, FailedOpenDropsLinesAndLaterLinesTryAgain) {
    std::string folder = dir_.file("later");
    XLog log(XLOG_INFO, folder.c_str(), "a.log");
    XLog::Print(&log, XLOG_INFO, "", "lost");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    XLog::Print(&log, XLOG_INFO, "", "kept");
    EXPECT_EQ(kivtest::readFile(folder + "/a.log"), "kept\n");
}

TEST_F(XLogTest, LinesOfSeveralThreadsNeverInterleave) {
    XLog log(XLOG_INFO, dir_.path().c_str(), "a.log");
    constexpr int kThreads = 8;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&log, t] {
            std::string body(300, static_cast<char>('a' + t));
            for (int i = 0; i < kLines; ++i) XLog::Print(&log, XLOG_INFO, "[h]", "%d:%s", t, body.c_str());
        });
    }
    for (std::thread& th : threads) th.join();
    std::istringstream in(kivtest::readFile(dir_.file("a.log")));
    std::string line;
    int nLines = 0;
    while (std::getline(in, line)) {
        ++nLines;
        ASSERT_EQ(line.size(), 3u + 2u + 300u) << line.substr(0, 40);
        int t = line[3] - '0';
        ASSERT_EQ(line, "[h]" + std::to_string(t) + ":" + std::string(300, static_cast<char>('a' + t)));
    }
    EXPECT_EQ(nLines, kThreads * kLines);
}

TEST_F(XLogTest, FrameworkMacrosWriteHeaderAndMessage) {
    kivtest::FrameworkLogCapture capture(XLOG_INFO);
    FWLOG(XLOG_INFO, "value=%d", 42);
    FWLOG(XLOG_DEBUG, "filtered");
    FWVERIFY(1 == 2, "one!=two");
    std::string text = capture.text();
    EXPECT_NE(text.find("[INFO][  0][xlog_test:"), std::string::npos) << text;
    EXPECT_NE(text.find("]:value=42\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("filtered"), std::string::npos) << text;
    EXPECT_NE(text.find("[ERR ][ -1][xlog_test:"), std::string::npos) << text;
    EXPECT_NE(text.find("]:one!=two Must be True\n"), std::string::npos) << text;
}

TEST(AppCoreErrorText, TextsAndCodesByIndex) {
    struct Row {
        int index;
        const char* text;
        int code;
    } rows[] = {
        {0, "成功", 0},
        {1, "失败", -1},
        {-1, "失败", -1},
        {7, "请求超时!", -11},
        {-9, "Client对象创建失败", -1001},
        {-19, "正在登陆,请稍后", -1506},
        {20, "未初始化", -1507},
        {22, "保存配置失败", -1702},
        {23, "无此错误信息", 23},
        {40, "无此错误信息", 40},
        {-1506, "无此错误信息", 1506},
    };
    for (const Row& row : rows) {
        EXPECT_STREQ(GetAppCoreErrorText(row.index), row.text) << "index " << row.index;
        EXPECT_EQ(GetAppCoreErrorCode(row.index), row.code) << "index " << row.index;
    }
}

TEST(LookupNameValue, FirstExactMatchOfNonEmptyNames) {
    XNAMEVALUE table[8] = {};
    std::snprintf(table[1].szName, 32, "%s", "HQ");
    std::snprintf(table[1].szValue, 32, "%s", "first");
    std::snprintf(table[3].szName, 32, "%s", "HQ");
    std::snprintf(table[3].szValue, 32, "%s", "second");
    std::snprintf(table[5].szName, 32, "%s", "JY");
    std::snprintf(table[5].szValue, 32, "%s", "trade");
    EXPECT_STREQ(LookupNameValue(table, "HQ"), "first");
    EXPECT_STREQ(LookupNameValue(table, "JY"), "trade");
    EXPECT_STREQ(LookupNameValue(table, "hq"), "");
    EXPECT_STREQ(LookupNameValue(table, "H"), "");
    EXPECT_STREQ(LookupNameValue(table, ""), "");
    EXPECT_STREQ(LookupNameValue(table, nullptr), "");
}

}  // namespace
