// Directory searches and file functions of the compatibility layer.
//
// A search reads its whole directory at the start and keeps the matching
// entries, so later changes to the directory do not disturb it.
#include "vezeveza/gnu2win.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "vezeveza/check.h"
#include "vezeveza/memory.h"
#include "vezeveza/textsplit.h"

namespace {

constexpr std::size_t kCopyBlock = 262144;

struct FindEntry {
    std::string name;
    bool directory;
};

struct FindSearch {
    char dir[MAX_PATH];
    char pattern[MAX_PATH];
    std::vector<FindEntry> entries;
    int index = 0;
    int count = 0;
};

void copyFileCut(char* dest, const char* src, std::size_t len) {
    if (len > MAX_PATH - 1) len = MAX_PATH - 1;
    std::memcpy(dest, src, len);
    dest[len] = '\0';
}

// Pipes and entries whose kind cannot be told are passed over. File systems
// that do not report kinds in the listing are asked with a status query.
bool entryKind(const char* dir, const dirent* entry, bool* directory) {
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN) {
        std::string path = std::string(dir) + entry->d_name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) return false;
        if (S_ISDIR(st.st_mode)) type = DT_DIR;
        else if (S_ISFIFO(st.st_mode)) type = DT_FIFO;
        else type = DT_REG;
    }
    *directory = type == DT_DIR;
    return type == DT_DIR || type == DT_REG || type == DT_LNK || type == DT_CHR || type == DT_BLK ||
           type == DT_SOCK;
}

void fillFindData(const FindSearch& search, _finddata_t* data) {
    std::memset(data, 0, sizeof *data);
    const FindEntry& entry = search.entries[static_cast<std::size_t>(search.index)];
    data->attrib = entry.directory ? _A_SUBDIR : 0;
    copyFileCut(data->name, entry.name.c_str(), entry.name.size());
    std::string path = std::string(search.dir) + entry.name;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
        data->time_create = st.st_ctime;
        data->time_access = st.st_atime;
        data->time_write = st.st_mtime;
        data->size = st.st_size;
    }
}

void toFindData(const _finddata_t& from, LPWIN32_FIND_DATA to) {
    std::memset(to, 0, sizeof *to);
    to->dwFileAttributes =
        from.attrib & _A_SUBDIR ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    std::memcpy(to->cFileName, from.name, sizeof to->cFileName);
    to->nFileSizeHigh = 0;
    to->nFileSizeLow = static_cast<DWORD>(from.size);
    to->ftCreationTime = from.time_create;
    to->ftLastAccessTime = from.time_access;
    to->ftLastWriteTime = from.time_write;
}

FindSearch* searchOf(std::intptr_t hFind) {
    return hFind == -1 || hFind == 0 ? nullptr : reinterpret_cast<FindSearch*>(hFind);
}

}  // namespace

std::intptr_t _findfirst(const char* lpszPattern, _finddata_t* lpFindData) {
    if (!lpszPattern || !lpFindData) return -1;
    const char* slash = std::strrchr(lpszPattern, '/');
    if (!slash) return -1;
    void* memory = clibMalloc(sizeof(FindSearch));
    if (!memory) return -1;
    auto* search = new (memory) FindSearch;
    copyFileCut(search->dir, lpszPattern, static_cast<std::size_t>(slash + 1 - lpszPattern));
    copyFileCut(search->pattern, slash + 1, std::strlen(slash + 1));
    if (DIR* dir = opendir(search->dir)) {
        while (const dirent* entry = readdir(dir)) {
            bool directory = false;
            if (!entryKind(search->dir, entry, &directory)) continue;
            if (!clibMatchFileName(entry->d_name, search->pattern)) continue;
            search->entries.push_back({entry->d_name, directory});
        }
        closedir(dir);
    }
    search->count = static_cast<int>(search->entries.size());
    if (search->count == 0) {
        search->~FindSearch();
        clibFree(memory);
        return -1;
    }
    fillFindData(*search, lpFindData);
    return reinterpret_cast<std::intptr_t>(search);
}

