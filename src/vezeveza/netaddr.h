// Host addresses in one 16-byte form for IPv4 and IPv6, socket address
// records, MAC addresses and URL texts.
//
// Address (CIPAddr): 16 bytes in network order. IPv6 is stored as it is;
// IPv4 a.b.c.d as 12 zero bytes and a, b, c, d (the IPv4-compatible layout,
// not the ::ffff: mapped one). An address whose first 12 bytes are zero is
// in IPv4 form. The IPv6 loopback ::1 counts as 127.0.0.1 wherever an IPv4
// value is taken from an address.
// IPv4 value: a 32-bit number whose bytes in memory are a, b, c, d.
// MAC: six bytes in the low six bytes (in memory) of a 64-bit value, the
// first pair of the text first.
// Socket records are the platform's sockaddr_in (family AF_INET, length 16)
// and sockaddr_in6 (address at bytes 8 to 23, length 28); only family, port
// and address are written.
//
// Every routine works on its arguments alone and may run on any thread;
// clibMakeRandomMac draws from the C library's shared generator. Text goes
// into the caller's buffer, cut to its size and terminated.
#pragma once

#include <sys/socket.h>

#include <cstdint>

#include "vezeveza/collection/clibstr.h"
#include "vezeveza/gnu2win.h"

struct CIPAddr {
    BYTE m_abAddr[16];

    bool operator==(const CIPAddr&) const = default;
};

// ---- Conversions ----------------------------------------------------------

// A text with '.' is read as IPv4 (clibStrToIPv4), else one with ':' as
// IPv6 (groups of hex digits, one "::" gap, at most 8 parts); anything
// else, or null, gives zeros.
CIPAddr clibStrToIPAddr(const char* lpszText);
// Spaces removed, exactly four '.'-separated parts, each atol cut to 8 bits;
// 0 otherwise.
DWORD clibStrToIPv4(const char* lpszText);
// IPv4 form as "a.b.c.d" (::1 as "127.0.0.1"); IPv6 as lower-case groups
// without leading zeros, the longest run of zero groups (the first of equal
// runs, a single group included) written "::". Returns the buffer.
char* clibIPAddrToStr(const CIPAddr& addr, char* lpszBuffer, int nSize);
CIPAddr clibIPv4ToIPAddr(DWORD dwIPv4);
// The IPv4 value of an address in IPv4 form (127.0.0.1 for ::1), else 0.
DWORD clibIPAddrToIPv4(const CIPAddr& addr);
BOOL clibIsIPv4Addr(const CIPAddr& addr);

// Socket records. AF_INET gives the IPv4 form of the record's address, any
// other family the 16 bytes at offset 8; null gives zeros.
CIPAddr clibSockAddrToIPAddr(const sockaddr* pRecord);
// The port in host order; 0 for null.
WORD clibSockAddrPort(const sockaddr* pRecord);
// The IPv4 value at bytes 4 to 7 of an AF_INET record; 0 for null.
DWORD clibSockAddrIPv4(const sockaddr* pRecord);
// Writes family, port and address and stores the record's length (16 or 28)
// in *pnLength (when given); the record must have room for 28 bytes unless
// the IPv4 layout is chosen. Family 0 follows the address (IPv4 form gives
// AF_INET, anything else AF_INET6); AF_INET always writes the IPv4 layout
// with the address's IPv4 value (0 for an address not in IPv4 form); any
// other family writes the IPv6 layout with that family number. A null
// record does nothing.
void clibIPAddrToSockAddr(const CIPAddr& addr, WORD wPort, int nFamily, sockaddr* pRecord,
                          int* pnLength);
// The same with family 0.
void clibIPAddrToSockAddr(const CIPAddr& addr, WORD wPort, sockaddr* pRecord, int* pnLength);
// An AF_INET record of the value and port; length 16.
void clibMakeSockAddrIPv4(DWORD dwIPv4, WORD wPort, sockaddr* pRecord, int* pnLength);
// The same with a family number; 0 means AF_INET.
void clibMakeSockAddrIPv4Ex(DWORD dwIPv4, WORD wPort, int nFamily, sockaddr* pRecord,
                            int* pnLength);

// Copy to an optional out pointer (null: nothing).
void clibCopyIPAddr(const CIPAddr& addr, CIPAddr* pOut);
void clibStoreInt(std::int32_t nValue, std::int32_t* pOut);

// "%d.%d.%d.%d", "%d,%d,%d,%d", and the 16 bytes as decimals separated by
// ','. Each returns the buffer.
char* clibIPv4ToStr(DWORD dwIPv4, char* lpszBuffer, int nSize);
char* clibIPv4ToCommaStr(DWORD dwIPv4, char* lpszBuffer, int nSize);
char* clibIPAddrToDecList(const CIPAddr& addr, char* lpszBuffer, int nSize);

// ---- Tests and comparison ---------------------------------------------------

