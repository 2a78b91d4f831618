// The configuration service: per-user overrides and the generic
// configuration requests, which open only the files the service owns.
#include "SessionManager/DataService_Util/CfgService.h"

#include <gtest/gtest.h>

#include <string>

#include "SessionManager/DataService_FW/fw_host.h"
#include "SessionManager/DataService_FW/fw_standins.h"
#include "SessionManager/quote/JsonRef.h"
#include "litejson/json.h"

namespace {

using kivtest::Canonical;
using kivtest::FWHost;

std::string GetUserCfg(kiv::mobile::IDataService* p, const char* pszDefault) {
    char sz[32] = "untouched";
    EXPECT_EQ(p->GetOpt("GetUserCfg", "Public", "AutoSyncPriData", pszDefault, sz, 32, "syscfg.json"), 0);
    return sz;
}

// "CfgData" -> result and buffer ("untouched" when nothing was read).
std::pair<int, std::string> CfgData(kiv::mobile::IDataService* p, const std::string& request) {
    char sz[64] = "untouched";
    int n = p->GetOpt("CfgData", request.c_str(), static_cast<int>(request.size()), sz, 0x10000 | 64);
    return {n, sz};
}

TEST(CfgService, UserSettingsAreKeptPerFileAndSection) {
    FWHost host;
    kiv::mobile::IDataService* p = host.Service("CfgService");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(GetUserCfg(p, "0"), "0");
    EXPECT_EQ(p->SetOpt("SetUserCfg", "Public", "AutoSyncPriData", "1", "syscfg.json"), 0);
    EXPECT_EQ(GetUserCfg(p, "0"), "1");
    EXPECT_EQ(Canonical(host.UserFile("UserSetCfg.json")),
              Canonical(R"({"syscfg.json":{"Public":{"AutoSyncPriData":"1"}}})"));
    EXPECT_EQ(p->SetOpt("SetUserCfg", "Public", "AutoSyncPriData", "<null>", "syscfg.json"), 0);
    EXPECT_EQ(GetUserCfg(p, "0"), "") << "a stored <null> reads empty";
    EXPECT_EQ(p->GetOpt("NoSuchKey"), 1);
    EXPECT_TRUE(host.Logged("不支持Key-->NoSuchKey"));
    EXPECT_EQ(p->SetOpt("NoSuchKey"), 1);
    EXPECT_EQ(p->Request(3, "", 0), 0);
}

TEST(CfgService, CfgDataReadsAndWritesTheNamedValue) {
    FWHost host;
    kiv::mobile::IDataService* p = host.Service("CfgService");
    const std::string userset = host.info.home + "userset.json";
    kivtest::writeFile(userset, R"({"T":[["a"],["b"],["c0","c1","c2","c3"]],"Public":{"K":"v"}})");

    EXPECT_EQ(CfgData(p, R"({"KIVID":"","RelativeName":"userset.json","Path":"Public","Key":"K"})"),
              std::make_pair(0, std::string("v")));
    EXPECT_EQ(CfgData(p, R"({"KIVID":"","RelativeName":"userset.json","Path":"T","Key":"3","Index":2})"),
              std::make_pair(0, std::string("c3")));

    EXPECT_EQ(
        CfgData(
            p,
            R"({"KIVID":"","OperActive":"Set","RelativeName":"userset.json","Path":"Public","Key":"N","Value":"1"})"),
        std::make_pair(0, std::string("untouched")));
    EXPECT_EQ(Canonical(kivtest::readFile(userset)),
              Canonical(R"({"T":[["a"],["b"],["c0","c1","c2","c3"]],"Public":{"K":"v","N":"1"}})"))
        << "saved without Flush";
    EXPECT_EQ(
        CfgData(
            p,
            R"({"KIVID":"","OperActive":"Set","RelativeName":"userset.json","Path":"Public","Key":"F","Value":"2","Flush":false})")
            .first,
        0);
    EXPECT_EQ(kivtest::readFile(userset).find("\"F\""), std::string::npos) << "Flush false does not save";
    EXPECT_EQ(CfgData(p, R"({"KIVID":"","RelativeName":"userset.json","Path":"Public","Key":"F"})").second, "2");

    kivtest::writeFile(userset, R"({"Public":{"K":"new"}})");
    EXPECT_EQ(CfgData(p, R"({"KIVID":"","RelativeName":"userset.json","Path":"Public","Key":"K"})").second, "v");
    EXPECT_EQ(
        CfgData(p, R"({"KIVID":"","RelativeName":"userset.json","Path":"Public","Key":"K","Reload":true})").second,
        "new");
}

TEST(CfgService, CfgDataOfAClientOpensTheClientsUserFolder) {
    FWHost host;
    kiv::mobile::IDataService* p = host.Service("CfgService");
    kiv::mobile::IMBClient* client = host.Client("TPSerSession", "u42");
    EXPECT_EQ(
        CfgData(p, R"({"KIVID":"u42","OperActive":"Set","RelativeName":"cache.json","Path":"A","Key":"B","Value":"c"})")
            .first,
        0);
    EXPECT_EQ(Canonical(kivtest::readFile(std::string(client->GetUserPath()) + "cache.json")),
              Canonical(R"({"A":{"B":"c"}})"));
    EXPECT_EQ(CfgData(p, R"({"KIVID":"nobody","RelativeName":"cache.json","Path":"A","Key":"B"})"),
              std::make_pair(1, std::string("untouched")));
    EXPECT_EQ(CfgData(p, R"({"RelativeName":"cache.json","Path":"A","Key":"B"})").first, 1)
        << "no KIVID looks for the user <null>";
    EXPECT_TRUE(host.Logged("thepIMBClient != NULL Must be True"));
    EXPECT_EQ(CfgData(p, "abc"), std::make_pair(0, std::string("untouched"))) << "no JSON object";
    EXPECT_EQ(CfgData(p, "[1]"), std::make_pair(0, std::string("untouched")));
}

// Only the listed files of the core's own folders: anything else is a file
// not found, and the file stays as it was.
TEST(CfgService, CfgDataRefusesFilesItDoesNotOwn) {
    FWHost host;
    kiv::mobile::IDataService* p = host.Service("CfgService");
    const std::string syscfg = kivtest::readFile(host.info.home + "syscfg.json");
    kivtest::writeFile(host.info.home + "syscfg/taapi.xml", "<taapi/>");
    kivtest::writeFile(host.dir.path() + "/outside.json", "{}");
    const std::string names[] = {"../syscfg.json",
                                 "syscfg/taapi.xml",
                                 host.info.home + "syscfg.json",
                                 "syscfg.json",
                                 "..",
                                 "a\\userset.json",
                                 "../outside.json",
                                 ""};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        CJsonRef request(
            JsonParseText(R"({"KIVID":"","OperActive":"Set","Path":"Public","Key":"LogLevel","Value":"0"})", 936, 936));
        request.SetMember("RelativeName", JsonVariantCreateString(name.c_str()));
        EXPECT_EQ(CfgData(p, request.Text()).first, 1);
        EXPECT_TRUE(host.Logged("配置查找失败(RelativeName=" + name + ")"));
    }
    EXPECT_EQ(kivtest::readFile(host.info.home + "syscfg.json"), syscfg);
    EXPECT_EQ(kivtest::readFile(host.info.home + "syscfg/taapi.xml"), "<taapi/>");
    EXPECT_EQ(kivtest::readFile(host.dir.path() + "/outside.json"), "{}");

