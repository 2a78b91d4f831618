#include "archive/unzipfileex.h"

#include <algorithm>
#include <cstring>
#include <new>

bool CUnzipFileEx::CStdInFile::Open(const char* lpszPath, bool bInMemory) {
    if (!CUnzipFile::CStdInFile::Open(lpszPath)) return false;
    if (!bInMemory) return true;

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
    CUnzipFile::CStdInFile::Close();
    m_pMemory.reset();
    m_nSize = 0;
    m_nPosition = 0;
}

std::size_t CUnzipFileEx::CStdInFile::Read(void* lpBuffer, std::size_t nCount) {
    if (!m_pMemory) return CUnzipFile::CStdInFile::Read(lpBuffer, nCount);
    if (m_nPosition >= m_nSize) return 0;
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(nCount, m_nSize - m_nPosition));
    std::memcpy(lpBuffer, m_pMemory.get() + m_nPosition, n);
    m_nPosition += n;
    return n;
}

bool CUnzipFileEx::CStdInFile::Write(const void* lpData, std::size_t nCount) {
    if (!m_pMemory) return CUnzipFile::CStdInFile::Write(lpData, nCount);
    if (m_nPosition > m_nSize || nCount > m_nSize - m_nPosition) return false;
    std::memcpy(m_pMemory.get() + m_nPosition, lpData, nCount);
    m_nPosition += nCount;
    return true;
}

void CUnzipFileEx::CStdInFile::Seek(std::uint64_t nOffset) {
    if (m_pMemory) {
        m_nPosition = nOffset;
    } else {
        CUnzipFile::CStdInFile::Seek(nOffset);
    }
}

std::uint64_t CUnzipFileEx::CStdInFile::GetLength() {
    return m_pMemory ? m_nSize : CUnzipFile::CStdInFile::GetLength();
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

    int found = ScanNames(m_nResumeNumber, m_nResumePos, [this, lpszName](const char* name) {
        CacheCurrentName(name);
        return std::strcoll(name, lpszName) == 0;
    });
    if (found > 0) {
        m_nResumeNumber = m_nEntryNumber;
        m_nResumePos = m_nCentralPos;
        return true;
    }
    if (found == 0) m_bNamesComplete = true;
    RestoreEntry(number, pos);
    return false;
}

void CUnzipFileEx::CacheAllNames() {
    if (!m_bCurrentValid) return;
    std::uint64_t number = m_nEntryNumber;
    std::uint64_t pos = m_nCentralPos;
    ScanNames(0, m_nCentralOffset, [this](const char* name) {
        CacheCurrentName(name);
        return false;
    });
    RestoreEntry(number, pos);
}
