#include "market/PlatformLogin.h"

#include <vector>

#include "feature/ixcommon.h"
#include "market/Tql.h"

namespace market {
namespace {

constexpr char kName[] = "ACL.checkuser";
constexpr char kTokenPrefix[] = "TK-";

// The account a token was issued to; false for any other text.
bool AccountOfToken(const std::string& token, std::string* pAccount) {
    const std::string prefix = kTokenPrefix;
    if (token.compare(0, prefix.size(), prefix) != 0 || (token.size() - prefix.size()) % 2 != 0) return false;
    pAccount->clear();
    for (std::size_t i = prefix.size(); i < token.size(); i += 2) {
        const std::string pair = token.substr(i, 2);
        if (pair.find_first_not_of("0123456789ABCDEF") != std::string::npos) return false;
        pAccount->push_back(static_cast<char>(std::stoi(pair, nullptr, 16)));
    }
    return !pAccount->empty();
}

const std::vector<std::string> kPlatformKeys = {"KIVID", "YYB", "QSID", "Token", "OID", "ZH", "RightEx"};

// The level-2 rights of an account: those whose name begins with "l2".
std::string RightsOf(const std::string& account) { return account.compare(0, 2, "l2") == 0 ? "SZK" : "AB"; }

}  // namespace

std::string HexOf(const std::string& text) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : text) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 0xF];
    }
    return hex;
}

std::string TokenOf(const std::string& account) { return kTokenPrefix + HexOf(account); }

bool IsGuestCheck(const std::string& body) {
    std::vector<char> text(body.begin(), body.end());
    text.push_back('\0');
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    if (body.empty() || !ds.CreateStructToHostRead(kName, text.data(), static_cast<DWORD>(body.size())) ||
        !ds.MoveToLine(1))
        return false;
    char account[64] = {};
    ds.GetItemValueFromKey("InputZH", account, sizeof account);
    return std::string(account) == "guest";
}

std::string CheckUserRefusal(const std::string& strText) {
    return TqlAnswer(kName, kPlatformKeys, {}, -1, strText.c_str());
}

std::string CheckUserAnswer(const std::string& body) {
    std::vector<char> text(body.begin(), body.end());
    text.push_back('\0');
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    if (body.empty() || !ds.CreateStructToHostRead(kName, text.data(), static_cast<DWORD>(body.size())) ||
        !ds.MoveToLine(1))
        return TqlAnswer(kName, kPlatformKeys, {}, -1, "请求格式错误");
    char account[256] = {}, loginType[16] = {}, token[512] = {};
    ds.GetItemValueFromKey("InputZH", account, sizeof account);
    ds.GetItemValueFromKey("LoginType", loginType, sizeof loginType);
    ds.GetItemValueFromKey("Token", token, sizeof token);
    std::string user = account;
    // A token login, or a check that names no account but carries the
    // sign-on token (the level-2 check), is for the token's account.
    const bool bByToken = std::string(loginType) == "2" || (user.empty() && *token);
    if (bByToken && !AccountOfToken(token, &user)) return TqlAnswer(kName, kPlatformKeys, {}, -1, "令牌无效");
    if (user.empty()) return TqlAnswer(kName, kPlatformKeys, {}, -1, "账号为空");
    const std::string kivID = user == "guest" ? user : "KIV" + user;
    return TqlAnswer(kName, kPlatformKeys,
                     {{kivID, "1", "101", TokenOf(user), "OID-" + HexOf(user), user, RightsOf(user)}}, 0, "成功");
}

}  // namespace market
