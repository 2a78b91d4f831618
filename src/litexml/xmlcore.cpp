// The XML node store: records in shared element heaps, singly linked lists.
//
// Child lists keep a tail pointer beside the head so that appending is
// constant time; every link and unlink below goes through LinkAfter and
// Unlink, which keep both ends right. Subtrees are freed without recursion,
// so a deeply nested document cannot exhaust the stack.
#include "litexml/xmlcore.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "litexml/xmlrecord.h"
#include "vezeveza/check.h"
#include "vezeveza/collection/heaplist.h"
#include "vezeveza/memory.h"

namespace {

constexpr int kHeapsReady = 123;
constexpr int kElementsPerBlock = 128;

IHeapList* CreateXmlHeap(const char* pszName, int nElementSize) {
    return clibCreateHeapList(pszName, 0, 1, kElementsPerBlock, nElementSize, 0, true, nullptr);
}

// The heaps every document shares, made before the program's main work
// starts and released at exit. Until the marker is set (static objects of
// other units built earlier) and after it is cleared (those destroyed later),
// documents make or keep away from their own.
struct SharedXmlHeaps {
    IHeapList* pNodes = nullptr;
    IHeapList* pAttribs = nullptr;
    IHeapList* pSmallStrs = nullptr;
    std::atomic<int> nReady{0};

    SharedXmlHeaps() {
        pNodes = CreateXmlHeap("XMLNODE", sizeof(XMLNODE));
        pAttribs = CreateXmlHeap("XMLATTRIB", sizeof(XMLATTRIB));
        pSmallStrs = CreateXmlHeap("XMLSMALLSTR", XML_SMALL_TEXT);
        if (pNodes && pAttribs && pSmallStrs) nReady.store(kHeapsReady);
    }
    ~SharedXmlHeaps() {
        nReady.store(0);
        clibReleaseHeapList(pNodes);
        clibReleaseHeapList(pAttribs);
        clibReleaseHeapList(pSmallStrs);
    }
    bool IsReady() const { return nReady.load() == kHeapsReady; }
};

SharedXmlHeaps g_sharedXmlHeaps;

inline unsigned char FoldAscii(unsigned char ch) {
    return (ch >= 'A' && ch <= 'Z') ? static_cast<unsigned char>(ch + 32) : ch;
}

}  // namespace

bool clibXmlNameEqual(const char* pszA, const char* pszB) {
    auto a = reinterpret_cast<const unsigned char*>(pszA ? pszA : "");
    auto b = reinterpret_cast<const unsigned char*>(pszB ? pszB : "");
    for (;;) {
        unsigned char ca = *a;
        if (ca >= 0xA0) {
            if (ca != *b || a[1] != b[1]) return false;
            if (a[1] == 0) return true;
            a += 2;
            b += 2;
            continue;
        }
        if (FoldAscii(ca) != FoldAscii(*b)) return false;
        if (ca == 0) return true;
        ++a;
        ++b;
    }
}

bool clibXmlNameEqualN(const char* pszA, const char* pchB, int nLength) {
    auto a = reinterpret_cast<const unsigned char*>(pszA ? pszA : "");
    auto b = reinterpret_cast<const unsigned char*>(pchB);
    int i = 0;
    while (i < nLength) {
        unsigned char ca = a[i];
        if (ca == 0) return false;
        if (ca >= 0xA0) {
            if (ca != b[i]) return false;
            if (i + 1 < nLength && (a[i + 1] != b[i + 1] || a[i + 1] == 0)) return false;
            i += 2;
            continue;
        }
        if (FoldAscii(ca) != FoldAscii(b[i])) return false;
        ++i;
    }
    return i == nLength && a[nLength] == 0;
}

// ---- Construction ----

CXMLCore::CXMLCore(const char* pszRootName) {
    if (g_sharedXmlHeaps.IsReady()) {
        m_pheapXmlNodes = g_sharedXmlHeaps.pNodes;
        m_pheapXmlAttribs = g_sharedXmlHeaps.pAttribs;
        m_pheapXmlSmallStrs = g_sharedXmlHeaps.pSmallStrs;
        m_bSharedHeaps = true;
    } else {
        m_pheapXmlNodes = CreateXmlHeap("XMLNODE", sizeof(XMLNODE));
        m_pheapXmlAttribs = CreateXmlHeap("XMLATTRIB", sizeof(XMLATTRIB));
        m_pheapXmlSmallStrs = CreateXmlHeap("XMLSMALLSTR", XML_SMALL_TEXT);
    }
    SetRootName(pszRootName ? pszRootName : "ROOT", -1);
    AddNode(nullptr, m_szRootName, XML_NODE_ELEMENT, XML_ADD_APPEND);
}

