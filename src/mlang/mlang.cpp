// The string-resource manager and the process default.
#include "mlang/mlang.h"

#include <atomic>
#include <cstring>

#include "vezeveza/check.h"
#include "vezeveza/clibmisc/mt.h"
#include "vezeveza/memory.h"
#include "vezeveza/profile.h"

namespace {

constexpr int kMinArena = 2048;
constexpr UINT kCacheBuckets = 256;
constexpr int kCacheBlock = 2;
constexpr const char kNoName[] = "noname";
constexpr const char kResSuffix[] = ".res";

std::atomic<CMLangMngr*> g_pDefault{nullptr};

void copyCut(char* dest, const char* src) {
    std::size_t n = src ? std::strlen(src) : 0;
    if (n > MAX_PATH - 1) n = MAX_PATH - 1;
    if (n) std::memcpy(dest, src, n);
    dest[n] = '\0';
}

CMLangMngr* target(CMLangMngr* pManager) { return pManager ? pManager : g_pDefault.load(); }

}  // namespace

CMLangMngr::CMLangMngr() {
    copyCut(m_szModuleName, kNoName);
    InitializeCriticalSection(&m_lock);
}

CMLangMngr::~CMLangMngr() {
    m_pCache.reset();
    clibFreeDbg(m_pArena, CLIB_SOURCE_NAME, __LINE__);
    for (char* arena : m_retiredArenas) clibFreeDbg(arena, CLIB_SOURCE_NAME, __LINE__);
    DeleteCriticalSection(&m_lock);
}

void CMLangMngr::Initialize(HMODULE hModule, const char* pszModuleName, int nArenaSize) {
    CAutoLock lock(&m_lock);
    m_pCache.reset();
    m_hResModule = hModule;
    m_hCurResModule = hModule;
    copyCut(m_szModuleName, pszModuleName);
    m_szStringFile[0] = '\0';
    m_hLoadedLib = nullptr;

    auto cache = std::make_unique<CCache>(kCacheBlock, 0);
    cache->InitHashTable(kCacheBuckets, true);
    m_pCache = std::move(cache);

    if (m_pArena) m_retiredArenas.push_back(m_pArena);
    std::size_t bytes = static_cast<std::size_t>(nArenaSize > kMinArena ? nArenaSize : kMinArena);
    m_pArena = static_cast<char*>(clibMallocDbg(bytes, CLIB_SOURCE_NAME, __LINE__));
    if (m_pArena) std::memset(m_pArena, 0, bytes);
    m_nCapacity = m_pArena ? nArenaSize : 0;
    m_nUsed = 0;
}

void CMLangMngr::SetResourceModule(HMODULE hModule) {
    CAutoLock lock(&m_lock);
    m_hCurResModule = hModule ? hModule : m_hResModule;
    ResetCacheLocked();
    if (m_hLoadedLib && m_hLoadedLib != m_hCurResModule) {
        m_szStringFile[0] = '\0';
        FreeLibrary(m_hLoadedLib);
        m_hLoadedLib = nullptr;
    }
}

void CMLangMngr::SetResourceFile(const char* pszPath) {
    CAutoLock lock(&m_lock);
    copyCut(m_szStringFile, pszPath);
    ResetCacheLocked();
}

HMODULE CMLangMngr::GetResourceModule() const {
    CAutoLock lock(&m_lock);
    return m_hCurResModule;
}

const char* CMLangMngr::LoadString(UINT nID) {
    const WORD wID = static_cast<WORD>(nID);
    CAutoLock lock(&m_lock);
    void* pText = nullptr;
    if (m_pCache && m_pCache->Lookup(wID, pText))
        return pText ? static_cast<const char*>(pText) : "";
    if (!m_pCache || !m_pArena || m_nCapacity - m_nUsed < 2) return "";

    char path[MAX_PATH];
    GetStringFilePath(path, sizeof(path));
    char key[16];
    clibSnprintf(key, sizeof(key), "%d", wID);
    char* pDest = m_pArena + m_nUsed;
    DWORD length = GetPrivateProfileString(m_szModuleName, key, "", pDest,
                                           static_cast<DWORD>(m_nCapacity - m_nUsed), path);
    m_pCache->SetAt(wID, pDest);
    m_nUsed += static_cast<int>(length) + 2;
    return pDest;
}

