#include "SessionManager/appcore/CfgXML.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "SessionManager/XLog.h"
#include "litexml/xml.h"
#include "litexml/xmlref.h"

namespace {

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// "//<section>" in 48 bytes: at most 45 characters of the path take part.
void MakeItemPath(const char* pszSection, char* pszPath, int nSize) {
    clibSnprintf(pszPath, nSize, "//%s", pszSection ? pszSection : "");
}

}  // namespace

CCfgXML::CCfgXML(DWORD dwType, const char* pszPath, bool bEncrypted, bool bNoWriteBack)
    : CLocalCfgBase(dwType, pszPath, bEncrypted, bNoWriteBack) {
    m_pCXMLPro = new CXMLPro("XMLPro");
    if (!LoadFile(nullptr, 0)) FWLOG(XLOG_ERR, "加载XML(%s)失败", m_szPath);
}

CCfgXML::~CCfgXML() {
    CAutoLock lock(&m_lock);
    if (m_pCXMLPro) m_pCXMLPro->Clear();
}

HXMLNODE CCfgXML::FindNode(const char* pszSection, int nRow, ECreate eCreate) {
    if (m_bLoadFailed || !m_pCXMLPro) return nullptr;
    HXMLNODE hRoot = m_pCXMLPro->GetRootElement();
    if (!hRoot) return nullptr;
    char szPath[48];
    MakeItemPath(pszSection, szPath, sizeof szPath);
    if (nRow == -1) return m_pCXMLPro->FindOrCreatePath(hRoot, szPath, eCreate != ECreate::None);
    char* pszName = std::strrchr(szPath, '/') + 1;
    pszName[-1] = '\0';
    while (IsBlank(*pszName)) ++pszName;
    for (std::size_t n = std::strlen(pszName); n > 0 && IsBlank(pszName[n - 1]); --n) pszName[n - 1] = '\0';
    HXMLNODE hParent = m_pCXMLPro->FindOrCreatePath(hRoot, szPath, eCreate == ECreate::All);
    if (!hParent) return nullptr;
    return m_pCXMLPro->GetChildByIndex(hParent, pszName, nRow, eCreate != ECreate::None);
}

const char* CCfgXML::ReadAttr(const char* pszSection, const char* pszKey, int nRow, ECreate eCreate) {
    HXMLNODE hNode = FindNode(pszSection, nRow, eCreate);
    if (!hNode || !pszKey) return nullptr;
    return m_pCXMLPro->GetAttribute(hNode, pszKey);
}

void CCfgXML::WriteAttr(const char* pszSection, const char* pszKey, const char* pszValue, int nRow) {
    HXMLNODE hNode = FindNode(pszSection, nRow, ECreate::All);
    if (hNode && pszKey) m_pCXMLPro->SetAttribute(hNode, pszKey, pszValue ? pszValue : "");
}

int CCfgXML::AddSection(const char* pszSection, const char* pszKey, bool bFlush) {
    CAutoLock lock(&m_lock);
    NotifyCfgDelete(this, pszSection, pszKey);
    int nIndex = 0;
    HXMLNODE hSection = FindNode(pszSection, -1, ECreate::All);
    if (hSection && pszKey && *pszKey) {
        CXMLItemRef section(m_pCXMLPro, hSection);
        m_pCXMLPro->GetChildByIndex(hSection, pszKey, section.GetChildCount(pszKey), TRUE);
        nIndex = section.GetChildCount(pszKey) - 1;
        if (nIndex < 0) nIndex = 0;
    }
    if (bFlush) FlushCfg(false);
    return nIndex;
}

int CCfgXML::AddRow(const char*, const char*, bool) {
    CAutoLock lock(&m_lock);
    return 0;
}

void CCfgXML::DeleteItem(const char* pszSection, const char* pszKey, int nRow, bool bFlush) {
    CAutoLock lock(&m_lock);
    NotifyCfgDelete(this, pszSection, pszKey);
    HXMLNODE hSection = FindNode(pszSection, -1, ECreate::None);
    if (hSection && pszKey && *pszKey) {
        HXMLNODE hItem = m_pCXMLPro->GetChildByIndex(hSection, pszKey, nRow == -1 ? 0 : nRow, FALSE);
        if (hItem) m_pCXMLPro->ClearNode(hItem);
    }
    if (bFlush) FlushCfg(false);
}

int CCfgXML::GetItemCount(const char* pszSection, const char* pszKey, bool bReload) {
    CAutoLock lock(&m_lock);
    if (bReload) ReloadCfg(false);
    HXMLNODE hSection = FindNode(pszSection, -1, ECreate::None);
    if (!hSection) return 0;
    return CXMLItemRef(m_pCXMLPro, hSection).GetChildCount(pszKey && *pszKey ? pszKey : nullptr);
}

void CCfgXML::SetString(const char* pszSection, const char* pszKey, const char* pszValue, int nRow, bool bFlush) {
    CAutoLock lock(&m_lock);
    NotifyCfgChange(this, pszSection, pszKey, pszValue);
    WriteAttr(pszSection, pszKey, pszValue, nRow);
    if (bFlush) FlushCfg(false);
}

char* CCfgXML::GetString(const char* pszSection, const char* pszKey, char* pszBuffer, int nSize, int nRow,
                         bool bReload) {
    return GetStringDef(pszSection, pszKey, "", pszBuffer, nSize, nRow, bReload);
}

char* CCfgXML::GetStringDef(const char* pszSection, const char* pszKey, const char* pszDefault, char* pszBuffer,
                            int nSize, int nRow, bool bReload) {
    CAutoLock lock(&m_lock);
    if (!UsableTextBuffer(pszBuffer, nSize)) return pszBuffer;
    if (bReload) ReloadCfg(false);
    return FillTextBuffer(pszBuffer, nSize, ReadAttr(pszSection, pszKey, nRow, ECreate::RowOnly), pszDefault);
}

