// The platform calls by function name (TQL) the market answers: the push
// subscription "FastHQ.Subscribe", the guest check "ACL.checkuser", the
// upgrade query "VersionAdm2:QueryUpgradeInfo" (no upgrade: no rows), the
// push receipt "CMS.1040", the logout "ACL.logout" and the user state
// "NsSvc:ChangeUserState". Requests and answers are IX texts with named
// fields (docs/ix_text.md); every answer carries return number 0 unless the
// request does not read.
//
// Plain functions; safe from any thread.
#pragma once

#include <string>
#include <vector>

namespace market {

// One row of a subscription request.
struct SubscriptionRow {
    std::string m_strCode;
    int m_nSetcode = 0;
    int m_nOperType = 0;  // 1 subscribe, 0 unsubscribe
};

// The rows of a "FastHQ.Subscribe" request; false when it does not read.
bool ParseSubscription(const std::string& body, std::vector<SubscriptionRow>* pRows);
// The names answered.
const std::vector<std::string>& TqlNames();
bool IsTqlName(const std::string& strName);
// The IX answer of a call: named fields, rows of values, return number and
// message (UTF-8, written as GBK).
std::string TqlAnswer(const std::string& strName, const std::vector<std::string>& keys,
                      const std::vector<std::vector<std::string>>& rows, int nReturn, const char* pszMessage);

}  // namespace market
