// The XML profile, its sections' structure and texts, enumerators and the
// section imports. The typed value families are in xmlprofile_values.cpp.
#include "litexml/xmlprofile.h"

#include <cstring>

#include "litexml/xmlrecord.h"
#include "vezeveza/check.h"
#include "vezeveza/textsplit.h"

namespace {

// Copies the text (null: "") into the buffer, at most nSize - 1 characters.
void CopyText(char* pszBuffer, int nSize, const char* pszText) {
    if (!pszBuffer || nSize <= 0) return;
    if (!pszText) pszText = "";
    std::size_t n = std::strlen(pszText);
    if (n > static_cast<std::size_t>(nSize - 1)) n = static_cast<std::size_t>(nSize - 1);
    std::memcpy(pszBuffer, pszText, n);
    pszBuffer[n] = '\0';
}

}  // namespace

// ---- CXMLProfile ----

CXMLProfile::CXMLProfile(CXML* pXml, BOOL bLoading, DWORD dwFlags)
    : m_bLoading(bLoading ? 1 : 0), m_dwFlags(dwFlags), m_pXml(pXml), m_bAttached(1) {
    if (m_pXml) m_hRoot = m_pXml->GetRootElement();
}

CXMLProfile::CXMLProfile(const char* pszRootName, UINT nWorkCodePage, BOOL bLoading, DWORD dwFlags)
    : m_bLoading(bLoading ? 1 : 0),
      m_dwFlags(dwFlags),
      m_pXml(new CXML(pszRootName, nWorkCodePage)),
      m_bAttached(0) {
    m_hRoot = m_pXml->GetRootElement();
}

CXMLProfile::~CXMLProfile() {
    if (!m_bAttached) {
        m_pXml->Clear();
        delete m_pXml;
    }
}

BOOL CXMLProfile::SetDefaults(CXML* pDefaults, const char* pszSection) {
    if (!pDefaults) return FALSE;
    m_pDefaults = pDefaults;
    HXMLNODE hRoot = pDefaults->GetRootElement();
    m_hDefaultsRoot = hRoot ? pDefaults->FindChild(hRoot, pszSection) : nullptr;
    return TRUE;
}

BOOL CXMLProfile::LoadFromBuffer(const char* pText, int nLength, UINT nWorkCodePage) {
    m_pXml->Clear();
    BOOL bLoaded = m_pXml->LoadFromBuffer(pText, nLength, nWorkCodePage);
    if (!bLoaded) m_pXml->Clear();
    m_hRoot = m_pXml->GetRootElement();
    return bLoaded;
}

BOOL CXMLProfile::LoadFromFile(const char* pszPath, UINT nWorkCodePage) {
    m_pXml->Clear();
    BOOL bLoaded = m_pXml->LoadFromFile(pszPath, nullptr, nWorkCodePage);
    if (!bLoaded) m_pXml->Clear();
    m_hRoot = m_pXml->GetRootElement();
    return bLoaded;
}

BOOL CXMLProfile::SaveToFile(const char* pszPath, UINT nWorkCodePage, UINT nFileCodePage) {
    return m_pXml->SaveToFile(pszPath, nullptr, nWorkCodePage, nFileCodePage);
}

HXMLNODE CXMLProfile::CheckedRoot() const {
    CLIBVERIFY(m_hRoot != NULL);
    return m_hRoot;
}

DWORD CXMLProfile::SetFlags(DWORD dwFlags) {
    DWORD dwPrevious = m_dwFlags;
    m_dwFlags = dwFlags;
    return dwPrevious;
}

DWORD CXMLProfile::ModifyFlags(DWORD dwClear, DWORD dwSet) {
    DWORD dwPrevious = m_dwFlags;
    m_dwFlags = (m_dwFlags & ~dwClear) | dwSet;
    return dwPrevious;
}

// ---- CXMLProfileSection: construction ----

namespace {

// The element under hParent that a section opens: looked up while loading
// without XMLPS_CREATE, else found or created by the store's add operation.
HXMLNODE OpenChild(CXMLProfile* pPX, HXMLNODE hParent, const char* pszName, DWORD dwOpenFlags) {
    CXML* pXml = pPX->GetXML();
    if (pPX->IsLoading() && !(dwOpenFlags & XMLPS_CREATE)) return pXml->FindChild(hParent, pszName);
    if (!pszName) return nullptr;
    return pXml->AddNode(hParent, pszName, XML_NODE_ELEMENT, dwOpenFlags);
}

}  // namespace