CXMLCore::~CXMLCore() {
    DeleteNode(XML_ALL_NODES);
    if (!m_bSharedHeaps) {
        clibReleaseHeapList(m_pheapXmlNodes);
        clibReleaseHeapList(m_pheapXmlAttribs);
        clibReleaseHeapList(m_pheapXmlSmallStrs);
    }
    m_pheapXmlNodes = nullptr;
    m_pheapXmlAttribs = nullptr;
    m_pheapXmlSmallStrs = nullptr;
}

void CXMLCore::SetRootName(const char* pszName, int nLength) {
    std::size_t n = 0;
    if (pszName) n = nLength < 0 ? std::strlen(pszName) : static_cast<std::size_t>(nLength);
    n = std::min<std::size_t>(n, XML_MAX_ROOT_NAME);
    // The name may be the root name itself.
    if (n > 0) std::memmove(m_szRootName, pszName, n);
    m_szRootName[n] = '\0';
}

void CXMLCore::HeapFree(IHeapList* pHeap, void* pElement) {
    // After the shared heaps were released at exit their memory is gone.
    if (m_bSharedHeaps && !g_sharedXmlHeaps.IsReady()) return;
    pHeap->Free(pElement);
}

// ---- Texts ----

char* CXMLCore::CopyText(const char* pszText, int nLength, BYTE* pbInCell) {
    std::size_t n = 0;
    if (pszText) n = nLength < 0 ? std::strlen(pszText) : static_cast<std::size_t>(nLength);
    struct {
        char* m_pStr;
    } XmlStr{nullptr};
    if (n < static_cast<std::size_t>(XML_SMALL_TEXT)) {
        XmlStr.m_pStr = static_cast<char*>(m_pheapXmlSmallStrs->Alloc());
        *pbInCell = 1;
    } else {
        XmlStr.m_pStr = static_cast<char*>(clibMalloc(n + 1));
        *pbInCell = 0;
    }
    CLIBVERIFY(XmlStr.m_pStr);
    if (!XmlStr.m_pStr) return nullptr;
    if (n > 0) std::memcpy(XmlStr.m_pStr, pszText, n);
    XmlStr.m_pStr[n] = '\0';
    return XmlStr.m_pStr;
}

void CXMLCore::FreeText(char* pszText, BYTE bInCell) {
    if (!pszText) return;
    if (bInCell) {
        HeapFree(m_pheapXmlSmallStrs, pszText);
    } else {
        clibFree(pszText);
    }
}

bool CXMLCore::ReplaceText(char** ppszText, BYTE* pbInCell, const char* pszText, int nLength) {
    BYTE bInCell = 0;
    char* pszCopy = CopyText(pszText, nLength, &bInCell);
    if (!pszCopy) return false;
    FreeText(*ppszText, *pbInCell);
    *ppszText = pszCopy;
    *pbInCell = bInCell;
    return true;
}

// ---- Lists ----

HXMLNODE* CXMLCore::HeadOf(HXMLNODE hParent) {
    return hParent ? &hParent->pFirstChild : &m_pFirstNode;
}

HXMLNODE* CXMLCore::TailOf(HXMLNODE hParent) {
    return hParent ? &hParent->pLastChild : &m_pLastNode;
}

HXMLNODE CXMLCore::LastChildOf(HXMLNODE hParent) const {
    return hParent ? hParent->pLastChild : m_pLastNode;
}

void CXMLCore::LinkAfter(HXMLNODE hParent, HXMLNODE hAfter, HXMLNODE hNode) {
    HXMLNODE* pHead = HeadOf(hParent);
    HXMLNODE* pTail = TailOf(hParent);
    hNode->pParent = hParent;
    if (hAfter) {
        hNode->pNext = hAfter->pNext;
        hAfter->pNext = hNode;
    } else {
        hNode->pNext = *pHead;
        *pHead = hNode;
    }
    if (!hNode->pNext) *pTail = hNode;
}