void CCfgXML::SetInt(const char* pszSection, const char* pszKey, int nValue, int nRow, bool bFlush) {
    CAutoLock lock(&m_lock);
    NotifyCfgChangeInt(this, pszSection, pszKey, nValue);
    char szValue[32];
    clibSnprintf(szValue, sizeof szValue, "%d", nValue);
    WriteAttr(pszSection, pszKey, szValue, nRow);
    if (bFlush) FlushCfg(false);
}

int CCfgXML::GetInt(const char* pszSection, const char* pszKey, int nRow, bool bReload) {
    CAutoLock lock(&m_lock);
    if (bReload) ReloadCfg(false);
    const char* pszValue = ReadAttr(pszSection, pszKey, nRow, ECreate::All);
    return pszValue ? static_cast<int>(std::atol(pszValue)) : 0;
}

int CCfgXML::GetIntDef(const char* pszSection, const char* pszKey, int nDefault, int nRow, bool bReload) {
    CAutoLock lock(&m_lock);
    if (bReload) ReloadCfg(false);
    const char* pszValue = ReadAttr(pszSection, pszKey, nRow, ECreate::RowOnly);
    return pszValue ? static_cast<int>(std::atol(pszValue)) : nDefault;
}

void CCfgXML::SetFloat(const char* pszSection, const char* pszKey, float fValue, int nRow, bool bFlush) {
    CAutoLock lock(&m_lock);
    NotifyCfgChangeFloat(this, pszSection, pszKey, fValue);
    char szValue[64];
    clibSnprintf(szValue, sizeof szValue, "%f", static_cast<double>(fValue));
    WriteAttr(pszSection, pszKey, szValue, nRow);
    if (bFlush) FlushCfg(false);
}

float CCfgXML::GetFloat(const char* pszSection, const char* pszKey, int nRow, bool bReload) {
    CAutoLock lock(&m_lock);
    if (bReload) ReloadCfg(false);
    const char* pszValue = ReadAttr(pszSection, pszKey, nRow, ECreate::All);
    return pszValue ? static_cast<float>(std::atof(pszValue)) : 0.0f;
}

float CCfgXML::GetFloatDef(const char* pszSection, const char* pszKey, float fDefault, int nRow, bool bReload) {
    CAutoLock lock(&m_lock);
    if (bReload) ReloadCfg(false);
    const char* pszValue = ReadAttr(pszSection, pszKey, nRow, ECreate::RowOnly);
    return pszValue ? static_cast<float>(std::atof(pszValue)) : fDefault;
}

int CCfgXML::GetCfgData(char* pBuffer, int nSize) {
    CAutoLock lock(&m_lock);
    if (!m_pCXMLPro || m_bLoadFailed) return 0;
    int nLength = 0;
    if (!pBuffer || nSize <= 0) {
        m_pCXMLPro->SaveToBuffer(nullptr, 0, &nLength, 936, 65001);
        return nLength;
    }
    return m_pCXMLPro->SaveToBuffer(pBuffer, nSize, &nLength, 936, 65001) ? nLength : 0;
}

TClibStr CCfgXML::GetCfgText() {
    CAutoLock lock(&m_lock);
    TClibStr strText;
    if (!m_pCXMLPro || m_bLoadFailed) return strText;
    int nLength = 0;
    if (!m_pCXMLPro->SaveToBuffer(nullptr, 0, &nLength, 936, 936) || nLength <= 0) return strText;
    std::vector<char> buffer(static_cast<std::size_t>(nLength) + 1, '\0');
    if (m_pCXMLPro->SaveToBuffer(buffer.data(), nLength + 1, &nLength, 936, 936))
        strText = TClibStr(buffer.data(), static_cast<int>(strnlen(buffer.data(), nLength)));
    return strText;
}

int CCfgXML::SetCfgText(const char* pszText) {
    CAutoLock lock(&m_lock);
    NotifyCfgReplace(this);
    int nLength = pszText ? static_cast<int>(std::strlen(pszText)) : 0;
    if (!m_pCXMLPro || !m_pCXMLPro->LoadFromBuffer(pszText, nLength, 936)) {
        // The document is empty now; the file keeps its content.
        m_bLoadFailed = true;
        FWLOG(XLOG_ERR, "配置文件(%s)加载失败", m_szPath);
        return kiv::mobile::CFG_RESULT_PARSE_FAILED;
    }
    m_bLoadFailed = false;
    return SaveFile(nullptr) ? 0 : kiv::mobile::CFG_RESULT_SAVE_FAILED;
}

int CCfgXML::ReloadCfg(bool bLock) {
    CCfgScopedLock lock(&m_lock, bLock);
    if (LoadFile(nullptr, 0)) return 0;
    FWLOG(XLOG_ERR, "配置文件(%s)加载失败", m_szPath);
    return kiv::mobile::CFG_RESULT_PARSE_FAILED;
}

int CCfgXML::FlushCfg(bool bLock) {
    CCfgScopedLock lock(&m_lock, bLock);
    if (SaveFile(nullptr)) return 0;
    return m_bLoadFailed ? kiv::mobile::CFG_RESULT_PARSE_FAILED : kiv::mobile::CFG_RESULT_SAVE_FAILED;
}

void CCfgXML::FreeCfgData() {
    CAutoLock lock(&m_lock);
    FWVERIFY(m_pCXMLPro != nullptr, "m_pCXMLPro!=NULL");
    if (m_pCXMLPro) m_pCXMLPro->ClearRoot();
}
