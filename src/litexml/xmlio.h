// Buffers and file access shared by the XML reader, writer and imports.
// Internal to litexml.
#pragma once

#include <cstddef>

// A work buffer: on the stack below 1,024 bytes, from the memory wrappers
// above; freed when it goes. Get() is null when the memory could not be had.
class CXmlTempBuffer {
public:
    CXmlTempBuffer() = default;
    // nSize bytes, all zero when bZeroed, else only the first byte.
    CXmlTempBuffer(std::size_t nSize, bool bZeroed) { Allocate(nSize, bZeroed); }
    ~CXmlTempBuffer();
    // Replaces the buffer; false (Get() null) when the memory cannot be had.
    bool Allocate(std::size_t nSize, bool bZeroed);
    CXmlTempBuffer(const CXmlTempBuffer&) = delete;
    CXmlTempBuffer& operator=(const CXmlTempBuffer&) = delete;

    char* Get() { return m_pData; }
    std::size_t Size() const { return m_nSize; }

private:
    static constexpr std::size_t kStackBytes = 1024;
    char m_stack[kStackBytes];
    char* m_pHeap = nullptr;
    char* m_pData = nullptr;
    std::size_t m_nSize = 0;
};

// Reads a whole file in byte mode into rBuffer (its length plus a zero
// terminator). False when it cannot be opened or sized, is a directory or
// 2 GiB or more, or the buffer cannot be had; *pnRead gets the bytes read.
bool clibXmlReadFile(const char* pszPath, CXmlTempBuffer& rBuffer, long* pnRead);
