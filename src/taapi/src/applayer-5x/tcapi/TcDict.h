// CTcDict: one dictionary of a TC client (the fields and structures of a
// family of trading functions) with the field cache its requests draw on.
// Reference counted: the client holds one reference per slot, every job
// that uses the dictionary holds its own and so does every result set read
// with it, so replacing a client's dictionary never frees one that a job
// or a finished job's result still reads.
//
// Thread-safety: the count is atomic; the dictionary is filled once, before
// it is handed out, and only read afterwards. The field cache belongs to
// the job that holds the dictionary at a time.
#pragma once

#include <atomic>

#include "feature/ixdict.h"
#include "feature/wtcache.h"
#include "vezeveza/gnu2win.h"

class CTcDict {
public:
    // Count 1, empty dictionary.
    CTcDict();
    CTcDict(const CTcDict&) = delete;
    CTcDict& operator=(const CTcDict&) = delete;

    // Returns itself.
    CTcDict* AddRef();
    // Deletes the dictionary at 0; the new count.
    LONG Release();

    // Fills the dictionary from its binary form, read from the server's
    // code page into the local one. FALSE (dictionary left empty) when the
    // bytes are no dictionary.
    BOOL Import(const void* pBuffer, DWORD dwLength, UINT nServerCodePage, UINT nLocalCodePage);

    CIXDict* GetDict() { return &m_dict; }
    CWtCache* GetCache() { return &m_cache; }
    // The version sent in requests (2 bytes).
    WORD GetVersion() const { return m_dict.GetVersion(); }

protected:
    virtual ~CTcDict();

private:
    std::atomic<LONG> m_nRefs{1};
    CIXDict m_dict;
    CWtCache m_cache;
};

// Replaces *ppSlot with pNew (whose reference the slot takes over) and
// releases the old one.
void TcReplaceDict(CTcDict** ppSlot, CTcDict* pNew);

// A reference of its own to a dictionary (or none), released when replaced
// or destroyed. Not thread-safe: it belongs to one owner.
class CTcDictRef {
public:
    CTcDictRef() = default;
    ~CTcDictRef() { Reset(nullptr); }
    CTcDictRef(const CTcDictRef&) = delete;
    CTcDictRef& operator=(const CTcDictRef&) = delete;

    // Takes a reference to pDict (null for none), then releases the old one.
    void Reset(CTcDict* pDict) { TcReplaceDict(&m_pDict, pDict ? pDict->AddRef() : nullptr); }
    CTcDict* Get() const { return m_pDict; }

private:
    CTcDict* m_pDict = nullptr;
};
