#include "vezeveza/clibmisc/misc.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "vezeveza/check.h"
#include "vezeveza/collection/clibstr.h"
#include "vezeveza/memory.h"
#include "vezeveza/textsplit.h"

namespace {

constexpr int kEnvValueSize = 4096;
constexpr int kMaxPathEntries = 1024;

char separatorOf(BOOL bBackslash) { return bBackslash ? '\\' : '/'; }

// Length of the absolute prefix (network, drive or root), 0 when the path
// is not absolute.
std::size_t absolutePrefix(const std::string& path, char sep, BOOL bBackslash) {
    if (path.size() >= 2 && path[0] == sep && path[1] == sep) return 2;
    if (bBackslash && path.size() >= 2 && path[1] == ':')
        return std::min<std::size_t>(3, path.size());
    if (!bBackslash && !path.empty() && path[0] == '/') return 1;
    return 0;
}

bool onlyDots(const TClibStr& text) {
    return text.GetLength() > 0 && text.SpanIncluding(".").GetLength() == text.GetLength();
}

void copyOut(const std::string& text, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// Appends ";" and the entry to a PATH value, the whole cut to 4,095
// characters, and stores it.
void appendPathEntry(const char* value, const char* entry) {
    std::string next = std::string(value) + ";" + entry;
    if (next.size() > kEnvValueSize - 1) next.resize(kEnvValueSize - 1);
    SetEnvironmentVariable("PATH", next.c_str());
}

}  // namespace

void* clibAlloc(int size) {
    if (size <= 0) return nullptr;
    return clibMallocDbg(static_cast<std::size_t>(size), CLIB_SOURCE_NAME, __LINE__);
}

void* clibFree(void* block) {
    if (block) clibFreeDbg(block, CLIB_SOURCE_NAME, __LINE__);
    return nullptr;
}

void* clibMemDup(const void* data, int n) {
    if (n <= 0) return nullptr;
    void* lpTarget = clibMallocDbg(static_cast<std::size_t>(n), CLIB_SOURCE_NAME, __LINE__);
    CLIBVERIFY(lpTarget != NULL);
    if (lpTarget && data) std::memcpy(lpTarget, data, static_cast<std::size_t>(n));
    return lpTarget;
}

char* clibStrDup(const char* text) {
    if (!text) text = "";
    std::size_t n = std::strlen(text) + 1;
    auto* lpszTarget = static_cast<char*>(clibMallocDbg(n, CLIB_SOURCE_NAME, __LINE__));
    CLIBVERIFY(lpszTarget != NULL);
    if (lpszTarget) std::memcpy(lpszTarget, text, n);
    return lpszTarget;
}

BOOL clibNormalizePath(const char* lpszPath, char* lpszBuffer, int nSize, BOOL bBackslash) {
    if (!lpszPath) return FALSE;
    const char sep = separatorOf(bBackslash);
    const std::string path(lpszPath);
    const std::size_t prefixLength = absolutePrefix(path, sep, bBackslash);
    if (prefixLength == 0) return FALSE;

    std::string result;
    TClibStr rest(lpszPath + prefixLength);
    TClibStr component;
    while (rest.CutHead(sep, component, FALSE)) {
        component.TrimLeft();
        component.TrimRight();
        if (component.IsEmpty()) continue;
        if (onlyDots(component) && !rest.IsEmpty()) {
            for (int k = component.GetLength() - 1; k > 0; --k) {
                std::size_t cut = result.rfind(sep);
                if (cut == std::string::npos) return FALSE;
                result.resize(cut);
            }
            continue;
        }
        if (!result.empty()) result += sep;
        result.append(component.Str(), static_cast<std::size_t>(component.GetLength()));
    }

    result.insert(0, path, 0, prefixLength);
    if (result.size() >= 2 && (result[0] == '/' || result[0] == '\\') &&
        (result[1] == '/' || result[1] == '\\')) {
        result[0] = result[1] = '\\';
    }
    // The root itself already ends with the separator; doubling it would
    // turn "/" into a network prefix.
    if (path.back() == sep && result.back() != sep) result += sep;
    copyOut(result, lpszBuffer, nSize);
    return TRUE;
}

BOOL clibCombinePath(char* lpszPath, int nSize, const char* lpszBase, BOOL bBackslash) {
    if (!lpszPath) return FALSE;
    const char sep = separatorOf(bBackslash);
    const char other = bBackslash ? '/' : '\\';
    std::string path(lpszPath);
    std::string base(lpszBase ? lpszBase : "");
    for (char& c : path)
        if (c == other) c = sep;
    for (char& c : base)
        if (c == other) c = sep;

    std::string combined;
    if (absolutePrefix(path, sep, bBackslash) > 0) {
        combined = path;
    } else {
        if (base.empty()) return FALSE;
        if (bBackslash && (base.size() < 2 || base[1] != ':')) return FALSE;
        if (bBackslash && !path.empty() && path[0] == sep) {
            combined = base.substr(0, 2) + path;
        } else {
            if (base.back() != sep) return FALSE;
            combined = base + path;
        }
    }
    return clibNormalizePath(combined.c_str(), lpszPath, nSize, bBackslash);
}

void clibAddToPath(const char* lpszFolder) {
    if (!lpszFolder) return;
    char value[kEnvValueSize] = {};
    GetEnvironmentVariable("PATH", value, sizeof(value));
    char entries[kEnvValueSize];
    std::memcpy(entries, value, sizeof(entries));
    char* fields[kMaxPathEntries];
    int count = clibSplitStr(entries, ';', FALSE, fields, kMaxPathEntries);
    for (int i = 0; i < count; ++i)
        if (strcasecmp(fields[i], lpszFolder) == 0) return;
    appendPathEntry(value, lpszFolder);
}

HMODULE clibLoadLibraryWithPath(const char* lpszPath) {
    if (!lpszPath) return nullptr;
    const char* slash = std::strrchr(lpszPath, '/');
    const char* backslash = std::strrchr(lpszPath, '\\');
    const char* last = slash > backslash ? slash : backslash;
    if (last) {
        std::string folder(lpszPath, static_cast<std::size_t>(last - lpszPath));
        if (folder.size() > MAX_PATH - 1) folder.resize(MAX_PATH - 1);
        auto* pszPathEnv = static_cast<char*>(clibAlloc(kEnvValueSize));
        CLIBVERIFY(pszPathEnv != NULL);
        if (pszPathEnv) {
            pszPathEnv[0] = '\0';
            GetEnvironmentVariable("PATH", pszPathEnv, kEnvValueSize);
            bool present = false;
            for (const char* at = std::strstr(pszPathEnv, folder.c_str()); at && !present;
                 at = std::strstr(at + 1, folder.c_str())) {
                char next = at[folder.size()];
                present = next == ';' || next == '\0';
            }
            if (!present) appendPathEntry(pszPathEnv, folder.c_str());
            clibFree(pszPathEnv);
        }
    }
    return LoadLibrary(lpszPath);
}
