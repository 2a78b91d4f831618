// Address texts, socket records, classification, masks and arithmetic.
#include "vezeveza/netaddr.h"

#include <netinet/in.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vezeveza/check.h"
#include "vezeveza/encoding.h"
#include "vezeveza/textedit.h"
#include "vezeveza/textsplit.h"

namespace {

constexpr int kMaxGroups = 8;
constexpr std::size_t kMaskTextMax = MAX_PATH - 1;

struct Octets {
    BYTE b[4];
};

Octets octetsOf(DWORD value) {
    Octets o;
    std::memcpy(o.b, &value, 4);
    return o;
}

DWORD valueOf(const BYTE* bytes) {
    DWORD value;
    std::memcpy(&value, bytes, 4);
    return value;
}

DWORD valueOf(BYTE a, BYTE b, BYTE c, BYTE d) {
    const BYTE bytes[4] = {a, b, c, d};
    return valueOf(bytes);
}

bool isLoopback6(const CIPAddr& addr) {
    for (int i = 0; i < 15; ++i)
        if (addr.m_abAddr[i] != 0) return false;
    return addr.m_abAddr[15] == 1;
}

void copyAddrCut(const std::string& text, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

std::string withoutSpaces(const char* text) {
    std::string copy(text);
    clibRemoveSpaces(copy.data());
    copy.resize(std::strlen(copy.c_str()));
    return copy;
}

CIPAddr parseIPv6(const char* text) {
    CIPAddr addr{};
    std::string copy = withoutSpaces(text);
    char* parts[kMaxGroups];
    int count = clibSplitStr(copy.data(), ':', FALSE, parts, kMaxGroups);
    if (count <= 0) return addr;
    bool gap = false;
    for (int i = 0; i < count; ++i) {
        if (!*parts[i]) {
            gap = true;
            continue;
        }
        int group = gap ? i + (kMaxGroups - count) : i;
        char padded[32];
        std::snprintf(padded, sizeof(padded), "%4s", parts[i]);
        for (int k = 0; k < 4; ++k)
            if (padded[k] == ' ') padded[k] = '0';
        addr.m_abAddr[2 * group] = static_cast<BYTE>(clibHexToUInt(padded, 2));
        addr.m_abAddr[2 * group + 1] = static_cast<BYTE>(clibHexToUInt(padded + 2, 2));
    }
    return addr;
}

std::string groupText(const CIPAddr& addr, int group) {
    char text[8];
    std::snprintf(text, sizeof(text), "%02x%02x", addr.m_abAddr[2 * group],
                  addr.m_abAddr[2 * group + 1]);
    const char* p = text;
    while (*p == '0') ++p;
    return *p ? std::string(p) : std::string("0");
}

std::string ipv6Text(const CIPAddr& addr) {
    bool zero[kMaxGroups];
    for (int g = 0; g < kMaxGroups; ++g)
        zero[g] = addr.m_abAddr[2 * g] == 0 && addr.m_abAddr[2 * g + 1] == 0;
    int runStart = -1;
    int runLength = 0;
    for (int g = 0; g < kMaxGroups;) {
        if (!zero[g]) {
            ++g;
            continue;
        }
        int start = g;
        while (g < kMaxGroups && zero[g]) ++g;
        if (g - start > runLength) {
            runStart = start;
            runLength = g - start;
        }
    }
    std::string text;
    for (int g = 0; g < kMaxGroups; ++g) {
        if (g == runStart) {
            text += "::";
            g += runLength - 1;
            continue;
        }
        if (!text.empty() && text.back() != ':') text += ':';
        text += groupText(addr, g);
    }
    return text;
}

int compareBytes(const BYTE* a, const BYTE* b, int n) {
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i]) return static_cast<int>(a[i]) - static_cast<int>(b[i]);
    return 0;
}

bool isPrivateOctets(const Octets& o) {
    return o.b[0] == 10 || o.b[0] == 169 || (o.b[0] == 172 && o.b[1] >= 16 && o.b[1] <= 31) ||
           (o.b[0] == 192 && o.b[1] == 168);
}