// The difference (as unsigned bytes) of the first differing byte, or 0.
int clibCompareIPAddr(const CIPAddr& a, const CIPAddr& b);
int clibCompareIPv4(DWORD a, DWORD b);
// ::1, or IPv4 form with first octet 127.
BOOL clibIsLoopbackIPAddr(const CIPAddr& addr);
// Usable on the internet: IPv6 unless fe80::/9; IPv4 unless 0.0.0.0,
// 10/8, 127/8, 169/8, 172.16/12, 192.168/16 or a last octet of 255.
BOOL clibIsPublicIPAddr(const CIPAddr& addr);
// IPv4 form in 10/8, 172.16/12, 192.168/16 or 169/8; IPv6 in fe80::/9.
BOOL clibIsPrivateIPAddr(const CIPAddr& addr);
// IPv4 form with a last octet of 255.
BOOL clibIsBroadcastIPAddr(const CIPAddr& addr);
BOOL clibIsLoopbackIPv4(DWORD dwIPv4);
BOOL clibIsBroadcastIPv4(DWORD dwIPv4);
BOOL clibIsPrivateIPv4(DWORD dwIPv4);
BOOL clibIsPublicIPv4(DWORD dwIPv4);

// ---- Masks ------------------------------------------------------------------

// "a.b.c.d" where a part may be '*' or empty (a wildcard: address and mask
// byte 0, else mask byte 255), optionally followed by "/n": the mask then
// becomes n leading 1 bits and the one address byte the prefix ends inside
// is ANDed with its mask byte.
void clibStrToIPv4Mask(const char* lpszText, DWORD* pdwAddr, DWORD* pdwMask);
// A text with '.' as clibStrToIPv4Mask, both in IPv4 form; otherwise an
// IPv6 address and "/n".
void clibStrToIPAddrMask(const char* lpszText, CIPAddr* pAddr, CIPAddr* pMask);
// "a.b.c.d/n" and "address/n"; n counts 8 per 0xFF mask byte plus the
// leading bits of the first other byte.
char* clibIPv4MaskToStr(DWORD dwIPv4, DWORD dwMask, char* lpszBuffer, int nSize);
char* clibIPAddrMaskToStr(const CIPAddr& addr, const CIPAddr& mask, char* lpszBuffer, int nSize);
DWORD clibIPv4ApplyMask(DWORD dwIPv4, DWORD dwMask);
CIPAddr clibIPAddrApplyMask(const CIPAddr& addr, const CIPAddr& mask);

// ---- Address arithmetic (addresses read as big-endian numbers) --------------

// Sum with carry; a carry out of the first byte adds 1 to *pnOverflow (when
// given). The difference with borrow subtracts 1 for a borrow out.
DWORD clibIPv4Add(DWORD a, DWORD b, int* pnOverflow);
CIPAddr clibIPAddrAdd(const CIPAddr& a, const CIPAddr& b, int* pnOverflow);
DWORD clibIPv4Sub(DWORD a, DWORD b, int* pnOverflow);
CIPAddr clibIPAddrSub(const CIPAddr& a, const CIPAddr& b, int* pnOverflow);
// The address plus a signed count.
DWORD clibIPv4AddCount(DWORD dwIPv4, int nCount);
CIPAddr clibIPAddrAddCount(const CIPAddr& addr, int nCount);
// a - b; a magnitude above 0xFFFFFF saturates at INT32_MAX or INT32_MIN.
int clibIPv4Distance(DWORD a, DWORD b);
int clibIPAddrDistance(const CIPAddr& a, const CIPAddr& b);

// ---- MAC addresses ----------------------------------------------------------

// 12 hex digits, or 17 characters with the pairs at 0, 3, 6, 9, 12 and 15;
// any other length, or null, gives 0.
std::uint64_t clibStrToMac(const char* lpszText);
// 12 upper-case hex digits. Returns the buffer.
char* clibMacToStr(std::uint64_t nMac, char* lpszBuffer, int nSize);
// 0xFF, the byte, then the four bytes of the IPv4 value.
std::uint64_t clibMakeMacFromIPv4(DWORD dwIPv4, BYTE bySecond);
// 0xFF, 0xE0 and four bytes from rand().
std::uint64_t clibMakeRandomMac();

// ---- URLs -------------------------------------------------------------------

// True when the trimmed text begins with "ftp://", "http://" or "https://"
// in any case.
BOOL clibIsUrl(const char* lpszText);
// The scheme with its "://", lower-cased; "http://" without one. 0, or -1
// for a null url.
int clibGetUrlScheme(const char* lpszUrl, TClibStr& strScheme);
// Splits a URL: scheme (as clibGetUrlScheme), optional "user:password@"
// (nHasUser 1), host and port (the scheme's default when absent or 0: 21
// ftp, 80 http, 443 https, 1080 others), path up to '#' ("/" when empty)
// with its directory (through the last '/') and file, and the fragment.
// 0, or -1 for a null url.
int clibParseUrl(const char* lpszUrl, TClibStr& strScheme, TClibStr& strHost, int& nPort,
                 TClibStr& strDirectory, TClibStr& strPath, TClibStr& strFile,
                 TClibStr& strFragment, int& nHasUser, TClibStr& strUser, TClibStr& strPassword);
