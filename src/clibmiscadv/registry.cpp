#include "clibmiscadv/registry.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "vezeveza/check.h"
#include "vezeveza/profile.h"

namespace {

// The longest binary value a registry value holds, in bytes.
constexpr DWORD kMaxBinary = 65536;

}  // namespace

CRegistry::CRegistry() = default;

CRegistry::CRegistry(HKEY hRoot, const char* lpszKey) { Open(hRoot, lpszKey); }

BOOL CRegistry::Open(HKEY hRoot, const char* lpszKey) {
    m_szKey[0] = '\0';
    if ((hRoot != HKEY_CURRENT_USER && hRoot != HKEY_LOCAL_MACHINE) || !lpszKey || !*lpszKey) {
        return FALSE;
    }
    m_hRoot = hRoot;
    clibSnprintf(m_szKey, sizeof(m_szKey), "%s", lpszKey);
    return TRUE;
}

char* CRegistry::GetRootFile(HKEY hRoot, char* lpszBuffer, int nSize) {
    const char* name = hRoot == HKEY_LOCAL_MACHINE  ? "lm.ini"
                       : hRoot == HKEY_CURRENT_USER ? "cu.ini"
                                                    : nullptr;
    if (!name) {
        clibSnprintf(lpszBuffer, nSize, "%s", "");
    } else {
        clibSnprintf(lpszBuffer, nSize, "%s%s", clibGetTempDir(), name);
    }
    return lpszBuffer;
}

const char* CRegistry::File(char* lpszBuffer, int nSize) const {
    return GetRootFile(m_hRoot, lpszBuffer, nSize);
}

BOOL CRegistry::ReadString(const char* lpszName, char* lpszBuffer, DWORD nSize,
                           const char* lpszDefault) const {
    if (!lpszBuffer || nSize == 0) return FALSE;
    const char* fallback = lpszDefault ? lpszDefault : "";
    if (!IsOpen() || !lpszName) {
        clibSnprintf(lpszBuffer, static_cast<int>(nSize), "%s", fallback);
        return FALSE;
    }
    char file[MAX_PATH];
    GetPrivateProfileString(m_szKey, lpszName, "", lpszBuffer, nSize, File(file, sizeof(file)));
    if (lpszBuffer[0] != '\0') return TRUE;
    clibSnprintf(lpszBuffer, static_cast<int>(nSize), "%s", fallback);
    return FALSE;
}

DWORD CRegistry::ReadDword(const char* lpszName, DWORD dwDefault) const {
    char text[32];
    if (!ReadString(lpszName, text, sizeof(text))) return dwDefault;
    return static_cast<DWORD>(std::strtoul(text, nullptr, 10));
}

DWORD CRegistry::GetBinarySize(const char* lpszName) const {
    std::vector<char> text(2 * kMaxBinary + 4);
    if (!ReadString(lpszName, text.data(), static_cast<DWORD>(text.size()))) return 0;
    size_t length = std::strlen(text.data());
    if (length < 4 || length % 2 != 0 || length > 2 * kMaxBinary + 2) return 0;
    DWORD size = static_cast<DWORD>(length / 2 - 1);
    std::vector<char> probe(size);
    return ReadBinary(lpszName, probe.data(), size) ? size : 0;
}

BOOL CRegistry::ReadBinary(const char* lpszName, void* pBuffer, DWORD nSize) const {
    if (!IsOpen() || !lpszName || !pBuffer || nSize == 0) return FALSE;
    char file[MAX_PATH];
    return GetPrivateProfileStruct(m_szKey, lpszName, pBuffer, nSize, File(file, sizeof(file)));
}

BOOL CRegistry::WriteString(const char* lpszName, const char* lpszValue) {
    if (!IsOpen() || !lpszName || !lpszValue) return FALSE;
    char file[MAX_PATH];
    return WritePrivateProfileString(m_szKey, lpszName, lpszValue, File(file, sizeof(file)));
}

BOOL CRegistry::WriteDword(const char* lpszName, DWORD dwValue) {
    char text[16];
    clibSnprintf(text, sizeof(text), "%u", dwValue);
    return WriteString(lpszName, text);
}

BOOL CRegistry::WriteBinary(const char* lpszName, const void* pData, DWORD nSize) {
    if (!IsOpen() || !lpszName || !pData || nSize == 0 || nSize > kMaxBinary) return FALSE;
    char file[MAX_PATH];
    return WritePrivateProfileStruct(m_szKey, lpszName, pData, nSize, File(file, sizeof(file)));
}

BOOL CRegistry::DeleteValue(const char* lpszName) {
    if (!IsOpen() || !lpszName) return FALSE;
    char file[MAX_PATH];
    return WritePrivateProfileString(m_szKey, lpszName, nullptr, File(file, sizeof(file)));
}

BOOL CRegistry::DeleteKey() {
    if (!IsOpen()) return FALSE;
    char file[MAX_PATH];
    return WritePrivateProfileString(m_szKey, nullptr, nullptr, File(file, sizeof(file)));
}
