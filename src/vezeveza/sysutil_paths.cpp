// Executable-relative paths, path resolution and file-name parts.
#include "vezeveza/sysutil.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vezeveza/textedit.h"

namespace {

bool isSep(char c) { return c == '/' || c == '\\'; }
bool isPathBlank(char c) { return c == ' ' || c == '\t'; }
bool isSpecial(char c) { return std::strchr("/\\:?\";|<>", c) != nullptr && c != '\0'; }

bool isNetworkPath(const std::string& s) { return s.size() >= 2 && isSep(s[0]) && isSep(s[1]); }

void copyPathCut(char* dest, int size, const char* src, std::size_t len) {
    if (!dest || size <= 0) return;
    if (len > static_cast<std::size_t>(size - 1)) len = static_cast<std::size_t>(size - 1);
    std::memmove(dest, src, len);
    dest[len] = '\0';
}

void copyPathCut(char* dest, int size, const std::string& src) {
    copyPathCut(dest, size, src.data(), src.size());
}

const char* lastSep(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    return slash > backslash ? slash : backslash;
}

void trimPathBlanks(std::string& s) {
    std::size_t begin = 0;
    while (begin < s.size() && isPathBlank(s[begin])) ++begin;
    std::size_t end = s.size();
    while (end > begin && isPathBlank(s[end - 1])) --end;
    s = s.substr(begin, end - begin);
}

// Drops runs of blanks that touch one of the path's special characters.
std::string dropBlanksAroundSpecials(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (!isPathBlank(s[i])) {
            out += s[i++];
            continue;
        }
        std::size_t j = i;
        while (j < s.size() && isPathBlank(s[j])) ++j;
        bool touches = (!out.empty() && isSpecial(out.back())) || (j < s.size() && isSpecial(s[j]));
        if (!touches) out.append(s, i, j - i);
        i = j;
    }
    return out;
}

// The root that normalisation keeps: "//server/" of a network path, the
// leading separator of an absolute path, nothing for a relative one.
std::size_t rootLength(const std::string& s) {
    if (isNetworkPath(s)) {
        for (std::size_t i = 2; i < s.size(); ++i) {
            if (isSep(s[i])) return i + 1;
        }
        return s.size();
    }
    return !s.empty() && isSep(s[0]) ? 1 : 0;
}

bool allDots(const std::string& component) {
    return !component.empty() && component.find_first_not_of('.') == std::string::npos;
}

std::string normalise(const std::string& joined) {
    std::size_t rootLen = rootLength(joined);
    std::string root = joined.substr(0, rootLen);
    for (char& c : root) {
        if (c == '\\') c = '/';
    }
    std::vector<std::string> parts;
    std::size_t fixed = 0;  // leading parts that dots may not remove
    std::size_t i = rootLen;
    bool trailingSep = false;
    while (i < joined.size()) {
        std::size_t end = i;
        while (end < joined.size() && !isSep(joined[end])) ++end;
        std::string component = joined.substr(i, end - i);
        bool followed = end < joined.size();
        i = followed ? end + 1 : end;
        trailingSep = followed;
        if (component.empty()) continue;
        if (followed && component == ".") continue;
        if (followed && allDots(component) && component.size() >= 2) {
            std::size_t remove = component.size() - 1;
            std::size_t removable = parts.size() - fixed;
            std::size_t removed = remove < removable ? remove : removable;
            parts.resize(parts.size() - removed);
            if (removed < remove) {
                parts.push_back(component);
                fixed = parts.size();
            }
            continue;
        }
        parts.push_back(component);
    }
    std::string out = root;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k) out += '/';
        out += parts[k];
    }
    if (trailingSep && !parts.empty()) out += '/';
    return out;
}

// An absolute path already in its plain form (single separators, no
// blanks, quotes, drive letters, backslashes or names of dots only) is its
// own full path. The settings readers resolve their file on every read, so
// such a path skips the general normalisation.
bool isPlainAbsolute(const char* path, std::size_t len) {
    if (len == 0 || path[0] != '/') return false;
    std::size_t start = 1;
    for (std::size_t i = 1; i <= len; ++i) {
        if (i < len && path[i] != '/') {
            const char c = path[i];
            if (c == '\\' || isPathBlank(c) || c == '"' || c == ':') return false;
            continue;
        }
        const std::size_t size = i - start;
        if (size == 0 && i < len) return false;
        if (size > 0 && std::strspn(path + start, ".") >= size) return false;
        start = i + 1;
    }
    return true;
}

// A plain absolute path that fits is copied as it stands; false otherwise.
bool copyPlainAbsolute(const char* lpszPath, char* lpszOut, int nSize) {
    const std::size_t len = lpszPath ? std::strlen(lpszPath) : 0;
    if (len >= static_cast<std::size_t>(nSize) || len >= MAX_PATH ||
        !isPlainAbsolute(lpszPath, len))
        return false;
    copyPathCut(lpszOut, nSize, lpszPath, len);
    return true;
}

char g_moduleDir[MAX_PATH];

}  // namespace

char* clibGetModuleDir(HMODULE hModule, char* lpszBuffer, int nSize) {
    if (!lpszBuffer) {
        lpszBuffer = g_moduleDir;
        nSize = sizeof g_moduleDir;
    }
    char name[PATH_MAX + 1] = {};
    GetModuleFileName(hModule, name, sizeof name);
    const char* sep = lastSep(name);
    copyPathCut(lpszBuffer, nSize, name, sep ? static_cast<std::size_t>(sep + 1 - name) : 0);
    return lpszBuffer;
}

