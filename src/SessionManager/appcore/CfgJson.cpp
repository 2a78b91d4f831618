#include "SessionManager/appcore/CfgJson.h"

#include <cstdlib>
#include <cstring>

#include "SessionManager/XLog.h"
#include "litejson/json.h"
#include "vezeveza/textsplit.h"

using kiv::mobile::CfgType_Json;
using kiv::mobile::CfgType_MemCache;

namespace {

constexpr int kMaxPathComponents = 10;

const char* SafeKey(const char* pszKey) { return pszKey ? pszKey : ""; }

}  // namespace

CCfgJson::CCfgJson(DWORD dwType, const char* pszPath, bool bEncrypted, bool bNoWriteBack)
    : CLocalCfgBase(dwType, pszPath, bEncrypted, bNoWriteBack) {
    FWVERIFY(dwType == CfgType_Json || dwType == CfgType_MemCache, "CFGTyep==CfgType_Json||CFGTyep==CfgType_MemCache");
    m_pJson = new CJson();
    if (dwType == CfgType_MemCache) {
        m_pJson->LoadFromBuffer("{}", 2, 936, 936);
    } else if (dwType == CfgType_Json && !LoadFile(nullptr, 0)) {
        FWLOG(XLOG_ERR, "JSON文件%s读取解释失败,请假检查配置", m_szPath);
    }
    TakeDocumentRoot();
}

CCfgJson::~CCfgJson() {
    CAutoLock lock(&m_lock);
    if (m_CFGType == CfgType_Json) SaveFile(nullptr);
    JsonVariantReleaseAndClear(&m_hRoot);
}

void CCfgJson::TakeDocumentRoot() {
    JsonVariantReleaseAndClear(&m_hRoot);
    m_hRoot = m_pJson ? m_pJson->m_hRoot : nullptr;
    if (m_hRoot) JsonVariantAddRef(m_hRoot);
}

JsonVariant* CCfgJson::ResolveSection(const char* pszSection) {
    if (!m_hRoot) return nullptr;
    char szPath[260];
    clibSnprintf(szPath, sizeof szPath, "%s", pszSection ? pszSection : "");
    char* apFields[kMaxPathComponents];
    int nFields = clibSplitStrStrict(szPath, "/", FALSE, apFields, kMaxPathComponents);
    JsonVariant* hNode = m_hRoot;
    JsonVariantAddRef(hNode);
    for (int i = 0; i < nFields && hNode; ++i) {
        if (!*apFields[i]) continue;
        JsonVariant* hNext = JsonVariantGetByName(hNode, apFields[i], TRUE);
        JsonVariantRelease(hNode);
        hNode = hNext;
    }
    return hNode;
}

JsonVariant* CCfgJson::GetValue(JsonVariant* hSection, const char* pszKey, int nRow, bool bCreate) {
    if (!hSection) return nullptr;
    if (nRow == -1) return JsonVariantGetByName(hSection, SafeKey(pszKey), bCreate);
    JsonVariant* hRow = JsonVariantGetAt(hSection, nRow, bCreate);
    if (!hRow) return nullptr;
    JsonVariant* hCell = JsonVariantGetAt(hRow, static_cast<int>(std::atol(SafeKey(pszKey))), bCreate);
    JsonVariantRelease(hRow);
    return hCell;
}

void CCfgJson::AssignValue(const char* pszSection, const char* pszKey, int nRow, JsonVariant* hValue) {
    JsonVariant* hSection = ResolveSection(pszSection);
    JsonVariant* hTarget = GetValue(hSection, pszKey, nRow, true);
    if (hTarget) JsonVariantAssign(hTarget, hValue);
    JsonVariantRelease(hTarget);
    JsonVariantRelease(hSection);
    JsonVariantRelease(hValue);
}

bool CCfgJson::ReadText(const char* pszSection, const char* pszKey, int nRow, TClibStr& strText) {
    JsonVariant* hSection = ResolveSection(pszSection);
    bool bFound = false;
    if (hSection && JsonVariantGetType(hSection) != JT_NULL) {
        JsonVariant* hValue = GetValue(hSection, pszKey, nRow, false);
        if (hValue && JsonVariantGetType(hValue) != JT_NULL) {
            strText = JsonVariantGetText(hValue, FALSE);
            bFound = true;
        }
        JsonVariantRelease(hValue);
    }
    JsonVariantRelease(hSection);
    return bFound;
}

