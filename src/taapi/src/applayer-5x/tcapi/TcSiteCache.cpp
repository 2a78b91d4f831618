#include "taapi/src/applayer-5x/tcapi/TcSiteCache.h"

#include <cstring>

#include "vezeveza/check.h"
#include "vezeveza/clibmisc/mt.h"
#include "vezeveza/encoding.h"

char* TcHostCacheName(const char* pszHost, int nPort, char* pszBuffer, int nSize) {
    clibSnprintf(pszBuffer, nSize, "HOST-%s(%d)-2.TCS", pszHost ? pszHost : "", nPort);
    return pszBuffer;
}

char* TcEntryCacheName(int nQSID, int nEntryPoint, char* pszBuffer, int nSize) {
    clibSnprintf(pszBuffer, nSize, "%d-ENTRY-%04d-2.TCS", nQSID, nEntryPoint);
    return pszBuffer;
}

char* TcBranchCacheName(int nQSID, int nBranch, char* pszBuffer, int nSize) {
    clibSnprintf(pszBuffer, nSize, "%d-BRANCH-%08d-2.TCS", nQSID, nBranch);
    return pszBuffer;
}

char* TcScrambleUserId(const char* pszUserId, char* pszBuffer, int nSize) {
    if (pszBuffer == nullptr || nSize <= 0) return pszBuffer;
    pszBuffer[0] = '\0';
    char bytes[64] = {};
    clibSnprintf(bytes, sizeof bytes, "%s", pszUserId ? pszUserId : "");
    const int n = static_cast<int>(std::strlen(bytes));
    if (n > 0) bytes[0] = static_cast<char>(bytes[0] ^ TC_USERID_SCRAMBLE_KEY);
    for (int i = 1; i < n; ++i) bytes[i] = static_cast<char>(bytes[i] ^ bytes[n - 1]);
    char encoded[MAX_PATH] = {};
    if (clibBase64Encode(bytes, n, encoded, sizeof encoded) < 0) encoded[0] = '\0';
    // Base64 may hold '/', which would make the name a path into a folder
    // that does not exist, and the user's file would never be written.
    for (char* p = encoded; *p; ++p) {
        if (*p == '/') *p = '_';
    }
    clibSnprintf(pszBuffer, nSize, "%s", encoded);
    return pszBuffer;
}

char* TcUserCacheName(int nQSID, int nBranch, const char* pszUserId, char* pszBuffer, int nSize) {
    char scrambled[MAX_PATH];
    TcScrambleUserId(pszUserId, scrambled, sizeof scrambled);
    clibSnprintf(pszBuffer, nSize, "%d-USER-%d-%s-2.TCS", nQSID, nBranch, scrambled);
    return pszBuffer;
}

CTcSiteCache::CTcSiteCache() { InitCriticalSection(TRUE, &m_csMap); }

CTcSiteCache::~CTcSiteCache() {
    DeleteAll();
    DeleteCriticalSection(&m_csMap);
}

void CTcSiteCache::SetFolder(const char* pszFolder, BOOL bEnabled) {
    CAutoLock lock(&m_csMap);
    clibSnprintf(m_szFolder, sizeof m_szFolder, "%s", pszFolder ? pszFolder : "");
    const std::size_t n = std::strlen(m_szFolder);
    if (n > 0 && m_szFolder[n - 1] != '/' && n + 1 < sizeof m_szFolder) {
        m_szFolder[n] = '/';
        m_szFolder[n + 1] = '\0';
    }
    m_bEnabled = bEnabled ? 1 : 0;
}

CTcCacheStorage* CTcSiteCache::OpenHostCache(const char* pszHost, int nPort) {
    char name[MAX_PATH];
    return OpenCacheStorage(TcHostCacheName(pszHost, nPort, name, sizeof name), FALSE);
}

CTcCacheStorage* CTcSiteCache::OpenEntryCache(int nQSID, int nEntryPoint) {
    char name[MAX_PATH];
    return OpenCacheStorage(TcEntryCacheName(nQSID, nEntryPoint, name, sizeof name), FALSE);
}

CTcCacheStorage* CTcSiteCache::OpenBranchCache(int nQSID, int nBranch) {
    char name[MAX_PATH];
    return OpenCacheStorage(TcBranchCacheName(nQSID, nBranch, name, sizeof name), FALSE);
}

CTcCacheStorage* CTcSiteCache::OpenUserCache(int nQSID, int nBranch, const char* pszUserId) {
    char name[MAX_PATH];
    return OpenCacheStorage(TcUserCacheName(nQSID, nBranch, pszUserId, name, sizeof name), TRUE);
}

CTcCacheStorage* CTcSiteCache::OpenCacheStorage(const char* pszName, BOOL bReleased) {
    char name[MAX_PATH];
    clibSnprintf(name, sizeof name, "%s", pszName ? pszName : "");
    for (char* p = name; *p; ++p) {
        if (*p == '/' || *p == '\\') *p = '_';
    }
    CTcCacheStorage* pStorage = nullptr;
    {
        CAutoLock lock(&m_csMap);
        std::unique_ptr<CTcCacheStorage>& slot = m_map[name];
        if (!slot)
            slot = std::make_unique<CTcCacheStorage>(m_szFolder, name, m_bEnabled, bReleased);
        pStorage = slot.get();
        pStorage->AddRef();
    }
    pStorage->LockFile();
    pStorage->Load();
    pStorage->LockData();
    return pStorage;
}

void CTcSiteCache::CloseCacheStorage(CTcCacheStorage* pStorage) {
    CLIBVERIFY(pStorage != nullptr);
    if (pStorage == nullptr) return;
    pStorage->Save();
    pStorage->UnlockFile();
    pStorage->UnlockData();
    CAutoLock lock(&m_csMap);
    if (pStorage->IsReleasedWhenUnreferenced() && pStorage->DelRef() <= 0) {
        m_map.erase(pStorage->GetName());
    }
}

void CTcSiteCache::DeleteAll() {
    CAutoLock lock(&m_csMap);
    m_map.clear();
}

int CTcSiteCache::GetCount() {
    CAutoLock lock(&m_csMap);
    return static_cast<int>(m_map.size());
}