CXMLProfile* CXMLProfileSection::Profile() const {
    CLIBVERIFY(m_pPX != NULL);
    return m_pPX;
}

CXMLProfileSection::CXMLProfileSection(CXMLProfile* pPX) : m_pPX(pPX) {
    if (!Profile()) return;
    m_hNode = pPX->GetRoot();
    m_hDefaultsNode = pPX->GetDefaultsRoot();
}

CXMLProfileSection::CXMLProfileSection(CXMLProfile* pPX, HXMLNODE hNode, HXMLNODE hDefaultsNode)
    : m_pPX(pPX), m_hNode(hNode), m_hDefaultsNode(hDefaultsNode) {
    Profile();
}

CXMLProfileSection::CXMLProfileSection(CXMLProfile* pPX, const char* pszName, DWORD dwOpenFlags)
    : m_pPX(pPX) {
    if (!Profile()) return;
    if (CXML* pDefaults = pPX->GetDefaultsXML()) {
        m_hDefaultsNode = pDefaults->FindChild(pPX->GetDefaultsRoot(), pszName);
    }
    // Without a root there is nothing to open: the store would look at, or
    // add to, the top level instead.
    if (HXMLNODE hRoot = pPX->CheckedRoot()) m_hNode = OpenChild(pPX, hRoot, pszName, dwOpenFlags);
}

CXMLProfileSection::CXMLProfileSection(CXMLProfile* pPX, XMLPathTag, const char* pszPath,
                                       DWORD dwOpenFlags)
    : m_pPX(pPX) {
    if (!Profile()) return;
    if (CXML* pDefaults = pPX->GetDefaultsXML()) {
        m_hDefaultsNode = pDefaults->FindPath(pPX->GetDefaultsRoot(), pszPath);
    }
    HXMLNODE hRoot = pPX->CheckedRoot();
    if (!hRoot) return;
    CXML* pXml = pPX->GetXML();
    if (pPX->IsLoading() && !(dwOpenFlags & XMLPS_CREATE)) {
        m_hNode = pXml->FindPath(hRoot, pszPath);
    } else {
        m_hNode = pXml->CreatePath(hRoot, pszPath, XML_NODE_ELEMENT, dwOpenFlags);
    }
}

CXMLProfileSection::CXMLProfileSection(const CXMLProfileSection& parent, const char* pszName,
                                       DWORD dwOpenFlags)
    : m_pPX(parent.m_pPX) {
    if (!Profile()) return;
    if (CXML* pDefaults = m_pPX->GetDefaultsXML()) {
        m_hDefaultsNode = pDefaults->FindChild(parent.m_hDefaultsNode, pszName);
    }
    if (parent.m_hNode) m_hNode = OpenChild(m_pPX, parent.m_hNode, pszName, dwOpenFlags);
}

CXMLProfileSection::CXMLProfileSection(const CXMLProfileEnumerator& enumerator, HXMLNODE& hPosition)
    : m_pPX(enumerator.GetProfile()), m_hNode(hPosition) {
    Profile();
    if (hPosition) hPosition = enumerator.GetNextPosition(hPosition);
}

CXMLProfileSection::~CXMLProfileSection() = default;

// ---- CXMLProfileSection: queries and structure ----

const char* CXMLProfileSection::GetName() const {
    return m_pPX && m_hNode ? m_pPX->GetXML()->GetNodeName(m_hNode) : "";
}

CXML* CXMLProfileSection::GetXML() const { return Profile() ? m_pPX->GetXML() : nullptr; }

CXML* CXMLProfileSection::GetDefaultsXML() const {
    return Profile() ? m_pPX->GetDefaultsXML() : nullptr;
}

BOOL CXMLProfileSection::IsLoading() const { return Profile() ? m_pPX->IsLoading() : FALSE; }

BOOL CXMLProfileSection::IsStoring() const { return Profile() ? m_pPX->IsStoring() : FALSE; }

BOOL CXMLProfileSection::HasDefaultMarks() const {
    return Profile() ? m_pPX->HasDefaultMarks() : FALSE;
}

