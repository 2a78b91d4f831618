// CUnzipFile: a zip reader over an archive file, and UnzipToFolder, which
// extracts a whole archive with it.
//
// Thread-safety: a reader belongs to one thread; UnzipToFolder makes its own.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "archive/unzipbase.h"
#include "vezeveza/gnu2win.h"

class CUnzipFile : public CUnzipBase {
public:
    // The archive file, read through a C stream.
    class CStdInFile : public CUnzipStream {
    public:
        CStdInFile() = default;
        ~CStdInFile() override { Close(); }
        CStdInFile(const CStdInFile&) = delete;
        CStdInFile& operator=(const CStdInFile&) = delete;

        // Closes any open file, keeps the path (cut to 259 characters) and
        // opens it for reading. True when open.
        bool Open(const char* lpszPath);
        void Close() override;
        bool IsClosed() const override { return m_pFile == nullptr; }
        std::size_t Read(void* lpBuffer, std::size_t nCount) override;
        // True when every byte was written; false when closed.
        bool Write(const void* lpData, std::size_t nCount);
        void Seek(std::uint64_t nOffset) override;
        std::uint64_t GetLength() override;
        const char* GetPath() const { return m_szPath; }

    private:
        char m_szPath[MAX_PATH] = {};
        FILE* m_pFile = nullptr;
    };

    CUnzipFile() : CUnzipBase(m_stream) {}
    // Constructs and opens; IsClosed tells whether that worked.
    explicit CUnzipFile(const char* lpszPath) : CUnzipBase(m_stream) { Open(lpszPath); }
    ~CUnzipFile() override { Close(); }

    // Opens the archive and makes its first entry current. False when an
    // archive is already open, the file cannot be opened, or it holds no
    // valid end record (UNZIP_ERR_BADZIP; the file is then closed).
    bool Open(const char* lpszPath);

private:
    CStdInFile m_stream;
};

// Extracts every entry of the archive into the folder, creating the
// sub-folders the names hold. Only names that stay inside the folder are
// accepted: an absolute name, a ".." part, a '\', a name too long for a
// path or a symbolic-link entry refuses the whole archive before anything is
// written. False when
// the archive or the folder does not exist, the archive cannot be read, an
// output cannot be written, or an entry's data is damaged, cut short or
// fails its CRC check (that entry's output is then removed).
bool UnzipToFolder(const char* lpszArchive, const char* lpszFolder);

// Reads every file entry of the archive in its order and hands the name and
// the bytes to fnEntry. The names are checked as UnzipToFolder checks them,
// all of them before the first entry is handed. False when the archive does
// not exist or cannot be read, a name is refused, an entry's data is
// damaged, cut short or fails its CRC check, or fnEntry returns false.
bool UnzipEachEntry(const char* lpszArchive,
                    const std::function<bool(const char* lpszName, std::string&& bytes)>& fnEntry);
