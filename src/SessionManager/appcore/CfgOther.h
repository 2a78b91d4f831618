// CCfgOther: a file read and written only whole (CfgType_Other, and any type
// above 3), such as a watch-list file opened by its owner.
//
// Every keyed operation is refused: it reports the failed check
// "m_CFGType!=CfgType_Other" to the framework log and answers without
// touching anything: 0 for counts, indexes and numbers (defaults are not
// returned), a shared empty text for GetString and GetStringDef (the caller's
// buffer is left as it was), nothing for the setters. The whole-file
// operations are those of CCfgINI.
//
// Thread-safety: as CCfgINI; the refused operations touch nothing.
#pragma once

#include "SessionManager/appcore/CfgINI.h"

class CCfgOther : public CCfgINI {
public:
    CCfgOther(DWORD dwType, const char* pszPath, bool bEncrypted, bool bNoWriteBack);

    int AddSection(const char* pszSection, const char* pszKey, bool bFlush) override;
    int AddRow(const char* pszSection, const char* pszKey, bool bFlush) override;
    void DeleteItem(const char* pszSection, const char* pszKey, int nRow, bool bFlush) override;
    int GetItemCount(const char* pszSection, const char* pszKey, bool bReload) override;
    void SetString(const char* pszSection, const char* pszKey, const char* pszValue, int nRow, bool bFlush) override;
    char* GetString(const char* pszSection, const char* pszKey, char* pszBuffer, int nSize, int nRow,
                    bool bReload) override;
    char* GetStringDef(const char* pszSection, const char* pszKey, const char* pszDefault, char* pszBuffer, int nSize,
                       int nRow, bool bReload) override;
    void SetInt(const char* pszSection, const char* pszKey, int nValue, int nRow, bool bFlush) override;
    int GetInt(const char* pszSection, const char* pszKey, int nRow, bool bReload) override;
    int GetIntDef(const char* pszSection, const char* pszKey, int nDefault, int nRow, bool bReload) override;
    void SetFloat(const char* pszSection, const char* pszKey, float fValue, int nRow, bool bFlush) override;
    float GetFloat(const char* pszSection, const char* pszKey, int nRow, bool bReload) override;
    float GetFloatDef(const char* pszSection, const char* pszKey, float fDefault, int nRow, bool bReload) override;

private:
    void Refuse();
};
