// Directory trees, wildcard deletion and copying of files.
//
// Paths are built in 260-byte buffers. An entry whose full path does not fit
// is passed over: a cut path would name some other file.
#include "vezeveza/sysutil.h"

#include <unistd.h>

#include <cstring>

#include "vezeveza/check.h"

namespace {

using PathBuffer = char[MAX_PATH];

// dest = a + b (+ c); false when the result would have to be cut.
bool joinPath(PathBuffer& dest, const char* a, const char* b, const char* c = "") {
    int n = clibSnprintf(dest, MAX_PATH, "%s%s%s", a, b, c);
    return std::strlen(a) + std::strlen(b) + std::strlen(c) == static_cast<std::size_t>(n);
}

bool hasWildcard(const char* path) { return std::strpbrk(path, "*?") != nullptr; }

const char* afterLastSep(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    const char* sep = slash > backslash ? slash : backslash;
    return sep ? sep + 1 : path;
}

// The directory part of a path, up to its last separator, ended with '/'
// (empty when there is no separator). The text is not tidied: files are
// copied from exactly the folder that was searched.
void directoryOf(PathBuffer& dest, const char* path) {
    clibSnprintf(dest, MAX_PATH, "%s", path);
    std::size_t len = static_cast<std::size_t>(afterLastSep(dest) - dest);
    dest[len] = '\0';
    if (len > 0) dest[len - 1] = '/';
}

void copyOne(const char* source, const char* target, BOOL failIfExists, BOOL clearReadOnly) {
    CopyFile(source, target, failIfExists);
    if (clearReadOnly) {
        SetFileAttributes(target, GetFileAttributes(target) & ~DWORD{FILE_ATTRIBUTE_READONLY});
    }
}

}  // namespace

void clibCreateDirTree(const char* lpszPath) {
    if (!lpszPath) return;
    PathBuffer path;
    clibSnprintf(path, MAX_PATH, "%s", lpszPath);
    clibStrReplace(path, MAX_PATH, "\\", "/");
    std::size_t len = std::strlen(path);
    if (len > 0 && path[len - 1] != '/' && len < MAX_PATH - 1) {
        path[len++] = '/';
        path[len] = '\0';
    }
    for (std::size_t i = 0; i < len; ++i) {
        if (path[i] != '/' || i == 0) continue;
        char last = path[i - 1];
        if (last == ':' || last == '/') continue;
        path[i] = '\0';
        CreateDirectory(path, nullptr);
        path[i] = '/';
    }
}

void clibDeleteFiles(const char* lpszDir, const char* lpszPattern) {
    if (!lpszDir || !lpszPattern) return;
    PathBuffer pattern;
    clibSnprintf(pattern, MAX_PATH, "%s%s", lpszDir, lpszPattern);
    // Names are joined to the searched directory, which a pattern with its
    // own folder part moves below lpszDir.
    PathBuffer dir;
    clibSnprintf(dir, MAX_PATH, "%s", pattern);
    if (char* slash = std::strrchr(dir, '/')) slash[1] = '\0';
    _finddata_t data;
    std::intptr_t h = _findfirst(pattern, &data);
    if (h == -1) return;
    do {
        PathBuffer path;
        if (!(data.attrib & _A_SUBDIR) && joinPath(path, dir, data.name)) unlink(path);
    } while (_findnext(h, &data) == 0);
    _findclose(h);
}

void clibDeleteDirContents(const char* lpszDir, BOOL bNoDriveRoot) {
    if (!lpszDir) return;
    std::size_t len = std::strlen(lpszDir);
    if (bNoDriveRoot && len >= 2 && lpszDir[len - 2] == ':') return;
    PathBuffer pattern;
    if (!joinPath(pattern, lpszDir, "*.*")) return;
    _finddata_t data;
    std::intptr_t h = _findfirst(pattern, &data);
    if (h == -1) return;
    do {
        if (data.name[0] == '.') continue;
        PathBuffer path;
        if (data.attrib & _A_SUBDIR) {
            if (!joinPath(path, lpszDir, data.name, "/")) continue;
            clibDeleteDirContents(path, bNoDriveRoot);
            RemoveDirectory(path);
        } else if (joinPath(path, lpszDir, data.name)) {
            unlink(path);
        }
    } while (_findnext(h, &data) == 0);
    _findclose(h);
}

void clibCopyFiles(const char* lpszSource, const char* lpszTarget, BOOL bFailIfExists,
                   BOOL bClearReadOnly) {
    if (!lpszSource || !lpszTarget) return;
    PathBuffer targetDir;
    directoryOf(targetDir, lpszTarget);
    clibCreateDirTree(targetDir);
    if (!hasWildcard(lpszSource)) {
        copyOne(lpszSource, lpszTarget, bFailIfExists, bClearReadOnly);
        return;
    }
    PathBuffer sourceDir;
    directoryOf(sourceDir, lpszSource);
    clibCreateDirTree(sourceDir);
    const char* namePattern = afterLastSep(lpszSource);
    _finddata_t data;
    std::intptr_t h = _findfirst(lpszSource, &data);
    if (h == -1) return;
    do {
        if (data.name[0] == '.') continue;
        PathBuffer from;
        PathBuffer to;
        if (data.attrib & _A_SUBDIR) {
            PathBuffer subDir;
            if (joinPath(subDir, sourceDir, data.name, "/") &&
                joinPath(from, subDir, namePattern) && joinPath(to, targetDir, data.name, "/*.*"))
                clibCopyFiles(from, to, bFailIfExists, bClearReadOnly);
        } else if (joinPath(from, sourceDir, data.name) && joinPath(to, targetDir, data.name)) {
            copyOne(from, to, bFailIfExists, bClearReadOnly);
        }
    } while (_findnext(h, &data) == 0);
    _findclose(h);
}
