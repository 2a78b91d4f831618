#include "vezeveza/wholefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "vezeveza/check.h"

namespace {

// Temporary names carry the process id and a serial, so that two writers in
// one process or in two never share one.
std::atomic<unsigned> g_nTempSerial{0};

// The size as the end position: directories are refused here because some
// file systems report a length for them that no read can deliver.
long fileSize(FILE* pFile) {
    struct stat st;
    if (::fstat(fileno(pFile), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
    if (std::fseek(pFile, 0, SEEK_END) != 0) return -1;
    long nSize = std::ftell(pFile);
    return std::fseek(pFile, 0, SEEK_SET) == 0 ? nSize : -1;
}

bool writeAll(int fd, const void* pData, std::size_t nLength) {
    auto p = static_cast<const char*>(pData);
    while (nLength > 0) {
        ssize_t n = ::write(fd, p, nLength);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        nLength -= static_cast<std::size_t>(n);
    }
    return true;
}

bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char ch : text)
        if (ch < '0' || ch > '9') return false;
    return true;
}

// The process id of a temporary name "<file>.~<pid>.<serial>.tmp", or 0
// when the name is no such temporary. With a file given, only that file's
// temporaries count.
long temporaryOwner(std::string_view name, std::string_view file = {}) {
    static constexpr std::string_view kTail = ".tmp";
    if (name.size() <= kTail.size() || name.substr(name.size() - kTail.size()) != kTail) return 0;
    const std::size_t mark = name.rfind(".~");
    if (mark == std::string_view::npos || mark == 0) return 0;
    if (!file.empty() && name.substr(0, mark) != file) return 0;
    std::string_view rest = name.substr(mark + 2, name.size() - mark - 2 - kTail.size());
    const std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos || !allDigits(rest.substr(0, dot)) ||
        !allDigits(rest.substr(dot + 1)))
        return 0;
    return std::strtol(std::string(rest.substr(0, dot)).c_str(), nullptr, 10);
}

// A process that no longer exists: its temporaries are what a crash left.
bool isDeadProcess(long nPid) {
    if (nPid <= 0 || nPid == static_cast<long>(::getpid())) return false;
    return ::kill(static_cast<pid_t>(nPid), 0) != 0 && errno == ESRCH;
}

// Removes the temporaries of the file in the folder (ending in '/') that
// processes which are gone left behind (a crash between creating and
// renaming one). Temporaries of live processes are writes in progress and
// stay.
void removeStaleIn(const std::string& folder, std::string_view file) {
    DIR* pDir = ::opendir(folder.c_str());
    if (!pDir) return;
    while (const dirent* pEntry = ::readdir(pDir)) {
        if (isDeadProcess(temporaryOwner(pEntry->d_name, file)))
            ::unlink((folder + pEntry->d_name).c_str());
    }
    ::closedir(pDir);
}

}  // namespace

int clibReadWholeFile(const char* pszPath, CLIB_FILE_BUFFER pfnBuffer, void* pContext) {
    if (!pszPath) return -1;
    FILE* pFile = std::fopen(pszPath, "rb");
    if (!pFile) return -1;
    long nSize = fileSize(pFile);
    int nRead = -1;
    if (nSize >= 0 && nSize < INT_MAX) {
        auto nBytes = static_cast<std::size_t>(nSize);
        char* pRoom = pfnBuffer(nBytes, pContext);
        if (pRoom || nBytes == 0) {
            nRead = nBytes > 0 ? static_cast<int>(std::fread(pRoom, 1, nBytes, pFile)) : 0;
        }
    }
    std::fclose(pFile);
    return nRead;
}

bool clibWriteFileReplacing(const char* pszPath, const void* pData, std::size_t nLength,
                            const void* pMore, std::size_t nMore) {
    if (!pszPath || !*pszPath) return false;
    std::string target = pszPath;
    struct stat st;
    bool bExists = ::stat(pszPath, &st) == 0;
    if (bExists && S_ISDIR(st.st_mode)) return false;
    if (char* pszReal = ::realpath(pszPath, nullptr)) {
        target = pszReal;
        std::free(pszReal);
    }
    const std::string temp = clibReplacingTemporaryName(target);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool bOk = true;
    if (bExists && S_ISREG(st.st_mode)) bOk = ::fchmod(fd, st.st_mode & 07777) == 0;
    bOk = bOk && writeAll(fd, pData, nLength) && writeAll(fd, pMore, nMore);
    bOk = bOk && ::fsync(fd) == 0;
    bOk = (::close(fd) == 0) && bOk;
    bOk = bOk && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!bOk) ::unlink(temp.c_str());
    clibRemoveStaleTemporaries(target);
    return bOk;
}

std::string clibReplacingTemporaryName(const std::string& target) {
    char szSuffix[64];
    clibSnprintf(szSuffix, sizeof szSuffix, ".~%ld.%u.tmp", static_cast<long>(::getpid()),
                 g_nTempSerial.fetch_add(1));
    return target + szSuffix;
}

void clibRemoveStaleTemporaries(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "./" : target.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? target : target.substr(slash + 1);
    if (!file.empty()) removeStaleIn(folder, file);
}

bool clibIsStaleTemporaryName(const char* pszName) {
    return pszName && isDeadProcess(temporaryOwner(pszName));
}
