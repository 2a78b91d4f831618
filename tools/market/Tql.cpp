/*
 * Reads and writes the IX texts of the platform calls answered by function name. ParseSubscription
 * turns a subscription body into rows, IsTqlName tells whether a name is on the fixed list, and
 * TqlAnswer builds a reply from keys and rows of text values. The functions share no state but
 * that constant list.
 */
#include "market/Tql.h"

#include <cstdlib>

#include "feature/ixcommon.h"
#include "market/Universe.h"

namespace market {

bool ParseSubscription(const std::string& body, std::vector<SubscriptionRow>* pRows) {
    pRows->clear();
    // The parser gets a writable, NUL-terminated copy, while the size passed to it leaves the NUL
    // out.
    std::vector<char> text(body.begin(), body.end());
    text.push_back('\0');
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    if (body.empty() || !ds.CreateStructToHostRead("FastHQ.Subscribe", text.data(), static_cast<DWORD>(body.size()))) {
        return false;
    }
    const DWORD nLines = ds.GetLineCount();
    // Lines count from 1. A row without a code is skipped; a key that leaves its zeroed buffer
    // untouched reads as 0, which for OperType means unsubscribe.
    for (DWORD i = 1; i <= nLines; ++i) {
        if (!ds.MoveToLine(i)) break;
        char code[64] = {}, setcode[16] = {}, oper[16] = {};
        if (!ds.GetItemValueFromKey("CODE", code, sizeof code)) continue;
        ds.GetItemValueFromKey("SC", setcode, sizeof setcode);
        ds.GetItemValueFromKey("OperType", oper, sizeof oper);
        pRows->push_back(SubscriptionRow{code, std::atoi(setcode), std::atoi(oper)});
    }
    return true;
}

const std::vector<std::string>& TqlNames() {
    static const std::vector<std::string> kNames = {"FastHQ.Subscribe", "ACL.checkuser",
                                                    "ACL.logout",       "VersionAdm2:QueryUpgradeInfo",
                                                    "CMS.1040",         "NsSvc:ChangeUserState"};
    return kNames;
}

bool IsTqlName(const std::string& strName) {
    for (const std::string& name : TqlNames()) {
        if (name == strName) return true;
    }
    return false;
}

std::string TqlAnswer(const std::string& strName, const std::vector<std::string>& keys,
                      const std::vector<std::vector<std::string>>& rows, int nReturn, const char* pszMessage) {
    // Allows 1024 bytes for the rest of the text, then twice each value's length plus 4: a row of
    // "600000" and "1" adds 16 and 6, giving 1,046.
    std::size_t nSize = 1024;
    for (const auto& row : rows) {
        for (const std::string& v : row) nSize += v.size() * 2 + 4;
    }
    std::vector<char> buffer(nSize);
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    // ok carries through every later step, so after the first failure no further call is made and
    // the answer is an empty string.
    BOOL ok = ds.CreateStructAs(
                  strName.c_str(), buffer.data(), 0, static_cast<DWORD>(buffer.size()), IXMODE_WRITE,
                  IXPKGOPT_KIND_IX | IXPKGOPT_ANSWER | IXPKGOPT_TAGGED | IXPKGOPT_FIELDKEYS | IXPKGOPT_DYNAMIC) &&
              ds.InitBuffer();
    for (const std::string& key : keys) ok = ok && ds.AddField(key.c_str());
    for (const auto& row : rows) {
        for (const std::string& v : row) ok = ok && ds.AddItemValue(v.c_str());
        ok = ok && ds.AddEOL();
    }
    ok = ok && ds.SetReturn3(nReturn, Gbk(pszMessage).c_str(), static_cast<int>(rows.size()), nullptr, 0, nullptr);
    if (!ok) return std::string();
    return std::string(ds.GetBuffer(), ds.GetBufferUsedSize() - 1);
}

}  // namespace market
