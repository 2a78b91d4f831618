// Byte and text encodings of the base library: hexadecimal, Base64, URL
// percent-encoding, JSON string escapes, and the table-driven conversions
// between GBK (code page 936), UTF-8 and UTF-16 with the Windows-style
// MultiByteToWideChar and WideCharToMultiByte in front of them.
//
// Every routine is reentrant and may be called from any thread. Output goes
// into the caller's buffer of the given size and nothing is written beyond
// it. Unless a routine says otherwise the output is terminated, and -1 means
// the result with its terminator did not fit. UTF-16 code units are 16 bits:
// surrogate pairs are neither formed nor recognised.
#pragma once

#include "vezeveza/gnu2win.h"

// A 16-byte digest as the profile files exchange it.
struct CHash16 {
    BYTE m_abValue[16];

    bool operator==(const CHash16&) const = default;
};

// ---- Hexadecimal --------------------------------------------------------
// Readers take a digit's value as c - 55 for 'A'..'Z', c - 87 for 'a'..'z'
// and c - 48 for anything else, without validating it. Writers use
// upper-case digits.

// Writes the 2n digits of n bytes and a terminator and returns the buffer.
// A non-null buffer with size > 0 is emptied first; when size < 2n + 1 (or
// the data or buffer is null, or n < 0) the shared empty text is returned
// instead of the buffer.
const char* clibBinToHex(const void* data, int n, char* buffer, int size);
// An even-length text to bytes, without a terminator. Returns the byte
// count; 0 for a null, empty or odd-length text, or more bytes than size.
int clibHexToBin(const char* text, void* buffer, int size);
// The same for the first length characters of text.
int clibHexToBinN(const char* text, int length, void* buffer, int size);
// The value of the n digits at text (only the low 32 bits remain); with an
// odd n the first digit stands alone. n <= 0 or a null text gives 0.
DWORD clibHexToUInt(const char* text, int n);
// Exactly 32 digits to 16 bytes; any other length or null gives zeros.
CHash16 clibHexToHash16(const char* text);
// 32 digits and a terminator; returns the buffer, or the shared empty text
// (buffer untouched) when size <= 32.
const char* clibHash16ToHex(const CHash16& value, char* buffer, int size);

// ---- Base64 (standard alphabet, '=' padding) ----------------------------

// Encodes n bytes, or the terminated text at data when n < 0, and returns
// the text length. size < 0 gives -1. A non-null buffer with size > 0 is
// zeroed first; then size 0, a null buffer, null data or n = 0 give 0, and
// -1 means the text with its terminator does not fit.
int clibBase64Encode(const void* data, int n, char* buffer, int size);
// Decodes a text, skipping every byte that is not a Base64 digit ('=' and
// line ends included, wherever they stand) and dropping leftover bits.
// Returns the byte count; the bytes are followed by a terminator, so size
// must exceed the count, else -1 (the bytes that fitted stay, terminated).
// size < 0 gives -1; size 0, a null buffer or a null or empty text give 0.
int clibBase64Decode(const char* text, void* buffer, int size);
// The same into a text buffer.
int clibBase64DecodeStr(const char* text, char* buffer, int size);

// ---- URL percent-encoding -----------------------------------------------

// Keeps '-', '_', digits and ASCII letters and writes every other byte as
// '%' and two digits. Returns the length, or -1 (the part that fitted stays,
// terminated) when out of room. A null text gives 0.
int clibUrlEncode(const char* text, char* buffer, int size);
// '%' and two valid hex digits become that byte, '+' a blank; everything
// else, a '%' without two valid digits included, is copied. Returns the
// length (the bytes may include zeros), or -1 as clibUrlEncode.
int clibUrlDecode(const char* text, char* buffer, int size);

// ---- JSON string escapes ------------------------------------------------

// Writes '"', '\' and '/' as a backslash and the character, and backspace,
// tab, line feed, form feed and carriage return as \b \t \n \f \r; other
// bytes are copied. Writes NO terminator: returns the length (which may be
// all of size), or -1 when out of room. A null text gives 0.
int clibJsonEscape(const char* text, char* buffer, int size);
// The same for a text of a known length: it ends at its first zero byte or
// after length bytes, whichever comes first.
int clibJsonEscapeN(const char* text, int length, char* buffer, int size);
// The reverse. \uXXXX becomes the unit's GBK bytes, or '?' when it has none
// (a surrogate pair written as two escapes is one character, and one '?');
// \" \/ \\ \b \f \n \r \t their characters; a backslash before
// anything else '?'. Stops when the next piece and a terminator do not fit
// or fewer than four characters follow "\u". The result is always
// terminated (size > 0). Returns the buffer.
char* clibJsonUnescape(const char* text, char* buffer, int size);
// Replaces each \uXXXX in the text by the unit's GBK bytes ('?' when it has
// none, as clibJsonUnescape), in place; every other byte stays as it is.
void clibJsonUnescapeInPlace(char* text);

// ---- Character sets -----------------------------------------------------
// With a null output these only count. Lengths are in bytes, capacities in
// units; none of them writes a terminator.

