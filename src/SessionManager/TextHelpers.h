// Small stateless helpers shared by the application core and its services:
// a null text read as empty, pinyin initials of GBK text, compressed Base64
// text, a file test, two character tests, the security key of a binary
// quote request and its padded bytes, and the byte count of field masks.
//
// Thread-safety: every function may be called from any thread.
#pragma once

#include <cstddef>
#include <cstring>

#include "vezeveza/collection/clibstr.h"
#include "vezeveza/gnu2win.h"

// Upper-case pinyin initials of a GBK text into the buffer (zero-filled
// first): ASCII characters upper-cased, each GB2312 character replaced by the
// initial of its reading, any other two-byte character by '#' or, when
// strict, the whole result emptied (a shared empty text is then returned).
// A text longer than the buffer, or an empty one, gives the empty buffer.
// One output byte per character, so the result is terminated whenever it is
// shorter than the buffer. Returns the buffer.
char* GetPinyinInitials(const char* pszText, char* pszBuffer, int nSize, BOOL bStrict);

// Base64 of the zlib-compressed text; empty on any failure (a null or empty
// text, output that does not fit in 3 x the length for texts under 128 bytes,
// else in the length itself).
TClibStr ZipBase64Text(const char* pszText);
// The inverse; empty on any failure (output larger than 30 x the length of
// the Base64 text included).
TClibStr UnzipBase64Text(const char* pszText);

// The text, or the empty text for none.
inline const char* Safe(const char* psz) { return psz ? psz : ""; }

// True when the file can be opened for reading.
bool FileExists(const char* pszPath);
// True when every byte lies between 32 and 126 (also for the empty text).
bool IsPrintableText(const char* pszText);
// False when any byte is 'A'..'Z'.
bool HasNoUpperCase(const char* pszText);

// The security of a quote request of one security. Functions 4650, 4653,
// 4654, 4655, 4668 to 4671, 4674 and 4679: setcode the 16-bit little-endian
// value at offset 2, the code the text at offset 4 (cut to nSize - 1,
// terminated). Function 4651 whose 16-bit count at offset 22 is 1: setcode at
// offset 24 and the 22 bytes at offset 26 copied unchanged (callers pass a
// zeroed buffer of 23 bytes). False, outputs untouched, for anything else.
// The request must hold the offsets read.
bool GetHQReqCodeKey(int nFuncID, const void* pRequest, char* pszCode, int nSize, WORD* pwSetcode);

// The first 64 bytes of a fixed-layout quote request, zero past its body, so
// that its fixed fields (GetHQReqCodeKey's included) can be read whatever
// the body's length.
struct PaddedRequest {
    PaddedRequest(const char* pBody, int nLength) {
        if (pBody && nLength > 0)
            std::memcpy(bytes, pBody, static_cast<std::size_t>(nLength < kSize ? nLength : kSize));
    }
    static constexpr int kSize = 64;
    char bytes[kSize] = {};
};

// 4 x (set bits of the first mask + set bits of the second).
unsigned CountMaskBytes(DWORD dwMask1, DWORD dwMask2);
