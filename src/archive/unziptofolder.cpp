// Extraction of a whole archive into a folder. Archives come from the
// network (module packages, patches), so every name is checked before the
// first byte is written: a name may only lead to a place inside the folder.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "archive/unzipfile.h"

namespace {

constexpr std::size_t kPieceSize = 4096;

// True when the name stays inside the folder: not absolute, no '\' (which
// other systems take as a separator), no ".." part, no zero byte inside.
bool IsNameInside(const char* lpszName, std::size_t nNameLength) {
    if (std::strlen(lpszName) != nNameLength) return false;
    if (lpszName[0] == '/' || std::strchr(lpszName, '\\')) return false;
    for (const char* part = lpszName; *part;) {
        const char* end = std::strchr(part, '/');
        std::size_t n = end ? static_cast<std::size_t>(end - part) : std::strlen(part);
        if (n == 2 && part[0] == '.' && part[1] == '.') return false;
        if (!end) break;
        part = end + 1;
    }
    return true;
}

// True when an entry made on a Unix system says it is a symbolic link (file
// type 0120000 in the high half of its external attributes).
bool IsSymbolicLink(const UNZIP_FILE_INFO& info) {
    constexpr std::uint64_t kUnix = 3;
    constexpr std::uint64_t kTypeMask = 0170000;
    constexpr std::uint64_t kLink = 0120000;
    return (info.nVersionMadeBy >> 8) == kUnix && ((info.nExternalAttrib >> 16) & kTypeMask) == kLink;
}

// Reads the current entry's name; false when it does not fit in a path
// below the folder, leaves the folder, or the entry is a link (which could
// point anywhere).
bool ReadCheckedName(CUnzipFile& zip, std::size_t nFolderLength, char (&name)[MAX_PATH]) {
    UNZIP_FILE_INFO info;
    if (!zip.GetCurrentFileInfo(&info, name, sizeof(name), nullptr, 0, nullptr, 0)) return false;
    if (info.nNameLength >= sizeof(name) || nFolderLength + info.nNameLength >= MAX_PATH) return false;
    if (IsSymbolicLink(info)) return false;
    return IsNameInside(name, static_cast<std::size_t>(info.nNameLength));
}

bool AllNamesInside(CUnzipFile& zip, std::size_t nFolderLength) {
    char name[MAX_PATH];
    if (!zip.GoToFirstFile()) return false;
    do {
        if (!ReadCheckedName(zip, nFolderLength, name)) return false;
    } while (zip.GoToNextFile());
    return true;
}

// The folder followed by the first n bytes of the name; the lengths have
// been checked to fit.
void JoinPath(char (&path)[MAX_PATH], const char* lpszFolder, const char* lpszName, std::size_t n) {
    std::size_t folderLength = std::strlen(lpszFolder);
    std::memcpy(path, lpszFolder, folderLength);
    std::memcpy(path + folderLength, lpszName, n);
    path[folderLength + n] = 0;
}

// Creates the folders on the way to the name, one per separator.
void CreateParents(const char* lpszFolder, const char* lpszName) {
    char path[MAX_PATH];
    for (const char* sep = std::strchr(lpszName, '/'); sep; sep = std::strchr(sep + 1, '/')) {
        JoinPath(path, lpszFolder, lpszName, static_cast<std::size_t>(sep - lpszName));
        CreateDirectory(path, nullptr);
    }
}

FILE* OpenOutput(const char* lpszPath) {
    FILE* out = std::fopen(lpszPath, "wb");
    if (out) return out;
    DWORD attributes = GetFileAttributes(lpszPath);
    SetFileAttributes(lpszPath, attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    return std::fopen(lpszPath, "wb");
}

// Hands the opened current entry's bytes to take piece by piece and closes
// it; false when its data is damaged or cut short, fails its CRC check, or
// take refuses a piece.
template <class Take>
bool DrainEntry(CUnzipFile& zip, Take take) {
    unsigned char piece[kPieceSize] = {};
    bool ok = true;
    for (;;) {
        int n = zip.ReadCurrentFile(piece, kPieceSize);
        if (n < 0 || (n > 0 && !take(piece, static_cast<std::size_t>(n)))) {
            ok = false;
            break;
        }
        if (static_cast<std::size_t>(n) < kPieceSize) break;
    }
    ok = ok && zip.Eof();
    return zip.CloseCurrentFile() && ok;
}

// Reads the current entry whole; false when its data is damaged or cut
// short or fails its CRC check.
bool ReadEntry(CUnzipFile& zip, std::string& bytes) {
    UNZIP_FILE_INFO info;
    if (!zip.GetCurrentFileInfo(&info, nullptr, 0, nullptr, 0, nullptr, 0) || !zip.OpenCurrentFile()) return false;
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(info.nUncompressedSize));
    return DrainEntry(zip, [&](const unsigned char* data, std::size_t n) {
        bytes.append(reinterpret_cast<const char*>(data), n);
        return true;
    });
}

// Copies the current entry into the output; true only when every byte came
// out intact and was written.
bool CopyEntry(CUnzipFile& zip, FILE* out) {
    if (!zip.OpenCurrentFile()) return false;
    return DrainEntry(zip,
                      [out](const unsigned char* data, std::size_t n) { return std::fwrite(data, 1, n, out) == n; });
}

}  // namespace

bool UnzipToFolder(const char* lpszArchive, const char* lpszFolder) {
    char folder[MAX_PATH] = {};
    if (lpszFolder) std::strncpy(folder, lpszFolder, sizeof(folder) - 1);
    for (char& ch : folder) {
        if (ch == '\\') ch = '/';
    }
    std::size_t folderLength = std::strlen(folder);
    if (folderLength > 0 && folder[folderLength - 1] != '/' && folderLength + 1 < sizeof(folder)) {
        folder[folderLength++] = '/';
    }
    if (!lpszArchive || access(lpszArchive, F_OK) != 0 || access(folder, F_OK) != 0) return false;

    CUnzipFile zip;
    if (!zip.Open(lpszArchive) || zip.IsClosed()) return false;
    if (!AllNamesInside(zip, folderLength) || !zip.GoToFirstFile()) return false;

    char name[MAX_PATH];
    char path[MAX_PATH];
    do {
        if (!ReadCheckedName(zip, folderLength, name)) return false;
        CreateParents(folder, name);
        std::size_t nameLength = std::strlen(name);
        JoinPath(path, folder, name, nameLength);
        if (nameLength == 0 || name[nameLength - 1] == '/') continue;

        FILE* out = OpenOutput(path);
        if (!out) return false;
        bool ok = CopyEntry(zip, out);
        ok = std::fclose(out) == 0 && ok;
        if (!ok) {
            std::remove(path);
            return false;
        }
    } while (zip.GoToNextFile());
    return true;
}

bool UnzipEachEntry(const char* lpszArchive, const std::function<bool(const char*, std::string&&)>& fnEntry) {
    if (!lpszArchive || access(lpszArchive, F_OK) != 0) return false;
    CUnzipFile zip;
    if (!zip.Open(lpszArchive) || zip.IsClosed()) return false;
    if (!AllNamesInside(zip, 0) || !zip.GoToFirstFile()) return false;
    char name[MAX_PATH];
    std::string bytes;
    do {
        if (!ReadCheckedName(zip, 0, name)) return false;
        const std::size_t nameLength = std::strlen(name);
        if (nameLength == 0 || name[nameLength - 1] == '/') continue;
        if (!ReadEntry(zip, bytes) || !fnEntry(name, std::move(bytes))) return false;
    } while (zip.GoToNextFile());
    return true;
}