int CCfgJson::AddSection(const char* pszSection, const char* pszKey, bool bFlush) {
    CAutoLock lock(&m_lock);
    NotifyCfgDelete(this, pszSection, pszKey);
    int nCount = 0;
    JsonVariant* hSection = ResolveSection(pszSection);
    if (hSection) {
        JsonVariant* hMember = JsonVariantGetByName(hSection, SafeKey(pszKey), TRUE);
        JsonVariant* hObject = JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT);
        if (hMember) JsonVariantAssign(hMember, hObject);
        JsonVariantRelease(hObject);
        JsonVariantRelease(hMember);
        nCount = JsonVariantGetCount(hSection);
        JsonVariantRelease(hSection);
    }
    if (bFlush) FlushCfg(false);
    return nCount;
}

int CCfgJson::AddRow(const char* pszSection, const char* pszKey, bool bFlush) {
    CAutoLock lock(&m_lock);
    NotifyCfgDelete(this, pszSection, pszKey);
    int nIndex = 0;
    JsonVariant* hSection = ResolveSection(pszSection);
    if (hSection && JsonVariantGetType(hSection) == JT_ARRAY) {
        JsonVariant* hRow = JsonVariantCreateChild(hSection, nullptr, JT_ARRAY);
        nIndex = hRow ? JsonVariantGetCount(hSection) - 1 : 0;
        JsonVariantRelease(hRow);
    } else if (hSection) {
        JsonVariant* hMember = JsonVariantGetByName(hSection, SafeKey(pszKey), TRUE);
        JsonVariant* hTable = JsonVariantCreateChild(nullptr, nullptr, JT_ARRAY);
        JsonVariantRelease(JsonVariantCreateChild(hTable, nullptr, JT_ARRAY));
        if (hMember) JsonVariantAssign(hMember, hTable);
        JsonVariantRelease(hTable);
        JsonVariantRelease(hMember);
    }
    JsonVariantRelease(hSection);
    if (bFlush) FlushCfg(false);
    return nIndex < 0 ? 0 : nIndex;
}

void CCfgJson::DeleteItem(const char* pszSection, const char* pszKey, int nRow, bool bFlush) {
    CAutoLock lock(&m_lock);
    NotifyCfgDelete(this, pszSection, pszKey);
    int nType = nRow == -1 ? JT_OBJECT : JT_ARRAY;
    AssignValue(pszSection, pszKey, nRow, JsonVariantCreateChild(nullptr, nullptr, nType));
    if (bFlush) FlushCfg(false);
}

int CCfgJson::GetItemCount(const char* pszSection, const char* pszKey, bool bReload) {
    CAutoLock lock(&m_lock);
    if (bReload) ReloadCfg(false);
    JsonVariant* hSection = ResolveSection(pszSection);
    JsonVariant* hValue = GetValue(hSection, pszKey, -1, false);
    int nCount = JsonVariantGetCount(hValue);
    JsonVariantRelease(hValue);
    JsonVariantRelease(hSection);
    return nCount;
}

void CCfgJson::SetString(const char* pszSection, const char* pszKey, const char* pszValue, int nRow, bool bFlush) {
    CAutoLock lock(&m_lock);
    NotifyCfgChange(this, pszSection, pszKey, pszValue);
    AssignValue(pszSection, pszKey, nRow, JsonVariantCreateString(pszValue));
    if (bFlush) FlushCfg(false);
}

char* CCfgJson::GetString(const char* pszSection, const char* pszKey, char* pszBuffer, int nSize, int nRow,
                          bool bReload) {
    return GetStringDef(pszSection, pszKey, "", pszBuffer, nSize, nRow, bReload);
}

char* CCfgJson::GetStringDef(const char* pszSection, const char* pszKey, const char* pszDefault, char* pszBuffer,
                             int nSize, int nRow, bool bReload) {
    CAutoLock lock(&m_lock);
    if (!UsableTextBuffer(pszBuffer, nSize)) return pszBuffer;
    if (bReload) ReloadCfg(false);
    TClibStr strText;
    const bool bFound = ReadText(pszSection, pszKey, nRow, strText);
    return FillTextBuffer(pszBuffer, nSize, bFound ? strText.Str() : nullptr, pszDefault);
}

