#include "litexml/xmlio.h"

#include <cstring>

#include "vezeveza/memory.h"
#include "vezeveza/wholefile.h"

CXmlTempBuffer::~CXmlTempBuffer() { clibFree(m_pHeap); }

bool CXmlTempBuffer::Allocate(std::size_t nSize, bool bZeroed) {
    clibFree(m_pHeap);
    m_pHeap = nullptr;
    m_nSize = nSize;
    if (nSize < kStackBytes) {
        m_pData = m_stack;
    } else {
        m_pHeap = static_cast<char*>(clibMalloc(nSize));
        m_pData = m_pHeap;
        if (!m_pData) {
            m_nSize = 0;
            return false;
        }
    }
    if (bZeroed) {
        std::memset(m_pData, 0, nSize);
    } else if (nSize > 0) {
        m_pData[0] = '\0';
    }
    return true;
}

bool clibXmlReadFile(const char* pszPath, CXmlTempBuffer& rBuffer, long* pnRead) {
    *pnRead = 0;
    int nRead = clibReadWholeFile(pszPath, [&rBuffer](std::size_t nSize) {
        return rBuffer.Allocate(nSize + 1, false) ? rBuffer.Get() : nullptr;
    });
    if (nRead < 0) return false;
    rBuffer.Get()[nRead] = '\0';
    *pnRead = nRead;
    return true;
}