void CXMLCore::Unlink(HXMLNODE hParent, HXMLNODE hPrev, HXMLNODE hNode) {
    if (hPrev) {
        hPrev->pNext = hNode->pNext;
    } else {
        *HeadOf(hParent) = hNode->pNext;
    }
    HXMLNODE* pTail = TailOf(hParent);
    if (*pTail == hNode) *pTail = hPrev;
    hNode->pNext = nullptr;
}

HXMLNODE CXMLCore::PrevSibling(HXMLNODE hNode, bool* pbFound) {
    HXMLNODE hPrev = nullptr;
    for (HXMLNODE p = *HeadOf(hNode->pParent); p; p = p->pNext) {
        if (p == hNode) {
            *pbFound = true;
            return hPrev;
        }
        hPrev = p;
    }
    *pbFound = false;
    return nullptr;
}

HXMLNODE CXMLCore::NewNodeAfter(HXMLNODE hParent, HXMLNODE hAfter, const char* pszText, int nLength,
                                int nType) {
    if (!m_pFirstNode && hParent) {
        // A parent while the top level is empty cannot belong to this store.
        HXMLNODE pParentNode = hParent;
        CLIBVERIFY(pParentNode == NULL);
        return nullptr;
    }
    auto* pNode = static_cast<XMLNODE*>(m_pheapXmlNodes->Alloc());
    CLIBVERIFY(pNode);
    if (!pNode) return nullptr;
    std::memset(pNode, 0, sizeof *pNode);
    pNode->pszName = CopyText(pszText, nLength, &pNode->bNameInCell);
    if (!pNode->pszName) {
        HeapFree(m_pheapXmlNodes, pNode);
        return nullptr;
    }
    pNode->nType = nType;
    LinkAfter(hParent, hAfter, pNode);
    return pNode;
}

void CXMLCore::FreeAttrRecord(HXMLATTRIB hAttr) {
    FreeText(hAttr->pszName, hAttr->bNameInCell);
    FreeText(hAttr->pszValue, hAttr->bValueInCell);
    HeapFree(m_pheapXmlAttribs, hAttr);
}

void CXMLCore::FreeAttrList(HXMLNODE hNode) {
    HXMLATTRIB hAttr = hNode->pFirstAttr;
    hNode->pFirstAttr = nullptr;
    while (hAttr) {
        HXMLATTRIB hNext = hAttr->pNext;
        FreeAttrRecord(hAttr);
        hAttr = hNext;
    }
}

// A record gives its texts back in the order the reader took them: the
// name, then each attribute's name and value.
void CXMLCore::FreeNodeRecord(HXMLNODE hNode) {
    FreeText(hNode->pszName, hNode->bNameInCell);
    FreeAttrList(hNode);
    HeapFree(m_pheapXmlNodes, hNode);
}

// The records go back in document order, the order a reader takes them in.
// The heaps hand out the oldest given-back record first, so the next
// document of the same shape lies in memory as this one did, and a walk in
// document order stays a walk through neighbouring memory however many
// documents came and went before. Without recursion or a stack: a node's
// children are spliced in front of what follows it before the node goes.
void CXMLCore::FreeSubtree(HXMLNODE hNode) {
    HXMLNODE hCur = hNode;
    while (hCur) {
        // The subtree's own siblings stay.
        HXMLNODE hNext = hCur == hNode ? nullptr : hCur->pNext;
        if (HXMLNODE hChild = hCur->pFirstChild) {
            HXMLNODE hLast = hCur->pLastChild;
            if (!hLast) {
                hLast = hChild;
                while (hLast->pNext) hLast = hLast->pNext;
            }
            hLast->pNext = hNext;
            hNext = hChild;
        }
        FreeNodeRecord(hCur);
        hCur = hNext;
    }
}

void CXMLCore::ClearChildrenAndAttrs(HXMLNODE hNode) {
    HXMLNODE hChild = hNode->pFirstChild;
    hNode->pFirstChild = nullptr;
    hNode->pLastChild = nullptr;
    while (hChild) {
        HXMLNODE hNext = hChild->pNext;
        FreeSubtree(hChild);
        hChild = hNext;
    }
    FreeAttrList(hNode);
}

HXMLNODE CXMLCore::FirstRootCandidate() const {
    for (HXMLNODE p = m_pFirstNode; p; p = p->pNext) {
        if (clibXmlIsRootCandidate(p)) return p;
    }
    return nullptr;
}

void CXMLCore::EnsureRootElement() {
    if (!m_pFirstNode) NewNodeAfter(nullptr, nullptr, m_szRootName, -1, XML_NODE_ELEMENT);
}