    EXPECT_EQ(
        CfgData(p, R"({"KIVID":"","RelativeName":"userset.json","CfgHomeType":"/etc/","Path":"A","Key":"B"})").first,
        1);
    std::string tmp = R"({"KIVID":"","OperActive":"Set","RelativeName":"userset.json","CfgHomeType":")" +
                      host.info.tmp + R"(","Path":"A","Key":"B","Value":"t"})";
    EXPECT_EQ(CfgData(p, tmp).first, 0) << "a folder of the core";
    EXPECT_EQ(Canonical(kivtest::readFile(host.info.tmp + "userset.json")), Canonical(R"({"A":{"B":"t"}})"));
}

TEST(CfgService, TheSystemConfigurationNamesTheFilesCfgDataMayOpen) {
    FWHost host({}, R"({"Public":{"LogLevel":4,"CfgDataFiles":"layout.json, userset.json"}})");
    kiv::mobile::IDataService* p = host.Service("CfgService");
    EXPECT_EQ(
        CfgData(p, R"({"KIVID":"","OperActive":"Set","RelativeName":"layout.json","Path":"A","Key":"B","Value":"1"})")
            .first,
        0);
    EXPECT_EQ(
        CfgData(p, R"({"KIVID":"","OperActive":"Set","RelativeName":"userset.json","Path":"A","Key":"B","Value":"1"})")
            .first,
        0);
    EXPECT_EQ(
        CfgData(p, R"({"KIVID":"","OperActive":"Set","RelativeName":"cache.json","Path":"A","Key":"B","Value":"1"})")
            .first,
        1);
}

}  // namespace
