// CTcCacheStorage: one file of the TC API's site cache, held in memory as a
// keyed-part record (see feature/polymer.h) and written back whole.
//
// A storage is created and handed out by the site cache (TcSiteCache.h),
// which opens it (file lock, load, data lock) for one user at a time and
// closes it (save, unlock). The part operations below are for the user who
// holds it open; they do nothing useful on a storage that was never loaded.
//
// File: exactly one keyed-part record. An absent, empty or invalid file
// loads as an empty record (count 0 and a 20-byte index: 21 bytes) and marks
// the storage changed, so the next save writes it. Without the persistent
// flag nothing is read from or written to disk.
#pragma once

#include <string>
#include <vector>

#include "feature/polymer.h"
#include "vezeveza/gnu2win.h"

class CTcCacheStorage {
public:
    // pszFolder (with a trailing '/') + pszName is the file. Not loaded.
    CTcCacheStorage(const char* pszFolder, const char* pszName, BOOL bPersistent, BOOL bReleased);
    virtual ~CTcCacheStorage();
    CTcCacheStorage(const CTcCacheStorage&) = delete;
    CTcCacheStorage& operator=(const CTcCacheStorage&) = delete;

    // Reference count of the site cache's map; DelRef returns the new count.
    LONG AddRef();
    LONG DelRef();

    // Held by one opener from open to close, taken in this order.
    void LockFile();
    void UnlockFile();
    void LockData();
    void UnlockData();

    // Reads the file once (the first call; later calls do nothing).
    void Load();
    // Writes the used bytes over the file when loaded, persistent and
    // changed. The storage stays marked changed, so every later save writes
    // again. A file that cannot be written is left as it was.
    void Save();

    BOOL HasItem(BYTE key) const;
    // The part's bytes, valid until the next change; null when absent.
    const BYTE* GetItem(BYTE key) const;
    // The part's length: 0 when not loaded, 0xFFFFFFFF when absent.
    DWORD GetItemSize(BYTE key) const;
    // The part's value (little-endian) when it is exactly 4 bytes long, else
    // nDefault.
    int GetInt(BYTE key, int nDefault) const;
    // Stores or replaces the part and marks the storage changed; grows the
    // buffer as needed, so pData must not come from GetItem of this storage. FALSE when not loaded
    // or the record refuses the part (a 256th key).
    BOOL SetItem(BYTE key, const void* pData, DWORD dwLength);
    BOOL SetInt(BYTE key, int nValue);
    // Empties the record and marks the storage changed.
    void Clear();

    const char* GetPath() const { return m_szPath; }
    const char* GetName() const { return m_szName; }
    BOOL IsReleasedWhenUnreferenced() const { return m_bReleased; }
    BOOL IsLoaded() const { return m_bLoaded; }
    BOOL IsDirty() const { return m_bDirty; }
    DWORD GetUsedSize() const;

private:
    // Attaches an empty record over a fresh buffer of dwCapacity bytes.
    void AttachEmpty(DWORD dwCapacity);

    CRITICAL_SECTION m_csData;
    char m_szPath[MAX_PATH];
    char m_szName[MAX_PATH];
    BYTE m_bPersistent;
    BYTE m_bReleased;
    LONG m_nRefCount = 0;
    CRITICAL_SECTION m_csFile;
    CPolymer m_polymer;
    BYTE m_bLoaded = 0;
    BYTE m_bDirty = 0;
    std::vector<BYTE> m_buffer;
};
