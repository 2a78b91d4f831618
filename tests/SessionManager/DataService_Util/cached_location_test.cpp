// The cached-location service: the "Region" section read at each login,
// its fields cut to their widths, and the refresh against the location
// services of a loopback HTTP server.
#include "SessionManager/DataService_Util/CacheUserInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "SessionManager/DataService_Util/upgrade_fixture.h"
#include "SessionManager/test_util.h"
#include "market/LocationDesk.h"
#include "market/Universe.h"
#include "vezeveza/datetime.h"

namespace {

using upgradetest::UpgradeHost;

std::string Option(kiv::mobile::IDataService* pService, const char* pszKey, int nSize = 64) {
    std::string buffer(static_cast<std::size_t>(nSize), 'x');
    EXPECT_EQ(pService->GetOpt(pszKey, buffer.data(), nSize), 1) << pszKey;
    return buffer.c_str();
}

CCacheUserInfo* LocationService(UpgradeHost& host) {
    return static_cast<CCacheUserInfo*>(host.core->GetDataService(nullptr, "CacheUserInfo"));
}

TEST(CachedLocation, EmptyBeforeAnyLoginThenTheSectionCutToItsWidths) {
    UpgradeHost host;
    CCacheUserInfo* pService = LocationService(host);
    for (const char* key : {"Country", "Region", "City", "ISP"}) EXPECT_EQ(Option(pService, key), "") << key;
    host.Cache()->SetString("Region", "country", "ABCDEFGH", -1, false);
    host.Cache()->SetString("Region", "region", std::string(30, 'r').c_str(), -1, false);
    host.Cache()->SetString("Region", "city", std::string(70, 'c').c_str(), -1, false);
    host.Cache()->SetString("Region", "isp", "CHINANET", -1, false);
    host.Cache()->SetString("Region", "UpdateTime", "2024-05-17 10:30:00", -1, true);
    EXPECT_EQ(pService->OnSessionLoginSuccess(nullptr), 0);
    EXPECT_EQ(Option(pService, "Country"), "ABCDEFG") << "eight characters cut to seven";
    EXPECT_EQ(Option(pService, "Region", 128), std::string(23, 'r'));
    EXPECT_EQ(Option(pService, "City", 128), std::string(63, 'c'));
    EXPECT_EQ(Option(pService, "ISP"), "CHINANET");
    EXPECT_EQ(Option(pService, "ISP", 5), "CHIN") << "cut to the caller's buffer";
    EXPECT_EQ(pService->GetUpdateTime(), clibDateTimeStrToTime("2024-05-17 10:30:00"));
    EXPECT_EQ(pService->GetOpt("Other", nullptr, 0), 1);
}

TEST(CachedLocation, AnUnreadableUpdateTimeReadsAsZero) {
    UpgradeHost host;
    CCacheUserInfo* pService = LocationService(host);
    host.Cache()->SetString("Region", "UpdateTime", "yesterday", -1, false);
    host.Cache()->SetString("Region", "country", "CN", -1, true);
    pService->OnSessionLoginSuccess(nullptr);
    EXPECT_EQ(pService->GetUpdateTime(), 0);
    EXPECT_EQ(Option(pService, "Country"), "CN") << "nothing else changes";
}

TEST(CachedLocation, EveryLoginReadsTheSectionAgain) {
    UpgradeHost host;
    CCacheUserInfo* pService = LocationService(host);
    host.Cache()->SetString("Region", "city", "A", -1, true);
    pService->OnSessionLoginSuccess(nullptr);
    host.Cache()->SetString("Region", "city", "B", -1, true);
    EXPECT_EQ(Option(pService, "City"), "A");
    pService->OnSessionLoginSuccess(nullptr);
    EXPECT_EQ(Option(pService, "City"), "B");
}

// The location services on a loopback HTTP server.
class LocationServer {
public:
    LocationServer() : desk("test-ak"), http([this](const market::HttpRequest& r) { return desk.Answer(r); }) {
        EXPECT_TRUE(http.Start(0));
    }
    std::string Host() const { return "127.0.0.1:" + std::to_string(http.Port()); }

