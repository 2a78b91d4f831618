// The watch-list and cloud synchronisation end to end against the local
// market, through the real session layer.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "cloud_market_host.h"
#include "fw_standins.h"

namespace {

using kivtest::CloudMarketHost;
using kivtest::HostRecord;

constexpr const char* kUser = CloudMarketHost::kUser;

int CountOf(const std::string& text, const std::string& needle) {
    int n = 0;
    for (std::size_t pos = text.find(needle); pos != std::string::npos; pos = text.find(needle, pos + 1)) ++n;
    return n;
}

market::CloudFile Group(const std::string& data, int nVersion, std::int64_t nChangeMs) {
    market::CloudFile file;
    file.m_strData = data;
    file.m_nVersion = nVersion;
    file.m_nChangeMs = nChangeMs;
    file.m_strDeviceName = "another";
    return file;
}

TEST(CloudLoopback, AWatchListRunMergesUploadsAndTheNextRunFindsTheVersionsEqual) {
    CloudMarketHost h;
    h.Start();
    const std::int64_t nNowMs = h.marketNow->load();
    h.m->CloudData().PutFile(kUser, false, "zxg", Group("1600000\r\n0000001\r\n", 3, nNowMs));
    h.m->CloudData().PutFile(kUser, false, "ABC", Group("1600519\r\n", 2, nNowMs));
    h.LogIn();
    h.WriteUserFile("zxg.blk", "0000002\r\n");

    ASSERT_EQ(h.selfStock->Request(7, "", 0), 0);
    HostRecord end = h.WaitForAnswer("Local:SelfStockDS");
    kivtest::LocalAnswer answer = kivtest::ReadLocalAnswer(end);
    EXPECT_EQ(end.jobData, 7);
    EXPECT_EQ(answer.code, 0);
    EXPECT_EQ(answer.text, "数据同步完成");
    const std::string merged = "0000002\r\n1600000\r\n0000001\r\n";
    EXPECT_EQ(h.UserFile("zxg.blk"), merged);
    EXPECT_EQ(h.UserFile("ABC.blk"), "1600519\r\n");
    market::CloudFile stored;
    ASSERT_TRUE(h.m->CloudData().GetFile(kUser, false, "zxg", &stored));
    EXPECT_EQ(stored.m_nVersion, 4) << "the merged list went up";
    EXPECT_EQ(stored.m_strData, merged);
    ASSERT_TRUE(h.m->CloudData().GetFile(kUser, false, "ABC", &stored));
    EXPECT_EQ(stored.m_nVersion, 3);

    // Auto-sync decides by the change times: nothing changed since.
    h.selfStock->SetOpt("AutoSyncPriData", 1);
    h.selfStock->SetOpt("MergeDown", 0);
    const int nUploads = h.m->Cloud()->RequestCount("ZXG:UpSelfStock");
    ASSERT_EQ(h.selfStock->Request(8, "", 0), 0);
    end = h.WaitForAnswer("Local:SelfStockDS");
    EXPECT_EQ(kivtest::ReadLocalAnswer(end).text, "数据同步完成");
    EXPECT_EQ(CountOf(kivtest::readFile(h.info.log + "DataModule.log"), "Msg=自选股版本相同,不需要更新)完成"), 2);
    EXPECT_EQ(h.m->Cloud()->RequestCount("ZXG:UpSelfStock"), nUploads);
}

}  // namespace
