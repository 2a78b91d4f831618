// The platform-service login "ACL.checkuser" as the market answers it. An
// account login (any LoginType but "2") answers the platform's values for
// the account InputZH: KIVID ("KIV" and the account; "guest" for the guest),
// YYB "1", QSID "101", a Token and an OID derived from the account, ZH
// the account, and RightEx the level-2 rights ("SZK" for accounts beginning
// with "l2", else "AB"). A check without InputZH but with a Token (the
// level-2 check) is for the token's account. A token
// login (LoginType "2") answers the same for the account its Token was
// issued to, and return number -1 "令牌无效" for a token the market did not
// issue. A request that does not read answers -1 "请求格式错误".
//
// Plain functions; safe from any thread.
#pragma once

#include <string>

namespace market {

std::string CheckUserAnswer(const std::string& body);
// Whether a check is the guest's (InputZH "guest"); false when it does not
// read.
bool IsGuestCheck(const std::string& body);
// A check refused with return number -1 and the text (UTF-8), no row.
std::string CheckUserRefusal(const std::string& strText);
// The bytes of a text in upper-case hex.
std::string HexOf(const std::string& text);
// The token the market issues for an account.
std::string TokenOf(const std::string& account);

}  // namespace market
