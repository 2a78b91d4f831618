#include "market/OptionLogin.h"

#include <vector>

#include "feature/ixcommon.h"
#include "market/TradeDesk.h"
#include "market/Tql.h"
#include "market/Universe.h"

namespace market {
namespace {

constexpr char kPrefix[] = "option_";
constexpr char kSuffix[] = ":login";
constexpr char kStruct[] = "101";

const std::vector<std::string> kKeys = {"account_type", "account_id",  "account_name", "broker_id", "account_param",
                                        "trade_unit",   "exchange_id", "bank_name",    "bank_id"};

std::string Refuse(const char* pszText) { return TqlAnswer(kStruct, kKeys, {}, -1, pszText); }

}  // namespace

bool IsOptionLogin(const std::string& strName) {
    const std::string prefix = kPrefix, suffix = kSuffix;
    return strName.size() > prefix.size() + suffix.size() && strName.compare(0, prefix.size(), prefix) == 0 &&
           strName.compare(strName.size() - suffix.size(), suffix.size(), suffix) == 0 &&
           strName.find(':') == strName.size() - suffix.size();
}

std::string OptionLoginAnswer(CTradeDesk& desk, const std::string& strBody) {
    std::vector<char> text(strBody.begin(), strBody.end());
    text.push_back('\0');
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    if (strBody.empty() || !ds.CreateStructToHostRead(kStruct, text.data(), static_cast<DWORD>(strBody.size())) ||
        !ds.MoveToLine(1))
        return Refuse("请求格式错误");
    char user[256] = {}, password[256] = {};
    ds.GetItemValueFromKey("user_id", user, sizeof user);
    // The password travels under the IX field cipher.
    ds.GetItemValueFromKey("user_password", password, sizeof password, TRUE);
    std::string strPassword = password;
    std::fill(std::begin(password), std::end(password), '\0');
    if (!*user) return Refuse("账号为空");
    std::vector<std::vector<std::string>> rows;
    const CTradeDesk::OptionLogin result = desk.OptionLoginRows(user, strPassword, &rows);
    std::fill(strPassword.begin(), strPassword.end(), '\0');
    switch (result) {
        case CTradeDesk::OptionLogin::kRefused: return Refuse("账号或密码错误");
        case CTradeDesk::OptionLogin::kNotOption: return Refuse("该账号未开通期权交易");
        case CTradeDesk::OptionLogin::kAccepted: break;
    }
    for (auto& row : rows)
        for (std::string& value : row) value = Gbk(value.c_str());
    return TqlAnswer(kStruct, kKeys, rows, 0, "登录成功");
}

}  // namespace market
