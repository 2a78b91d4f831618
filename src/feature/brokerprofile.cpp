#include "feature/brokerprofile.h"

#include <cstdlib>
#include <cstring>

#include "litexml/xml.h"
#include "litexml/xmlprofile.h"
#include "vezeveza/textsplit.h"

// The file is read with code page 1252, which the XML layer keeps as GBK
// bytes: names and prompts come back as the file holds them.

namespace {

constexpr UINT kFileCodePage = 1252;
constexpr int kTextRead = 260;
constexpr int kRangeField = 64;
constexpr int kMaxHeadLength = 31;

bool IsProfileBlank(char ch) { return ch == ' ' || ch == '\t'; }

// Copies the attribute into a fixed text, cut to its size.
template <std::size_t N>
void ReadText(const CXMLProfileSection& section, const char* lpszName, char (&text)[N]) {
    section.ReadString(lpszName, text, static_cast<int>(N), "");
}

long ReadLong(const CXMLProfileSection& section, const char* lpszName) {
    char text[kTextRead];
    section.ReadString(lpszName, text, sizeof(text), "");
    return std::atol(text);
}

// Calls visit(section) for each ITEM child of the section.
template <typename Visit>
void ForEachItem(const CXMLProfileSection& parent, Visit visit) {
    if (!parent.IsValid()) return;
    CXMLProfileEnumerator items = parent.Enumerate("ITEM", -1);
    for (HXMLNODE position = items.GetFirstPosition(); position;) {
        CXMLProfileSection item(items, position);
        if (!visit(item)) break;
    }
}

// Loads the file and calls visit(firm item) for each firm; false when the
// file cannot be read.
template <typename Visit>
bool ForEachFirm(const char* lpszPath, Visit visit) {
    if (!lpszPath) return false;
    CXML xml("ProfileOfSystem", kFileCodePage);
    if (!xml.LoadFromFile(lpszPath, nullptr, kFileCodePage)) return false;
    CXMLProfile profile(&xml, TRUE, 0);
    CXMLProfileSection classification(&profile, "Classification", 0);
    ForEachItem(classification, visit);
    return true;
}

bool IsFirm(const CXMLProfileSection& firm, int nQsId) { return ReadLong(firm, "QsId") == nQsId; }

void ReadRanges(const CXMLProfileSection& item, RANGEBRANCH* pBranch) {
    char prefix[kTextRead * 4];
    item.ReadString("Prefix", prefix, sizeof(prefix), "");
    pBranch->nRangeCount = 0;
    for (int n = 1; pBranch->nRangeCount < BROKER_MAX_RANGES; ++n) {
        char field[kRangeField];
        clibGetFieldByChar(prefix, field, sizeof(field), n, ';');
        TrimBlanks(field);
        if (!field[0]) break;
        char from[kRangeField];
        char to[kRangeField];
        clibGetFieldByChar(field, from, sizeof(from), 1, '-');
        clibGetFieldByChar(field, to, sizeof(to), 2, '-');
        BRANCHRANGE& range = pBranch->aRanges[pBranch->nRangeCount++];
        range.nFrom = std::atol(TrimBlanks(from));
        range.nTo = std::atol(TrimBlanks(to));
    }
}

void ReadBranchMap(const CXMLProfileSection& firm, BRANCHMAP* pMap) {
    pMap->nBranchCount = 0;
    ForEachItem(CXMLProfileSection(firm, "Branch", 0), [&](const CXMLProfileSection& item) {
        if (pMap->nBranchCount >= BROKER_MAX_BRANCHES) return false;
        BRANCHITEM& branch = pMap->aBranches[pMap->nBranchCount++];
        ReadText(item, "ID", branch.szID);
        ReadText(item, "Name", branch.szName);
        char noPrefix[kTextRead];
        item.ReadString("NoPrefix", noPrefix, sizeof(noPrefix), "");
        branch.chNoPrefix = noPrefix[0];
        branch.nHostType = ReadLong(item, "HostType");
        ReadText(item, "Prefix", branch.szPrefix);
        return true;
    });

    const CXMLProfileSection branchMap(firm, "BranchMap", 0);
    pMap->nMustAccountLen = branchMap.IsValid() ? static_cast<int>(ReadLong(branchMap, "MUSTACCOUNTLEN")) : 0;
    pMap->nHeadLen = branchMap.IsValid() ? static_cast<int>(ReadLong(branchMap, "HEADLEN")) : 0;
    pMap->nRangeBranchCount = 0;
    ForEachItem(CXMLProfileSection(branchMap, "yybs", 0), [&](const CXMLProfileSection& item) {
        if (pMap->nRangeBranchCount >= BROKER_MAX_RANGE_BRANCHES) return false;
        RANGEBRANCH& branch = pMap->aRangeBranches[pMap->nRangeBranchCount++];
        branch.wID = static_cast<WORD>(ReadLong(item, "ID"));
        branch.wHostType = static_cast<WORD>(ReadLong(item, "HostType"));
        ReadRanges(item, &branch);
        return true;
    });
}

}  // namespace

char* TrimBlanks(char* lpszText) {
    if (!lpszText) return nullptr;
    std::size_t length = std::strlen(lpszText);
    while (length > 1 && IsProfileBlank(lpszText[length - 1])) --length;
    lpszText[length] = 0;
    std::size_t start = 0;
    while (start < length && IsProfileBlank(lpszText[start])) ++start;
    std::memmove(lpszText, lpszText + start, length - start + 1);
    return lpszText;
}

