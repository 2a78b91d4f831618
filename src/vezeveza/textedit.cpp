#include "vezeveza/textedit.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "vezeveza/check.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Keeps the characters for which keep() holds, in order.
template <typename Keep>
char* keepIf(char* text, Keep keep) {
    if (!text) return text;
    char* w = text;
    for (const char* r = text; *r; ++r) {
        if (keep(static_cast<unsigned char>(*r))) *w++ = *r;
    }
    *w = '\0';
    return text;
}

void removeLeading(char* text, bool (*drop)(char)) {
    std::size_t lead = 0;
    while (text[lead] && drop(text[lead])) ++lead;
    if (lead) std::memmove(text, text + lead, std::strlen(text + lead) + 1);
}

// Trailing characters become terminators; the first character stays.
void removeTrailing(char* text, bool (*drop)(char)) {
    std::size_t len = std::strlen(text);
    while (len > 1 && drop(text[len - 1])) text[--len] = '\0';
}

bool isSpace(char c) { return c == ' '; }
bool isBlankOrZero(char c) { return isBlank(c) || c == '0'; }
bool isBlankChar(char c) { return isBlank(c); }

// Writes count characters of text from start into buffer (which may be the
// text itself); an empty text when the range holds nothing.
char* copyRange(const char* text, int start, int count, char* buffer) {
    if (!buffer) return buffer;
    if (!text) {
        buffer[0] = '\0';
        return buffer;
    }
    int len = static_cast<int>(std::strlen(text));
    if (start < 0 || start > len) count = 0;
    int avail = start >= 0 && start <= len ? len - start : 0;
    if (count == -1 || count > avail) count = avail;
    if (count < 1) {
        buffer[0] = '\0';
        return buffer;
    }
    std::memmove(buffer, text + start, static_cast<std::size_t>(count));
    buffer[count] = '\0';
    return buffer;
}

int rightStart(const char* text, int count) {
    int len = text ? static_cast<int>(std::strlen(text)) : 0;
    return count < len ? len - count : 0;
}

}  // namespace

char* clibTrimSpaces(char* lpszText) {
    if (!lpszText) return lpszText;
    removeLeading(lpszText, isSpace);
    removeTrailing(lpszText, isSpace);
    return lpszText;
}

char* clibStrTrimSpaces(char* lpszText) { return clibTrimSpaces(lpszText); }

char* clibTrimLeadingZeros(char* lpszText) {
    if (!lpszText) return lpszText;
    removeLeading(lpszText, isBlankOrZero);
    removeTrailing(lpszText, isBlankChar);
    return lpszText;
}

char* clibRemoveSpaces(char* lpszText) {
    return keepIf(lpszText, [](unsigned char c) { return c != ' '; });
}

char* clibRemoveBlanks(char* lpszText) {
    return keepIf(lpszText, [](unsigned char c) { return c != ' ' && c != '\t'; });
}

char* clibKeepAlnum(char* lpszText) {
    return keepIf(lpszText, [](unsigned char c) { return c < 0x80 && std::isalnum(c); });
}

char* clibStripNonPrintable(char* lpszText) {
    return keepIf(lpszText, [](unsigned char c) { return c >= 32 && c <= 126; });
}

char* clibStripChars(char* lpszText, const char* lpszSet) {
    if (!lpszSet) return lpszText;
    return keepIf(lpszText, [lpszSet](unsigned char c) { return !std::strchr(lpszSet, c); });
}

char* clibRemoveLinesStartingWith(char* lpszText, const char* lpszPrefix) {
    if (!lpszText || !lpszPrefix || !*lpszPrefix) return lpszText;
    std::size_t prefixLen = std::strlen(lpszPrefix);
    char* w = lpszText;
    const char* r = lpszText;
    while (*r) {
        const char* crlf = std::strstr(r, "\r\n");
        const char* next = crlf ? crlf + 2 : r + std::strlen(r);
        if (std::strncmp(r, lpszPrefix, prefixLen) != 0) {
            std::size_t n = static_cast<std::size_t>(next - r);
            std::memmove(w, r, n);
            w += n;
        }
        r = next;
    }
    *w = '\0';
    return lpszText;
}

char* clibStrLower(char* lpszText) {
    if (!lpszText) return lpszText;
    for (char* p = lpszText; *p; ++p) {
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    }
    return lpszText;
}

char* clibStrUpper(char* lpszText) {
    if (!lpszText) return lpszText;
    for (char* p = lpszText; *p; ++p) {
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    }
    return lpszText;
}