    market::CLocationDesk desk;
    market::CHttpServer http;
};

upgradetest::HostOptions Settings(const LocationServer& server, const std::string& key, int nRefresh = 0) {
    upgradetest::HostOptions options;
    options.extraPublic = ",\"IpLocHost1\":\"" + server.Host() + "\",\"IpLocHost2\":\"" + server.Host() +
                          "\",\"IpLocKey\":\"" + key + "\",\"IpLocRefresh\":" + std::to_string(nRefresh);
    return options;
}

TEST(CachedLocation, RefreshFromTheFirstServiceThenTheSecond) {
    const std::int64_t kNow = 1715913000;
    kivtest::FakeClock clock(kNow * 1000);
    LocationServer server;
    UpgradeHost host(Settings(server, "test-ak"));
    CCacheUserInfo* pService = LocationService(host);
    EXPECT_EQ(server.desk.Requests(1), 0) << "no refresh period: off";

    ASSERT_TRUE(pService->RefreshLocation());
    char szNow[32];
    clibTimeToDateTimeStr(static_cast<time_t>(kNow), szNow, sizeof szNow);
    auto region = [&](const char* pszKey) {
        char szValue[64] = {};
        host.Cache()->GetString("Region", pszKey, szValue, sizeof szValue, -1, true);
        return std::string(szValue);
    };
    EXPECT_EQ(region("country"), "CN");
    EXPECT_EQ(region("region"), market::Gbk("浙江")) << "UTF-8 answers are kept in GBK";
    EXPECT_EQ(region("city"), market::Gbk("杭州"));
    EXPECT_EQ(region("isp"), market::Gbk("电信"));
    EXPECT_EQ(region("org"), server.Host());
    EXPECT_EQ(region("UpdateTime"), szNow);
    EXPECT_EQ(server.desk.Requests(2), 0);

    server.desk.SetFault(1, market::CLocationDesk::Fault::kNoJson);
    ASSERT_TRUE(pService->RefreshLocation());
    EXPECT_EQ(server.desk.Requests(2), 1) << "the key of the setting is accepted";
    EXPECT_EQ(region("region"), market::Gbk("浙江")) << "without 省";
    EXPECT_EQ(region("city"), market::Gbk("杭州")) << "without 市";
    EXPECT_EQ(region("isp"), "");
    pService->OnSessionLoginSuccess(nullptr);
    EXPECT_EQ(Option(pService, "Region"), market::Gbk("浙江"));
}

TEST(CachedLocation, AWrongKeyAndABrokenFirstServiceChangeNothing) {
    LocationServer server;
    UpgradeHost host(Settings(server, "wrong-ak"));
    server.desk.SetFault(1, market::CLocationDesk::Fault::kNotFound);
    host.Cache()->SetString("Region", "country", "HK", -1, true);
    EXPECT_FALSE(LocationService(host)->RefreshLocation());
    EXPECT_EQ(server.desk.Requests(1), 1);
    EXPECT_EQ(server.desk.Requests(2), 1);
    char szValue[8] = {};
    host.Cache()->GetString("Region", "country", szValue, sizeof szValue, -1, true);
    EXPECT_STREQ(szValue, "HK");
    EXPECT_NE(kivtest::readFile(host.info.log + "DataModule.log").find("获取位置信息异常!"), std::string::npos);
}

TEST(CachedLocation, ConfiguredRefreshRunsAtStartAndOnTheCoresTimer) {
    const std::int64_t kStart = 1715913000;
    kivtest::FakeClock clock(kStart * 1000);
    LocationServer server;
    UpgradeHost host(Settings(server, "test-ak", 60));
    CCacheUserInfo* pService = LocationService(host);
    pService->WaitRefresh();
    EXPECT_EQ(server.desk.Requests(1), 1) << "once at creation";
    clock.advanceSeconds(30);
    host.core->OnTimer();
    pService->WaitRefresh();
    EXPECT_EQ(server.desk.Requests(1), 1);
    clock.advanceSeconds(31);
    host.core->OnTimer();
    pService->WaitRefresh();
    EXPECT_EQ(server.desk.Requests(1), 2) << "again after the period";
    EXPECT_EQ(host.core->CountTimers(pService), 1);
}

TEST(CachedLocation, DestructionKillsTheTimerAndTakesTheHookOff) {
    LocationServer server;
    UpgradeHost host(Settings(server, "test-ak", 60));
    auto* pService = new CCacheUserInfo(nullptr, host.core.get());
    const auto& hooks = upgradetest::CurrentManager()->hooks;
    EXPECT_NE(std::find(hooks.begin(), hooks.end(), pService), hooks.end());
    EXPECT_EQ(host.core->CountTimers(pService), 1);
    delete pService;
    EXPECT_EQ(std::find(hooks.begin(), hooks.end(), static_cast<kiv::mobile::IEventHook*>(pService)), hooks.end());
    EXPECT_EQ(host.core->CountTimers(pService), 0);
}

}  // namespace
