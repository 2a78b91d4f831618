// CTcSiteCache: the files in which the TC API keeps what servers told it
// about themselves, an entry point, a branch and a user, so that the next
// connection starts with the server's tables, dictionaries and texts at hand.
// The client model owns one and forwards its Open/Close operations to it.
//
// Files (in the folder "TcApi_Cache/" under the model's work folder):
//
//   host     "HOST-%s(%d)-2.TCS"       host text and port
//   entry    "%d-ENTRY-%04d-2.TCS"     firm id and entry-point id
//   branch   "%d-BRANCH-%08d-2.TCS"    firm id and branch number
//   user     "%d-USER-%d-%s-2.TCS"     firm id, branch and scrambled user id
//
// There is one storage per file name, created on its first open. Host, entry
// and branch storages live until DeleteAll; a user storage is deleted when
// its last opener closes it. A storage is opened by one thread at a time:
// another opener of the same name waits until it is closed.
//
// Thread-safe: the map and the reference counts are guarded by one lock,
// each storage by its own two.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "taapi/src/applayer-5x/tcapi/TcCacheStorage.h"
#include "vezeveza/gnu2win.h"

// The byte the first character of a user id is XORed with in user file
// names. Part of the file names, so it never changes.
inline constexpr BYTE TC_USERID_SCRAMBLE_KEY = 0x6B;

// File names; each returns pszBuffer.
char* TcHostCacheName(const char* pszHost, int nPort, char* pszBuffer, int nSize);
char* TcEntryCacheName(int nQSID, int nEntryPoint, char* pszBuffer, int nSize);
char* TcBranchCacheName(int nQSID, int nBranch, char* pszBuffer, int nSize);
char* TcUserCacheName(int nQSID, int nBranch, const char* pszUserId, char* pszBuffer, int nSize);
// The third field of a user file name: the first byte of the id (at most
// 63 characters) XORed with TC_USERID_SCRAMBLE_KEY, every later byte with the
// last one as it stands then (so the last becomes 0 when there are two or
// more), in Base64 with '=' padding and '_' in place of '/'.
char* TcScrambleUserId(const char* pszUserId, char* pszBuffer, int nSize);

class CTcSiteCache {
public:
    CTcSiteCache();
    // Deletes every storage without saving (each was saved when closed).
    ~CTcSiteCache();
    CTcSiteCache(const CTcSiteCache&) = delete;
    CTcSiteCache& operator=(const CTcSiteCache&) = delete;

    // The cache folder (a '/' is added when missing) and whether files are
    // read and written at all. Set before the first open.
    void SetFolder(const char* pszFolder, BOOL bEnabled);
    const char* GetFolder() const { return m_szFolder; }
    BOOL IsEnabled() const { return m_bEnabled; }

    CTcCacheStorage* OpenHostCache(const char* pszHost, int nPort);
    CTcCacheStorage* OpenEntryCache(int nQSID, int nEntryPoint);
    CTcCacheStorage* OpenBranchCache(int nQSID, int nBranch);
    CTcCacheStorage* OpenUserCache(int nQSID, int nBranch, const char* pszUserId);
    // The storage of the name (at most 259 characters; a '/' or '\' becomes
    // '_', so a name never reaches outside the folder), created with the
    // released flag when new, loaded and held for the caller until
    // CloseCacheStorage. Never null.
    CTcCacheStorage* OpenCacheStorage(const char* pszName, BOOL bReleased);
    // Saves the storage when it changed, releases it and, for a user storage
    // no longer opened, deletes it. A null storage is reported and ignored.
    void CloseCacheStorage(CTcCacheStorage* pStorage);

    // Deletes every storage. No storage may be open.
    void DeleteAll();
    // Number of storages in the map.
    int GetCount();

private:
    CRITICAL_SECTION m_csMap;
    char m_szFolder[MAX_PATH] = {};
    BYTE m_bEnabled = 0;
    std::map<std::string, std::unique_ptr<CTcCacheStorage>> m_map;
};