bool isPublicOctets(const Octets& o) {
    if (o.b[0] == 0 && o.b[1] == 0 && o.b[2] == 0 && o.b[3] == 0) return false;
    if (o.b[0] == 127 || isPrivateOctets(o)) return false;
    return o.b[3] != 255;
}

// Mask byte i of n leading 1 bits.
BYTE prefixByte(int n, int i) {
    int bits = n - 8 * i;
    if (bits >= 8) return 0xFF;
    if (bits <= 0) return 0;
    return static_cast<BYTE>(0xFF << (8 - bits));
}

// Builds the mask of n leading 1 bits over count bytes and ANDs the one
// address byte the prefix ends inside.
void applyPrefix(int n, BYTE* addr, BYTE* mask, int count) {
    std::memset(mask, 0, static_cast<std::size_t>(count));
    if (n <= 0) return;
    for (int i = 0; i < count; ++i) {
        mask[i] = prefixByte(n, i);
        if (mask[i] != 0 && mask[i] != 0xFF) addr[i] &= mask[i];
    }
}

int prefixLength(const BYTE* mask, int count) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (mask[i] == 0xFF) {
            n += 8;
            continue;
        }
        for (BYTE b = mask[i]; b != 0; b = static_cast<BYTE>(b << 1)) ++n;
        break;
    }
    return n;
}

// Sum or difference of two big-endian numbers of count bytes; the carry or
// borrow out of the first byte is returned (+1, -1 or 0).
int addBytes(const BYTE* a, const BYTE* b, BYTE* out, int count, bool subtract) {
    int carry = 0;
    for (int i = count - 1; i >= 0; --i) {
        int v = subtract ? a[i] - b[i] - carry : a[i] + b[i] + carry;
        carry = subtract ? (v < 0) : (v > 0xFF);
        out[i] = static_cast<BYTE>(v & 0xFF);
    }
    return subtract ? -carry : carry;
}

void addCountBytes(BYTE* bytes, int count, int nCount) {
    if (nCount == 0) return;
    long long magnitude = nCount < 0 ? -static_cast<long long>(nCount) : nCount;
    BYTE operand[16] = {};
    for (int i = count - 1; i >= 0 && magnitude > 0; --i, magnitude >>= 8)
        operand[i] = static_cast<BYTE>(magnitude & 0xFF);
    addBytes(bytes, operand, bytes, count, nCount < 0);
}

int distanceBytes(const BYTE* a, const BYTE* b, int count) {
    const bool negative = compareBytes(a, b, count) < 0;
    BYTE magnitude[16];
    if (negative) addBytes(b, a, magnitude, count, true);
    else addBytes(a, b, magnitude, count, true);
    for (int i = 0; i < count - 3; ++i)
        if (magnitude[i] != 0) return negative ? INT_MIN : INT_MAX;
    int value = (magnitude[count - 3] << 16) | (magnitude[count - 2] << 8) | magnitude[count - 1];
    return negative ? -value : value;
}

}  // namespace

// ---- Conversions ----------------------------------------------------------

CIPAddr clibStrToIPAddr(const char* lpszText) {
    if (!lpszText) return CIPAddr{};
    if (std::strchr(lpszText, '.')) return clibIPv4ToIPAddr(clibStrToIPv4(lpszText));
    if (std::strchr(lpszText, ':')) return parseIPv6(lpszText);
    return CIPAddr{};
}

DWORD clibStrToIPv4(const char* lpszText) {
    if (!lpszText) return 0;
    std::string copy = withoutSpaces(lpszText);
    char* parts[4];
    if (clibSplitStr(copy.data(), '.', FALSE, parts, 4) != 4) return 0;
    return valueOf(static_cast<BYTE>(std::atol(parts[0])), static_cast<BYTE>(std::atol(parts[1])),
                   static_cast<BYTE>(std::atol(parts[2])), static_cast<BYTE>(std::atol(parts[3])));
}

char* clibIPAddrToStr(const CIPAddr& addr, char* lpszBuffer, int nSize) {
    if (clibIsIPv4Addr(addr)) return clibIPv4ToStr(clibIPAddrToIPv4(addr), lpszBuffer, nSize);
    copyAddrCut(ipv6Text(addr), lpszBuffer, nSize);
    return lpszBuffer;
}