char* CMLangMngr::LoadStringTo(UINT nID, char* pszBuffer, int nSize) {
    if (!pszBuffer || nSize <= 0) return pszBuffer;
    pszBuffer[0] = '\0';
    char path[MAX_PATH];
    char module[MAX_PATH];
    {
        CAutoLock lock(&m_lock);
        GetStringFilePath(path, sizeof(path));
        std::memcpy(module, m_szModuleName, sizeof(module));
    }
    char key[16];
    clibSnprintf(key, sizeof(key), "%d", static_cast<WORD>(nID));
    GetPrivateProfileString(module, key, "", pszBuffer, static_cast<DWORD>(nSize), path);
    return pszBuffer;
}

void CMLangMngr::ResetCacheLocked() {
    if (m_pCache) m_pCache->RemoveAll();
    if (m_pArena && m_nCapacity > 0)
        std::memset(m_pArena, 0, static_cast<std::size_t>(m_nCapacity));
    m_nUsed = 0;
}

void CMLangMngr::GetStringFilePath(char* pszPath, int nSize) const {
    if (m_szStringFile[0]) {
        clibSnprintf(pszPath, nSize, "%s", m_szStringFile);
        return;
    }
    DWORD n = GetModuleFileName(nullptr, pszPath, static_cast<DWORD>(nSize));
    // The suffix goes only where the executable path leaves room for it
    // whole; the text is cut to the buffer either way.
    if (static_cast<int>(n) < nSize - 1) clibSnprintfCat(pszPath, nSize, "%s", kResSuffix);
}

void MLangSetDefault(CMLangMngr* pManager, HMODULE hModule, const char* pszModuleName,
                     int nArenaSize) {
    if (!pszModuleName || !*pszModuleName) pszModuleName = kNoName;
    if (CMLangMngr* pOld = g_pDefault.load()) pOld->SetResourceFile(nullptr);
    if (pManager) pManager->Initialize(hModule, pszModuleName, nArenaSize);
    g_pDefault.store(pManager);
}

void MLangReplace(CMLangMngr* pOld, CMLangMngr* pNew, HMODULE hModule, const char* pszModuleName,
                  int nArenaSize) {
    if (!pszModuleName || !*pszModuleName) pszModuleName = kNoName;
    if (pOld) pOld->SetResourceFile(nullptr);
    if (pNew) pNew->Initialize(hModule, pszModuleName, nArenaSize);
}

void MLangSetResourceModule(CMLangMngr* pManager, HMODULE hModule) {
    if (CMLangMngr* p = target(pManager)) p->SetResourceModule(hModule);
}

void MLangSetResourceFile(CMLangMngr* pManager, const char* pszPath) {
    if (CMLangMngr* p = target(pManager)) p->SetResourceFile(pszPath);
}

HMODULE MLangGetResourceModule(CMLangMngr* pManager) {
    CMLangMngr* p = target(pManager);
    return p ? p->GetResourceModule() : nullptr;
}

const char* MLangLoadString(CMLangMngr* pManager, UINT nID) {
    CMLangMngr* p = target(pManager);
    return p ? p->LoadString(nID) : "";
}

char* MLangLoadStringTo(CMLangMngr* pManager, UINT nID, char* pszBuffer, int nSize) {
    if (pszBuffer && nSize > 0) pszBuffer[0] = '\0';
    CMLangMngr* p = target(pManager);
    return p ? p->LoadStringTo(nID, pszBuffer, nSize) : pszBuffer;
}
