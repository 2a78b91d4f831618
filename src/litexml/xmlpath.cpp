// Path and value operations of CXML, the node digest, and CXMLPro.
#include <cstdlib>
#include <cstring>
#include <string>

#include "litexml/xml.h"
#include "litexml/xmlrecord.h"
#include "security/blowfish.h"
#include "security/md5.h"
#include "vezeveza/check.h"
#include "vezeveza/datetime.h"
#include "vezeveza/memory.h"

namespace {

constexpr char kDefaultDataAttr[] = "DATA";
constexpr int kValueBuffer = 260;
constexpr int kDumpGrowth = 10240;
constexpr int kDigestKeyLength = 20;
constexpr char kDefaultDigestKey[kDigestKeyLength + 1] = "LiteXml-Digest-K3y!#";

char g_szDigestKey[kDigestKeyLength + 1] = "LiteXml-Digest-K3y!#";

// The components of a path of this layer: runs of "/" and blanks and tabs in
// front of a component skipped, blanks and tabs after it cut, empty
// components ignored.
class NodePath {
public:
    explicit NodePath(const char* pszPath) : m_p(pszPath ? pszPath : "") {}
    bool Next(std::string& rComponent) {
        for (;;) {
            while (*m_p == '/' || *m_p == ' ' || *m_p == '\t') ++m_p;
            if (!*m_p) return false;
            const char* pStart = m_p;
            while (*m_p && *m_p != '/') ++m_p;
            const char* pEnd = m_p;
            while (pEnd > pStart && (pEnd[-1] == ' ' || pEnd[-1] == '\t')) --pEnd;
            if (pEnd == pStart) continue;
            rComponent.assign(pStart, static_cast<std::size_t>(pEnd - pStart));
            return true;
        }
    }

private:
    const char* m_p;
};

// Copies pszText into the buffer, cut to nSize - 1; returns its length.
int CopyOut(char* pszBuffer, int nSize, const char* pszText) {
    if (nSize < 1) return 0;
    int n = static_cast<int>(std::strlen(pszText ? pszText : ""));
    if (n > nSize - 1) n = nSize - 1;
    if (n > 0) std::memcpy(pszBuffer, pszText, static_cast<std::size_t>(n));
    pszBuffer[n] = '\0';
    return n;
}

const char* DataAttr(const char* pszAttr) { return pszAttr ? pszAttr : kDefaultDataAttr; }

}  // namespace

// ---- Settings ----

void CXML::SetDigestKeyText(const char* pszKeyText) {
    CopyOut(g_szDigestKey, sizeof g_szDigestKey, pszKeyText ? pszKeyText : kDefaultDigestKey);
}

const char* CXML::GetDigestKeyText() { return g_szDigestKey; }

// ---- Root and clearing ----

HXMLNODE CXML::GetRootElement() const { return FirstRootCandidate(); }

void CXML::ClearRoot() { DeleteChildren(GetRootElement(), nullptr); }

BOOL CXML::ClearNode(HXMLNODE hNode) {
    // A missing node empties nothing (never the whole document).
    if (!hNode) return FALSE;
    DeleteChildren(hNode, nullptr);
    RemoveAllAttributes(hNode);
    return TRUE;
}

BOOL CXML::DeleteAllChildren(HXMLNODE hNode) {
    if (!hNode) return FALSE;
    return DeleteChildren(hNode, nullptr);
}

// ---- Paths ----

HXMLNODE CXML::CreatePath(HXMLNODE hNode, const char* pszPath, int nType, DWORD dwFlags) {
    NodePath path(pszPath);
    std::string component;
    while (path.Next(component)) {
        hNode = AddNode(hNode, component.c_str(), nType, dwFlags);
        if (!hNode) return nullptr;
    }
    return hNode;
}

HXMLNODE CXML::FindPath(HXMLNODE hNode, const char* pszPath) {
    return FindOrCreatePath(hNode, pszPath, FALSE);
}

HXMLNODE CXML::FindOrCreatePath(HXMLNODE hNode, const char* pszPath, BOOL bCreate) {
    NodePath path(pszPath);
    std::string component;
    while (path.Next(component)) {
        HXMLNODE hChild = FindChild(hNode, component.c_str());
        if (!hChild && bCreate) {
            hChild = AddNode(hNode, component.c_str(), XML_NODE_ELEMENT, XML_ADD_APPEND);
        }
        if (!hChild) return nullptr;
        hNode = hChild;
    }
    return hNode;
}