HXMLNODE CXMLCore::FindChildN(HXMLNODE hNode, const char* pszName, int nLength) const {
    for (HXMLNODE p = hNode ? hNode->pFirstChild : m_pFirstNode; p; p = p->pNext) {
        if (!clibXmlIsElementLike(p)) continue;
        if (nLength <= 0 || clibXmlNameEqualN(p->pszName, pszName, nLength)) return p;
    }
    return nullptr;
}

// ---- Paths ----

namespace {

// Walks the components of a store path: blanks and tabs skipped in front,
// "//" noted, runs of "/" as one separator, blanks and tabs around each
// component ignored.
class StorePath {
public:
    explicit StorePath(const char* pszPath) : m_p(pszPath) {
        while (*m_p == ' ' || *m_p == '\t') ++m_p;
        m_bFromRoot = m_p[0] == '/' && m_p[1] == '/';
    }
    bool FromRoot() const { return m_bFromRoot; }
    bool Next(const char** ppComponent, int* pnLength) {
        while (*m_p == '/') ++m_p;
        if (!*m_p) return false;
        const char* pStart = m_p;
        while (*m_p && *m_p != '/') ++m_p;
        const char* pEnd = m_p;
        while (pStart < pEnd && (*pStart == ' ' || *pStart == '\t')) ++pStart;
        while (pEnd > pStart && (pEnd[-1] == ' ' || pEnd[-1] == '\t')) --pEnd;
        *ppComponent = pStart;
        *pnLength = static_cast<int>(pEnd - pStart);
        return true;
    }

private:
    const char* m_p;
    bool m_bFromRoot;
};

}  // namespace

HXMLNODE CXMLCore::FindNodeByPath(const char* pszPath) const {
    if (!pszPath) return nullptr;
    StorePath path(pszPath);
    HXMLNODE hNode = nullptr;
    if (path.FromRoot()) {
        hNode = FindChild(nullptr, m_szRootName);
        if (!hNode) return nullptr;
    }
    const char* pComponent;
    int nLength;
    while (path.Next(&pComponent, &nLength)) {
        // An all-blank component names nothing and so takes the first child.
        hNode = FindChildN(hNode, pComponent, nLength);
        if (!hNode) return nullptr;
    }
    return hNode;
}

HXMLNODE CXMLCore::CreateNodeByPath(const char* pszPath, int nType, DWORD dwFlags) {
    if (!pszPath) return nullptr;
    StorePath path(pszPath);
    HXMLNODE hNode = nullptr;  // null: the top level
    bool bCreatedAbove = false;
    auto step = [&](const char* pComponent, int nLength) -> bool {
        HXMLNODE hNext = bCreatedAbove ? nullptr : FindChildN(hNode, pComponent, nLength);
        if (!hNext) {
            if (hNode) {
                if (bCreatedAbove) {
                    hNode->nType = XML_NODE_ELEMENT;
                } else if (hNode->nType != XML_NODE_ELEMENT) {
                    return false;
                }
            }
            HXMLNODE hAfter = nullptr;
            if (!(dwFlags & XML_ADD_FIRST)) {
                if (nType != XML_NODE_PI) {
                    hAfter = LastChildOf(hNode);
                } else {
                    for (HXMLNODE p = hNode ? hNode->pFirstChild : m_pFirstNode;
                         p && p->nType == XML_NODE_PI; p = p->pNext) {
                        hAfter = p;
                    }
                }
            }
            hNext = NewNodeAfter(hNode, hAfter, pComponent, nLength, nType);
            if (!hNext) return false;
            bCreatedAbove = true;
        }
        hNode = hNext;
        return true;
    };
    if (path.FromRoot() && !step(m_szRootName, static_cast<int>(std::strlen(m_szRootName)))) {
        return nullptr;
    }
    const char* pComponent;
    int nLength;
    while (path.Next(&pComponent, &nLength)) {
        if (!step(pComponent, nLength)) return nullptr;
    }
    return hNode;
}

// ---- Node operations ----

int CXMLCore::GetNodeType(HXMLNODE hNode) const { return hNode ? hNode->nType : -1; }

const char* CXMLCore::GetNodeName(HXMLNODE hNode) const { return hNode ? hNode->pszName : nullptr; }

const char* CXMLCore::GetNodeText(HXMLNODE hNode) const {
    if (!hNode || !hNode->pFirstChild || hNode->pFirstChild->nType != XML_NODE_TEXT) return nullptr;
    return hNode->pFirstChild->pszName;
}