CIPAddr clibIPv4ToIPAddr(DWORD dwIPv4) {
    CIPAddr addr{};
    std::memcpy(addr.m_abAddr + 12, &dwIPv4, 4);
    return addr;
}

DWORD clibIPAddrToIPv4(const CIPAddr& addr) {
    if (isLoopback6(addr)) return valueOf(127, 0, 0, 1);
    if (!clibIsIPv4Addr(addr)) return 0;
    return valueOf(addr.m_abAddr + 12);
}

BOOL clibIsIPv4Addr(const CIPAddr& addr) {
    for (int i = 0; i < 12; ++i)
        if (addr.m_abAddr[i] != 0) return FALSE;
    return TRUE;
}

CIPAddr clibSockAddrToIPAddr(const sockaddr* pRecord) {
    if (!pRecord) return CIPAddr{};
    if (pRecord->sa_family == AF_INET)
        return clibIPv4ToIPAddr(reinterpret_cast<const sockaddr_in*>(pRecord)->sin_addr.s_addr);
    CIPAddr addr;
    std::memcpy(addr.m_abAddr, &reinterpret_cast<const sockaddr_in6*>(pRecord)->sin6_addr, 16);
    return addr;
}

WORD clibSockAddrPort(const sockaddr* pRecord) {
    if (!pRecord) return 0;
    return ntohs(reinterpret_cast<const sockaddr_in*>(pRecord)->sin_port);
}

DWORD clibSockAddrIPv4(const sockaddr* pRecord) {
    if (!pRecord) return 0;
    return reinterpret_cast<const sockaddr_in*>(pRecord)->sin_addr.s_addr;
}

void clibIPAddrToSockAddr(const CIPAddr& addr, WORD wPort, int nFamily, sockaddr* pRecord,
                          int* pnLength) {
    if (!pRecord) return;
    if (nFamily == 0) nFamily = clibIsIPv4Addr(addr) ? AF_INET : AF_INET6;
    if (nFamily == AF_INET) {
        clibMakeSockAddrIPv4(clibIPAddrToIPv4(addr), wPort, pRecord, pnLength);
        return;
    }
    auto* record = reinterpret_cast<sockaddr_in6*>(pRecord);
    record->sin6_family = static_cast<sa_family_t>(nFamily);
    record->sin6_port = htons(wPort);
    std::memcpy(&record->sin6_addr, addr.m_abAddr, 16);
    if (pnLength) *pnLength = sizeof(sockaddr_in6);
}

void clibIPAddrToSockAddr(const CIPAddr& addr, WORD wPort, sockaddr* pRecord, int* pnLength) {
    clibIPAddrToSockAddr(addr, wPort, 0, pRecord, pnLength);
}

void clibMakeSockAddrIPv4(DWORD dwIPv4, WORD wPort, sockaddr* pRecord, int* pnLength) {
    clibMakeSockAddrIPv4Ex(dwIPv4, wPort, AF_INET, pRecord, pnLength);
}

void clibMakeSockAddrIPv4Ex(DWORD dwIPv4, WORD wPort, int nFamily, sockaddr* pRecord,
                            int* pnLength) {
    if (!pRecord) return;
    auto* record = reinterpret_cast<sockaddr_in*>(pRecord);
    record->sin_family = static_cast<sa_family_t>(nFamily == 0 ? AF_INET : nFamily);
    record->sin_port = htons(wPort);
    record->sin_addr.s_addr = dwIPv4;
    if (pnLength) *pnLength = sizeof(sockaddr_in);
}

void clibCopyIPAddr(const CIPAddr& addr, CIPAddr* pOut) {
    if (pOut) *pOut = addr;
}

void clibStoreInt(std::int32_t nValue, std::int32_t* pOut) {
    if (pOut) *pOut = nValue;
}

char* clibIPv4ToStr(DWORD dwIPv4, char* lpszBuffer, int nSize) {
    Octets o = octetsOf(dwIPv4);
    clibSnprintf(lpszBuffer, nSize, "%d.%d.%d.%d", o.b[0], o.b[1], o.b[2], o.b[3]);
    return lpszBuffer;
}

