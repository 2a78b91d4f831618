#include "SessionManager/appcore/CfgINI.h"

#include <cstdlib>
#include <cstring>

#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/FileUtil.h"
#include "vezeveza/number.h"
#include "vezeveza/profile.h"

using kiv::mobile::CfgType_INI;
using kiv::mobile::CfgType_Json;

CCfgINI::CCfgINI(DWORD dwType, const char* pszPath, bool bEncrypted, bool bNoWriteBack)
    : CLocalCfgBase(dwType, pszPath, bEncrypted, bNoWriteBack) {
    if (!FileExists(m_szPath)) FWLOG(XLOG_NOTICE, "配置文件(%s)不存在", m_szPath);
}

int CCfgINI::AddSection(const char* pszSection, const char* pszKey, bool) {
    CAutoLock lock(&m_lock);
    NotifyCfgDelete(this, pszSection, pszKey);
    WritePrivateProfileString(pszSection, pszKey, "", m_szPath);
    return 0;
}

int CCfgINI::AddRow(const char*, const char*, bool) {
    FWVERIFY(m_CFGType != CfgType_Json, "m_CFGType!=CfgType_Json");
    return 0;
}

void CCfgINI::DeleteItem(const char* pszSection, const char* pszKey, int, bool) {
    CAutoLock lock(&m_lock);
    NotifyCfgDelete(this, pszSection, pszKey);
    FWLOG(XLOG_NOTICE, "INI配置不能删除数据");
    FWVERIFY(m_CFGType == CfgType_INI, "m_CFGType==CfgType_INI");
}

int CCfgINI::GetItemCount(const char*, const char*, bool) {
    FWLOG(XLOG_NOTICE, "INI配置获取条数");
    FWVERIFY(m_CFGType == CfgType_INI, "m_CFGType==CfgType_INI");
    return 0;
}

void CCfgINI::SetString(const char* pszSection, const char* pszKey, const char* pszValue, int, bool) {
    CAutoLock lock(&m_lock);
    NotifyCfgChange(this, pszSection, pszKey, pszValue);
    WritePrivateProfileString(pszSection, pszKey, pszValue, m_szPath);
}

char* CCfgINI::GetString(const char* pszSection, const char* pszKey, char* pszBuffer, int nSize, int, bool) {
    CAutoLock lock(&m_lock);
    if (!pszBuffer || nSize < 1) return pszBuffer;
    pszBuffer[0] = '\0';
    GetPrivateProfileString(pszSection, pszKey, "", pszBuffer, static_cast<DWORD>(nSize), m_szPath);
    return pszBuffer;
}

char* CCfgINI::GetStringDef(const char* pszSection, const char* pszKey, const char* pszDefault, char* pszBuffer,
                            int nSize, int, bool) {
    CAutoLock lock(&m_lock);
    if (!pszBuffer || nSize < 1) return pszBuffer;
    GetPrivateProfileString(pszSection, pszKey, Safe(pszDefault), pszBuffer, static_cast<DWORD>(nSize), m_szPath);
    return pszBuffer;
}

void CCfgINI::SetInt(const char* pszSection, const char* pszKey, int nValue, int, bool) {
    CAutoLock lock(&m_lock);
    NotifyCfgChangeInt(this, pszSection, pszKey, nValue);
    WritePrivateProfileInt(pszSection, pszKey, nValue, m_szPath);
}

int CCfgINI::GetInt(const char* pszSection, const char* pszKey, int nRow, bool bReload) {
    return GetIntDef(pszSection, pszKey, 0, nRow, bReload);
}

int CCfgINI::GetIntDef(const char* pszSection, const char* pszKey, int nDefault, int, bool) {
    CAutoLock lock(&m_lock);
    return static_cast<int>(GetPrivateProfileInt(pszSection, pszKey, nDefault, m_szPath));
}

void CCfgINI::SetFloat(const char* pszSection, const char* pszKey, float fValue, int, bool) {
    CAutoLock lock(&m_lock);
    NotifyCfgChangeFloat(this, pszSection, pszKey, fValue);
    char szValue[16];
    clibSnprintf(szValue, sizeof szValue, "%f", static_cast<double>(fValue));
    WritePrivateProfileString(pszSection, pszKey, szValue, m_szPath);
}

float CCfgINI::GetFloat(const char* pszSection, const char* pszKey, int, bool) {
    CAutoLock lock(&m_lock);
    char szValue[16];
    GetPrivateProfileString(pszSection, pszKey, "0.0", szValue, sizeof szValue, m_szPath);
    return static_cast<float>(std::atof(szValue));
}

float CCfgINI::GetFloatDef(const char* pszSection, const char* pszKey, float fDefault, int, bool) {
    CAutoLock lock(&m_lock);
    char szDefault[32];
    clibSnprintf(szDefault, sizeof szDefault, "%f", static_cast<double>(fDefault));
    char szValue[32];
    GetPrivateProfileString(pszSection, pszKey, szDefault, szValue, sizeof szValue, m_szPath);
    return static_cast<float>(std::atof(szValue));
}

int CCfgINI::GetCfgData(char* pBuffer, int nSize) {
    CAutoLock lock(&m_lock);
    LoadFile(pBuffer, nSize);
    return 1;
}

TClibStr CCfgINI::GetCfgText() {
    CAutoLock lock(&m_lock);
    TArray<BYTE> arData(0);
    ReadWholeFile(arData, m_szPath);
    const char* pText = reinterpret_cast<const char*>(arData.m_pData);
    return pText ? TClibStr(pText, static_cast<int>(strnlen(pText, arData.m_nSize))) : TClibStr();
}

int CCfgINI::SetCfgText(const char* pszText) {
    CAutoLock lock(&m_lock);
    NotifyCfgReplace(this);
    return SaveFile(pszText) ? 1 : kiv::mobile::CFG_RESULT_SAVE_FAILED;
}

int CCfgINI::ReloadCfg(bool) {
    FWLOG(XLOG_NOTICE, "配置文件(%s)不支持ReloadCfg", m_szPath);
    return 1;
}

int CCfgINI::FlushCfg(bool) {
    FWLOG(XLOG_NOTICE, "配置文件(%s)不支持FlushCfg", m_szPath);
    return 1;
}
