// Base64 codecs of the user-interface layers (RFC 4648 alphabet, "="
// padding), outside the IX data sets: the "new" pair carries the session
// bridge's enciphered passwords, the others serve any caller.
//
// Every "new" buffer is released by the caller with delete[].
//
// Thread-safety: every function may run on any thread; the decoding table
// of Base64DecodeToNew is built once, under the language's guard for
// function-local statics.
#pragma once

#include "vezeveza/gnu2win.h"

// A new terminated text of 4 x ceil(n / 3) characters; null for null bytes.
char* Base64EncodeToNew(const BYTE* pBytes, DWORD dwLength);
// Decodes floor(length / 4) groups of four characters of the terminated
// text; each group gives exactly three bytes, so "=" padding gives trailing
// zero bytes, and a character outside the alphabet counts as 0. Characters
// behind the last whole group are ignored. A new buffer of exactly
// *pdwLength bytes (not terminated); null, *pdwLength 0, for a null text.
// bUnused is not looked at.
BYTE* Base64DecodeToNew(const char* lpszText, DWORD* pdwLength, BOOL bUnused);

// Writes the text and its terminator into pOutput, which must hold
// 4 x ceil(n / 3) + 1 bytes. Returns the text length; 0 for n <= 0 or null
// arguments.
int Base64EncodeInto(const BYTE* pBytes, int nLength, char* pOutput);
// Digits, ASCII letters, "+", "/" and "=".
BOOL IsBase64Char(char ch);
// 0-25 for A-Z, 26-51 for a-z, 52-61 for 0-9, 62 for "+", 63 for anything
// else ("/" included).
int Base64CharValue(char ch);
// Removes in place every character of the first nLength that is not a
// Base64 character (IsBase64Char) and terminates the text there, then
// decodes it group by group: 3 x (characters / 4) bytes less one for each
// "=" among the last two characters; bytes standing for "=" positions are
// not written. pOutput must hold 3 x (nLength / 4) bytes. Returns the byte
// count.
int Base64DecodeInto(char* lpszText, int nLength, BYTE* pOutput);

// A new copy of the text; null for null.
char* DuplicateText(const char* lpszText);
// A new, uninitialised buffer of the text's length plus one byte; null for
// null.
char* AllocTextSized(const char* lpszText);