BOOL LoadBranchMap(const char* lpszPath, BRANCHMAP* pMap, int nQsId) {
    if (!pMap) return FALSE;
    return ForEachFirm(lpszPath, [&](const CXMLProfileSection& firm) {
        if (IsFirm(firm, nQsId)) ReadBranchMap(firm, pMap);
        return true;
    });
}

int FindBranchByAccount(int /*nQsId*/, const BRANCHMAP* pMap, const char* lpszAccount) {
    if (!pMap || !lpszAccount) return -1;
    char head[kMaxHeadLength + 1] = {};
    int headLength = pMap->nHeadLen;
    if (headLength > kMaxHeadLength) headLength = kMaxHeadLength;
    if (headLength > 0) std::strncpy(head, lpszAccount, static_cast<std::size_t>(headLength));
    const long number = std::atol(head);
    const int branches =
        pMap->nRangeBranchCount < BROKER_MAX_RANGE_BRANCHES ? pMap->nRangeBranchCount : BROKER_MAX_RANGE_BRANCHES;
    for (int b = 0; b < branches; ++b) {
        const RANGEBRANCH& branch = pMap->aRangeBranches[b];
        for (int r = 0; r < branch.nRangeCount && r < BROKER_MAX_RANGES; ++r) {
            if (branch.aRanges[r].nFrom <= number && number <= branch.aRanges[r].nTo) return branch.wID;
        }
    }
    return -1;
}

BOOL LoadLoginModes(const char* lpszPath, LOGINMODELIST* pModes, int nQsId) {
    if (!pModes) return FALSE;
    return ForEachFirm(lpszPath, [&](const CXMLProfileSection& firm) {
        if (!IsFirm(firm, nQsId)) return true;
        pModes->nCount = 0;
        ForEachItem(CXMLProfileSection(firm, "LoginMode", 0), [&](const CXMLProfileSection& item) {
            if (pModes->nCount >= BROKER_MAX_LOGIN_MODES) return false;
            LOGINMODE& mode = pModes->aModes[pModes->nCount++];
            mode.nAccountType = static_cast<int>(ReadLong(item, "AccountType"));
            ReadText(item, "Prompt", mode.szPrompt);
            ReadText(item, "HostType", mode.szHostType);
            return true;
        });
        return true;
    });
}

BOOL LoadFirmList(const char* lpszPath, FIRMLIST* pFirms) {
    if (!pFirms) return FALSE;
    pFirms->nCount = 0;
    return ForEachFirm(lpszPath, [&](const CXMLProfileSection& item) {
        if (pFirms->nCount >= BROKER_MAX_FIRMS) return false;
        FIRMITEM& firm = pFirms->aFirms[pFirms->nCount++];
        firm.nQsId = static_cast<int>(ReadLong(item, "QsId"));
        ReadText(item, "ClassificationName", firm.szClassificationName);
        ReadText(item, "QsTag", firm.szQsTag);
        ReadText(item, "QsJc", firm.szQsJc);
        firm.nHQSite = static_cast<int>(ReadLong(item, "HQSite"));
        firm.nPtjySite = static_cast<int>(ReadLong(item, "PtjySite"));
        firm.nXyjySite = static_cast<int>(ReadLong(item, "XyjySite"));
        firm.nQhjySite = static_cast<int>(ReadLong(item, "QhjySite"));
        firm.nOTCjySite = static_cast<int>(ReadLong(item, "OTCjySite"));
        firm.nMustTXMM = static_cast<int>(ReadLong(item, "MustTXMM"));
        firm.nMustDTKL = static_cast<int>(ReadLong(item, "MustDTKL"));
        firm.nZJZHMaxLen = static_cast<int>(ReadLong(item, "ZJZHMaxLen"));
        return true;
    });
}

BOOL BuildPrefixedAccount(const BRANCHMAP* pMap, int nBranch, int nTotalLength, int nAccountType,
                          const char* lpszAccount, char* pOutput, int nSize) {
    if (!pMap || !pOutput || !lpszAccount || (nAccountType != 8 && nAccountType != 9) || nTotalLength <= 0) {
        return FALSE;
    }
    if (nBranch < 0 || nBranch >= pMap->nBranchCount || nBranch >= BROKER_MAX_BRANCHES) return FALSE;
    const BRANCHITEM& branch = pMap->aBranches[nBranch];
    const char* prefix = branch.szPrefix[0] ? branch.szPrefix : branch.szID;
    const std::size_t prefixLength = strnlen(prefix, sizeof(branch.szPrefix));
    const std::size_t accountLength = std::strlen(lpszAccount);
    if (prefixLength == 0 || accountLength == 0 || branch.chNoPrefix != '0') return FALSE;
    const auto total = static_cast<std::size_t>(nTotalLength);
    if (total < prefixLength + accountLength || nSize <= nTotalLength) return FALSE;
    std::memcpy(pOutput, prefix, prefixLength);
    std::memset(pOutput + prefixLength, '0', total - prefixLength - accountLength);
    std::memcpy(pOutput + total - accountLength, lpszAccount, accountLength);
    pOutput[total] = 0;
    return TRUE;
}
