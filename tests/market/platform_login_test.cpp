// The market's answer to the platform-service login "ACL.checkuser":
// account logins, the tokens it issues and token logins with them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "feature/ixcommon.h"
#include "market/PlatformLogin.h"
#include "market/Tql.h"

namespace {

// A request of named fields, as the client writes it.
std::string PlatformLoginRequest(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::vector<char> buffer(4096);
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    EXPECT_TRUE(ds.CreateStructAs("ACL.checkuser", buffer.data(), 0, 4096, IXMODE_WRITE, 0xB12));
    for (const auto& field : fields) EXPECT_TRUE(ds.SetItemValue(field.first.c_str(), field.second.c_str()));
    EXPECT_TRUE(ds.AddEOL());
    EXPECT_TRUE(ds.SetEOR());
    return std::string(ds.GetBuffer(), ds.GetBufferUsedSize() - 1);
}

struct Answer {
    int nReturn = 0;
    std::vector<std::string> values;  // KIVID, YYB, QSID, Token, OID, ZH
};

Answer PlatformLoginRead(const std::string& text) {
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back('\0');
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    Answer answer;
    EXPECT_TRUE(ds.CreateStructToNodeRead("ACL.checkuser", bytes.data(), static_cast<DWORD>(text.size())));
    answer.nReturn = ds.GetReturnNo();
    if (ds.GetLineCount() == 0 || !ds.MoveToLine(1)) return answer;
    for (const char* pszKey : {"KIVID", "YYB", "QSID", "Token", "OID", "ZH"}) {
        char value[512] = {};
        ds.GetItemValueFromKey(pszKey, value, sizeof value);
        answer.values.emplace_back(value);
    }
    return answer;
}

TEST(MarketPlatformLogin, AccountAndTokenLogins) {
    const Answer account = PlatformLoginRead(
        market::CheckUserAnswer(PlatformLoginRequest({{"InputZH", "13800138000"}, {"LoginType", "99"}})));
    EXPECT_EQ(account.nReturn, 0);
    ASSERT_EQ(account.values.size(), 6u);
    EXPECT_EQ(account.values[0], "KIV13800138000");
    EXPECT_EQ(account.values[3], market::TokenOf("13800138000"));
    EXPECT_EQ(account.values[5], "13800138000");

    const Answer byToken = PlatformLoginRead(market::CheckUserAnswer(
        PlatformLoginRequest({{"InputZH", ""}, {"LoginType", "2"}, {"Token", account.values[3]}})));
    EXPECT_EQ(byToken.nReturn, 0);
    EXPECT_EQ(byToken.values, account.values) << "the token names its account";

    const Answer guest =
        PlatformLoginRead(market::CheckUserAnswer(PlatformLoginRequest({{"InputZH", "guest"}, {"LoginType", "99"}})));
    ASSERT_EQ(guest.values.size(), 6u);
    EXPECT_EQ(guest.values[0], "guest");
}

TEST(MarketPlatformLogin, RefusedRequests) {
    const struct {
        const char* note;
        std::string body;
    } rows[] = {
        {"forged token", PlatformLoginRequest({{"LoginType", "2"}, {"Token", "TK-zz"}})},
        {"token of no account", PlatformLoginRequest({{"LoginType", "2"}, {"Token", "TK-"}})},
        {"odd token", PlatformLoginRequest({{"LoginType", "2"}, {"Token", "TK-313"}})},
        {"no account", PlatformLoginRequest({{"LoginType", "99"}})},
        {"not a request", "garbage"},
        {"empty", ""},
    };
    for (const auto& row : rows) {
        const Answer answer = PlatformLoginRead(market::CheckUserAnswer(row.body));
        EXPECT_EQ(answer.nReturn, -1) << row.note;
        EXPECT_TRUE(answer.values.empty()) << row.note;
    }
}

TEST(MarketPlatformLogin, LevelTwoRightsAndTheCheckBySignOnToken) {
    const struct {
        const char* account;
        const char* rights;
    } rows[] = {{"l2user", "SZK"}, {"13800138000", "AB"}};
    for (const auto& row : rows) {
        // The level-2 check names no account: its sign-on token does.
        const std::string text = market::CheckUserAnswer(
            PlatformLoginRequest({{"LoginType", "1"}, {"Token", market::TokenOf(row.account)}, {"CHANNEL", "2"}}));
        std::vector<char> bytes(text.begin(), text.end());
        bytes.push_back('\0');
        CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
        ASSERT_TRUE(ds.CreateStructToNodeRead("ACL.checkuser", bytes.data(), static_cast<DWORD>(text.size())));
        EXPECT_EQ(ds.GetReturnNo(), 0) << row.account;
        ASSERT_TRUE(ds.MoveToLine(1));
        char value[64] = {};
        ds.GetItemValueFromKey("ZH", value, sizeof value);
        EXPECT_STREQ(value, row.account);
        ds.GetItemValueFromKey("RightEx", value, sizeof value);
        EXPECT_STREQ(value, row.rights);
    }
    EXPECT_EQ(PlatformLoginRead(market::CheckUserAnswer(PlatformLoginRequest({{"LoginType", "1"}, {"Token", "TK-zz"}})))
                  .nReturn,
              -1);
}

}  // namespace