char* clibIPv4ToCommaStr(DWORD dwIPv4, char* lpszBuffer, int nSize) {
    Octets o = octetsOf(dwIPv4);
    clibSnprintf(lpszBuffer, nSize, "%d,%d,%d,%d", o.b[0], o.b[1], o.b[2], o.b[3]);
    return lpszBuffer;
}

char* clibIPAddrToDecList(const CIPAddr& addr, char* lpszBuffer, int nSize) {
    if (!lpszBuffer || nSize <= 0) return lpszBuffer;
    lpszBuffer[0] = '\0';
    for (int i = 0; i < 16; ++i)
        clibSnprintfCat(lpszBuffer, nSize, i == 0 ? "%d" : ",%d", addr.m_abAddr[i]);
    return lpszBuffer;
}

// ---- Tests and comparison ---------------------------------------------------

int clibCompareIPAddr(const CIPAddr& a, const CIPAddr& b) {
    return compareBytes(a.m_abAddr, b.m_abAddr, 16);
}

int clibCompareIPv4(DWORD a, DWORD b) {
    Octets x = octetsOf(a);
    Octets y = octetsOf(b);
    return compareBytes(x.b, y.b, 4);
}

BOOL clibIsLoopbackIPAddr(const CIPAddr& addr) {
    return isLoopback6(addr) || (clibIsIPv4Addr(addr) && addr.m_abAddr[12] == 127);
}

BOOL clibIsPublicIPAddr(const CIPAddr& addr) {
    if (!clibIsIPv4Addr(addr)) return !(addr.m_abAddr[0] == 0xFE && addr.m_abAddr[1] >= 0x80);
    return isPublicOctets(octetsOf(clibIPAddrToIPv4(addr)));
}

BOOL clibIsPrivateIPAddr(const CIPAddr& addr) {
    if (clibIsIPv4Addr(addr)) return isPrivateOctets(octetsOf(valueOf(addr.m_abAddr + 12)));
    return addr.m_abAddr[0] == 0xFE && addr.m_abAddr[1] >= 0x80;
}

BOOL clibIsBroadcastIPAddr(const CIPAddr& addr) {
    return clibIsIPv4Addr(addr) && addr.m_abAddr[15] == 255;
}

BOOL clibIsLoopbackIPv4(DWORD dwIPv4) { return octetsOf(dwIPv4).b[0] == 127; }

BOOL clibIsBroadcastIPv4(DWORD dwIPv4) { return octetsOf(dwIPv4).b[3] == 255; }

BOOL clibIsPrivateIPv4(DWORD dwIPv4) { return isPrivateOctets(octetsOf(dwIPv4)); }

BOOL clibIsPublicIPv4(DWORD dwIPv4) { return isPublicOctets(octetsOf(dwIPv4)); }

// ---- Masks ------------------------------------------------------------------

void clibStrToIPv4Mask(const char* lpszText, DWORD* pdwAddr, DWORD* pdwMask) {
    BYTE addr[4] = {};
    BYTE mask[4] = {};
    std::string text(lpszText ? lpszText : "");
    if (text.size() > kMaskTextMax) text.resize(kMaskTextMax);
    std::size_t slash = text.find('/');
    std::string dotted = text.substr(0, slash);
    char part[MAX_PATH];
    for (int i = 0; i < 4; ++i) {
        clibGetFieldByChar(dotted.c_str(), part, sizeof(part), i + 1, '.');
        if (!part[0] || std::strcmp(part, "*") == 0) continue;
        addr[i] = static_cast<BYTE>(std::atol(part));
        mask[i] = 0xFF;
    }
    if (slash != std::string::npos) applyPrefix(std::atoi(text.c_str() + slash + 1), addr, mask, 4);
    if (pdwAddr) *pdwAddr = valueOf(addr);
    if (pdwMask) *pdwMask = valueOf(mask);
}

