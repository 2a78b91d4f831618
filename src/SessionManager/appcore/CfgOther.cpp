#include "SessionManager/appcore/CfgOther.h"

#include "SessionManager/XLog.h"

using kiv::mobile::CfgType_Other;

CCfgOther::CCfgOther(DWORD dwType, const char* pszPath, bool bEncrypted, bool bNoWriteBack)
    : CCfgINI(dwType, pszPath, bEncrypted, bNoWriteBack) {}

void CCfgOther::Refuse() { FWVERIFY(m_CFGType != CfgType_Other, "m_CFGType!=CfgType_Other"); }

int CCfgOther::AddSection(const char* pszSection, const char* pszKey, bool) {
    CAutoLock lock(&m_lock);
    NotifyCfgDelete(this, pszSection, pszKey);
    Refuse();
    return 0;
}

int CCfgOther::AddRow(const char*, const char*, bool) {
    CAutoLock lock(&m_lock);
    Refuse();
    return 0;
}

void CCfgOther::DeleteItem(const char*, const char*, int, bool) { Refuse(); }

int CCfgOther::GetItemCount(const char*, const char*, bool) {
    Refuse();
    return 0;
}

void CCfgOther::SetString(const char*, const char*, const char*, int, bool) { Refuse(); }

char* CCfgOther::GetString(const char*, const char*, char*, int, int, bool) {
    Refuse();
    static char s_szEmpty[1] = "";
    return s_szEmpty;
}

char* CCfgOther::GetStringDef(const char*, const char*, const char*, char*, int, int, bool) {
    Refuse();
    static char s_szEmpty[1] = "";
    return s_szEmpty;
}

void CCfgOther::SetInt(const char*, const char*, int, int, bool) { Refuse(); }

int CCfgOther::GetInt(const char*, const char*, int, bool) {
    Refuse();
    return 0;
}

int CCfgOther::GetIntDef(const char*, const char*, int, int, bool) {
    Refuse();
    return 0;
}

void CCfgOther::SetFloat(const char*, const char*, float, int, bool) { Refuse(); }

float CCfgOther::GetFloat(const char*, const char*, int, bool) {
    Refuse();
    return 0.0f;
}

float CCfgOther::GetFloatDef(const char*, const char*, float, int, bool) {
    Refuse();
    return 0.0f;
}