HXMLNODE CXML::GetChildByIndex(HXMLNODE hNode, const char* pszName, int nIndex, BOOL bCreate) {
    if (nIndex < 0) return nullptr;
    bool bAny = !pszName || !*pszName;
    int nCount = 0;
    HXMLNODE hLastMatch = nullptr;
    for (HXMLNODE p = GetFirstChild(hNode); p; p = p->pNext) {
        if (!clibXmlIsElementLike(p) || (!bAny && !clibXmlNameEqual(p->pszName, pszName))) continue;
        if (nCount == nIndex) return p;
        ++nCount;
        hLastMatch = p;
    }
    if (!bCreate || bAny) return nullptr;
    int nLength = static_cast<int>(std::strlen(pszName));
    HXMLNODE hAfter = hLastMatch;
    for (; nCount <= nIndex; ++nCount) {
        hAfter = AddNodeEx(hNode, hAfter, pszName, nLength, XML_NODE_ELEMENT);
        if (!hAfter) return nullptr;
    }
    return hAfter;
}

HXMLNODE CXML::FindChildByAttr(HXMLNODE hNode, const char* pszName, const char* pszAttrName,
                               const char* pszValue) {
    for (HXMLNODE p = GetFirstChild(hNode); p; p = p->pNext) {
        if (!clibXmlIsElementLike(p) || (pszName && !clibXmlNameEqual(p->pszName, pszName))) {
            continue;
        }
        HXMLATTRIB hAttr = FindAttr(p, pszAttrName);
        if (hAttr && clibXmlNameEqual(hAttr->pszValue, pszValue)) return p;
    }
    return nullptr;
}

// ---- Text, comment and CDATA children ----

namespace {

HXMLNODE FirstChildOfType(HXMLNODE hNode, int nType) {
    if (!hNode) return nullptr;
    for (HXMLNODE p = hNode->pFirstChild; p; p = p->pNext) {
        if (p->nType == nType) return p;
    }
    return nullptr;
}

}  // namespace

const char* CXML::GetChildText(HXMLNODE hNode) {
    HXMLNODE hChild = FirstChildOfType(hNode, XML_NODE_TEXT);
    return hChild ? hChild->pszName : nullptr;
}

const char* CXML::GetChildComment(HXMLNODE hNode) {
    HXMLNODE hChild = FirstChildOfType(hNode, XML_NODE_COMMENT);
    return hChild ? hChild->pszName : nullptr;
}

const char* CXML::GetChildCData(HXMLNODE hNode) {
    HXMLNODE hChild = FirstChildOfType(hNode, XML_NODE_CDATA);
    return hChild ? hChild->pszName : nullptr;
}

namespace {

BOOL SetChildOfType(CXML& xml, HXMLNODE hNode, const char* pszText, int nType) {
    if (!hNode || !pszText) return FALSE;
    if (HXMLNODE hChild = FirstChildOfType(hNode, nType)) return xml.SetNodeName(hChild, pszText);
    return xml.AddNodeEx(hNode, nullptr, pszText, static_cast<int>(std::strlen(pszText)), nType)
               ? TRUE
               : FALSE;
}

}  // namespace

BOOL CXML::SetChildText(HXMLNODE hNode, const char* pszText) {
    return SetChildOfType(*this, hNode, pszText, XML_NODE_TEXT);
}

BOOL CXML::SetChildComment(HXMLNODE hNode, const char* pszText) {
    return SetChildOfType(*this, hNode, pszText, XML_NODE_COMMENT);
}

BOOL CXML::SetChildCData(HXMLNODE hNode, const char* pszText) {
    return SetChildOfType(*this, hNode, pszText, XML_NODE_CDATA);
}

// ---- Value short forms ----

int CXML::GetIntByPath(const char* pszPath, int nDefault) {
    const char* pszText = GetNodeText(FindNodeByPath(pszPath));
    return pszText ? static_cast<int>(std::atol(pszText)) : nDefault;
}

