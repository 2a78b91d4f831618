// CLocalCfgBase: what the four kinds of configuration file share (type,
// path and name, documents, change hooks, the changed mark, the lock) and the
// reading and writing of the whole file, plain or enciphered (".dax").
//
// File kinds (appcore/CfgJson.h, CfgXML.h, CfgINI.h, CfgOther.h):
//   CfgType_Json, CfgType_MemCache  CCfgJson
//   CfgType_XML                     CCfgXML
//   CfgType_INI                     CCfgINI
//   CfgType_Other (and any type above 3)  CCfgOther
//
// Enciphered files: Blowfish in 8-byte ECB blocks under the ".dax" key, a
// named setting (LocalCfgSetDaxKey) whose default is LOCALCFG_DAX_DEFAULT_KEY,
// keyed with its full length. A text of n bytes is written as
// ((n + 10) div 8) x 8 enciphered bytes: the text, its terminating zero and
// zero padding. Reading deciphers the whole 8-byte blocks of the file and
// takes the text up to its first zero byte.
//
// Writing never loses data: the new content goes to a temporary file beside
// the old one, which is renamed over it; when that fails the old file stays
// whole, SaveFile reports false and the change stays marked.
//
// A JSON file that exists but does not parse into an object (damaged, cut
// short, written with another key) is set aside: renamed to
// "<file>.damaged" (or "<file>.damaged<n>" from 2, the first name not
// taken) and logged; the object goes on with the empty document a missing
// file gives, marked changed, so the next flush writes a fresh file (a
// reload keeps the values the object holds, which the fresh file then
// carries). A file that may not be written back, one that cannot be
// renamed, and an XML file (a fresh document has no root until a text
// gives one) stay where they are: nothing is written over them until a load
// or SetCfgText succeeds.
//
// Thread-safety: every operation takes the object's recursive lock (see each
// kind for the exceptions).
#pragma once

#include <string>
#include <vector>

#include "SessionManager/appcore/ILocalCfg.h"
#include "vezeveza/clibmisc/mt.h"
#include "vezeveza/gnu2win.h"

class CJson;
class CXMLPro;
struct JsonVariant;

// The default key of enciphered configuration files.
inline constexpr char LOCALCFG_DAX_DEFAULT_KEY[] = "qvmrt@lanternfox@setup@pack@zip@";
// Sets the key of enciphered configuration files for the process; null or
// empty restores the default. Set before files are opened.
void LocalCfgSetDaxKey(const char* pszKey);
// The key in force.
TClibStr LocalCfgGetDaxKey();

// The keyed operations of ILocalCfg as every kind declares them, written
// once here so that the kinds cannot drift apart from the interface.
#define CFG_KEYED_OPERATIONS_OVERRIDE                                                                                  \
    int AddSection(const char* pszSection, const char* pszKey, bool bFlush) override;                                  \
    int AddRow(const char* pszSection, const char* pszKey, bool bFlush) override;                                      \
    void DeleteItem(const char* pszSection, const char* pszKey, int nRow, bool bFlush) override;                       \
    int GetItemCount(const char* pszSection, const char* pszKey, bool bReload) override;                               \
    void SetString(const char* pszSection, const char* pszKey, const char* pszValue, int nRow, bool bFlush) override;  \
    char* GetString(const char* pszSection, const char* pszKey, char* pszBuffer, int nSize, int nRow, bool bReload)    \
        override;                                                                                                      \
    char* GetStringDef(const char* pszSection, const char* pszKey, const char* pszDefault, char* pszBuffer, int nSize, \
                       int nRow, bool bReload) override;                                                               \
    void SetInt(const char* pszSection, const char* pszKey, int nValue, int nRow, bool bFlush) override;               \
    int GetInt(const char* pszSection, const char* pszKey, int nRow, bool bReload) override;                           \
    int GetIntDef(const char* pszSection, const char* pszKey, int nDefault, int nRow, bool bReload) override;          \
    void SetFloat(const char* pszSection, const char* pszKey, float fValue, int nRow, bool bFlush) override;           \
    float GetFloat(const char* pszSection, const char* pszKey, int nRow, bool bReload) override;                       \
    float GetFloatDef(const char* pszSection, const char* pszKey, float fDefault, int nRow, bool bReload) override;
// And the whole-file operations of the kinds that read and write files.
#define CFG_WHOLE_FILE_OPERATIONS_OVERRIDE             \
    int GetCfgData(char* pBuffer, int nSize) override; \
    TClibStr GetCfgText() override;                    \
    int SetCfgText(const char* pszText) override;      \
    int ReloadCfg(bool bLock) override;                \
    int FlushCfg(bool bLock) override;