DWORD CXMLProfileSection::GetFlags() const { return Profile() ? m_pPX->GetFlags() : 0; }

DWORD CXMLProfileSection::SetFlags(DWORD dwFlags) {
    return Profile() ? m_pPX->SetFlags(dwFlags) : 0;
}

DWORD CXMLProfileSection::ModifyFlags(DWORD dwClear, DWORD dwSet) {
    return Profile() ? m_pPX->ModifyFlags(dwClear, dwSet) : 0;
}

BOOL CXMLProfileSection::Clear() {
    return Profile() && m_hNode ? m_pPX->GetXML()->ClearNode(m_hNode) : FALSE;
}

BOOL CXMLProfileSection::DeleteChildren() {
    return Profile() && m_hNode ? m_pPX->GetXML()->DeleteAllChildren(m_hNode) : FALSE;
}

// ---- CXMLProfileSection: texts ----

namespace {

// The attribute's value, unless it is the mark and marks count.
const char* ValueUnlessMark(CXML* pXml, HXMLNODE hNode, const char* pszName, bool bMarkAware) {
    HXMLATTRIB hAttr = pXml->FindAttr(hNode, pszName);
    if (!hAttr) return nullptr;
    const char* pszValue = pXml->GetAttrValue(hAttr);
    if (!pszValue) pszValue = "";
    if (bMarkAware && clibXmlNameEqual(pszValue, XMLPF_DEFAULT_TEXT)) return nullptr;
    return pszValue;
}

}  // namespace

const char* CXMLProfileSection::LookUp(const char* pszName) const {
    if (!Profile()) return nullptr;
    bool bMarkAware = m_pPX->HasDefaultMarks();
    if (m_hNode) {
        if (const char* pszValue = ValueUnlessMark(m_pPX->GetXML(), m_hNode, pszName, bMarkAware)) {
            return pszValue;
        }
    }
    CXML* pDefaults = m_pPX->GetDefaultsXML();
    if (pDefaults && m_hDefaultsNode) {
        return ValueUnlessMark(pDefaults, m_hDefaultsNode, pszName, bMarkAware);
    }
    return nullptr;
}

const char* CXMLProfileSection::DefaultsText(const char* pszName) const {
    if (!Profile()) return nullptr;
    CXML* pDefaults = m_pPX->GetDefaultsXML();
    if (!pDefaults || !m_hDefaultsNode) return nullptr;
    return pDefaults->GetAttribute(m_hDefaultsNode, pszName);
}

BOOL CXMLProfileSection::ReadString(const char* pszName, char* pszBuffer, int nSize,
                                    const char* pszDefault) const {
    const char* pszValue = LookUp(pszName);
    CopyText(pszBuffer, nSize, pszValue ? pszValue : pszDefault);
    return pszValue ? TRUE : FALSE;
}

const char* CXMLProfileSection::ReadStringPtr(const char* pszName, char* pszBuffer, int nSize,
                                              const char* pszDefault) const {
    return ReadString(pszName, pszBuffer, nSize, pszDefault) ? pszBuffer : pszDefault;
}

BOOL CXMLProfileSection::WriteString(const char* pszName, const char* pszText) {
    if (!Profile() || !m_hNode) return FALSE;
    return m_pPX->GetXML()->SetAttribute(m_hNode, pszName, pszText);
}

BOOL CXMLProfileSection::WriteDefault(const char* pszName) {
    if (!Profile()) return FALSE;
    DWORD dwFlags = m_pPX->GetFlags();
    if (dwFlags & XMLPF_DEFAULT_MARK) return WriteString(pszName, XMLPF_DEFAULT_TEXT);
    if (dwFlags & XMLPF_DEFAULT_REMOVE) {
        return m_hNode ? m_pPX->GetXML()->RemoveAttribute(m_hNode, pszName) : FALSE;
    }
    return FALSE;
}

// ---- Imports ----

BOOL CXMLProfileSection::ImportFile(const char* pszPath, const char* pszKey, UINT nWorkCodePage,
                                    const char* pszSourcePath, BOOL bCopyRoot) {
    if (!Profile() || !m_hNode) return FALSE;
    return m_pPX->GetXML()->ImportFromFile(m_hNode, pszPath, pszKey, nWorkCodePage, pszSourcePath,
                                           bCopyRoot);
}

