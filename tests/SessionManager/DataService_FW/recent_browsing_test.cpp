// Recently browsed items: the growth of each item's total since the last
// report, the repeat guard, the same-day baseline file and the batches of
// a long list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "behavior_fixture.h"

namespace kivtest {
namespace {

std::string RecentBrowsingItem(int nMarket, const std::string& code, const std::string& time, int nTotal) {
    return "[" + std::to_string(nMarket) + ",\"" + code + "\",\"n\",\"" + time + "\"," + std::to_string(nTotal) + "]";
}

int Report(CBehaviorAnalysisSvc* pService, const std::string& text) {
    return pService->SetOpt("RecentBrowsing", text.c_str(), static_cast<int>(text.size()));
}

// The records of every batch sent since the last call, per batch as
// "op_param:stay_time:op_time".
std::vector<std::vector<std::string>> SentBatches(BehaviorHost& host) {
    std::vector<std::vector<std::string>> batches;
    while (QJob* pJob = host.Session()->TakeSent()) {
        std::vector<std::string> records;
        JsonVariant* hRoot = JsonParseText(Inflated(pJob->body).c_str(), 936, 936);
        for (int i = 0; i < JsonVariantGetCount(hRoot); ++i) {
            JsonVariant* hRecord = JsonVariantGetAt(hRoot, i, FALSE);
            std::string record;
            for (const char* pszName : {"op_param", "stay_time", "op_time"}) {
                JsonVariant* hMember = JsonVariantGetByName(hRecord, pszName, FALSE);
                record += std::string(record.empty() ? "" : ":") + JsonVariantGetText(hMember, TRUE);
                JsonVariantRelease(hMember);
            }
            records.push_back(record);
            JsonVariantRelease(hRecord);
        }
        JsonVariantRelease(hRoot);
        batches.push_back(records);
        pJob->Release();
    }
    return batches;
}

using Batches = std::vector<std::vector<std::string>>;

TEST(RecentBrowsing, GrowthSinceTheLastReportIsSent) {
    BehaviorHost host;
    CBehaviorAnalysisSvc* pService = host.Start();
    EXPECT_EQ(Report(pService, "[" + RecentBrowsingItem(1, "600000", "09:30", 300) + "]"), 0);
    EXPECT_EQ(SentBatches(host), Batches({{"1#600000#n:300:093000"}}));
    EXPECT_EQ(Report(pService, "[" + RecentBrowsingItem(1, "600000", "09:31", 420) + "," +
                                   RecentBrowsingItem(0, "000001", "10:02:", 5) + "]"),
              0);
    EXPECT_EQ(SentBatches(host), Batches({{"1#600000#n:120:093100", "0#000001#n:5:100200"}}));
}

TEST(RecentBrowsing, TheSameTextTwiceSendsOnce) {
    BehaviorHost host;
    CBehaviorAnalysisSvc* pService = host.Start();
    const std::string text = "[" + RecentBrowsingItem(1, "600000", "09:30", 300) + "]";
    Report(pService, text);
    EXPECT_EQ(SentBatches(host).size(), 1u);
    EXPECT_EQ(Report(pService, text), 0);
    EXPECT_TRUE(SentBatches(host).empty());
}

TEST(RecentBrowsing, TotalsThatDidNotGrowChangeNothing) {
    BehaviorHost host;
    CBehaviorAnalysisSvc* pService = host.Start();
    Report(pService, "[" + RecentBrowsingItem(1, "600000", "09:30", 300) + "]");
    SentBatches(host);
    const std::string baseline = readFile(host.info.tmp + "RecentBrowsingLast.dat");
    const std::string cache = host.CacheText();
    behaviorClock() += 100;
    Report(pService, "[" + RecentBrowsingItem(1, "600000", "09:45", 300) + "]");
    Report(pService, "[" + RecentBrowsingItem(1, "600000", "09:46", 299) + "]");
    EXPECT_TRUE(SentBatches(host).empty());
    EXPECT_EQ(readFile(host.info.tmp + "RecentBrowsingLast.dat"), baseline);
    EXPECT_EQ(host.CacheText(), cache);
}

TEST(RecentBrowsing, NotJsonAnswersOne) {
    BehaviorHost host;
    CBehaviorAnalysisSvc* pService = host.Start();
    EXPECT_EQ(Report(pService, "[1,"), 1);
    EXPECT_TRUE(SentBatches(host).empty());
    EXPECT_FALSE(std::filesystem::exists(host.info.tmp + "RecentBrowsingLast.dat"));
}

TEST(RecentBrowsing, RestartContinuesFromTheBaselineOnlyOnTheSameDay) {
    struct Case {
        const char* pszName;
        std::int64_t nBaselineAge;
        const char* pszSent;
    };
    // The clock stands at 10:00; a baseline of 11 hours ago is yesterday's.
    const Case cases[] = {{"same day", 3600, "1#600000#n:120:093000"},
                          {"after midnight", 11 * 3600, "1#600000#n:420:093000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        BehaviorHost host;
        writeFile(host.info.tmp + "RecentBrowsingLast.dat", "[" + RecentBrowsingItem(1, "600000", "09:00", 300) + "]");
        host.Cache()->SetInt("Public", "RecentBrowsingLastSyncTime", static_cast<int>(behaviorClock() - c.nBaselineAge),
                             -1, true);
        CBehaviorAnalysisSvc* pService = host.Start();
        Report(pService, "[" + RecentBrowsingItem(1, "600000", "09:30", 420) + "]");
        EXPECT_EQ(SentBatches(host), Batches({{c.pszSent}}));
        EXPECT_EQ(readFile(host.info.tmp + "RecentBrowsingLast.dat"),
                  "[" + RecentBrowsingItem(1, "600000", "09:30", 420) + "]");
        EXPECT_NE(host.CacheText().find("\"RecentBrowsingLastSyncTime\": " + std::to_string(behaviorClock())),
                  std::string::npos);
    }
}

TEST(RecentBrowsing, LongListGoesOutAtEveryTwoHundredthElement) {
    BehaviorHost host;
    CBehaviorAnalysisSvc* pService = host.Start();
    std::string text = "[";
    for (int i = 0; i < 401; ++i)
        text += (i ? "," : "") + RecentBrowsingItem(1, std::to_string(600000 + i), "09:30", i + 1);
    text += "]";
    Report(pService, text);
    const Batches batches = SentBatches(host);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].size(), 201u);
    EXPECT_EQ(batches[0].front(), "1#600000#n:1:093000");
    EXPECT_EQ(batches[0].back(), "1#600200#n:201:093000");
    EXPECT_EQ(batches[1].size(), 200u);
    EXPECT_EQ(batches[1].back(), "1#600400#n:401:093000");
    // The final array was empty: the repeat guard and the baseline stay.
    EXPECT_FALSE(std::filesystem::exists(host.info.tmp + "RecentBrowsingLast.dat"));
    Report(pService, text);
    EXPECT_TRUE(SentBatches(host).empty());  // the totals did not grow
}

TEST(RecentBrowsing, AcknowledgementDeletesNoStoredRecord) {
    BehaviorHost host;
    CBehaviorAnalysisSvc* pService = host.Start();
    pService->AddClientOperInfo("Phone", "P", "N", "F", "Cmd", "", 0, "", 1);
    Report(pService, "[" + RecentBrowsingItem(1, "600000", "09:30", 300) + "]");
    QJob* pJob = host.Session()->TakeSent();
    ASSERT_NE(pJob, nullptr);
    host.Session()->Answer(pJob, "[[0]]");
    pJob->Release();
    EXPECT_EQ(host.Rows().size(), 1u);
    EXPECT_TRUE(host.Session()->sent.empty());
}

}  // namespace
}  // namespace kivtest
