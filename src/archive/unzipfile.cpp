#include "archive/unzipfile.h"

#include <unistd.h>

#include <cstring>

bool CUnzipFile::CStdInFile::Open(const char* lpszPath) {
    Close();
    if (!lpszPath) return false;
    std::strncpy(m_szPath, lpszPath, sizeof(m_szPath) - 1);
    m_szPath[sizeof(m_szPath) - 1] = 0;
    m_pFile = std::fopen(m_szPath, "rb");
    return m_pFile != nullptr;
}

void CUnzipFile::CStdInFile::Close() {
    if (m_pFile) std::fclose(m_pFile);
    m_pFile = nullptr;
}

std::size_t CUnzipFile::CStdInFile::Read(void* lpBuffer, std::size_t nCount) {
    return m_pFile ? std::fread(lpBuffer, 1, nCount, m_pFile) : 0;
}

bool CUnzipFile::CStdInFile::Write(const void* lpData, std::size_t nCount) {
    return m_pFile && std::fwrite(lpData, 1, nCount, m_pFile) == nCount;
}

void CUnzipFile::CStdInFile::Seek(std::uint64_t nOffset) {
    if (m_pFile) fseeko(m_pFile, static_cast<off_t>(nOffset), SEEK_SET);
}

std::uint64_t CUnzipFile::CStdInFile::GetLength() {
    if (!m_pFile) return 0;
    long length = _filelength(fileno(m_pFile));
    return length > 0 ? static_cast<std::uint64_t>(length) : 0;
}

bool CUnzipFile::Open(const char* lpszPath) {
    if (!m_stream.IsClosed() || !m_stream.Open(lpszPath)) return false;
    if (OpenArchive()) return true;
    m_stream.Close();
    return false;
}
