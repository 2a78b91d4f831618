#include "litexml/xmlio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vezeveza/check.h"
#include "vezeveza/gnu2win.h"
#include "vezeveza/memory.h"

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
    if (!pszPath) return false;
    FILE* pFile = std::fopen(pszPath, "rb");
    if (!pFile) return false;
    long nLength = _filelength(fileno(pFile));
    if (nLength < 0 || !rBuffer.Allocate(static_cast<std::size_t>(nLength) + 1, false)) {
        std::fclose(pFile);
        return false;
    }
    std::size_t nRead = std::fread(rBuffer.Get(), 1, static_cast<std::size_t>(nLength), pFile);
    std::fclose(pFile);
    rBuffer.Get()[nRead] = '\0';
    *pnRead = static_cast<long>(nRead);
    return true;
}

namespace {

std::atomic<unsigned> g_nTempSerial{0};

bool WriteAll(int fd, const void* pData, std::size_t nBytes) {
    auto p = static_cast<const char*>(pData);
    while (nBytes > 0) {
        ssize_t n = ::write(fd, p, nBytes);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        nBytes -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool clibXmlWriteFileReplacing(const char* pszPath, const void* pHead, std::size_t nHead,
                               const void* pBody, std::size_t nBody) {
    if (!pszPath || !*pszPath) return false;
    // A link is followed, so the file it names is the one replaced.
    std::string target = pszPath;
    struct stat st;
    bool bExists = ::stat(pszPath, &st) == 0;
    if (bExists && S_ISDIR(st.st_mode)) return false;
    if (char* pszReal = ::realpath(pszPath, nullptr)) {
        target = pszReal;
        std::free(pszReal);
    }
    char szSuffix[64];
    clibSnprintf(szSuffix, sizeof szSuffix, ".~%ld.%u.tmp", static_cast<long>(::getpid()),
                 g_nTempSerial.fetch_add(1));
    std::string temp = target + szSuffix;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool bOk = true;
    if (bExists && S_ISREG(st.st_mode)) bOk = ::fchmod(fd, st.st_mode & 07777) == 0;
    bOk = bOk && WriteAll(fd, pHead, nHead) && WriteAll(fd, pBody, nBody);
    bOk = bOk && ::fdatasync(fd) == 0;
    bOk = (::close(fd) == 0) && bOk;
    bOk = bOk && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!bOk) ::unlink(temp.c_str());
    return bOk;
}
