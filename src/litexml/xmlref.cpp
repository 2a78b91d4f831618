#include "litexml/xmlref.h"

#include <cstdlib>
#include <cstring>

#include "litexml/xmlrecord.h"
#include "vezeveza/check.h"

namespace {

void CheckStep(const char* pszStepName, BOOL bCreateIfNotExist) {
    const char* pszName = pszStepName ? pszStepName : "";
    CLIBVERIFY(!bCreateIfNotExist || (*pszName) != '\0');
}

}  // namespace

// ---- CXMLPathItem ----

CXMLPathItem::CXMLPathItem(const char* pszName, int nIndex, BOOL bCreateIfNotExist)
    : m_strName(pszName), m_nIndex(nIndex), m_bCreateIfNotExist(bCreateIfNotExist) {
    CheckStep(pszName, bCreateIfNotExist);
    CLIBVERIFY(nIndex >= 0);
}

CXMLPathItem::CXMLPathItem(const char* pszName, BOOL bCreateIfNotExist)
    : m_strName(pszName), m_nIndex(-1), m_bCreateIfNotExist(bCreateIfNotExist) {
    CheckStep(pszName, bCreateIfNotExist);
}

CXMLPathItem::CXMLPathItem(const CXMLPathItem& src) = default;
CXMLPathItem& CXMLPathItem::operator=(const CXMLPathItem& src) = default;
CXMLPathItem::~CXMLPathItem() = default;

// ---- CXMLItemRef ----

CXMLItemRef::CXMLItemRef(CXML* pXml, const CXMLPathItem& step) {
    Bind(pXml, pXml ? pXml->GetRootElement() : nullptr, step);
}

CXMLItemRef::CXMLItemRef(const CXMLItemRef& parent, const CXMLPathItem& step) {
    Bind(parent.m_pXml, parent.m_hNode, step);
}

CXMLItemRef::CXMLItemRef(CXML* pXml, HXMLNODE hParent, const char* pszName, BOOL bCreate)
    : m_pXml(pXml) {
    CheckStep(pszName, bCreate);
    if (pXml && hParent) m_hNode = pXml->FindOrCreatePath(hParent, pszName, bCreate);
}

CXMLItemRef::CXMLItemRef(CXML* pXml) : m_pXml(pXml) {
    if (pXml) m_hNode = pXml->GetRootElement();
}

CXMLItemRef::CXMLItemRef(CXML* pXml, HXMLNODE hNode)
    : m_pXml(pXml), m_hNode(pXml ? hNode : nullptr) {}

CXMLItemRef::CXMLItemRef(CXML* pXml, const char* pszName) {
    Bind(pXml, pXml ? pXml->GetRootElement() : nullptr, CXMLPathItem(pszName, TRUE));
}

CXMLItemRef::CXMLItemRef(const CXMLItemRef& src) : m_pXml(src.m_pXml), m_hNode(src.m_hNode) {}

CXMLItemRef& CXMLItemRef::operator=(const CXMLItemRef& src) {
    m_pXml = src.m_pXml;
    m_hNode = src.m_hNode;
    m_strXml = src.m_strXml;
    return *this;
}

CXMLItemRef::~CXMLItemRef() = default;

void CXMLItemRef::Bind(CXML* pXml, HXMLNODE hParent, const CXMLPathItem& step) {
    m_pXml = pXml;
    m_hNode = nullptr;
    if (!pXml || !hParent) return;
    if (step.GetIndex() < 0) {
        m_hNode = pXml->FindOrCreatePath(hParent, step.GetName(), step.IsCreateIfNotExist());
    } else {
        m_hNode = pXml->GetChildByIndex(hParent, step.GetName(), step.GetIndex(),
                                        step.IsCreateIfNotExist());
    }
}

int CXMLItemRef::GetChildCount(const char* pszName) const {
    if (!m_pXml || !m_hNode) return 0;
    int nCount = 0;
    for (HXMLNODE p = m_hNode->pFirstChild; p; p = p->pNext) {
        if (clibXmlIsElementLike(p) && (!pszName || clibXmlNameEqual(p->pszName, pszName))) {
            ++nCount;
        }
    }
    return nCount;
}

