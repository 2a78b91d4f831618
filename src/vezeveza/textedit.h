// In-place editing of terminated 8-bit texts: trimming, removing classes of
// characters, case, substrings, replacing, line ends, a path tidy-up, zero
// padding and random texts.
//
// Unless a routine says otherwise, it changes the caller's text in place,
// keeps it terminated and returns it. Copying routines rely on the caller's
// buffer being large enough for the result. Every routine may run on any
// thread; clibRandomStr alone shares the C library's random generator.
// "Blanks" are the space and the tab.
#pragma once

#include "vezeveza/gnu2win.h"

// ---------------------------------------------------------------------------
// Trimming and removing

// Removes leading and trailing spaces (not tabs); the trailing pass never
// removes the first character.
char* clibTrimSpaces(char* lpszText);
char* clibStrTrimSpaces(char* lpszText);
// Removes leading blanks and '0' characters, then trailing blanks; a text of
// zeros becomes empty.
char* clibTrimLeadingZeros(char* lpszText);
char* clibRemoveSpaces(char* lpszText);
// Removes every space and tab.
char* clibRemoveBlanks(char* lpszText);
// Keeps only ASCII letters and digits.
char* clibKeepAlnum(char* lpszText);
// Keeps only the characters 32 to 126.
char* clibStripNonPrintable(char* lpszText);
// Removes every character that occurs in lpszSet.
char* clibStripChars(char* lpszText, const char* lpszSet);
// Removes every line that begins with the prefix (a line begins at the start
// of the text or after CR LF), up to and including its CR LF.
char* clibRemoveLinesStartingWith(char* lpszText, const char* lpszPrefix);

// ---------------------------------------------------------------------------
// Case and characters

// ASCII letters only; GBK bytes are unchanged.
char* clibStrLower(char* lpszText);
char* clibStrUpper(char* lpszText);
// Upper-cases with the C library's toupper; returns the terminator.
char* clibToUpper(char* lpszText);
char* clibReplaceChar(char* lpszText, char chFrom, char chTo);
// Over exactly n bytes, terminators included.
char* clibReplaceCharN(char* lpBuffer, int n, char chFrom, char chTo);

// ---------------------------------------------------------------------------
// Substrings
//
// Mid takes nCount characters from nStart, Left the first nCount, Right the
// last nCount. nCount -1 means up to the end for Mid and Left; a larger count
// is reduced to what is there; fewer than one character, or a start outside
// the text, give an empty text. The copying forms write into lpszBuffer and
// return it.

char* clibStrMid(const char* lpszText, int nStart, int nCount, char* lpszBuffer);
char* clibStrLeft(const char* lpszText, int nCount, char* lpszBuffer);
char* clibStrRight(const char* lpszText, int nCount, char* lpszBuffer);
char* clibStrMidInPlace(char* lpszText, int nStart, int nCount);
char* clibStrLeftInPlace(char* lpszText, int nCount);
char* clibStrRightInPlace(char* lpszText, int nCount);

// ---------------------------------------------------------------------------
// Replacing, line ends and paths

// A new heap text (release with free) in which every occurrence of lpszFrom,
// searched left to right without overlap, is replaced by lpszTo (null: an
// empty text). An empty lpszFrom replaces nothing. Null for a null text and
// when the allocation fails (reported as "lpszTempBuffer!=NULL").
char* clibStrReplaceDup(const char* lpszText, const char* lpszFrom, const char* lpszTo);
// Turns each line feed not preceded by a carriage return into CR LF within a
// buffer of nSize bytes. Without room for all of them, the ones nearest the
// end are converted and the text then fills the buffer. With nSize <= length
// + 1 the text stays unchanged.
char* clibLfToCrLf(char* lpszText, int nSize);
// Trims the path, turns '\' within its first n bytes into '/', drops blanks
// at both ends of every segment between '/' and ':', and collapses runs of
// '/' and of ':' (a leading "//" stays).
char* clibCleanPath(char* lpszPath, int n);

// ---------------------------------------------------------------------------
// Other

// Fills a field of n - 1 characters with '0' and copies the text into it
// right-aligned; a text of n characters or more is cut to its first n - 1.
// Returns the buffer (of at least n bytes; nothing is written for n <= 0).
char* clibPadLeftZeros(char* lpszBuffer, const char* lpszText, int n);
// True for null or an empty text.
BOOL clibIsEmptyStr(const char* lpszText);
// True for null, an empty text or a text of the digits '0' to '9' only.
BOOL clibIsDigits(const char* lpszText);
// nCount characters out of the 62 ASCII letters and digits and a terminator.
// Seeds the C library generator with the processor time in whole seconds, so
// calls within the same processor second give the same text.
char* clibRandomStr(char* lpszBuffer, int nCount);
