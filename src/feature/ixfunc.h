// The IX text codings below the data set: the field cipher, the backslash
// escape coding of field texts, the code-page steps between GBK (936) and
// BIG5 (950), the digit scrambling of values kept scrambled, hex, and small
// text tools and date readers.
//
// Thread-safety: the field cipher is keyed while the program loads and the
// escape tables are constant, so every function here may run on any thread
// at once. IXSetFieldCipherKey takes the cipher's lock alone while
// IXFieldEncrypt and IXFieldDecrypt share it; a caller that works on the
// context from IXGetFieldCipher directly must not race a re-keying.
#pragma once

#include <ctime>

#include "security/blowfish.h"
#include "vezeveza/gnu2win.h"

// ---- Field cipher -------------------------------------------------------

// The IX field cipher context, keyed with the field-cipher key
// (IX_FIELD_CIPHER_DEFAULT_KEY unless set otherwise) before main runs.
const BlowfishContext* IXGetFieldCipher();
// Re-keys the field cipher with the text and its terminating zero byte.
// FALSE for a null or empty key (the cipher keeps its key).
BOOL IXSetFieldCipherKey(const char* lpszKey);
// Blowfish in ECB mode over the buffer in place with the field cipher; FALSE
// (data untouched) when the length is not a multiple of 8.
BOOL IXFieldEncrypt(void* pBuffer, DWORD dwLength);
BOOL IXFieldDecrypt(void* pBuffer, DWORD dwLength);

// ---- Row separators -----------------------------------------------------

// The three line ends of the IX text form.
enum {
    IX_LINEEND_LF = 0,    // "\n"
    IX_LINEEND_CR = 1,    // "\r"
    IX_LINEEND_CRLF = 2,  // "\r\n"
};
// The text and byte length of a line end.
const char* IXGetLineEnd(int nKind);
WORD IXGetLineEndLength(int nKind);

// ---- Escape coding ------------------------------------------------------
// Bytes 0 to 15, the backslash and "|" are written as a backslash and one
// character (0-8 for bytes 0-8, t n b c r e f for 9-15, "\\" and "s").

// Writes each byte as itself or its two-byte escape, then a terminator.
// Returns the length without the terminator, or -1 when it does not fit
// nSize bytes with the terminator.
int IXEscape(const void* pInput, int nLength, char* pOutput, int nSize);
// The reverse over nLength bytes, without a terminator. Returns the bytes
// written; 0 for nLength <= 0; -1 when the output is full before the input
// ends or a backslash is followed by no escape character (or nothing).
int IXUnescape(const char* pInput, int nLength, void* pOutput, int nSize);
// The same up to the input's terminator.
int IXUnescapeString(const char* lpszInput, void* pOutput, int nSize);

// ---- Code pages (texts keep their bytes: no mapping is known) ------------

// Copy and terminate; the length, or 0 for a null or empty destination, a
// null source, nLength 0 or below -1, or nLength >= nSize. nLength -1 means
// up to the terminator; when a length is given and the texts differ the
// destination is emptied first. Source and destination may be the same.
int IXGbkToBig5(const char* pSource, int nLength, char* pDest, int nSize);
int IXBig5ToGbk(const char* pSource, int nLength, char* pDest, int nSize);
// Between 936 and 950 only (either way; the direction, 0 export or 1
// import, does not change the bytes): a text with no terminator within its
// nSize bytes is emptied.
void IXConvertCodePage(char* pText, int nSize, UINT nFromCodePage, UINT nToCodePage, int nDirection);

// ---- Digit scrambling ---------------------------------------------------

// Three characters per byte (see "feature/ixsettings.h"), cut to nSize - 1
// characters (a cut may fall inside a group) and terminated; nSize < 2
// gives an empty text. Returns the output.
char* IXScrambleDigits(const char* lpszText, char* pOutput, int nSize);
// The inverse over whole groups of three; at most nSize - 1 bytes and a
// terminator. Returns the output.
char* IXUnscrambleDigits(const char* lpszText, char* pOutput, int nSize);

// ---- Hex ----------------------------------------------------------------

// Two upper-case digits per byte, no terminator.
void IXBinToHex(const void* pData, int nCount, char* pOutput);
// One byte per pair of characters, first high; A-Z and a-z count from 10,
// anything else as its distance from '0' (not validated, taken mod 256).
void IXHexToBin(const char* pText, int nChars, void* pOutput);

// ---- Text tools ---------------------------------------------------------

// Next token up to chSep. FALSE when *ppPos is null or *pnLength 0. The
// token is null when empty. The position moves past the separator and the
// length shrinks; after the last token the position is null and the length
// 0.
BOOL IXNextToken(const char** ppPos, int* pnLength, char chSep, const char** ppToken, int* pnTokenLength);
// Splits in place at chSep (with bBracket, "[...]" groups do not split and
// lose their outer brackets) and trims every field of blanks and tabs.
// Returns the field count (an empty text is one field), or -1 for more than
// nMax fields or an unclosed group.
int IXSplitFields(char* lpszText, char chSep, BOOL bBracket, char** ppFields, int nMax);
// Removes blanks and tabs at both ends, in place; returns the text.
char* IXTrim(char* lpszText);
// The first occurrence of the byte, or null.
const void* IXMemChr(const void* pData, int nLength, int nByte);
// The first occurrence of the text's characters within nLength bytes; the
// data itself for an empty text; null for null data, data shorter than the
// text, or no occurrence.
const void* IXMemFind(const void* pData, int nLength, const char* lpszText);

// ---- Date and time readers ----------------------------------------------

// "Mon DD YYYY" to YYYYMMDD (unknown month 13; no blank: 0; no blank before
// the year: month x 100). Also stored in *pdwValue when given.
DWORD IXParseBuildDate(const char* lpszText, DWORD* pdwValue);
// "HH:MM:SS" to HHMMSS (no colon: 0; no second colon: seconds 0).
DWORD IXParseBuildTime(const char* lpszText, DWORD* pdwValue);
// "YYYY-MM-DD HH:MM:SS" as local time (daylight-saving flag 0) in seconds
// since 1970; 0 when the text does not have exactly this shape.
time_t IXParseDateTime(const char* lpszText);
