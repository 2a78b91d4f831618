// The zip reading shared by CUnzipFile and CUnzipFileEx: the end record, the
// central directory walked entry by entry, local headers, and an entry's
// bytes inflated with zlib's raw inflate and checked against their CRC-32.
//
// Archives follow the ZIP format of PKWARE's application note (no ZIP64, no
// multi-disk archives). Bytes in front of the archive (a self-extracting
// stub) are allowed: every offset of the archive is shifted by them. Stored
// (0) and deflated (8) entries are read; other methods and encrypted entries
// are refused.
//
// Failures show as false or a negative count, and the reason is kept as the
// last error (UNZIP_ERR_*); nothing is reported elsewhere.
//
// Thread-safety: a reader belongs to one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "vezeveza/collection/coll.h"

// Last-error codes.
#define UNZIP_OK 0
// No current entry, no open entry, or a name longer than 255 characters.
#define UNZIP_ERR_PARAM (-102)
// No end record or an inconsistent one, a bad header, a local header that
// does not match its central one, an unsupported method or encryption, or
// entry data cut short.
#define UNZIP_ERR_BADZIP (-103)
// An entry read to its end did not have its CRC-32.
#define UNZIP_ERR_CRC (-105)

// Longest entry name a lookup accepts.
#define UNZIP_MAX_NAME 255

struct UNZIP_GLOBAL_INFO {
    std::uint64_t nEntryCount;  // entries on this disk
    std::uint64_t nCommentSize;
};

// The current entry as its central directory header describes it.
struct UNZIP_FILE_INFO {
    std::uint64_t nVersionMadeBy;
    std::uint64_t nVersionNeeded;
    std::uint64_t nFlag;
    std::uint64_t nMethod;
    std::uint64_t nDosDate;  // DOS time in the low 16 bits, date in the high 16
    std::uint64_t nCrc;
    std::uint64_t nCompressedSize;
    std::uint64_t nUncompressedSize;
    std::uint64_t nNameLength;
    std::uint64_t nExtraLength;
    std::uint64_t nCommentLength;
    std::uint64_t nDiskNumberStart;
    std::uint64_t nInternalAttrib;
    std::uint64_t nExternalAttrib;
    // The DOS date and time as local calendar time (seconds since 1970).
    std::uint32_t nModifyTime;
};

// Where a reader's archive bytes come from.
class CUnzipStream {
public:
    virtual ~CUnzipStream() = default;
    // Bytes read into the buffer, 0 at the end or when closed.
    virtual std::size_t Read(void* lpBuffer, std::size_t nCount) = 0;
    // Moves to the offset from the start; nothing when closed.
    virtual void Seek(std::uint64_t nOffset) = 0;
    // 0 when closed.
    virtual std::uint64_t GetLength() = 0;
    virtual bool IsClosed() const = 0;
    virtual void Close() = 0;
};

class CUnzipBase {
public:
    virtual ~CUnzipBase();
    CUnzipBase(const CUnzipBase&) = delete;
    CUnzipBase& operator=(const CUnzipBase&) = delete;

    // Closes an open entry (whose CRC check may record UNZIP_ERR_CRC), then
    // the archive.
    void Close();
    bool IsClosed() const { return m_stream.IsClosed(); }
    void SetLastError(int nError) { m_nLastError = nError; }
    int GetLastError() const { return m_nLastError; }

    void GetGlobalInfo(UNZIP_GLOBAL_INFO& rInfo) const;
    // Reads up to nSize bytes of the archive comment; terminates the buffer
    // when the comment is shorter. Returns the bytes read.
    int GetGlobalComment(char* lpBuffer, int nSize);

    // Makes the first entry current; false when its header cannot be read.
    virtual bool GoToFirstFile();
    // False, recording nothing, when there is no current entry or it is the
    // last. Otherwise advances and reads the next header; true even when
    // that read failed, which leaves no current entry.
    bool GoToNextFile();
    // Fills what is asked of the current entry: its info, its name, extra
    // field and comment, each cut to its buffer and terminated when the
    // buffer is larger. False when there is no current entry.
    bool GetCurrentFileInfo(UNZIP_FILE_INFO* pInfo, char* lpszName, std::size_t nNameSize, void* lpExtra,
                            std::size_t nExtraSize, char* lpszComment, std::size_t nCommentSize);
    // Makes the first entry with exactly this name (strcoll) current. False
    // when there is none (the entry current before stays current) or no
    // entry is current; a name longer than 255 characters records
    // UNZIP_ERR_PARAM.
    virtual bool LocateFile(const char* lpszName);