char* clibGetModuleRelPath(const char* lpszName, char* lpszOut, int nSize) {
    // A plain absolute name does not depend on the program's folder.
    if (lpszOut && nSize > 0 && copyPlainAbsolute(lpszName, lpszOut, nSize)) return lpszOut;
    char dir[MAX_PATH];
    clibGetModuleDir(nullptr, dir, sizeof dir);
    return clibFullPath(dir, lpszName, lpszOut, nSize);
}

char* clibFullPath(const char* lpszBaseDir, const char* lpszPath, char* lpszOut, int nSize) {
    if (!lpszOut || nSize <= 0) return lpszOut;
    const bool networkBase = lpszBaseDir && isSep(lpszBaseDir[0]) && isSep(lpszBaseDir[1]);
    if (!networkBase && copyPlainAbsolute(lpszPath, lpszOut, nSize)) return lpszOut;
    std::string path = lpszPath ? lpszPath : "";
    if (path.size() > static_cast<std::size_t>(nSize - 1))
        path.resize(static_cast<std::size_t>(nSize - 1));
    trimPathBlanks(path);
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') {
        path = path.substr(1, path.size() - 2);
        trimPathBlanks(path);
    }
    path = dropBlanksAroundSpecials(path);
    trimPathBlanks(path);

    std::string base = lpszBaseDir ? lpszBaseDir : "";
    std::string joined;
    if (isNetworkPath(path) || path.find(':') != std::string::npos) {
        joined = path;
    } else if (!path.empty() && isSep(path[0])) {
        joined = isNetworkPath(base) ? base.substr(0, rootLength(base)) + path : path;
    } else {
        joined = base + path;
    }
    if (joined.size() > MAX_PATH - 1) joined.resize(MAX_PATH - 1);
    if (joined.size() > static_cast<std::size_t>(nSize - 1))
        joined.resize(static_cast<std::size_t>(nSize - 1));
    copyPathCut(lpszOut, nSize, joined.empty() ? joined : normalise(joined));
    return lpszOut;
}

char* clibGetFileDir(const char* lpszPath, char* lpszOut, int nSize) {
    if (!lpszPath) lpszPath = "";
    const char* sep = lastSep(lpszPath);
    copyPathCut(lpszOut, nSize, lpszPath, sep ? static_cast<std::size_t>(sep + 1 - lpszPath) : 0);
    return lpszOut;
}

char* clibGetFileName(const char* lpszPath, char* lpszOut, int nSize) {
    if (!lpszPath) lpszPath = "";
    const char* sep = lastSep(lpszPath);
    const char* name = sep ? sep + 1 : lpszPath;
    copyPathCut(lpszOut, nSize, name, std::strlen(name));
    return lpszOut;
}

char* clibGetFileTitle(const char* lpszPath, char* lpszOut, int nSize) {
    if (!lpszPath) lpszPath = "";
    const char* sep = lastSep(lpszPath);
    const char* name = sep ? sep + 1 : lpszPath;
    const char* dot = std::strrchr(name, '.');
    copyPathCut(lpszOut, nSize, name,
                dot ? static_cast<std::size_t>(dot - name) : std::strlen(name));
    return lpszOut;
}

char* clibGetFileExt(const char* lpszPath, char* lpszOut, int nSize) {
    if (!lpszPath) lpszPath = "";
    const char* sep = lastSep(lpszPath);
    const char* name = sep ? sep + 1 : lpszPath;
    const char* dot = std::strrchr(name, '.');
    const char* ext = dot ? dot + 1 : name + std::strlen(name);
    copyPathCut(lpszOut, nSize, ext, std::strlen(ext));
    return lpszOut;
}

char* clibStripFileName(char* lpszPath, int nSize) {
    if (!lpszPath) return lpszPath;
    // The separator stays, so that a file in the root keeps its "/".
    const char* sep = lastSep(lpszPath);
    lpszPath[sep ? sep + 1 - lpszPath : 0] = '\0';
    return clibAddSlash(lpszPath, nSize);
}

char* clibAddSlash(char* lpszPath, int nSize) {
    if (!lpszPath) return lpszPath;
    clibCleanPath(lpszPath, nSize);
    std::size_t len = std::strlen(lpszPath);
    if (len > 0 && lpszPath[len - 1] != '/' && static_cast<long>(len) + 2 <= nSize) {
        lpszPath[len] = '/';
        lpszPath[len + 1] = '\0';
    }
    return lpszPath;
}

BOOL clibFileExists(const char* lpszPath) { return lpszPath && access(lpszPath, F_OK) == 0; }

BOOL clibFileReadable(const char* lpszPath) {
    if (!lpszPath) return FALSE;
    FILE* f = std::fopen(lpszPath, "rb");
    if (!f) return FALSE;
    std::fclose(f);
    return TRUE;
}

std::int64_t clibGetFileTime(const char* lpszPath) {
    struct stat st;
    if (!lpszPath || lstat(lpszPath, &st) != 0) return 0;
    return st.st_mtime;
}

long clibFileLength(int fd) { return _filelength(fd); }
