/*
 * Answers three kinds of login request, chosen by the end of the function name. Each handler reads
 * the first row of the request body through CIXCommon, checks its fields in order and returns at
 * the first one that fails, with a refusal in the structure of the trading login. A request that
 * passes gets one row: Answer writes it for the trading login and the cache fetch, TqlAnswer for
 * the options login. No state is kept between calls.
 */
#include "market/TradePlatformLogin.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "feature/ixcommon.h"
#include "market/PlatformLogin.h"
#include "market/Tql.h"
#include "market/Universe.h"

namespace market {
namespace {

constexpr DWORD kAnswerSize = 4096;

struct Field {
    WORD wID;
    std::string key;
    std::string value;
    bool bCached;
};

// One row of fields with ids and names, or a refusal without rows.
std::string Answer(const char* pszStruct, const std::vector<Field>& fields, int nReturn, const char* pszMessage) {
    std::vector<char> buffer(kAnswerSize);
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    // ok carries the first failure through the rest: once it is false the && skips the later
    // writes, and the caller gets an empty string rather than a half-built answer.
    BOOL ok = ds.CreateStructAs(pszStruct, buffer.data(), 0, kAnswerSize, IXMODE_WRITE,
                                IXPKGOPT_KIND_IX | IXPKGOPT_ANSWER | IXPKGOPT_TAGGED | IXPKGOPT_FIELDKEYS |
                                    IXPKGOPT_FIELDINFOS | IXPKGOPT_DYNAMIC) &&
              ds.InitBuffer();
    for (const Field& field : fields) {
        IXFIELDINFO info = {};
        info.wFieldID = field.wID;
        std::snprintf(info.szName, sizeof info.szName, "%s", field.key.c_str());
        info.byType = 1;
        info.wWidth = 32;
        info.byCache = field.bCached ? 1 : 0;
        ok = ok && ds.AddField(&info, field.key.c_str());
    }
    if (nReturn == 0) {
        // Values are added without a field id, so they have to follow the order in which AddField
        // declared the columns.
        for (const Field& field : fields) ok = ok && ds.AddItemValue(Gbk(field.value.c_str()).c_str());
        ok = ok && ds.AddEOL();
    }
    ok = ok && ds.SetReturn3(nReturn, Gbk(pszMessage).c_str(), nReturn == 0 ? 1 : 0, nullptr, 0, nullptr);
    if (!ok) return std::string();
    return std::string(ds.GetBuffer(), ds.GetBufferUsedSize() - 1);
}

std::string RefusePlatform(const char* pszMessage) { return Answer("100", {}, -1, pszMessage); }

// The first row of a request; false when it does not read.
bool ReadRequest(const char* pszStruct, const std::string& body, CIXCommon& ds, std::vector<char>& text) {
    // The bytes go into the caller's vector because the fields are read through ds after this
    // returns; the added terminator is not counted in the size passed on.
    text.assign(body.begin(), body.end());
    text.push_back('\0');
    return !body.empty() && ds.CreateStructToHostRead(pszStruct, text.data(), static_cast<DWORD>(body.size())) &&
           ds.MoveToLine(1);
}

std::string FieldOf(CIXCommon& ds, WORD wID) {
    char sz[1100] = {};
    // A field that cannot be read comes back as an empty string, the same as one sent empty, so
    // the callers' empty() checks cover both.
    return ds.GetItemValueFromID(wID, sz, sizeof sz) ? sz : "";
}

std::string CustomerName(const std::string& account) { return "客户" + account; }

std::string TradingLogin(const std::string& body) {
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    std::vector<char> text;
    if (!ReadRequest("100", body, ds, text)) return RefusePlatform("请求格式错误");
    const std::string account = FieldOf(ds, 120);
    if (account.empty()) return RefusePlatform("账号为空");
    if (FieldOf(ds, 1214) == "1") {
        if (FieldOf(ds, 1248) != ReloginTokenOf(account)) return RefusePlatform("令牌无效");
    } else if (FieldOf(ds, 134).empty()) {
        return RefusePlatform("密码为空");
    }
    return Answer("100",
                  {{120, "ZJZH", account, false},
                   {1248, "TOKEN", ReloginTokenOf(account), false},
                   {1213, "KHMC", CustomerName(account), true}},
                  0, "登录成功");
}

std::string FetchCache(const std::string& body) {
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    std::vector<char> text;
    if (!ReadRequest("112", body, ds, text)) return RefusePlatform("请求格式错误");
    if (FieldOf(ds, 125) != "9") return RefusePlatform("缓存类别错误");
    const std::string account = FieldOf(ds, 120);
    if (account.empty()) return RefusePlatform("账号为空");
    std::vector<Field> fields{
        {120, "ZJZH", account, false}, {1213, "KHMC", CustomerName(account), true}, {1211, "YYB", "1", true}};
    // Ids 1300 to 1399 are tried and those without a value left out; a value in 1305 returns under
    // the key F1305.
    for (WORD wID = 1300; wID < 1400; ++wID) {
        const std::string value = FieldOf(ds, wID);
        if (!value.empty()) fields.push_back({wID, 'F' + std::to_string(wID), value, false});
    }
    return Answer("112", fields, 0, "成功");
}

std::string OptionsLogin(const std::string& body) {
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    std::vector<char> text;
    if (!ReadRequest("0", body, ds, text)) return RefusePlatform("请求格式错误");
    char user[256] = {};
    ds.GetItemValueFromKey("user_id", user, sizeof user);
    if (!*user) return RefusePlatform("账号为空");
    if (FieldOf(ds, 134).empty()) return RefusePlatform("密码为空");
    return TqlAnswer("0", {"user_id"}, {{user}}, 0, "登录成功");
}

bool EndsWith(const std::string& text, const std::string& tail) {
    // The text must be longer than the tail, so a bare ":112" does not match. The colon in the
    // tail also keeps "A:1112" from being taken for the cache fetch.
    return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// Computed from the account alone, so the token given at login and the one compared at a re-login
// agree without being stored.
std::string ReloginTokenOf(const std::string& account) { return "RT-" + HexOf(account); }

bool IsTradePlatformLogin(const std::string& strName) {
    const std::size_t nColon = strName.find(':');
    // Exactly one colon with something before it: "A:100" goes on, ":100" and "A:B:100" do not.
    if (nColon == std::string::npos || nColon == 0 || strName.find(':', nColon + 1) != std::string::npos) return false;
    const std::string tail = strName.substr(nColon + 1);
    if (tail == "login") return true;
    return !tail.empty() && tail.size() <= 4 && tail.find_first_not_of("0123456789") == std::string::npos;
}

std::string TradePlatformLoginAnswer(const std::string& strName, const std::string& strBody) {
    if (EndsWith(strName, ":login")) return OptionsLogin(strBody);
    if (EndsWith(strName, ":112")) return FetchCache(strBody);
    return TradingLogin(strBody);
}

}  // namespace market