    // Opens the current entry for reading, closing an open one first. False
    // with UNZIP_ERR_PARAM when there is no current entry, UNZIP_ERR_BADZIP
    // when its local header does not match, its method is neither stored
    // nor deflated, or it is encrypted.
    bool OpenCurrentFile();
    // Delivers up to nLength bytes of the open entry. Returns the count (0
    // at the end); -1 with UNZIP_ERR_PARAM when no entry is open; zlib's
    // negative result for damaged deflated data; UNZIP_ERR_BADZIP when the
    // entry's data ends before the size its header gives (the archive ends
    // inside it, or its stored or deflated data is short). After a damaged
    // read every later read gives UNZIP_ERR_BADZIP.
    int ReadCurrentFile(void* lpBuffer, unsigned int nLength);
    // Ends reading. False when no entry was open; with UNZIP_ERR_BADZIP when
    // a read found the entry damaged or short; with UNZIP_ERR_CRC when every
    // byte was delivered but the CRC-32 differs.
    bool CloseCurrentFile();
    // Bytes delivered so far; -1 with UNZIP_ERR_PARAM when no entry is open.
    std::int64_t Tell();
    // True when every byte has been delivered, and with UNZIP_ERR_PARAM
    // when no entry is open.
    bool Eof();
    // A null buffer: the bytes of the local extra field not yet read. Else
    // reads up to nLength of them. -1 with UNZIP_ERR_PARAM when no entry is
    // open.
    int GetLocalExtrafield(void* lpBuffer, unsigned int nLength);

protected:
    // The stream is a member of the derived reader; it is not used before
    // the derived reader has built it.
    explicit CUnzipBase(CUnzipStream& stream);

    // Reads the archive's end record through the opened stream and goes to
    // the first entry. False (UNZIP_ERR_BADZIP) when there is no valid one.
    bool OpenArchive();
    // Makes the entry at the central position current by reading its
    // header; the name, when asked, goes into the buffer.
    bool ReadCurrentHeader(char* lpszName = nullptr, std::size_t nNameSize = 0);
    // Restores a remembered current entry after a failed search.
    void RestoreEntry(std::uint64_t nEntryNumber, std::uint64_t nCentralPos);
    // Walks the entries from the one given by its number and central
    // position to the last, making each current and reading its name (names
    // longer than 255 characters are cut to 256, so they never equal a name
    // searched for), until fnVisit(name) returns true. Returns 1 when it did
    // (that entry stays current), 0 after the last entry, -1 when a header
    // could not be read; the caller then restores the entry it wants.
    template <class F>
    int ScanNames(std::uint64_t nEntryNumber, std::uint64_t nCentralPos, F&& fnVisit) {
        m_nEntryNumber = nEntryNumber;
        m_nCentralPos = nCentralPos;
        char name[UNZIP_MAX_NAME + 2];
        while (ReadSearchName(name)) {
            if (fnVisit(static_cast<const char*>(name))) return 1;
            if (IsLastEntry()) return 0;
            StepToNextEntry();
        }
        return -1;
    }

    std::uint64_t m_nEntryCount = 0;
    std::uint64_t m_nCommentSize = 0;
    std::uint64_t m_nBytesBefore = 0;
    std::uint64_t m_nEntryNumber = 0;
    std::uint64_t m_nCentralPos = 0;
    bool m_bCurrentValid = false;
    std::uint64_t m_nEndPos = 0;
    std::uint64_t m_nCentralSize = 0;
    std::uint64_t m_nCentralOffset = 0;
    UNZIP_FILE_INFO m_info{};
    std::uint64_t m_nLocalHeaderOffset = 0;

private:
    struct CReadState;

    bool IsLastEntry() const { return m_nEntryNumber + 1 >= m_nEntryCount; }
    // Steps to the next entry's central header without reading it.
    void StepToNextEntry();
    bool ReadSearchName(char (&name)[UNZIP_MAX_NAME + 2]);

    bool FindEndRecord(std::uint64_t& rPos);
    // Checks the local header against the central one; returns the offset
    // of the local extra field and its size.
    bool CheckLocalHeader(std::uint64_t& rExtraOffset, std::uint32_t& rExtraSize);
    int Inflate(void* lpBuffer, unsigned int nWanted);
    // Marks the open entry damaged and records UNZIP_ERR_BADZIP; returns it.
    int Damaged();

    static void* ZAlloc(void* opaque, unsigned int nItems, unsigned int nSize);
    static void ZFree(void* opaque, void* block);

    CUnzipStream& m_stream;
    std::unique_ptr<CReadState> m_pReadState;
    int m_nLastError = UNZIP_OK;
    // Blocks handed to zlib and not yet given back are kept here so that
    // none outlives the reader.
    int m_bTrackAllocations = 1;
    TList<void*> m_allocations{10};
};
