// Small byte-string helpers of the session bridge: replace-all, split, hex
// digits, the bounds-checked byte reader of the answer parsers, and the
// compressed Base64 text of the quote services.
//
// Byte strings are QByteArrays (UTF-8 unless a function says otherwise).
// Thread-safety: every function is reentrant.
#pragma once

#include <QByteArray>
#include <QList>

#include "vezeveza/gnu2win.h"

// Replaces, in place, the first occurrence of search counted from the start
// of the text, again and again until none is left, and answers a copy. A
// replacement that holds the search text would never end that way: such a
// call (and an empty search text) replaces each occurrence once instead.
QByteArray StringReplaceAll(QByteArray& text, const QByteArray& search, const QByteArray& replacement);

// The pieces of the text between separators, empty pieces included: "a,,b"
// gives "a", "", "b" and an empty text one empty piece. The separator is
// appended to the text in place, as the pieces are cut from it. An empty
// separator gives the whole text as one piece.
QList<QByteArray> SplitString(QByteArray& text, const QByteArray& separator);

// The value of a text of hex digits (either case); -1 when a character is
// not a hex digit; 0 for an empty or null text. Only the low 32 bits of a
// long text's value remain.
int HexTextToInt(const char* pszText);

// Two lower-case hex digits per byte, each pair in one 16-bit unit with the
// first digit in the low byte; no terminator.
void BytesToHexUnits(const BYTE* pbData, quint16* pOut, int nCount);

// Copies the length bytes at location of data into dest when the range lies
// wholly inside data; otherwise copies nothing and dest keeps its content.
// True when it copied.
bool kivUtil_getBytes_safe(const QByteArray& data, void* pDest, qsizetype nLocation, qsizetype nLength);

// The uncompressed text of a Base64 text of zlib-compressed bytes, up to its
// first zero byte; empty on any failure.
QByteArray UnzipBase64ToString(const char* pszText);
// The name the user-interface helpers call it by.
inline QByteArray UnzipBase64String(const char* pszText) { return UnzipBase64ToString(pszText); }