void CCfgJson::SetInt(const char* pszSection, const char* pszKey, int nValue, int nRow, bool bFlush) {
    CAutoLock lock(&m_lock);
    NotifyCfgChangeInt(this, pszSection, pszKey, nValue);
    AssignValue(pszSection, pszKey, nRow, JsonVariantCreateInt(nValue));
    if (bFlush) FlushCfg(false);
}

int CCfgJson::GetInt(const char* pszSection, const char* pszKey, int nRow, bool bReload) {
    return GetIntDef(pszSection, pszKey, 0, nRow, bReload);
}

int CCfgJson::GetIntDef(const char* pszSection, const char* pszKey, int nDefault, int nRow, bool bReload) {
    CAutoLock lock(&m_lock);
    if (bReload) ReloadCfg(false);
    TClibStr strText;
    return ReadText(pszSection, pszKey, nRow, strText) ? std::atoi(strText.Str()) : nDefault;
}

void CCfgJson::SetFloat(const char* pszSection, const char* pszKey, float fValue, int nRow, bool bFlush) {
    CAutoLock lock(&m_lock);
    NotifyCfgChangeFloat(this, pszSection, pszKey, fValue);
    AssignValue(pszSection, pszKey, nRow, JsonVariantCreateDouble(6, static_cast<double>(fValue)));
    if (bFlush) FlushCfg(false);
}

float CCfgJson::GetFloat(const char* pszSection, const char* pszKey, int nRow, bool bReload) {
    return GetFloatDef(pszSection, pszKey, 0.0f, nRow, bReload);
}

float CCfgJson::GetFloatDef(const char* pszSection, const char* pszKey, float fDefault, int nRow, bool bReload) {
    CAutoLock lock(&m_lock);
    if (bReload) ReloadCfg(false);
    TClibStr strText;
    return ReadText(pszSection, pszKey, nRow, strText) ? static_cast<float>(std::atof(strText.Str())) : fDefault;
}

int CCfgJson::GetCfgData(char* pBuffer, int nSize) {
    CAutoLock lock(&m_lock);
    FWVERIFY(m_pJson != nullptr, "m_pJson!=NULL");
    if (!m_pJson) return 0;
    int nLength = 0;
    if (!pBuffer || nSize <= 0) {
        m_pJson->SaveToBuffer(TRUE, nullptr, 0, &nLength, 936, 936);
        return nLength;
    }
    return m_pJson->SaveToBuffer(TRUE, pBuffer, nSize, &nLength, 936, 936) ? nLength : 0;
}

TClibStr CCfgJson::GetCfgText() {
    CAutoLock lock(&m_lock);
    TClibStr strText;
    if (m_hRoot) JsonVariantToString(m_hRoot, TRUE, strText);
    return strText;
}

int CCfgJson::SetCfgText(const char* pszText) {
    CAutoLock lock(&m_lock);
    NotifyCfgReplace(this);
    int nLength = pszText ? static_cast<int>(std::strlen(pszText)) : 0;
    if (!m_pJson || !m_pJson->LoadFromBuffer(pszText, nLength, 936, 936)) return kiv::mobile::CFG_RESULT_PARSE_FAILED;
    TakeDocumentRoot();
    m_bLoadFailed = false;
    if (m_CFGType != CfgType_MemCache && !SaveFile(nullptr)) return kiv::mobile::CFG_RESULT_SAVE_FAILED;
    return 0;
}

int CCfgJson::ReloadCfg(bool bLock) {
    CCfgScopedLock lock(&m_lock, bLock);
    if (m_CFGType == CfgType_Json && !LoadFile(nullptr, 0)) return kiv::mobile::CFG_RESULT_PARSE_FAILED;
    // A file damaged on disk was set aside: the values held go to the fresh
    // file.
    if (!m_bSetAside || !m_hRoot) TakeDocumentRoot();
    return 0;
}

int CCfgJson::FlushCfg(bool bLock) {
    CCfgScopedLock lock(&m_lock, bLock);
    if (m_CFGType != CfgType_Json || SaveFile(nullptr)) return 0;
    return m_bLoadFailed ? kiv::mobile::CFG_RESULT_PARSE_FAILED : kiv::mobile::CFG_RESULT_SAVE_FAILED;
}

void CCfgJson::FreeCfgData() {
    CAutoLock lock(&m_lock);
    if (m_pJson) JsonVariantReleaseAndClear(&m_pJson->m_hRoot);
}
