#include "taapi/src/applayer-5x/tcapi/TcCacheStorage.h"

#include <cstring>

#include "clibmiscadv/filebuf.h"
#include "taapi/src/applayer-5x/tcapi/TcPacket.h"
#include "vezeveza/check.h"
#include "vezeveza/memory.h"

namespace {

// Room added behind the used bytes whenever the buffer is (re)allocated, and
// the margin below which it is.
constexpr DWORD kGrowRoom = 2048;
constexpr DWORD kGrowMargin = 256;
// An empty record: the count byte and four free index slots.
constexpr DWORD kEmptyRecord = 21;

}  // namespace

CTcCacheStorage::CTcCacheStorage(const char* pszFolder, const char* pszName, BOOL bPersistent,
                                 BOOL bReleased)
    : m_bPersistent(bPersistent ? 1 : 0), m_bReleased(bReleased ? 1 : 0) {
    InitCriticalSection(TRUE, &m_csData);
    InitCriticalSection(TRUE, &m_csFile);
    clibSnprintf(m_szName, sizeof m_szName, "%s", pszName ? pszName : "");
    clibSnprintf(m_szPath, sizeof m_szPath, "%s%s", pszFolder ? pszFolder : "", m_szName);
}

CTcCacheStorage::~CTcCacheStorage() {
    DeleteCriticalSection(&m_csFile);
    DeleteCriticalSection(&m_csData);
}

LONG CTcCacheStorage::AddRef() { return ++m_nRefCount; }

LONG CTcCacheStorage::DelRef() { return --m_nRefCount; }

void CTcCacheStorage::LockFile() { EnterCriticalSection(&m_csFile); }

void CTcCacheStorage::UnlockFile() { LeaveCriticalSection(&m_csFile); }

void CTcCacheStorage::LockData() { EnterCriticalSection(&m_csData); }

void CTcCacheStorage::UnlockData() { LeaveCriticalSection(&m_csData); }

void CTcCacheStorage::AttachEmpty(DWORD dwCapacity) {
    m_buffer.assign(dwCapacity, 0);
    m_polymer.Create(m_buffer.data(), dwCapacity, 0);
}

void CTcCacheStorage::Load() {
    if (m_bLoaded) return;
    m_bLoaded = 1;
    BYTE* pFile = nullptr;
    DWORD dwLength = 0;
    if (m_bPersistent) pFile = ReadFileToBuffer(m_szPath, &dwLength);
    if (pFile == nullptr) dwLength = 0;
    m_buffer.assign(dwLength + kGrowRoom, 0);
    if (dwLength > 0) std::memcpy(m_buffer.data(), pFile, dwLength);
    if (pFile) clibFree(pFile);
    if (dwLength == 0 ||
        !m_polymer.Create(m_buffer.data(), static_cast<DWORD>(m_buffer.size()), dwLength)) {
        m_bDirty = 1;
        AttachEmpty(static_cast<DWORD>(m_buffer.size()));
    }
}

void CTcCacheStorage::Save() {
    if (!m_bLoaded || !m_bPersistent || !m_bDirty) return;
    WriteBufferToFile(m_szPath, m_buffer.data(), m_polymer.GetUsedSize());
}

DWORD CTcCacheStorage::GetUsedSize() const { return m_bLoaded ? m_polymer.GetUsedSize() : 0; }

BOOL CTcCacheStorage::HasItem(BYTE key) const { return m_bLoaded && m_polymer.HasItem(key); }

const BYTE* CTcCacheStorage::GetItem(BYTE key) const {
    return m_bLoaded ? m_polymer.GetItemPtr(key) : nullptr;
}

DWORD CTcCacheStorage::GetItemSize(BYTE key) const {
    return m_bLoaded ? m_polymer.GetItemSize(key) : 0;
}

int CTcCacheStorage::GetInt(BYTE key, int nDefault) const {
    if (GetItemSize(key) != 4) return nDefault;
    return static_cast<int>(TcGetDword(m_polymer.GetItemPtr(key)));
}

BOOL CTcCacheStorage::SetItem(BYTE key, const void* pData, DWORD dwLength) {
    if (!m_bLoaded) return FALSE;
    m_bDirty = 1;
    const DWORD dwUsed = m_polymer.GetUsedSize();
    if (static_cast<std::uint64_t>(dwUsed) + dwLength + kGrowMargin >= m_buffer.size()) {
        std::vector<BYTE> larger(static_cast<std::size_t>(dwUsed) + dwLength + kGrowRoom, 0);
        std::memcpy(larger.data(), m_buffer.data(), dwUsed);
        m_buffer.swap(larger);
        CLIBVERIFY(m_polymer.Create(m_buffer.data(), static_cast<DWORD>(m_buffer.size()), dwUsed));
    }
    return m_polymer.SetItem(key, pData, dwLength);
}

BOOL CTcCacheStorage::SetInt(BYTE key, int nValue) {
    BYTE bytes[4];
    TcPutDword(bytes, static_cast<DWORD>(nValue));
    return SetItem(key, bytes, 4);
}

void CTcCacheStorage::Clear() {
    if (!m_bLoaded) return;
    m_bDirty = 1;
    AttachEmpty(static_cast<DWORD>(m_buffer.size() < kEmptyRecord ? kGrowRoom : m_buffer.size()));
}
