// The stock-options login of the demo firm's option site, as the trading
// port answers it: the TQL call "option_<firm>:login" (the firm's short
// name in lower case) with "user_id" and "user_password" (under the IX
// field cipher) logs an option account in and answers structure "101", one row per account the
// customer holds, in the columns
//
//   account_type  account_id  account_name  broker_id  account_param
//   trade_unit  exchange_id  bank_name  bank_id
//
// account_type 9 the customer, 8 the fund account, 30 the bank account
// (bank_name, bank_id), 42 the option shareholder codes (trade_unit the
// seat, exchange_id 1 Shanghai and 0 Shenzhen). Texts are GBK.
//
// Refusals answer return number -1 with a text and no row: "请求格式错误",
// "账号为空", "账号或密码错误" (an unknown account or a wrong password),
// "该账号未开通期权交易" (an account that is not an option account).
//
// Plain functions; safe from any thread.
#pragma once

#include <string>

namespace market {

class CTradeDesk;

// Whether a TQL function name is an options login.
bool IsOptionLogin(const std::string& strName);
// The IX answer of an options login request.
std::string OptionLoginAnswer(CTradeDesk& desk, const std::string& strBody);

}  // namespace market