HXMLNODE CXMLCore::GetParentNode(HXMLNODE hNode) const { return hNode ? hNode->pParent : nullptr; }

HXMLNODE CXMLCore::GetFirstChild(HXMLNODE hNode) const {
    return hNode ? hNode->pFirstChild : m_pFirstNode;
}

HXMLNODE CXMLCore::GetNextSibling(HXMLNODE hNode) const { return hNode ? hNode->pNext : nullptr; }

HXMLNODE CXMLCore::FindChild(HXMLNODE hNode, const char* pszName) const {
    int nLength = pszName ? static_cast<int>(std::strlen(pszName)) : 0;
    return FindChildN(hNode, pszName, nLength);
}

HXMLNODE CXMLCore::AddNode(HXMLNODE hParent, const char* pszName, int nType, DWORD dwFlags) {
    if (!pszName) return nullptr;
    if (hParent && (hParent->nType == XML_NODE_PI || hParent->nType == XML_NODE_TEXT)) {
        return nullptr;
    }
    // Comments and CDATA sections beside the root element are no root
    // element: they neither rename it nor take its place.
    if (!hParent && nType != XML_NODE_PI && nType != XML_NODE_COMMENT && nType != XML_NODE_CDATA) {
        SetRootName(pszName, -1);
        pszName = m_szRootName;
        dwFlags &= ~static_cast<DWORD>(XML_ADD_ALWAYS);
        HXMLNODE hRoot = FirstRootCandidate();
        if (hRoot && !clibXmlNameEqual(hRoot->pszName, m_szRootName) &&
            !ReplaceText(&hRoot->pszName, &hRoot->bNameInCell, m_szRootName, -1)) {
            return nullptr;
        }
    }
    if (!(dwFlags & XML_ADD_ALWAYS)) {
        if (HXMLNODE hFound = FindChild(hParent, pszName)) {
            if (dwFlags & XML_ADD_CLEAR) ClearChildrenAndAttrs(hFound);
            return hFound;
        }
    }
    HXMLNODE hAfter = (dwFlags & XML_ADD_FIRST) ? nullptr : LastChildOf(hParent);
    HXMLNODE hNode = NewNodeAfter(hParent, hAfter, pszName, -1, nType);
    if (hNode && hParent && hParent->nType == XML_NODE_EMPTY) hParent->nType = XML_NODE_ELEMENT;
    return hNode;
}

HXMLNODE CXMLCore::AddNodeEx(HXMLNODE hParent, HXMLNODE hAfter, const char* pszText, int nLength,
                             int nType) {
    if (!hParent && nType != XML_NODE_PI && nType != XML_NODE_COMMENT && nType != XML_NODE_CDATA) {
        if (nLength >= 0) SetRootName(pszText, nLength);
        if (HXMLNODE hRoot = FirstRootCandidate()) {
            if (!clibXmlNameEqual(hRoot->pszName, m_szRootName) &&
                !ReplaceText(&hRoot->pszName, &hRoot->bNameInCell, m_szRootName, -1)) {
                return nullptr;
            }
            return hRoot;
        }
    }
    int nNameLength = pszText && nLength >= 1 ? nLength : 0;
    return NewNodeAfter(hParent, hAfter, pszText, nNameLength, nType);
}

BOOL CXMLCore::DeleteNode(HXMLNODE hNode) {
    if (!hNode) return FALSE;
    if (hNode == XML_ALL_NODES) {
        HXMLNODE p = m_pFirstNode;
        m_pFirstNode = nullptr;
        m_pLastNode = nullptr;
        while (p) {
            HXMLNODE hNext = p->pNext;
            FreeSubtree(p);
            p = hNext;
        }
        return TRUE;
    }
    bool bFound = false;
    HXMLNODE hPrev = PrevSibling(hNode, &bFound);
    if (!bFound) return FALSE;
    Unlink(hNode->pParent, hPrev, hNode);
    FreeSubtree(hNode);
    EnsureRootElement();
    return TRUE;
}

template <class Match>
BOOL CXMLCore::DeleteChildrenWhere(HXMLNODE hNode, Match match) {
    HXMLNODE hPrev = nullptr;
    for (HXMLNODE p = *HeadOf(hNode); p;) {
        HXMLNODE hNext = p->pNext;
        if (match(p)) {
            Unlink(hNode, hPrev, p);
            FreeSubtree(p);
        } else {
            hPrev = p;
        }
        p = hNext;
    }
    EnsureRootElement();
    return TRUE;
}

