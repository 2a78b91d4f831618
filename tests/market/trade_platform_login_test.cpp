// The market's trade-platform trading logins: the trading login, its
// re-login by token, the fetch of the field cache and the options login.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "feature/ixcommon.h"
#include "market/TradePlatformLogin.h"

namespace {

// A request of fields by id (and by key), as the client writes it.
std::string TradePlatformLoginRequest(const char* pszStruct, const std::vector<std::pair<WORD, std::string>>& fields,
                                      const std::vector<std::pair<std::string, std::string>>& keyed = {}) {
    std::vector<char> buffer(4096);
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    EXPECT_TRUE(ds.CreateStructAs(pszStruct, buffer.data(), 0, 4096, IXMODE_WRITE, 0xB12));
    for (const auto& [wID, value] : fields) EXPECT_TRUE(ds.SetItemValue(wID, value.c_str()));
    for (const auto& [key, value] : keyed) EXPECT_TRUE(ds.SetItemValue(key.c_str(), value.c_str()));
    EXPECT_TRUE(ds.AddEOL());
    EXPECT_TRUE(ds.SetEOR());
    return std::string(ds.GetBuffer(), ds.GetBufferUsedSize() - 1);
}

struct TradePlatformLoginAnswer {
    int nReturn = 0;
    std::map<WORD, std::string> values;
    std::map<WORD, bool> cached;
};

TradePlatformLoginAnswer TradePlatformLoginRead(const std::string& text, const std::vector<WORD>& ids) {
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back('\0');
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    TradePlatformLoginAnswer answer;
    EXPECT_TRUE(ds.CreateStructToNodeRead("100", bytes.data(), static_cast<DWORD>(text.size())));
    answer.nReturn = ds.GetReturnNo();
    if (ds.GetLineCount() == 0 || !ds.MoveToLine(1)) return answer;
    for (WORD wID : ids) {
        char value[512] = {};
        if (ds.GetItemValueFromID(wID, value, sizeof value)) answer.values[wID] = value;
    }
    return answer;
}

TEST(MarketTradePlatformLogin, NamesServed) {
    for (const char* pszName : {"ab:100", "ab:200", "ab:112", "option_x:login"})
        EXPECT_TRUE(market::IsTradePlatformLogin(pszName)) << pszName;
    for (const char* pszName :
         {"ab", ":100", "ab:100:1", "ACL.checkuser", "FastHQ.Subscribe", "UBA:client_op_info", "ab:12345"})
        EXPECT_FALSE(market::IsTradePlatformLogin(pszName)) << pszName;
}

TEST(MarketTradePlatformLogin, LoginReLoginAndFetch) {
    const TradePlatformLoginAnswer login = TradePlatformLoginRead(
        market::TradePlatformLoginAnswer("ab:100", TradePlatformLoginRequest("100", {{120, "10001"}, {134, "pw"}})),
        {120, 1248, 1213});
    EXPECT_EQ(login.nReturn, 0);
    EXPECT_EQ(login.values.at(120), "10001");
    EXPECT_EQ(login.values.at(1248), market::ReloginTokenOf("10001"));
    EXPECT_FALSE(login.values.at(1213).empty());

    const TradePlatformLoginAnswer relogin = TradePlatformLoginRead(
        market::TradePlatformLoginAnswer(
            "ab:100", TradePlatformLoginRequest("100", {{120, "10001"}, {1214, "1"}, {1248, login.values.at(1248)}})),
        {120});
    EXPECT_EQ(relogin.nReturn, 0) << "the token stands for the password";

    const TradePlatformLoginAnswer fetch = TradePlatformLoginRead(
        market::TradePlatformLoginAnswer(
            "ab:112", TradePlatformLoginRequest("112", {{120, "10001"}, {125, "9"}, {134, "pw"}, {1300, "v"}})),
        {120, 1211, 1213, 1300});
    EXPECT_EQ(fetch.nReturn, 0);
    EXPECT_EQ(fetch.values.at(1211), "1");
    EXPECT_EQ(fetch.values.at(1300), "v") << "extra fields come back";

    const TradePlatformLoginAnswer options =
        TradePlatformLoginRead(market::TradePlatformLoginAnswer(
                                   "opt:login", TradePlatformLoginRequest("0", {{134, "pw"}}, {{"user_id", "U1"}})),
                               {});
    EXPECT_EQ(options.nReturn, 0);
}

TEST(MarketTradePlatformLogin, Refusals) {
    const struct {
        const char* name;
        std::string body;
    } rows[] = {
        {"ab:100", TradePlatformLoginRequest("100", {{134, "pw"}})},
        {"ab:100", TradePlatformLoginRequest("100", {{120, "10001"}})},
        {"ab:100",
         TradePlatformLoginRequest("100", {{120, "10001"}, {1214, "1"}, {1248, market::ReloginTokenOf("10002")}})},
        {"ab:100", "garbage"},
        {"ab:112", TradePlatformLoginRequest("112", {{120, "10001"}, {125, "3"}})},
        {"ab:112", ""},
        {"opt:login", TradePlatformLoginRequest("0", {}, {{"user_id", "U1"}})},
    };
    for (const auto& row : rows) {
        const TradePlatformLoginAnswer answer =
            TradePlatformLoginRead(market::TradePlatformLoginAnswer(row.name, row.body), {120});
        EXPECT_EQ(answer.nReturn, -1) << row.name << " " << row.body.size();
        EXPECT_TRUE(answer.values.empty());
    }
}

}  // namespace
