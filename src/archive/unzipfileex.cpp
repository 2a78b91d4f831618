#include "archive/unzipfileex.h"

#include <algorithm>
#include <cstring>
#include <new>

bool CUnzipFileEx::CStdInFile::Open(const char* lpszPath, bool bInMemory) {
    Close();
    if (!lpszPath) return false;
    std::strncpy(m_szPath, lpszPath, sizeof(m_szPath) - 1);
    m_szPath[sizeof(m_szPath) - 1] = 0;
    m_pFile = std::fopen(m_szPath, "rb");
    if (!m_pFile || !bInMemory) return m_pFile != nullptr;

    std::uint64_t length = GetLength();
    std::unique_ptr<unsigned char[]> memory(new (std::nothrow) unsigned char[length + 1]);
    if (!memory) return true;
    Seek(0);
    if (Read(memory.get(), static_cast<std::size_t>(length)) != length) return true;
    memory[length] = 0;
    m_pMemory = std::move(memory);
    m_nSize = length;
    m_nPosition = 0;
    return true;
}

void CUnzipFileEx::CStdInFile::Close() {
    if (m_pFile) std::fclose(m_pFile);
    m_pFile = nullptr;
    m_pMemory.reset();
    m_nSize = 0;
    m_nPosition = 0;
}

std::size_t CUnzipFileEx::CStdInFile::Read(void* lpBuffer, std::size_t nCount) {
    if (m_pMemory) {
        if (m_nPosition >= m_nSize) return 0;
        std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(nCount, m_nSize - m_nPosition));
        std::memcpy(lpBuffer, m_pMemory.get() + m_nPosition, n);
        m_nPosition += n;
        return n;
    }
    return m_pFile ? std::fread(lpBuffer, 1, nCount, m_pFile) : 0;
}

bool CUnzipFileEx::CStdInFile::Write(const void* lpData, std::size_t nCount) {
    if (m_pMemory) {
        if (m_nPosition > m_nSize || nCount > m_nSize - m_nPosition) return false;
        std::memcpy(m_pMemory.get() + m_nPosition, lpData, nCount);
        m_nPosition += nCount;
        return true;
    }
    return m_pFile && std::fwrite(lpData, 1, nCount, m_pFile) == nCount;
}

void CUnzipFileEx::CStdInFile::Seek(std::uint64_t nOffset) {
    if (m_pMemory) {
        m_nPosition = nOffset;
    } else if (m_pFile) {
        fseeko(m_pFile, static_cast<off_t>(nOffset), SEEK_SET);
    }
}

std::uint64_t CUnzipFileEx::CStdInFile::GetLength() {
    if (m_pMemory) return m_nSize;
    if (!m_pFile) return 0;
    long length = _filelength(fileno(m_pFile));
    return length > 0 ? static_cast<std::uint64_t>(length) : 0;
}

bool CUnzipFileEx::Open(const char* lpszPath, bool bInMemory) {
    if (!m_stream.IsClosed() || !m_stream.Open(lpszPath, bInMemory)) return false;
    if (OpenArchive()) return true;
    m_stream.Close();
    return false;
}

bool CUnzipFileEx::GoToFirstFile() {
    bool ok = CUnzipBase::GoToFirstFile();
    m_nResumeNumber = m_nEntryNumber;
    m_nResumePos = m_nCentralPos;
    return ok;
}

void CUnzipFileEx::CacheCurrentName(const char* lpszName) {
    m_positionCache.SetAt(lpszName, m_nCentralPos);
    m_numberCache.SetAt(lpszName, m_nEntryNumber);
}

bool CUnzipFileEx::LocateFile(const char* lpszName) {
    if (!lpszName || std::strlen(lpszName) > UNZIP_MAX_NAME) {
        SetLastError(UNZIP_ERR_PARAM);
        return false;
    }
    if (!m_bCurrentValid) return false;
    std::uint64_t number = m_nEntryNumber;
    std::uint64_t pos = m_nCentralPos;

    std::uint64_t cachedPos = 0;
    if (m_positionCache.Lookup(lpszName, cachedPos)) {
        std::uint64_t cachedNumber = 0;
        m_numberCache.Lookup(lpszName, cachedNumber);
        m_nCentralPos = cachedPos;
        m_nEntryNumber = cachedNumber;
        if (ReadCurrentHeader()) return true;
        RestoreEntry(number, pos);
        return false;
    }
    if (m_bNamesComplete) return false;

    char name[UNZIP_MAX_NAME + 2];
    m_nEntryNumber = m_nResumeNumber;
    m_nCentralPos = m_nResumePos;
    bool ok = ReadSearchName(name);
    while (ok) {
        CacheCurrentName(name);
        if (std::strcoll(name, lpszName) == 0) {
            m_nResumeNumber = m_nEntryNumber;
            m_nResumePos = m_nCentralPos;
            return true;
        }
        if (IsLastEntry()) {
            m_bNamesComplete = true;
            break;
        }
        StepToNextEntry();
        ok = ReadSearchName(name);
    }
    RestoreEntry(number, pos);
    return false;
}

void CUnzipFileEx::CacheAllNames() {
    if (!m_bCurrentValid) return;
    std::uint64_t number = m_nEntryNumber;
    std::uint64_t pos = m_nCentralPos;
    char name[UNZIP_MAX_NAME + 2];
    m_nEntryNumber = 0;
    m_nCentralPos = m_nCentralOffset;
    bool ok = ReadSearchName(name);
    while (ok) {
        CacheCurrentName(name);
        if (IsLastEntry()) break;
        StepToNextEntry();
        ok = ReadSearchName(name);
    }
    RestoreEntry(number, pos);
}
