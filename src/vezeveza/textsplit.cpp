#include "vezeveza/textsplit.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "vezeveza/check.h"

namespace {

bool isFieldBlank(char c) { return c == ' ' || c == '\t'; }

// Leading blanks are removed by moving the text; trailing blanks become
// terminators, but the first character always stays.
void trimField(char* field) {
    std::size_t lead = 0;
    while (isFieldBlank(field[lead])) ++lead;
    std::size_t len = std::strlen(field + lead);
    if (lead) std::memmove(field, field + lead, len + 1);
    while (len > 1 && isFieldBlank(field[len - 1])) field[--len] = '\0';
}

// Finds the bracket that closes the group opened at text[0]; null when the
// text ends first.
char* closingBracket(char* text) {
    int depth = 1;
    char* p = text + 1;
    for (; *p; ++p) {
        if (*p == '[') ++depth;
        if (*p == ']' && --depth == 0) return p;
    }
    return nullptr;
}

int splitAt(char* text, const char* sep, std::size_t sepLen, bool bracket, bool strict,
            char** fields, int max) {
    int count = 0;
    char* start = text;
    char* p = text;
    for (;;) {
        if (bracket && *p == '[') {
            char* close = closingBracket(p);
            if (!close) return -1;
            *p = ' ';
            *close = ' ';
            p = close + 1;
            continue;
        }
        bool atEnd = *p == '\0';
        if (atEnd || std::strncmp(p, sep, sepLen) == 0) {
            // A separator with no slot left after the current field means
            // one field too many: a lenient split lets the current field
            // keep the rest of the text.
            if (count >= max || (!atEnd && count + 1 >= max)) {
                if (strict) return -1;
                if (count < max) fields[count++] = start;
                break;
            }
            fields[count++] = start;
            if (atEnd) break;
            *p = '\0';
            p += sepLen;
            start = p;
            continue;
        }
        ++p;
    }
    for (int i = 0; i < count; ++i) trimField(fields[i]);
    return count;
}

void copyFieldCut(char* dest, int size, const char* src, std::size_t len) {
    if (size <= 0) return;
    if (len > static_cast<std::size_t>(size - 1)) len = static_cast<std::size_t>(size - 1);
    std::memcpy(dest, src, len);
    dest[len] = '\0';
}

bool equalsNoCase(const char* name, const char* token, std::size_t tokenLen) {
    return strncasecmp(name, token, tokenLen) == 0 && name[tokenLen] == '\0';
}

bool matchWildcard(const char* text, const char* pattern) {
    // Greedy match with one back-track point: the last '*' and the text
    // position it currently stands for.
    const char* star = nullptr;
    const char* starText = nullptr;
    while (*text) {
        if (*pattern == '*') {
            while (*pattern == '*') ++pattern;
            if (!*pattern) return true;
            star = pattern;
            starText = text;
        } else if (*pattern == '?' || *pattern == *text) {
            ++pattern;
            ++text;
        } else if (star) {
            pattern = star;
            text = ++starText;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

}  // namespace

int clibSplitStr(char* lpszText, char chSep, BOOL bBracket, char** lppFields, int nMax) {
    if (!lpszText || !lppFields) return -1;
    char sep[2] = {chSep, '\0'};
    return splitAt(lpszText, sep, 1, bBracket, true, lppFields, nMax);
}

int clibSplitStrEx(char* lpszText, const char* lpszSep, BOOL bBracket, BOOL bStrict,
                   char** lppFields, int nMax) {
    if (!lpszSep || !*lpszSep) return 0;
    if (!lpszText || !lppFields) return -1;
    return splitAt(lpszText, lpszSep, std::strlen(lpszSep), bBracket, bStrict, lppFields, nMax);
}

int clibSplitStrStrict(char* lpszText, const char* lpszSep, BOOL bBracket, char** lppFields,
                       int nMax) {
    return clibSplitStrEx(lpszText, lpszSep, bBracket, TRUE, lppFields, nMax);
}

int clibSplitStrExact(char* lpszText, const char* lpszSep, int n, char** lppParts) {
    if (!lpszText || !lppParts || n <= 0) return -1;
    if (n == 1) {
        lppParts[0] = lpszText;
        return 1;
    }
    if (!lpszSep || !*lpszSep) return -1;
    std::size_t sepLen = std::strlen(lpszSep);
    // Count first so that a text with too few separators stays unchanged.
    const char* p = lpszText;
    for (int i = 0; i < n - 1; ++i) {
        p = std::strstr(p, lpszSep);
        if (!p) return -1;
        p += sepLen;
    }
    char* part = lpszText;
    for (int i = 0; i < n - 1; ++i) {
        char* end = std::strstr(part, lpszSep);
        lppParts[i] = part;
        *end = '\0';
        part = end + sepLen;
    }
    lppParts[n - 1] = part;
    return n;
}

int clibSplitKeyValuesEx(char* lpszText, int nMax, BOOL bStrict, char** lppKeys, char** lppValues,
                         const char* lpszEntrySep, const char* lpszKeySep) {
    if (!lppValues) return -1;
    int count = clibSplitStrEx(lpszText, lpszEntrySep, FALSE, bStrict, lppKeys, nMax);
    for (int i = 0; i < count; ++i) {
        char* entry = lppKeys[i];
        char* cut = lpszKeySep && *lpszKeySep ? std::strstr(entry, lpszKeySep) : nullptr;
        if (cut) {
            *cut = '\0';
            lppValues[i] = cut + std::strlen(lpszKeySep);
        } else {
            lppValues[i] = entry + std::strlen(entry);
        }
        trimField(lppKeys[i]);
        trimField(lppValues[i]);
    }
    return count;
}

int clibSplitKeyValues(char* lpszText, int nMax, char** lppKeys, char** lppValues,
                       const char* lpszEntrySep, const char* lpszKeySep) {
    return clibSplitKeyValuesEx(lpszText, nMax, TRUE, lppKeys, lppValues, lpszEntrySep, lpszKeySep);
}

int clibSplitNamedBlocks(char* lpszText, int nLength, char** lppNames, char** lppBodies) {
    if (!lpszText || nLength <= 0 || !lppNames || !lppBodies) return 0;
    int count = 0;
    char* const end = lpszText + nLength;
    char* line = lpszText;
    while (line < end) {
        char* lf =
            static_cast<char*>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
        char* next = lf ? lf + 1 : end;
        bool nameLine = lf && lf - line >= 2 && lf[-1] == '\r' && lf[-2] == ':';
        if (nameLine) {
            if (count > 0 && line > lpszText) {
                // The line feed that ends the previous body becomes its end.
                line[-1] = '\0';
                if (lppBodies[count - 1] == line) lppBodies[count - 1] = line - 1;
            }
            lf[-2] = '\0';
            lppNames[count] = line;
            lppBodies[count] = next;
            ++count;
        }
        line = next;
    }
    return count;
}

char* clibGetFieldByChar(const char* lpszText, char* lpszBuffer, int nSize, int n, char chSep) {
    char sep[2] = {chSep, '\0'};
    return clibGetFieldByStr(lpszText, lpszBuffer, nSize, n, sep);
}

char* clibGetFieldByStr(const char* lpszText, char* lpszBuffer, int nSize, int n,
                        const char* lpszSep) {
    if (!lpszBuffer || nSize <= 0) return lpszBuffer;
    lpszBuffer[0] = '\0';
    if (!lpszText) return lpszBuffer;
    std::size_t sepLen = lpszSep ? std::strlen(lpszSep) : 0;
    // A separator of NUL or no separator at all: the text is one field.
    auto find = [&](const char* from) -> const char* {
        return sepLen ? std::strstr(from, lpszSep) : nullptr;
    };
    const char* p = lpszText;
    for (int i = 1; i < n; ++i) {
        p = find(p);
        if (!p) return lpszBuffer;
        p += sepLen;
    }
    const char* fieldEnd = find(p);
    std::size_t len = fieldEnd ? static_cast<std::size_t>(fieldEnd - p) : std::strlen(p);
    copyFieldCut(lpszBuffer, nSize, p, len);
    return lpszBuffer;
}

char* clibGetKeyValue(const char* lpszList, char* lpszDest, int nSize, const char* lpszKey,
                      const char* lpszEntrySep, char chKeySep) {
    if (!lpszDest || nSize <= 0) {
        clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "lpszDest!=NULL&&nSize>0");
        return lpszDest;
    }
    lpszDest[0] = '\0';
    if (!lpszKey) return lpszDest;
    char entry[MAX_PATH];
    for (int n = 1;; ++n) {
        clibGetFieldByStr(lpszList, entry, sizeof entry, n, lpszEntrySep);
        if (!entry[0]) return lpszDest;
        char* cut = std::strchr(entry, chKeySep);
        char name[MAX_PATH];
        copyFieldCut(name, sizeof name, entry,
                     cut ? static_cast<std::size_t>(cut - entry) : std::strlen(entry));
        trimField(name);
        if (strcasecmp(name, lpszKey) != 0) continue;
        if (cut) {
            const char* value = cut + 1;
            const char* valueEnd = std::strchr(value, chKeySep);
            copyFieldCut(
                lpszDest, nSize, value,
                valueEnd ? static_cast<std::size_t>(valueEnd - value) : std::strlen(value));
        }
        return lpszDest;
    }
}

char* clibGetKeyValueByChar(const char* lpszList, char* lpszDest, int nSize, const char* lpszKey,
                            char chEntrySep, char chKeySep) {
    char sep[2] = {chEntrySep, '\0'};
    return clibGetKeyValue(lpszList, lpszDest, nSize, lpszKey, sep, chKeySep);
}

BOOL clibReadToken(const char** lppCursor, char chSep, long* lpResult, const char* const* lppNames,
                   int nNames) {
    if (!lppCursor || !*lppCursor || !lpResult) return FALSE;
    const char* p = *lppCursor;
    while (isFieldBlank(*p)) ++p;
    if (!*p) return FALSE;
    const char* sep = std::strchr(p, chSep);
    if (!sep || chSep == '\0') return FALSE;
    std::size_t len = static_cast<std::size_t>(sep - p);
    *lppCursor = sep + 1;
    if (lppNames && nNames > 0) {
        for (int i = 0; i < nNames; ++i) {
            if (lppNames[i] && equalsNoCase(lppNames[i], p, len)) {
                *lpResult = i;
                return TRUE;
            }
        }
        return FALSE;
    }
    char digits[32];
    copyFieldCut(digits, sizeof digits, p, len);
    *lpResult = std::strtol(digits, nullptr, 10);
    return TRUE;
}

BOOL clibNextToken(const char** lppCursor, int* lpnRemain, char chSep, const char** lppToken,
                   int* lpnToken) {
    if (!lppCursor || !*lppCursor || !lpnRemain || *lpnRemain <= 0) return FALSE;
    const char* p = *lppCursor;
    int remain = *lpnRemain;
    const char* sep =
        static_cast<const char*>(std::memchr(p, chSep, static_cast<std::size_t>(remain)));
    int len = sep ? static_cast<int>(sep - p) : remain;
    if (lppToken) *lppToken = len ? p : nullptr;
    if (lpnToken) *lpnToken = len;
    if (!sep) {
        *lppCursor = nullptr;
        *lpnRemain = 0;
        return TRUE;
    }
    remain -= len + 1;
    *lppCursor = remain > 0 ? sep + 1 : nullptr;
    *lpnRemain = remain;
    return TRUE;
}

const char* clibMemFind(const char* lpData, int nLength, const char* lpszNeedle) {
    if (!lpData || !lpszNeedle) return nullptr;
    std::size_t n = std::strlen(lpszNeedle);
    if (n == 0) return lpData;
    if (nLength < 0 || static_cast<std::size_t>(nLength) < n) return nullptr;
    void* hit = memmem(lpData, static_cast<std::size_t>(nLength), lpszNeedle, n);
    return static_cast<const char*>(hit);
}

const char* clibMemFindNoCase(const char* lpData, int nLength, const char* lpszNeedle) {
    if (!lpData || !lpszNeedle) return nullptr;
    std::size_t n = std::strlen(lpszNeedle);
    if (n == 0) return lpData;
    if (nLength < 0 || static_cast<std::size_t>(nLength) < n) return nullptr;
    std::size_t last = static_cast<std::size_t>(nLength) - n;
    for (std::size_t i = 0; i <= last; ++i) {
        std::size_t k = 0;
        while (k < n && std::tolower(static_cast<unsigned char>(lpData[i + k])) ==
                            std::tolower(static_cast<unsigned char>(lpszNeedle[k])))
            ++k;
        if (k == n) return lpData + i;
    }
    return nullptr;
}

const char* clibMemChr(const char* lpData, int nLength, char ch) {
    if (!lpData || nLength <= 0) return nullptr;
    return static_cast<const char*>(std::memchr(lpData, ch, static_cast<std::size_t>(nLength)));
}

namespace {

// The start as a pointer, or null when it lies outside 0 to the length.
const char* startAt(const char* text, int start) {
    if (!text || start < 0) return nullptr;
    std::size_t len = std::strlen(text);
    return static_cast<std::size_t>(start) <= len ? text + start : nullptr;
}

int indexOf(const char* text, const char* hit) { return hit ? static_cast<int>(hit - text) : -1; }

}  // namespace

int clibStrFind(const char* lpszText, const char* lpszNeedle, int nStart) {
    const char* from = startAt(lpszText, nStart);
    if (!from || !lpszNeedle) return -1;
    return indexOf(lpszText, std::strstr(from, lpszNeedle));
}

int clibStrFindChar(const char* lpszText, char ch, int nStart) {
    const char* from = startAt(lpszText, nStart);
    if (!from) return -1;
    return indexOf(lpszText, std::strchr(from, ch));
}

int clibStrFindOneOf(const char* lpszText, const char* lpszSet, int nStart) {
    const char* from = startAt(lpszText, nStart);
    if (!from || !lpszSet) return -1;
    return indexOf(lpszText, std::strpbrk(from, lpszSet));
}

int clibStrFindLast(const char* lpszText, const char* lpszNeedle) {
    if (!lpszText || !lpszNeedle) return -1;
    std::size_t len = std::strlen(lpszText);
    std::size_t n = std::strlen(lpszNeedle);
    if (n > len) return -1;
    for (std::size_t i = len - n + 1; i-- > 0;) {
        if (std::memcmp(lpszText + i, lpszNeedle, n) == 0) return static_cast<int>(i);
    }
    return -1;
}

int clibStrFindLastChar(const char* lpszText, char ch) {
    if (!lpszText) return -1;
    return indexOf(lpszText, std::strrchr(lpszText, ch));
}

int clibCountChar(const char* lpszText, char ch) {
    if (!lpszText || ch == '\0') return 0;
    int count = 0;
    for (const char* p = lpszText; *p; ++p) count += *p == ch;
    return count;
}

int clibCountStr(const char* lpszText, const char* lpszNeedle) {
    if (!lpszText || !lpszNeedle || !*lpszNeedle) return 0;
    std::size_t n = std::strlen(lpszNeedle);
    int count = 0;
    for (const char* p = std::strstr(lpszText, lpszNeedle); p; p = std::strstr(p + n, lpszNeedle))
        ++count;
    return count;
}

int clibFindStrInList(const char* lpszText, const char* const* lppList, int nCount) {
    if (!lpszText || !lppList) return -1;
    for (int i = 0; i < nCount; ++i) {
        if (lppList[i] && strcasecmp(lppList[i], lpszText) == 0) return i;
    }
    return -1;
}

BOOL clibCheckCharClass(const char* lpszText, int nClass) {
    if (!lpszText || nClass <= 0 || nClass > 6) return TRUE;
    int dots = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(lpszText); *p; ++p) {
        bool digit = *p < 0x80 && std::isdigit(*p);
        bool letter = *p < 0x80 && std::isalpha(*p);
        dots += *p == '.';
        bool ok = false;
        switch (nClass) {
            case 1: ok = digit; break;
            case 2: ok = letter; break;
            case 3: ok = digit || letter; break;
            case 4: ok = digit || (*p == '.' && dots <= 1); break;
            case 5: ok = digit || letter || *p == '.' || *p == '@'; break;
            case 6: ok = digit || (*p == '.' && dots <= 3); break;
        }
        if (!ok) return FALSE;
    }
    return TRUE;
}

BOOL clibWildcardMatch(const char* lpszText, const char* lpszPattern) {
    if (!lpszPattern) return TRUE;
    return matchWildcard(lpszText ? lpszText : "", lpszPattern);
}

BOOL clibMatchFileName(const char* lpszName, const char* lpszPattern) {
    if (!lpszPattern) return TRUE;
    if (!lpszName) lpszName = "";
    if (matchWildcard(lpszName, lpszPattern)) return TRUE;
    if (std::strchr(lpszName, '.')) return FALSE;
    char dotted[MAX_PATH];
    std::size_t len = strnlen(lpszName, MAX_PATH - 2);
    std::memcpy(dotted, lpszName, len);
    dotted[len] = '.';
    dotted[len + 1] = '\0';
    return matchWildcard(dotted, lpszPattern);
}
