#include "SessionManager/appcore/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vezeveza/check.h"

BOOL ReadWholeFile(TArray<BYTE>& arData, const char* pszPath) {
    arData.SetSize(0);
    if (!pszPath || !*pszPath) return FALSE;
    FILE* pFile = std::fopen(pszPath, "rb");
    if (!pFile) return FALSE;
    bool bOk = std::fseek(pFile, 0, SEEK_END) == 0;
    long nLength = bOk ? std::ftell(pFile) : -1;
    bOk = nLength >= 0 && nLength < 0x7FFFFFFF && std::fseek(pFile, 0, SEEK_SET) == 0;
    if (bOk && nLength > 0) {
        arData.SetSize(static_cast<int>(nLength));
        bOk = arData.m_nSize == static_cast<int>(nLength) &&
              std::fread(arData.m_pData, 1, static_cast<std::size_t>(nLength), pFile) ==
                  static_cast<std::size_t>(nLength);
    }
    std::fclose(pFile);
    if (!bOk) arData.SetSize(0);
    return bOk ? TRUE : FALSE;
}

namespace {

std::atomic<unsigned> g_nTempSerial{0};

bool WriteAll(int fd, const void* pData, std::size_t nLength) {
    const char* p = static_cast<const char*>(pData);
    while (nLength > 0) {
        ssize_t n = ::write(fd, p, nLength);
        if (n < 0) return false;
        p += n;
        nLength -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool WriteFileReplacing(const char* pszPath, const void* pData, std::size_t nLength) {
    if (!pszPath || !*pszPath) return false;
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
    bOk = bOk && WriteAll(fd, pData, nLength) && ::fsync(fd) == 0;
    bOk = (::close(fd) == 0) && bOk;
    bOk = bOk && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!bOk) ::unlink(temp.c_str());
    return bOk;
}