BOOL CXMLProfileSection::ImportFromBuffer(const char* pText, int nLength, UINT nWorkCodePage,
                                          const char* pszSourcePath, BOOL bCopyRoot) {
    if (!Profile() || !m_hNode) return FALSE;
    return m_pPX->GetXML()->ImportFromBuffer(m_hNode, pText, nLength, nWorkCodePage, pszSourcePath,
                                             bCopyRoot);
}

BOOL CXMLProfileSection::ImportNode(CXML* pSource, const char* pszSourcePath, BOOL bCopyRoot) {
    if (!Profile() || !m_hNode) return FALSE;
    return m_pPX->GetXML()->ImportNode(m_hNode, pSource, pszSourcePath, bCopyRoot, FALSE);
}

BOOL CXMLProfileSection::ImportIniFile(const char* pszPath, UINT nCodePage) {
    if (!Profile() || !m_hNode) return FALSE;
    return m_pPX->GetXML()->ImportIniFile(m_hNode, pszPath, nCodePage);
}

BOOL CXMLProfileSection::ImportIniText(const char* pText, int nLength, UINT nCodePage) {
    if (!Profile() || !m_hNode) return FALSE;
    return m_pPX->GetXML()->ImportIniText(m_hNode, pText, nLength, nCodePage);
}

// ---- Enumerators ----

CXMLProfileEnumerator CXMLProfileSection::Enumerate(const char* pszName, int nCount) const {
    return CXMLProfileEnumerator(m_pPX, m_hNode, pszName, nCount);
}

CXMLProfileEnumerator::CXMLProfileEnumerator(CXMLProfile* pPX, const char* pszName, int nCount)
    : m_pPX(pPX) {
    CLIBVERIFY(m_pPX != NULL);
    Init(pPX ? pPX->GetRoot() : nullptr, pszName, nCount);
}

CXMLProfileEnumerator::CXMLProfileEnumerator(CXMLProfile* pPX, HXMLNODE hParent,
                                             const char* pszName, int nCount)
    : m_pPX(pPX) {
    CLIBVERIFY(m_pPX != NULL);
    Init(hParent, pszName, nCount);
}

CXMLProfileEnumerator::~CXMLProfileEnumerator() = default;

void CXMLProfileEnumerator::Init(HXMLNODE hParent, const char* pszName, int nCount) {
    m_hParent = m_pPX ? hParent : nullptr;
    CopyText(m_szName, sizeof m_szName, pszName);
    m_bLikeCompare = std::strpbrk(m_szName, "*?") ? 1 : 0;
    m_nCount = 0;
    if (!m_hParent) return;
    CXML* pXml = m_pPX->GetXML();
    if (m_pPX->IsStoring()) {
        CLIBVERIFY(m_pPX->IsLoading() || !m_bLikeCompare);
        // A storing walk takes the name as it stands.
        m_bLikeCompare = 0;
        if (nCount >= 0) {
            pXml->DeleteChildren(m_hParent, m_szName);
            for (int i = 0; i < nCount; ++i) {
                pXml->AddNode(m_hParent, m_szName, XML_NODE_ELEMENT,
                              XML_ADD_ALWAYS | XML_ADD_APPEND);
            }
        }
    }
    for (HXMLNODE p = pXml->GetFirstChild(m_hParent); p; p = pXml->GetNextSibling(p)) {
        if (Matches(p)) ++m_nCount;
    }
}

bool CXMLProfileEnumerator::Matches(HXMLNODE hNode) const {
    if (!clibXmlIsElementLike(hNode)) return false;
    if (!m_szName[0]) return true;
    if (m_bLikeCompare) return clibWildcardMatch(hNode->pszName, m_szName) != FALSE;
    return clibXmlNameEqual(hNode->pszName, m_szName);
}

HXMLNODE CXMLProfileEnumerator::GetFirstPosition() const {
    if (!m_hParent) return nullptr;
    for (HXMLNODE p = m_hParent->pFirstChild; p; p = p->pNext) {
        if (Matches(p)) return p;
    }
    return nullptr;
}

HXMLNODE CXMLProfileEnumerator::GetNextPosition(HXMLNODE hPosition) const {
    for (HXMLNODE p = hPosition ? hPosition->pNext : nullptr; p; p = p->pNext) {
        if (Matches(p)) return p;
    }
    return nullptr;
}