// GBK to UTF-16; length < 0 means a terminated text. A byte below 0x81, or
// 0xFF, is one unit: the byte as a signed 8-bit number. A lead byte with a
// trail byte 0x40..0xFE gives the table's unit; with a missing trail byte,
// one below 0x40 or 0xFF, it gives U+20AC and both are consumed. Stops when
// the capacity is reached. Returns the unit count.
int clibGbkToUtf16(const char* text, int length, WCHAR* units, int capacity);
// UTF-16 to GBK: a unit below 0x80 is one byte, others their two-byte code;
// a unit from 0x80 to 0xFF without a code, and a surrogate pair (GBK has no
// character past the basic plane), is the default character '?', any other
// without one is dropped. When a code does not fit the rest of the
// buffer is filled with blanks and the conversion ends. Returns the byte
// count; count <= 0 or null units give 0.
int clibUtf16ToGbk(const WCHAR* units, int count, char* buffer, int size);
// UTF-8 to UTF-16. The lead byte gives the sequence length (1 to 6 bytes);
// continuation bytes are not validated. A value from U+10000 to U+10FFFF
// becomes a surrogate pair; a value past it, and a byte that cannot start a
// sequence, become U+FFFD. A sequence running past length ends the
// conversion, as does a full output (a pair is never cut). length <= 0 is
// reported ("nInCount>0") and gives 0. Returns the unit count.
int clibUtf8ToUtf16(const char* text, int length, WCHAR* units, int capacity);
// UTF-16 to UTF-8 in one, two or three bytes per unit, four per surrogate
// pair (a lone surrogate takes three). When a character does not fit the
// rest of the buffer is filled with blanks and size is returned.
// Returns the byte count; count <= 0 or null units give 0.
int clibUtf16ToUtf8(const WCHAR* units, int count, char* buffer, int size);
// GBK straight to UTF-8: bytes below 0x81 and 0xFF are copied, an invalid
// pair (as in clibGbkToUtf16) becomes one blank, a character that does not
// fit fills the rest of the buffer with blanks and ends the conversion.
// length < 0 means a terminated text. Returns the byte count.
int clibGbkToUtf8(const char* text, int length, char* buffer, int size);
// UTF-8 straight to GBK, decoding as clibUtf8ToUtf16 and encoding as
// clibUtf16ToGbk. The output never overtakes the input, so text and buffer
// may be the same. length <= 0 is reported ("nInCount>0") and gives 0.
int clibUtf8ToGbk(const char* text, int length, char* buffer, int size);

// ---- Windows-style dispatch (flags and the default character ignored) ----
// Code pages 0, 936, 1252 and 54936 convert with the GBK routines, 65001
// with the UTF-8 ones; any other code page gives 0. A negative source
// length is treated as the routine behind the code page treats it.

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* source, int sourceLength,
                        WCHAR* target, int targetSize);
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* source, int sourceLength,
                        char* target, int targetSize, const char* defaultChar = nullptr,
                        BOOL* usedDefaultChar = nullptr);

// ---- Code pages through UTF-16 ------------------------------------------
// Each converts the text to UTF-16 with MultiByteToWideChar and on with
// WideCharToMultiByte, writes at most size - 1 bytes and a terminator, and
// returns the byte count. A null buffer or size <= 0 gives 0 and writes
// nothing; a null text, a length <= 0 or a code page the dispatch does not
// know gives 0 and an empty buffer. Texts of 4,096 bytes and more take a
// heap work area; when it cannot be had, "pszWide!=NULL" is reported and
// the result is 0. The Str forms take a terminated text.

int clibUtf8ToCodePage(const char* text, int length, UINT codePage, char* buffer, int size);
int clibUtf8ToCodePageStr(const char* text, UINT codePage, char* buffer, int size);
int clibCodePageToUtf8(const char* text, int length, UINT codePage, char* buffer, int size);
int clibCodePageToUtf8Str(const char* text, UINT codePage, char* buffer, int size);
int clibConvertCodePage(const char* text, int length, UINT fromCodePage, char* buffer, int size,
                        UINT toCodePage);
int clibConvertCodePageStr(const char* text, UINT fromCodePage, char* buffer, int size,
                           UINT toCodePage);

// ---- Simplified and traditional Chinese (code pages 936 and 950) --------
// No mapping between the two exists, so texts keep their bytes.

// Copies the text (length -1: terminated) and its terminator and returns
// the length. 0 for a null buffer, size <= 0, a null text, length 0 or
// below -1, or length >= size. When length is not -1 and text and buffer
// differ, the buffer is emptied first. Text and buffer may be the same.
int clibConvertBig5Gbk(const char* text, int length, char* buffer, int size);
int clibConvertGbkBig5(const char* text, int length, char* buffer, int size);
// For the code-page pairs 936 to 950 and 950 to 936 a text that is not
// terminated within its size bytes is emptied; any other text, size <= 0
// and other pairs leave the buffer untouched. The direction is not used.
void clibConvertGbkBig5InPlace(char* text, int size, UINT fromCodePage, UINT toCodePage,
                               int direction);

// ---- UTF-16 code units ---------------------------------------------------

// The first and the second half of a surrogate pair.
constexpr bool isHighSurrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool isLowSurrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