BOOL CXMLCore::DeleteChildren(HXMLNODE hNode, const char* pszName) {
    return DeleteChildrenWhere(
        hNode, [pszName](HXMLNODE p) { return !pszName || clibXmlNameEqual(p->pszName, pszName); });
}

BOOL CXMLCore::DeleteChildrenByAttr(HXMLNODE hNode, const char* pszChildName,
                                    const char* pszAttrName, const char* pszValue) {
    return DeleteChildrenWhere(hNode, [&](HXMLNODE p) {
        if (pszChildName && !clibXmlNameEqual(p->pszName, pszChildName)) return false;
        HXMLATTRIB hAttr = FindAttr(p, pszAttrName);
        return hAttr && (!pszValue || clibXmlNameEqual(hAttr->pszValue, pszValue));
    });
}

BOOL CXMLCore::SetNodeText(HXMLNODE hNode, const char* pszText) {
    if (!hNode || !pszText) return FALSE;
    HXMLNODE hText = hNode->pFirstChild;
    if (hText && hText->nType != XML_NODE_TEXT) return FALSE;
    if (hText) {
        if (!ReplaceText(&hText->pszName, &hText->bNameInCell, pszText, -1)) return FALSE;
    } else if (!NewNodeAfter(hNode, nullptr, pszText, -1, XML_NODE_TEXT)) {
        return FALSE;
    }
    if (hNode->nType == XML_NODE_EMPTY) hNode->nType = XML_NODE_ELEMENT;
    return TRUE;
}

BOOL CXMLCore::SetNodeType(HXMLNODE hNode, int nType) {
    if (!hNode) return FALSE;
    hNode->nType = nType;
    return TRUE;
}

BOOL CXMLCore::RemoveNodeKeepChildren(HXMLNODE hNode) {
    if (!hNode || !hNode->pParent) return FALSE;
    if (!hNode->pFirstChild) return DeleteNode(hNode);
    bool bFound = false;
    HXMLNODE hPrev = PrevSibling(hNode, &bFound);
    if (!bFound) return FALSE;
    HXMLNODE hParent = hNode->pParent;
    HXMLNODE hFirst = hNode->pFirstChild;
    HXMLNODE hLast = hNode->pLastChild;
    for (HXMLNODE p = hFirst; p; p = p->pNext) p->pParent = hParent;
    hLast->pNext = hNode->pNext;
    if (hPrev) {
        hPrev->pNext = hFirst;
    } else {
        hParent->pFirstChild = hFirst;
    }
    if (hParent->pLastChild == hNode) hParent->pLastChild = hLast;
    hNode->pFirstChild = nullptr;
    hNode->pLastChild = nullptr;
    hNode->pNext = nullptr;
    FreeSubtree(hNode);
    return TRUE;
}

BOOL CXMLCore::SetNodeName(HXMLNODE hNode, const char* pszName) {
    if (!hNode || !pszName) return FALSE;
    return ReplaceText(&hNode->pszName, &hNode->bNameInCell, pszName, -1) ? TRUE : FALSE;
}

// ---- Attributes ----

const char* CXMLCore::GetAttrName(HXMLATTRIB hAttr) const {
    return hAttr ? hAttr->pszName : nullptr;
}

const char* CXMLCore::GetAttrValue(HXMLATTRIB hAttr) const {
    return hAttr ? hAttr->pszValue : nullptr;
}

const char* CXMLCore::GetAttribute(HXMLNODE hNode, const char* pszName) const {
    HXMLATTRIB hAttr = FindAttr(hNode, pszName);
    return hAttr ? hAttr->pszValue : nullptr;
}

HXMLATTRIB CXMLCore::GetFirstAttr(HXMLNODE hNode) const {
    return hNode ? hNode->pFirstAttr : nullptr;
}

HXMLATTRIB CXMLCore::GetNextAttr(HXMLATTRIB hAttr) const { return hAttr ? hAttr->pNext : nullptr; }

HXMLATTRIB CXMLCore::FindAttr(HXMLNODE hNode, const char* pszName) const {
    if (!hNode || !pszName) return nullptr;
    for (HXMLATTRIB a = hNode->pFirstAttr; a; a = a->pNext) {
        if (clibXmlNameEqual(a->pszName, pszName)) return a;
    }
    return nullptr;
}