class CLocalCfgBase : public kiv::mobile::ILocalCfg {
public:
    // Type, path (at most 255 characters kept), enciphered and no-write-back
    // flags; the name is the path's file name without folder and extension
    // (at most 47 characters).
    CLocalCfgBase(DWORD dwType, const char* pszPath, bool bEncrypted, bool bNoWriteBack);
    // Deletes the documents and the lock; the hooks are not owned.
    ~CLocalCfgBase() override;
    CLocalCfgBase(const CLocalCfgBase&) = delete;
    CLocalCfgBase& operator=(const CLocalCfgBase&) = delete;

    int SetOpt(const char* pszKey, ...) override;
    int GetOpt(const char* pszKey, ...) override;
    DWORD GetCfgType() override { return m_CFGType; }
    const char* GetCfgPath() override { return m_szPath; }
    const char* GetCfgName() override { return m_szName; }
    int CopyCfgData(char* pBuffer, int nSize) override { return GetCfgData(pBuffer, nSize); }
    void FreeCfgData() override {}

    void AddCfgHook(kiv::mobile::ICfgHook* pHook) override;
    void RemoveCfgHook(kiv::mobile::ICfgHook* pHook) override;
    void RemoveAllCfgHooks() override;
    void NotifyCfgDelete(kiv::mobile::ILocalCfg* pCfg, const char* pszSection, const char* pszKey) override;
    void NotifyCfgChange(kiv::mobile::ILocalCfg* pCfg, const char* pszSection, const char* pszKey,
                         const char* pszValue) override;
    void NotifyCfgChangeInt(kiv::mobile::ILocalCfg* pCfg, const char* pszSection, const char* pszKey,
                            int nValue) override;
    void NotifyCfgChangeFloat(kiv::mobile::ILocalCfg* pCfg, const char* pszSection, const char* pszKey,
                              float fValue) override;
    void NotifyCfgReplace(kiv::mobile::ILocalCfg* pCfg) override;

    bool IsEncrypted() const { return m_bEncrypted; }
    bool IsChanged() const { return m_bChanged; }
    int GetHookCount() const { return static_cast<int>(m_arHook.size()); }

protected:
    // Reads the whole file (a missing or unreadable one as 128 zero bytes),
    // deciphers it when enciphered, copies min(nSize, length) bytes into the
    // buffer when one is given, and parses the text into the document of a
    // JSON or XML kind. True when it parsed (always for the other kinds), or
    // when a damaged file was set aside and the empty document taken in its
    // place (the changed mark is then set; otherwise cleared).
    bool LoadFile(char* pBuffer, int nSize);
    // Writes the text (GetCfgText when null or empty) when changed and
    // write-back is allowed. False when the file could not be replaced or the
    // last load failed; the change then stays marked. True otherwise,
    // clearing the mark.
    bool SaveFile(const char* pszText);
    // The buffer of a JSON or XML string getter: false when it is null or
    // nSize < 1, nothing is then read. These buffers are 16-bit sized:
    // nSize is cut to 0xFFFF.
    static bool UsableTextBuffer(const char* pszBuffer, int& nSize);
    // Writes the value read, or the default when none was, into the buffer
    // (cut to its size); a result "null" or "<null>" reads as empty.
    // Returns the buffer.
    static char* FillTextBuffer(char* pszBuffer, int nSize, const char* pszValue, const char* pszDefault);

    DWORD m_CFGType;
    CJson* m_pJson = nullptr;
    JsonVariant* m_hRoot = nullptr;  // one reference held
    CXMLPro* m_pCXMLPro = nullptr;
    std::vector<kiv::mobile::ICfgHook*> m_arHook;
    bool m_bEncrypted;
    char m_szPath[256] = {};
    char m_szName[48] = {};
    bool m_bNoWriteBack;
    bool m_bChanged = false;
    // The last load of an existing file failed to parse: the file is kept.
    bool m_bLoadFailed = false;
    // The last load set the file aside (the document is the empty one).
    bool m_bSetAside = false;
    CRITICAL_SECTION m_lock;

private:
    // The text into the document of a JSON or XML kind ("" and "null" as
    // "{}" for JSON); true when it parsed, always for the other kinds.
    bool ParseText(std::string text);
    // Renames the damaged file out of the way -> false when it stays.
    bool SetAside();
};

// Enters the lock for a scope only when asked.
class CCfgScopedLock {
public:
    CCfgScopedLock(CRITICAL_SECTION* pLock, bool bTake) : m_pLock(bTake ? pLock : nullptr) {
        if (m_pLock) EnterCriticalSection(m_pLock);
    }
    ~CCfgScopedLock() {
        if (m_pLock) LeaveCriticalSection(m_pLock);
    }
    CCfgScopedLock(const CCfgScopedLock&) = delete;
    CCfgScopedLock& operator=(const CCfgScopedLock&) = delete;

private:
    CRITICAL_SECTION* m_pLock;
};