BOOL CXMLItemRef::HasChildElements() const {
    for (HXMLNODE p = m_hNode->pFirstChild; p; p = p->pNext) {
        if (p->nType == XML_NODE_PI || p->nType == XML_NODE_EMPTY || p->nType == XML_NODE_ELEMENT) {
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CXMLItemRef::GetXmlText(TClibStr& strXml, UINT nCodePage) const {
    return WriteXml(strXml, nCodePage, nCodePage);
}

BOOL CXMLItemRef::WriteXml(TClibStr& strXml, UINT nWorkCodePage, UINT nFileCodePage) const {
    strXml.Empty();
    if (!m_pXml || !m_hNode) return FALSE;
    char* pBuffer = strXml.GetBuffer(XML_ITEM_TEXT_MAX);
    int nLength = 0;
    BOOL bOk = m_pXml->WriteDocument(m_hNode, pBuffer, XML_ITEM_TEXT_MAX, &nLength, nWorkCodePage,
                                     nFileCodePage);
    // Unconverted output reports its full length even when it was cut.
    if (!bOk || nLength < 0 || nLength > XML_ITEM_TEXT_MAX) {
        strXml.ReleaseBuffer(0);
        strXml.Empty();
        return FALSE;
    }
    strXml.ReleaseBuffer(nLength);
    return TRUE;
}

TClibStr CXMLItemRef::GetXml() {
    if (!m_pXml || !m_hNode) return TClibStr();
    // The texts are read in the document's own code page, so its GBK
    // characters reach the UTF-8 text as themselves.
    if (m_strXml.IsEmpty()) WriteXml(m_strXml, m_pXml->GetWorkCodePage(), XML_CP_UTF8);
    return m_strXml;
}

TClibStr CXMLItemRef::GetCachedXml() const {
    if (!m_pXml || !m_hNode) return TClibStr();
    return m_strXml;
}

CXMLItemRef& CXMLItemRef::SetXml(const char* pszXml) {
    if (m_pXml && m_hNode && pszXml) {
        m_pXml->ImportFromText(m_hNode, pszXml, static_cast<int>(std::strlen(pszXml)), XML_CP_GBK,
                               nullptr, FALSE, TRUE);
    }
    return *this;
}

// ---- CXMLAttrRef ----

CXMLAttrRef::CXMLAttrRef(const CXMLItemRef& item, const char* pszName)
    : m_pXml(item.GetXML()), m_hNode(item.GetNode()), m_strName(pszName) {
    Resolve(FALSE);
}

CXMLAttrRef::CXMLAttrRef(CXMLCore* pXml, HXMLNODE hNode, const char* pszName)
    : m_pXml(pXml), m_hNode(hNode), m_strName(pszName) {
    Resolve(FALSE);
}

CXMLAttrRef::CXMLAttrRef(const CXMLAttrRef& src)
    : m_pXml(src.m_pXml), m_hNode(src.m_hNode), m_strName(src.m_strName), m_hAttr(src.m_hAttr) {
    Resolve(FALSE);
}

CXMLAttrRef& CXMLAttrRef::operator=(const CXMLAttrRef& src) {
    m_pXml = src.m_pXml;
    m_hNode = src.m_hNode;
    m_strName = src.m_strName;
    m_hAttr = src.m_hAttr;
    return *this;
}

CXMLAttrRef::~CXMLAttrRef() = default;

void CXMLAttrRef::Resolve(BOOL bCreate) {
    if (m_hAttr || !m_pXml || !m_hNode || m_strName.IsEmpty()) return;
    m_hAttr = m_pXml->FindAttr(m_hNode, m_strName);
    if (!m_hAttr && bCreate) m_hAttr = m_pXml->AddAttr(m_hNode, m_strName);
}

TClibStr CXMLAttrRef::GetText() const {
    if (!m_hAttr) return TClibStr();
    return TClibStr(m_pXml->GetAttribute(m_hNode, m_strName));
}

int CXMLAttrRef::GetInt() const {
    if (!m_hAttr) return 0;
    const char* pszValue = m_pXml->GetAttribute(m_hNode, m_strName);
    return pszValue ? static_cast<int>(std::atol(pszValue)) : 0;
}

BOOL CXMLAttrRef::GetBool() const { return GetInt() != 0 ? TRUE : FALSE; }

double CXMLAttrRef::GetDouble() const {
    if (!m_hAttr) return 0.0;
    const char* pszValue = m_pXml->GetAttribute(m_hNode, m_strName);
    return pszValue ? std::atof(pszValue) : 0.0;
}

CXMLAttrRef& CXMLAttrRef::SetText(const char* pszText) {
    Resolve(TRUE);
    if (m_hAttr) m_pXml->SetAttrValue(m_hAttr, pszText ? pszText : "");
    return *this;
}

CXMLAttrRef& CXMLAttrRef::SetInt(int nValue) {
    char szValue[64];
    clibSnprintf(szValue, sizeof szValue, "%d", nValue);
    return SetText(szValue);
}

CXMLAttrRef& CXMLAttrRef::SetBool(BYTE bValue) {
    char szValue[64];
    clibSnprintf(szValue, sizeof szValue, "%d", bValue);
    return SetText(szValue);
}

CXMLAttrRef& CXMLAttrRef::SetDouble(double dValue) {
    char szValue[512];
    clibSnprintf(szValue, sizeof szValue, "%f", dValue);
    return SetText(szValue);
}