HXMLATTRIB CXMLCore::NewAttrRecord() {
    auto* pAttrib = static_cast<XMLATTRIB*>(m_pheapXmlAttribs->Alloc());
    CLIBVERIFY(pAttrib);
    if (pAttrib) std::memset(pAttrib, 0, sizeof *pAttrib);
    return pAttrib;
}

HXMLATTRIB CXMLCore::AppendAttr(HXMLNODE hNode, const char* pszName) {
    HXMLATTRIB hAttr = NewAttrRecord();
    if (!hAttr) return nullptr;
    hAttr->pszName = CopyText(pszName, -1, &hAttr->bNameInCell);
    hAttr->pszValue = CopyText("", 0, &hAttr->bValueInCell);
    if (!hAttr->pszName || !hAttr->pszValue) {
        FreeAttrRecord(hAttr);
        return nullptr;
    }
    HXMLATTRIB* ppLink = &hNode->pFirstAttr;
    while (*ppLink) ppLink = &(*ppLink)->pNext;
    *ppLink = hAttr;
    return hAttr;
}

HXMLATTRIB CXMLCore::AddAttr(HXMLNODE hNode, const char* pszName) {
    if (!hNode || !pszName) return nullptr;
    HXMLATTRIB hAttr = FindAttr(hNode, pszName);
    if (!hAttr) return AppendAttr(hNode, pszName);
    if (!ReplaceText(&hAttr->pszValue, &hAttr->bValueInCell, "", 0)) return nullptr;
    return hAttr;
}

HXMLATTRIB CXMLCore::NewAttr(HXMLNODE hNode, HXMLATTRIB hPrev) {
    if (!hNode) return nullptr;
    HXMLATTRIB hAttr = NewAttrRecord();
    if (!hAttr) return nullptr;
    if (hPrev) {
        hAttr->pNext = hPrev->pNext;
        hPrev->pNext = hAttr;
    } else {
        hAttr->pNext = hNode->pFirstAttr;
        hNode->pFirstAttr = hAttr;
    }
    return hAttr;
}

BOOL CXMLCore::SetAttrNameValue(HXMLATTRIB hAttr, const char* pszName, const char* pszValue) {
    if (!hAttr) return FALSE;
    if (pszName && !ReplaceText(&hAttr->pszName, &hAttr->bNameInCell, pszName, -1)) return FALSE;
    if (pszValue && !ReplaceText(&hAttr->pszValue, &hAttr->bValueInCell, pszValue, -1)) {
        return FALSE;
    }
    return TRUE;
}

BOOL CXMLCore::SetAttribute(HXMLNODE hNode, const char* pszName, const char* pszValue) {
    if (!hNode || !pszName || !pszValue) return FALSE;
    HXMLATTRIB hAttr = FindAttr(hNode, pszName);
    if (!hAttr) hAttr = AppendAttr(hNode, pszName);
    if (!hAttr) return FALSE;
    return ReplaceText(&hAttr->pszValue, &hAttr->bValueInCell, pszValue, -1) ? TRUE : FALSE;
}

BOOL CXMLCore::RemoveAttribute(HXMLNODE hNode, const char* pszName) {
    if (!hNode || !pszName) return FALSE;
    HXMLATTRIB* ppLink = &hNode->pFirstAttr;
    while (HXMLATTRIB hAttr = *ppLink) {
        if (clibXmlNameEqual(hAttr->pszName, pszName)) {
            *ppLink = hAttr->pNext;
            FreeAttrRecord(hAttr);
        } else {
            ppLink = &hAttr->pNext;
        }
    }
    return TRUE;
}

BOOL CXMLCore::RemoveAllAttributes(HXMLNODE hNode) {
    if (!hNode) return FALSE;
    FreeAttrList(hNode);
    return TRUE;
}

BOOL CXMLCore::SetAttrName(HXMLATTRIB hAttr, const char* pszName) {
    if (!hAttr || !pszName) return FALSE;
    return ReplaceText(&hAttr->pszName, &hAttr->bNameInCell, pszName, -1) ? TRUE : FALSE;
}

BOOL CXMLCore::SetAttrValue(HXMLATTRIB hAttr, const char* pszValue) {
    if (!hAttr || !pszValue) return FALSE;
    return ReplaceText(&hAttr->pszValue, &hAttr->bValueInCell, pszValue, -1) ? TRUE : FALSE;
}