const char* CXML::GetTextByPath(const char* pszPath) {
    return GetNodeText(FindNodeByPath(pszPath));
}

int CXML::GetTextByPath(const char* pszPath, const char* pszDefault, char* pszBuffer, int nSize) {
    if (!pszBuffer) return 0;
    const char* pszText = GetNodeText(FindNodeByPath(pszPath));
    return CopyOut(pszBuffer, nSize, pszText ? pszText : pszDefault);
}

const char* CXML::GetTextByPath(const char* pszPath, const char* pszDefault) {
    const char* pszText = GetNodeText(FindNodeByPath(pszPath));
    return pszText ? pszText : pszDefault;
}

time_t CXML::GetTimeByPath(const char* pszPath) {
    const char* pszText = GetNodeText(FindNodeByPath(pszPath));
    return pszText ? clibDateTimeStrToTime(pszText) : 0;
}

BOOL CXML::SetIntByPath(const char* pszPath, int nValue) {
    char szValue[kValueBuffer];
    clibSnprintf(szValue, sizeof szValue, "%d", nValue);
    return SetTextByPath(pszPath, szValue);
}

BOOL CXML::SetTextByPath(const char* pszPath, const char* pszText) {
    HXMLNODE hNode = CreateNodeByPath(pszPath, XML_NODE_ELEMENT, XML_ADD_APPEND);
    return hNode ? SetNodeText(hNode, pszText) : FALSE;
}

BOOL CXML::SetTimeByPath(const char* pszPath, time_t tValue) {
    char szValue[kValueBuffer];
    clibTimeToDateTimeStr(tValue, szValue, sizeof szValue);
    return SetTextByPath(pszPath, szValue);
}

int CXML::GetDataInt(const char* pszPath, const char* pszAttr, int nDefault) {
    const char* pszValue = GetAttribute(FindNodeByPath(pszPath), DataAttr(pszAttr));
    return pszValue ? static_cast<int>(std::atol(pszValue)) : nDefault;
}

int CXML::GetDataText(const char* pszPath, const char* pszAttr, const char* pszDefault,
                      char* pszBuffer, int nSize) {
    if (!pszBuffer) return 0;
    HXMLATTRIB hAttr = FindAttr(FindNodeByPath(pszPath), DataAttr(pszAttr));
    if (!hAttr) return 0;
    return CopyOut(pszBuffer, nSize, hAttr->pszValue ? hAttr->pszValue : pszDefault);
}

const char* CXML::GetDataText(const char* pszPath, const char* pszAttr, const char* pszDefault) {
    const char* pszValue = GetAttribute(FindNodeByPath(pszPath), DataAttr(pszAttr));
    return pszValue ? pszValue : pszDefault;
}

time_t CXML::GetDataTime(const char* pszPath, const char* pszAttr) {
    const char* pszValue = GetAttribute(FindNodeByPath(pszPath), DataAttr(pszAttr));
    return pszValue ? clibDateTimeStrToTime(pszValue) : 0;
}

BOOL CXML::SetDataInt(const char* pszPath, const char* pszAttr, int nValue) {
    char szValue[kValueBuffer];
    clibSnprintf(szValue, sizeof szValue, "%d", nValue);
    return SetDataText(pszPath, pszAttr, szValue);
}

BOOL CXML::SetDataText(const char* pszPath, const char* pszAttr, const char* pszText) {
    HXMLNODE hNode = CreateNodeByPath(pszPath, XML_NODE_ELEMENT, XML_ADD_APPEND);
    return hNode ? SetAttribute(hNode, DataAttr(pszAttr), pszText) : FALSE;
}

BOOL CXML::SetDataTime(const char* pszPath, const char* pszAttr, time_t tValue) {
    char szValue[kValueBuffer];
    clibTimeToDateTimeStr(tValue, szValue, sizeof szValue);
    return SetDataText(pszPath, pszAttr, szValue);
}

const char* CXML::GetAttributeByPath(const char* pszPath, const char* pszAttr) {
    return GetAttribute(FindNodeByPath(pszPath), pszAttr);
}

