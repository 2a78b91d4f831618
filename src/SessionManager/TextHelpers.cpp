#include "SessionManager/TextHelpers.h"

#include <zlib.h>

#include <bit>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "SessionManager/appcore/PinyinTable.h"
#include "vezeveza/encoding.h"

namespace {

// Level-1 GB2312 characters are ordered by reading: the zone-and-position
// number (zone x 100 + position) where each initial letter begins.
struct PinyinBoundary {
    int nZonePos;
    char chLetter;
};
const PinyinBoundary kLevel1Boundaries[] = {
    {1601, 'A'}, {1637, 'B'}, {1833, 'C'}, {2078, 'D'}, {2274, 'E'}, {2302, 'F'}, {2433, 'G'}, {2594, 'H'},
    {2787, 'J'}, {3106, 'K'}, {3212, 'L'}, {3472, 'M'}, {3635, 'N'}, {3722, 'O'}, {3730, 'P'}, {3858, 'Q'},
    {4027, 'R'}, {4086, 'S'}, {4390, 'T'}, {4558, 'W'}, {4684, 'X'}, {4925, 'Y'}, {5249, 'Z'},
};

// The initial of one two-byte character; 0 when it has none.
char InitialOf(unsigned char b, unsigned char c) {
    // Only GB2312 positions (trail bytes 0xA1 to 0xFE) have a reading; other
    // GBK characters of the same lead bytes have none.
    if (c < 161 || c > 254) return 0;
    int k = b * 100 + c;
    if (k >= 17761 && k <= 21749) {
        int z = k - 16160;
        for (int i = static_cast<int>(std::size(kLevel1Boundaries)) - 1; i >= 0; --i) {
            if (kLevel1Boundaries[i].nZonePos <= z) return kLevel1Boundaries[i].chLetter;
        }
        return 0;
    }
    if (b >= 216 && b <= 247) {
        int j = b * 94 + c - 20465;
        if (j >= 0 && j < kPinyinLevel2Count) return kPinyinLevel2Initials[j];
    }
    return 0;
}

}  // namespace

char* GetPinyinInitials(const char* pszText, char* pszBuffer, int nSize, BOOL bStrict) {
    static char s_szEmpty[1] = "";
    if (!pszBuffer || nSize < 1) return pszBuffer;
    std::memset(pszBuffer, 0, static_cast<std::size_t>(nSize));
    if (!pszText) return pszBuffer;
    std::size_t nLength = std::strlen(pszText);
    if (nLength == 0 || nLength > static_cast<std::size_t>(nSize)) return pszBuffer;
    auto text = reinterpret_cast<const unsigned char*>(pszText);
    int nOut = 0;
    for (std::size_t i = 0; i < nLength;) {
        unsigned char b = text[i];
        if (b >= 1 && b <= 127) {
            pszBuffer[nOut++] = static_cast<char>(std::toupper(b));
            ++i;
            continue;
        }
        unsigned char c = text[i + 1];  // the terminator when b is the last byte
        char chInitial = InitialOf(b, c);
        if (!chInitial) {
            if (bStrict) {
                std::memset(pszBuffer, 0, static_cast<std::size_t>(nSize));
                return s_szEmpty;
            }
            chInitial = '#';
        }
        pszBuffer[nOut++] = chInitial;
        i += 2;
    }
    return pszBuffer;
}

TClibStr ZipBase64Text(const char* pszText) {
    if (!pszText) return TClibStr();
    std::size_t nLength = std::strlen(pszText);
    std::size_t n = nLength < 128 ? 3 * nLength : nLength;
    if (n == 0 || n > 0x7FFFFFFF) return TClibStr();
    std::vector<Bytef> zipped(n);
    uLongf nZipped = static_cast<uLongf>(n);
    if (compress(zipped.data(), &nZipped, reinterpret_cast<const Bytef*>(pszText), static_cast<uLong>(nLength)) != Z_OK)
        return TClibStr();
    std::vector<char> encoded(n);
    int nEncoded = clibBase64Encode(zipped.data(), static_cast<int>(nZipped), encoded.data(), static_cast<int>(n));
    if (nEncoded <= 0) return TClibStr();
    return TClibStr(encoded.data(), nEncoded);
}

TClibStr UnzipBase64Text(const char* pszText) {
    if (!pszText || !*pszText) return TClibStr();
    std::size_t nLength = std::strlen(pszText);
    if (nLength > 0x7FFFFFFF / 30) return TClibStr();
    std::vector<char> decoded(nLength);
    int nDecoded = clibBase64DecodeStr(pszText, decoded.data(), static_cast<int>(nLength));
    if (nDecoded <= 0) return TClibStr();
    std::vector<Bytef> plain(30 * nLength);
    uLongf nPlain = static_cast<uLongf>(plain.size());
    if (uncompress(plain.data(), &nPlain, reinterpret_cast<const Bytef*>(decoded.data()),
                   static_cast<uLong>(nDecoded)) != Z_OK)
        return TClibStr();
    return TClibStr(reinterpret_cast<const char*>(plain.data()), static_cast<int>(nPlain));
}

bool FileExists(const char* pszPath) {
    if (!pszPath || !*pszPath) return false;
    FILE* pFile = std::fopen(pszPath, "rb");
    if (!pFile) return false;
    std::fclose(pFile);
    return true;
}

bool IsPrintableText(const char* pszText) {
    if (!pszText) return true;
    for (auto p = reinterpret_cast<const unsigned char*>(pszText); *p; ++p) {
        if (*p < 32 || *p > 126) return false;
    }
    return true;
}

bool HasNoUpperCase(const char* pszText) {
    if (!pszText) return true;
    for (const char* p = pszText; *p; ++p) {
        if (*p >= 'A' && *p <= 'Z') return false;
    }
    return true;
}

namespace {
WORD ReadWordLE(const unsigned char* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
}  // namespace

bool GetHQReqCodeKey(int nFuncID, const void* pRequest, char* pszCode, int nSize, WORD* pwSetcode) {
    if (nFuncID < 4650 || nFuncID > 4679 || !pRequest || !pszCode || nSize < 1) return false;
    auto req = static_cast<const unsigned char*>(pRequest);
    switch (nFuncID) {
        case 4650:
        case 4653:
        case 4654:
        case 4655:
        case 4668:
        case 4669:
        case 4670:
        case 4671:
        case 4674:
        case 4679: {
            if (pwSetcode) *pwSetcode = ReadWordLE(req + 2);
            const char* pszSource = reinterpret_cast<const char*>(req + 4);
            std::size_t n = strnlen(pszSource, static_cast<std::size_t>(nSize - 1));
            std::memcpy(pszCode, pszSource, n);
            pszCode[n] = '\0';
            return true;
        }
        case 4651:
            if (ReadWordLE(req + 22) != 1) return false;
            if (pwSetcode) *pwSetcode = ReadWordLE(req + 24);
            std::memcpy(pszCode, req + 26, static_cast<std::size_t>(nSize < 22 ? nSize : 22));
            return true;
        default: return false;
    }
}

unsigned CountMaskBytes(DWORD dwMask1, DWORD dwMask2) {
    return 4u * static_cast<unsigned>(std::popcount(dwMask1) + std::popcount(dwMask2));
}
