// kiv::mobile::ILocalCfg: one configuration or state file of the application
// core (JSON, XML, INI or a file read and written whole), with typed values
// addressed by a section path and a key, optionally by a row index, change
// hooks, and explicit reload and write-back. The data model opens each file
// once by path and hands out the shared object (IDataModel::OpenCfg).
//
// Conventions shared by every kind:
// - Callers pass row index -1 unless they address a table.
// - A changing operation with flush true ends with FlushCfg (lock false); a
//   caller changing several values passes false and calls FlushCfg (lock
//   true) once. A reading operation with reload true begins with ReloadCfg
//   (lock false).
// - The lock argument of ReloadCfg and FlushCfg says whether to take the
//   object's lock; outside callers pass true.
// - Result codes of SetCfgText, ReloadCfg and FlushCfg: 0 success, 21 the
//   text or file did not parse (or, for FlushCfg, the last load failed, so
//   nothing is written over the unreadable file), 1 for the INI and other
//   kinds, and -1702 ("保存配置失败") when the file could not be written:
//   the old file is then kept whole and the change stays marked.
// - Before every change the hooks are told (ICfgHook), in the order they
//   were added, on the caller's thread and under the object's lock, so a
//   hook may call back into the same object.
//
// Thread-safety: every kind guards itself with one recursive lock; objects
// are shared between the main thread and engine threads.
#pragma once

#include "SessionManager/appcore/IObject.h"
#include "vezeveza/collection/clibstr.h"

namespace kiv::mobile {

// Configuration types (the data model's type argument).
enum : DWORD {
    CfgType_Json = 0,      // JSON file, read at construction, written back
    CfgType_XML = 1,       // XML file
    CfgType_INI = 2,       // INI file through the base layer's profile functions
    CfgType_MemCache = 3,  // JSON kept in memory only: never read or written
    CfgType_Other = 5,     // any file, read and written whole
};

// The result SaveFile, FlushCfg and SetCfgText give when the file could not
// be written (the core's result "保存配置失败").
constexpr int CFG_RESULT_SAVE_FAILED = -1702;
// The result of a text or file that does not parse.
constexpr int CFG_RESULT_PARSE_FAILED = 21;

class ILocalCfg;

// A watcher of configuration changes; called before the change is made.
class ICfgHook {
public:
    virtual const char* GetHookName() = 0;
    // Before a section or row is added or a key or section removed.
    virtual void OnCfgDelete(ILocalCfg* pCfg, const char* pszSection, const char* pszKey) = 0;
    // Before a value is written; numbers arrive as text ("%d" or "%f").
    virtual void OnCfgChange(ILocalCfg* pCfg, const char* pszSection, const char* pszKey, const char* pszValue) = 0;
    // Before the whole text of the file is replaced (SetCfgText).
    virtual void OnCfgReplace(ILocalCfg* pCfg) = 0;
    virtual ~ICfgHook() = default;
};

// A hook that does nothing, named by its owner; services that watch files
// derive from it and override what they need.
class CCfgHookBase : public ICfgHook {
public:
    const char* GetHookName() override { return m_szCfgHookName; }
    void OnCfgDelete(ILocalCfg*, const char*, const char*) override {}
    void OnCfgChange(ILocalCfg*, const char*, const char*, const char*) override {}
    void OnCfgReplace(ILocalCfg*) override {}

protected:
    // Filled by the owner; at most 47 characters.
    char m_szCfgHookName[48] = {};
};

class ILocalCfg : public IObject {
public:
    virtual DWORD GetCfgType() = 0;
    virtual const char* GetCfgPath() = 0;
    // The file name without folder and extension.
    virtual const char* GetCfgName() = 0;

    // Keyed operations. Results and their meaning per kind are in each
    // kind's header.
    virtual int AddSection(const char* pszSection, const char* pszKey, bool bFlush) = 0;
    virtual int AddRow(const char* pszSection, const char* pszKey, bool bFlush) = 0;
    virtual void DeleteItem(const char* pszSection, const char* pszKey, int nRow, bool bFlush) = 0;
    virtual int GetItemCount(const char* pszSection, const char* pszKey, bool bReload) = 0;
    virtual void SetString(const char* pszSection, const char* pszKey, const char* pszValue, int nRow, bool bFlush) = 0;
    // The buffer (nSize bytes, always terminated when nSize > 0).
    virtual char* GetString(const char* pszSection, const char* pszKey, char* pszBuffer, int nSize, int nRow,
                            bool bReload) = 0;
    virtual char* GetStringDef(const char* pszSection, const char* pszKey, const char* pszDefault, char* pszBuffer,
                               int nSize, int nRow, bool bReload) = 0;
    virtual void SetInt(const char* pszSection, const char* pszKey, int nValue, int nRow, bool bFlush) = 0;
    virtual int GetInt(const char* pszSection, const char* pszKey, int nRow, bool bReload) = 0;
    virtual int GetIntDef(const char* pszSection, const char* pszKey, int nDefault, int nRow, bool bReload) = 0;
    virtual void SetFloat(const char* pszSection, const char* pszKey, float fValue, int nRow, bool bFlush) = 0;
    virtual float GetFloat(const char* pszSection, const char* pszKey, int nRow, bool bReload) = 0;
    virtual float GetFloatDef(const char* pszSection, const char* pszKey, float fDefault, int nRow, bool bReload) = 0;

    // Whole-file operations.
    virtual int GetCfgData(char* pBuffer, int nSize) = 0;
    virtual TClibStr GetCfgText() = 0;
    virtual int SetCfgText(const char* pszText) = 0;
    virtual int ReloadCfg(bool bLock) = 0;
    virtual int FlushCfg(bool bLock) = 0;
    virtual int CopyCfgData(char* pBuffer, int nSize) = 0;
    // Empties the contents; the object stays usable and registered.
    virtual void FreeCfgData() = 0;

    // Hooks: not owned; a hook already in the list is not added twice.
    virtual void AddCfgHook(ICfgHook* pHook) = 0;
    virtual void RemoveCfgHook(ICfgHook* pHook) = 0;
    virtual void RemoveAllCfgHooks() = 0;
    // Each tells every hook in order, then marks the file changed.
    virtual void NotifyCfgDelete(ILocalCfg* pCfg, const char* pszSection, const char* pszKey) = 0;
    virtual void NotifyCfgChange(ILocalCfg* pCfg, const char* pszSection, const char* pszKey, const char* pszValue) = 0;
    virtual void NotifyCfgChangeInt(ILocalCfg* pCfg, const char* pszSection, const char* pszKey, int nValue) = 0;
    virtual void NotifyCfgChangeFloat(ILocalCfg* pCfg, const char* pszSection, const char* pszKey, float fValue) = 0;
    virtual void NotifyCfgReplace(ILocalCfg* pCfg) = 0;
};

}  // namespace kiv::mobile
