#include "SessionManager/appcore/FileUtil.h"

#include "vezeveza/wholefile.h"

BOOL ReadWholeFile(TArray<BYTE>& arData, const char* pszPath) {
    arData.SetSize(0);
    if (!pszPath || !*pszPath) return FALSE;
    int nWanted = -1;
    int nRead = clibReadWholeFile(pszPath, [&arData, &nWanted](std::size_t nSize) {
        nWanted = static_cast<int>(nSize);
        arData.SetSize(nWanted);
        return arData.m_nSize == nWanted ? reinterpret_cast<char*>(arData.m_pData) : nullptr;
    });
    if (nRead >= 0 && nRead == nWanted) return TRUE;
    arData.SetSize(0);
    return FALSE;
}

bool WriteFileReplacing(const char* pszPath, const void* pData, std::size_t nLength) {
    return clibWriteFileReplacing(pszPath, pData, nLength);
}
