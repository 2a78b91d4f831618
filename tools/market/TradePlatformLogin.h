// The trade-platform trading logins as the market answers them on its
// platform port, for the multi trading sessions of the client:
//
//   "<firm>:100" (and any other "<firm>:<n>" but 112 and "login"): the
//       trading login, request of structure "100". An account (field 120)
//       and a password (134) log in; so does a re-login (1214 "1") whose
//       token (1248) the market issued for that account. The answer's row:
//       120 the account, 1248 the re-login token "RT-" and the account's
//       bytes in upper-case hex, 1213 the customer name "客户" and the
//       account (a cached field).
//   "<firm>:112": the fetch of the trading field cache: a request with
//       125 "9" and an account answers 120 and the cached fields 1213 and
//       1211 (the branch, "1"); the request's other numeric fields from
//       1300 on come back as they were sent.
//   "<firm>:login": the options login of structure "0": "user_id" and a
//       password 134 answer one row "user_id".
//
// Refusals answer return number -1 with a message and no row: "账号为空",
// "密码为空", "令牌无效", "请求格式错误", "缓存类别错误".
//
// Plain functions; safe from any thread.
#pragma once

#include <string>

namespace market {

// Whether a TQL function name is one of the above.
bool IsTradePlatformLogin(const std::string& strName);
// The IX answer (GBK) of such a call.
std::string TradePlatformLoginAnswer(const std::string& strName, const std::string& strBody);
// The re-login token the market issues for an account.
std::string ReloginTokenOf(const std::string& account);

}  // namespace market