char* clibToUpper(char* lpszText) {
    if (!lpszText) return lpszText;
    char* p = lpszText;
    for (; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return p;
}

char* clibReplaceChar(char* lpszText, char chFrom, char chTo) {
    if (!lpszText) return lpszText;
    for (char* p = lpszText; *p; ++p) {
        if (*p == chFrom) *p = chTo;
    }
    return lpszText;
}

char* clibReplaceCharN(char* lpBuffer, int n, char chFrom, char chTo) {
    if (!lpBuffer) return lpBuffer;
    for (int i = 0; i < n; ++i) {
        if (lpBuffer[i] == chFrom) lpBuffer[i] = chTo;
    }
    return lpBuffer;
}

char* clibStrMid(const char* lpszText, int nStart, int nCount, char* lpszBuffer) {
    return copyRange(lpszText, nStart, nCount, lpszBuffer);
}

char* clibStrLeft(const char* lpszText, int nCount, char* lpszBuffer) {
    return copyRange(lpszText, 0, nCount, lpszBuffer);
}

char* clibStrRight(const char* lpszText, int nCount, char* lpszBuffer) {
    if (nCount < 1) return copyRange(lpszText, 0, 0, lpszBuffer);
    return copyRange(lpszText, rightStart(lpszText, nCount), nCount, lpszBuffer);
}

char* clibStrMidInPlace(char* lpszText, int nStart, int nCount) {
    return copyRange(lpszText, nStart, nCount, lpszText);
}

char* clibStrLeftInPlace(char* lpszText, int nCount) {
    return clibStrLeft(lpszText, nCount, lpszText);
}

char* clibStrRightInPlace(char* lpszText, int nCount) {
    return clibStrRight(lpszText, nCount, lpszText);
}

char* clibStrReplaceDup(const char* lpszText, const char* lpszFrom, const char* lpszTo) {
    if (!lpszText) return nullptr;
    if (!lpszTo) lpszTo = "";
    std::size_t len = std::strlen(lpszText);
    std::size_t fromLen = lpszFrom ? std::strlen(lpszFrom) : 0;
    std::size_t toLen = std::strlen(lpszTo);
    // One pass to size the result and one to build it: inserted text is
    // never searched again, so the occurrences are those of the original.
    std::size_t hits = 0;
    bool replaces = fromLen > 0 && len >= fromLen && std::strcmp(lpszFrom, lpszTo) != 0;
    if (replaces) {
        for (const char* p = std::strstr(lpszText, lpszFrom); p;
             p = std::strstr(p + fromLen, lpszFrom))
            ++hits;
    }
    std::size_t size = len - hits * fromLen + hits * toLen + 1;
    auto* lpszTempBuffer = static_cast<char*>(std::malloc(size));
    if (!lpszTempBuffer) {
        clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "lpszTempBuffer!=NULL");
        return nullptr;
    }
    char* w = lpszTempBuffer;
    const char* r = lpszText;
    for (std::size_t i = 0; i < hits; ++i) {
        const char* hit = std::strstr(r, lpszFrom);
        std::memcpy(w, r, static_cast<std::size_t>(hit - r));
        w += hit - r;
        std::memcpy(w, lpszTo, toLen);
        w += toLen;
        r = hit + fromLen;
    }
    std::memcpy(w, r, std::strlen(r) + 1);
    return lpszTempBuffer;
}

char* clibLfToCrLf(char* lpszText, int nSize) {
    if (!lpszText) return lpszText;
    int len = static_cast<int>(std::strlen(lpszText));
    if (nSize <= len + 1) return lpszText;
    // Rebuild from the end into the end of the buffer; stop as soon as the
    // rest already stands where it belongs.
    int w = nSize - 1;
    lpszText[w] = '\0';
    int r = len - 1;
    for (; r >= 0 && w - 1 > r; --r) {
        char c = lpszText[r];
        lpszText[--w] = c;
        if (c == '\n' && (r == 0 || lpszText[r - 1] != '\r')) lpszText[--w] = '\r';
    }
    if (r < 0) std::memmove(lpszText, lpszText + w, static_cast<std::size_t>(nSize - w));
    return lpszText;
}

char* clibCleanPath(char* lpszPath, int n) {
    if (!lpszPath) return lpszPath;
    removeLeading(lpszPath, isBlankChar);
    std::size_t len = std::strlen(lpszPath);
    while (len > 0 && isBlank(lpszPath[len - 1])) lpszPath[--len] = '\0';
    // Stop at the terminator even when n runs past it.
    for (std::size_t i = 0; i < len && static_cast<int>(i) < n; ++i) {
        if (lpszPath[i] == '\\') lpszPath[i] = '/';
    }
    char* w = lpszPath;
    const char* r = lpszPath;
    while (*r) {
        if (*r == '/' || *r == ':') {
            bool repeat = w > lpszPath && w[-1] == *r;
            bool networkPrefix = *r == '/' && w == lpszPath + 1;
            if (!repeat || networkPrefix) *w++ = *r;
            ++r;
            continue;
        }
        const char* end = r;
        while (*end && *end != '/' && *end != ':') ++end;
        while (r < end && isBlank(*r)) ++r;
        const char* last = end;
        while (last > r && isBlank(last[-1])) --last;
        std::size_t kept = static_cast<std::size_t>(last - r);
        std::memmove(w, r, kept);
        w += kept;
        r = end;
    }
    *w = '\0';
    return lpszPath;
}

char* clibPadLeftZeros(char* lpszBuffer, const char* lpszText, int n) {
    if (!lpszBuffer || n <= 0) return lpszBuffer;
    std::memset(lpszBuffer, '0', static_cast<std::size_t>(n - 1));
    lpszBuffer[n - 1] = '\0';
    if (!lpszText) return lpszBuffer;
    std::size_t len = std::strlen(lpszText);
    std::size_t field = static_cast<std::size_t>(n - 1);
    if (len >= field) {
        std::memcpy(lpszBuffer, lpszText, field);
    } else {
        std::memcpy(lpszBuffer + field - len, lpszText, len);
    }
    return lpszBuffer;
}

BOOL clibIsEmptyStr(const char* lpszText) { return !lpszText || !*lpszText; }

BOOL clibIsDigits(const char* lpszText) {
    if (!lpszText) return TRUE;
    for (const char* p = lpszText; *p; ++p) {
        if (*p < '0' || *p > '9') return FALSE;
    }
    return TRUE;
}

char* clibRandomStr(char* lpszBuffer, int nCount) {
    static const char kAlphabet[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    if (!lpszBuffer) return lpszBuffer;
    std::srand(static_cast<unsigned>(clibGetClockSeconds()));
    int i = 0;
    for (; i < nCount; ++i) lpszBuffer[i] = kAlphabet[std::rand() % 62];
    lpszBuffer[i] = '\0';
    return lpszBuffer;
}