BOOL CXML::SetAttributeByPath(const char* pszPath, const char* pszAttr, const char* pszValue) {
    HXMLNODE hNode = CreateNodeByPath(pszPath, XML_NODE_ELEMENT, XML_ADD_APPEND);
    return hNode ? SetAttribute(hNode, pszAttr, pszValue) : FALSE;
}

// ---- Digest ----

namespace {

// Appends "<a:b>\r\n", growing the buffer by the line or 10,240 bytes,
// whichever is more. False when the memory cannot be had.
bool AppendDumpLine(char** ppszBuffer, int* pnCapacity, int* pnLength, const char* pszA,
                    const char* pszB) {
    if (!pszA) pszA = "";
    if (!pszB) pszB = "";
    std::size_t nA = std::strlen(pszA);
    std::size_t nB = std::strlen(pszB);
    // The line and a terminator.
    std::size_t nLine = nA + nB + 5;
    if (static_cast<std::size_t>(*pnCapacity - *pnLength) < nLine + 1) {
        std::size_t nGrow = nLine + 1 > kDumpGrowth ? nLine + 1 : kDumpGrowth;
        std::size_t nNew = static_cast<std::size_t>(*pnCapacity) + nGrow;
        char* lpszNew = static_cast<char*>(clibMalloc(nNew));
        char** lppszBuffer = &lpszNew;
        CLIBVERIFY((*lppszBuffer) != NULL);
        if (!lpszNew) return false;
        if (*pnLength > 0) std::memcpy(lpszNew, *ppszBuffer, static_cast<std::size_t>(*pnLength));
        clibFree(*ppszBuffer);
        *ppszBuffer = lpszNew;
        *pnCapacity = static_cast<int>(nNew);
    }
    char* p = *ppszBuffer + *pnLength;
    *p++ = '<';
    std::memcpy(p, pszA, nA);
    p += nA;
    *p++ = ':';
    std::memcpy(p, pszB, nB);
    p += nB;
    std::memcpy(p, ">\r\n", 4);
    *pnLength += static_cast<int>(nLine);
    return true;
}

}  // namespace

void CXML::DumpNode(HXMLNODE hNode, char** ppszBuffer, int* pnCapacity, int* pnLength,
                    BOOL bWithAttrs) {
    if (!hNode) return;
    HXMLNODE p = hNode;
    for (;;) {
        if (p->nType != XML_NODE_TEXT) {
            if (!AppendDumpLine(ppszBuffer, pnCapacity, pnLength, p->pszName, GetNodeText(p)))
                return;
            for (HXMLATTRIB a = bWithAttrs ? p->pFirstAttr : nullptr; a; a = a->pNext) {
                if (!AppendDumpLine(ppszBuffer, pnCapacity, pnLength, a->pszName, a->pszValue)) {
                    return;
                }
            }
        }
        if (p->pFirstChild) {
            p = p->pFirstChild;
            continue;
        }
        while (p != hNode && !p->pNext) p = p->pParent;
        if (p == hNode) return;
        p = p->pNext;
    }
}

BOOL CXML::GetNodeDigest(const char* pszPath, char* pszOut, int nOutSize, BOOL bWithAttrs) {
    if (pszOut && nOutSize > 0) std::memset(pszOut, 0, static_cast<std::size_t>(nOutSize));
    HXMLNODE hNode = FindNodeByPath(pszPath);
    if (!hNode) return FALSE;
    char* pszDump = nullptr;
    int nCapacity = 0;
    int nLength = 0;
    DumpNode(hNode, &pszDump, &nCapacity, &nLength, bWithAttrs);
    if (nLength >= 8) {
        BlowfishContext ctx;
        BlowfishInit(&ctx, g_szDigestKey, static_cast<int>(std::strlen(g_szDigestKey)));
        BlowfishEncryptBuffer(&ctx, pszDump, static_cast<std::uint32_t>(nLength / 8 * 8));
    }
    char szDigest[33] = {};
    MD5HexOfBuffer(pszDump ? pszDump : "", nLength, szDigest);
    clibFree(pszDump);
    if (pszOut) CopyOut(pszOut, nOutSize, szDigest);
    return TRUE;
}

// ---- CXMLPro ----

CXMLPro::CXMLPro(const char* pszRootName) : CXML(pszRootName, XML_CP_GBK) {}

CXMLPro::~CXMLPro() = default;