void clibStrToIPAddrMask(const char* lpszText, CIPAddr* pAddr, CIPAddr* pMask) {
    CIPAddr addr{};
    CIPAddr mask{};
    std::string text(lpszText ? lpszText : "");
    if (text.find('.') != std::string::npos) {
        DWORD a = 0;
        DWORD m = 0;
        clibStrToIPv4Mask(text.c_str(), &a, &m);
        addr = clibIPv4ToIPAddr(a);
        mask = clibIPv4ToIPAddr(m);
    } else {
        if (text.size() > kMaskTextMax) text.resize(kMaskTextMax);
        std::size_t slash = text.find('/');
        addr = clibStrToIPAddr(text.substr(0, slash).c_str());
        int n = slash == std::string::npos ? 0 : std::atoi(text.c_str() + slash + 1);
        applyPrefix(n, addr.m_abAddr, mask.m_abAddr, 16);
    }
    if (pAddr) *pAddr = addr;
    if (pMask) *pMask = mask;
}

char* clibIPv4MaskToStr(DWORD dwIPv4, DWORD dwMask, char* lpszBuffer, int nSize) {
    Octets o = octetsOf(dwIPv4);
    Octets m = octetsOf(dwMask);
    clibSnprintf(lpszBuffer, nSize, "%d.%d.%d.%d/%d", o.b[0], o.b[1], o.b[2], o.b[3],
                 prefixLength(m.b, 4));
    return lpszBuffer;
}

char* clibIPAddrMaskToStr(const CIPAddr& addr, const CIPAddr& mask, char* lpszBuffer, int nSize) {
    if (clibIsIPv4Addr(addr))
        return clibIPv4MaskToStr(clibIPAddrToIPv4(addr), valueOf(mask.m_abAddr + 12), lpszBuffer,
                                 nSize);
    copyAddrCut(ipv6Text(addr) + "/" + std::to_string(prefixLength(mask.m_abAddr, 16)), lpszBuffer,
                nSize);
    return lpszBuffer;
}

DWORD clibIPv4ApplyMask(DWORD dwIPv4, DWORD dwMask) { return dwIPv4 & dwMask; }

CIPAddr clibIPAddrApplyMask(const CIPAddr& addr, const CIPAddr& mask) {
    CIPAddr out;
    for (int i = 0; i < 16; ++i) out.m_abAddr[i] = addr.m_abAddr[i] & mask.m_abAddr[i];
    return out;
}

// ---- Address arithmetic -----------------------------------------------------

DWORD clibIPv4Add(DWORD a, DWORD b, int* pnOverflow) {
    Octets x = octetsOf(a);
    Octets y = octetsOf(b);
    BYTE out[4];
    int carry = addBytes(x.b, y.b, out, 4, false);
    if (pnOverflow) *pnOverflow += carry;
    return valueOf(out);
}

CIPAddr clibIPAddrAdd(const CIPAddr& a, const CIPAddr& b, int* pnOverflow) {
    CIPAddr out;
    int carry = addBytes(a.m_abAddr, b.m_abAddr, out.m_abAddr, 16, false);
    if (pnOverflow) *pnOverflow += carry;
    return out;
}

DWORD clibIPv4Sub(DWORD a, DWORD b, int* pnOverflow) {
    Octets x = octetsOf(a);
    Octets y = octetsOf(b);
    BYTE out[4];
    int borrow = addBytes(x.b, y.b, out, 4, true);
    if (pnOverflow) *pnOverflow += borrow;
    return valueOf(out);
}

CIPAddr clibIPAddrSub(const CIPAddr& a, const CIPAddr& b, int* pnOverflow) {
    CIPAddr out;
    int borrow = addBytes(a.m_abAddr, b.m_abAddr, out.m_abAddr, 16, true);
    if (pnOverflow) *pnOverflow += borrow;
    return out;
}

DWORD clibIPv4AddCount(DWORD dwIPv4, int nCount) {
    Octets o = octetsOf(dwIPv4);
    addCountBytes(o.b, 4, nCount);
    return valueOf(o.b);
}

CIPAddr clibIPAddrAddCount(const CIPAddr& addr, int nCount) {
    CIPAddr out = addr;
    addCountBytes(out.m_abAddr, 16, nCount);
    return out;
}

int clibIPv4Distance(DWORD a, DWORD b) {
    Octets x = octetsOf(a);
    Octets y = octetsOf(b);
    return distanceBytes(x.b, y.b, 4);
}

int clibIPAddrDistance(const CIPAddr& a, const CIPAddr& b) {
    return distanceBytes(a.m_abAddr, b.m_abAddr, 16);
}
