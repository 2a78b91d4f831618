// CUnzipFileEx: the zip reader of resource packages. It reads archives as
// CUnzipFile does and adds two things: the archive can be held whole in
// memory, and lookups by name remember every name they pass, so that
// repeated lookups in a large archive do not rescan the central directory.
//
// Thread-safety: a reader belongs to one thread at a time.
#pragma once

#include <memory>

#include "archive/unzipfile.h"
#include "vezeveza/collection/clibstr.h"
#include "vezeveza/collection/clibtempl.h"

class CUnzipFileEx : public CUnzipBase {
public:
    // The archive file, read as CUnzipFile's stream reads it or from a copy
    // in memory.
    class CStdInFile : public CUnzipFile::CStdInFile {
    public:
        CStdInFile() = default;
        ~CStdInFile() override { Close(); }

        // Closes what is open, keeps the path (cut to 259 characters) and
        // opens it for reading. With bInMemory the whole file is read into
        // memory and later reads come from there; a file that cannot be read
        // completely is read through the file instead. True when open.
        bool Open(const char* lpszPath, bool bInMemory);
        // Closes the file and drops the memory copy.
        void Close() override;
        std::size_t Read(void* lpBuffer, std::size_t nCount) override;
        // Into the memory copy at the position (true when all of it fits),
        // else into the file (true when all was written); false when closed.
        bool Write(const void* lpData, std::size_t nCount);
        void Seek(std::uint64_t nOffset) override;
        std::uint64_t GetLength() override;

    private:
        std::unique_ptr<unsigned char[]> m_pMemory;
        std::uint64_t m_nPosition = 0;  // in the memory copy
        std::uint64_t m_nSize = 0;      // of the memory copy
    };

    CUnzipFileEx() : CUnzipBase(m_stream) {}
    // Constructs and opens, reading through the file; IsClosed tells
    // whether that worked.
    explicit CUnzipFileEx(const char* lpszPath) : CUnzipBase(m_stream) { Open(lpszPath, false); }
    ~CUnzipFileEx() override { Close(); }

    // As CUnzipFile::Open, through a stream opened with the flag.
    bool Open(const char* lpszPath, bool bInMemory);
    // Also makes the first entry the point where searches resume.
    bool GoToFirstFile() override;
    // The current entry's uncompressed size.
    std::uint64_t GetCurrentFileSize() const { return m_info.nUncompressedSize; }
    // Makes the entry with exactly this name (strcoll) current. A name seen
    // before is answered from the name cache (for a name held by several
    // entries, the last one a search has passed); otherwise the central
    // directory is scanned on from the entry last found, caching every name
    // passed. Once a scan has reached the end, names not cached fail at
    // once. A failure leaves the entry current before current; a name
    // longer than 255 characters records UNZIP_ERR_PARAM.
    bool LocateFile(const char* lpszName) override;
    // Caches the name of every entry; the current entry stays current.
    void CacheAllNames();

protected:
    // Entry name -> central position of its header, and -> entry number.
    CClibMap<TClibStr, std::uint64_t> m_positionCache{1};
    CClibMap<TClibStr, std::uint64_t> m_numberCache{1};
    // Where the next search of a name not cached starts.
    std::uint64_t m_nResumeNumber = 0;
    std::uint64_t m_nResumePos = 0;
    // Set when a scan has passed the last entry: every name is cached.
    bool m_bNamesComplete = false;

private:
    void CacheCurrentName(const char* lpszName);

    CStdInFile m_stream;
};