int _findnext(std::intptr_t hFind, _finddata_t* lpFindData) {
    FindSearch* search = searchOf(hFind);
    if (!search || !lpFindData || search->index + 1 >= search->count) return -1;
    ++search->index;
    fillFindData(*search, lpFindData);
    return 0;
}

int _findclose(std::intptr_t hFind) {
    if (FindSearch* search = searchOf(hFind)) {
        search->~FindSearch();
        clibFree(search);
    }
    return 0;
}

HANDLE FindFirstFile(LPCSTR lpszPattern, LPWIN32_FIND_DATA lpFindData) {
    if (!lpFindData) return nullptr;
    _finddata_t data;
    std::intptr_t hFind = _findfirst(lpszPattern, &data);
    if (hFind == -1) return nullptr;
    toFindData(data, lpFindData);
    return reinterpret_cast<HANDLE>(hFind);
}

BOOL FindNextFile(HANDLE hFind, LPWIN32_FIND_DATA lpFindData) {
    if (!hFind || hFind == INVALID_HANDLE_VALUE || !lpFindData) return FALSE;
    _finddata_t data;
    if (_findnext(reinterpret_cast<std::intptr_t>(hFind), &data) != 0) return FALSE;
    toFindData(data, lpFindData);
    return TRUE;
}

BOOL FindClose(HANDLE hFind) {
    if (!hFind) return FALSE;
    if (hFind != INVALID_HANDLE_VALUE) _findclose(reinterpret_cast<std::intptr_t>(hFind));
    return TRUE;
}

DWORD GetFileAttributes(LPCSTR lpszPath) {
    if (!lpszPath || access(lpszPath, F_OK) != 0) return 0;
    struct stat st;
    if (lstat(lpszPath, &st) != 0 || S_ISFIFO(st.st_mode)) return 0;
    DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    if (access(lpszPath, W_OK) != 0) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}

BOOL SetFileAttributes(LPCSTR, DWORD) { return 0; }

BOOL CreateDirectory(LPCSTR lpszPath, void*) { return lpszPath && mkdir(lpszPath, 0755) == 0; }

BOOL RemoveDirectory(LPCSTR lpszPath) { return lpszPath && rmdir(lpszPath) == 0; }

BOOL DeleteFile(LPCSTR lpszPath) { return lpszPath && unlink(lpszPath) == 0; }

BOOL CopyFile(LPCSTR lpszExisting, LPCSTR lpszNew, BOOL bFailIfExists) {
    if (!lpszExisting || !lpszNew) return FALSE;
    struct stat from;
    if (stat(lpszExisting, &from) != 0) return FALSE;
    struct stat to;
    if (stat(lpszNew, &to) == 0) {
        if (bFailIfExists) return FALSE;
        // Opening the target would empty the source.
        if (to.st_dev == from.st_dev && to.st_ino == from.st_ino) return FALSE;
    }
    FILE* in = std::fopen(lpszExisting, "rb");
    FILE* out = std::fopen(lpszNew, "wb");
    bool ok = in && out;
    void* block = ok ? clibMalloc(kCopyBlock) : nullptr;
    ok = ok && block;
    while (ok) {
        std::size_t n = std::fread(block, 1, kCopyBlock, in);
        if (n == 0) {
            ok = !std::ferror(in);
            break;
        }
        ok = std::fwrite(block, 1, n, out) == n;
    }
    clibFree(block);
    if (in) std::fclose(in);
    // Buffered data reaches the file only at closing; a failure there is a
    // failed copy.
    if (out && std::fclose(out) != 0) ok = false;
    return ok;
}

long _filelength(int fd) {
    off_t position = lseek(fd, 0, SEEK_CUR);
    if (position < 0) return -1;
    off_t end = lseek(fd, 0, SEEK_END);
    lseek(fd, position, SEEK_SET);
    return static_cast<long>(end);
}
