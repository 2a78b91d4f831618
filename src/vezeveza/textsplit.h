// Splitting, fields, searching and wildcard matching of 8-bit texts.
//
// The routines hold no state and may run on any thread. Comparisons are
// byte-wise and case-sensitive unless a routine says case is ignored (ASCII
// letters only). "Blanks" are the space and the tab; trimming a field removes
// them at both ends but never removes the first character from the trailing
// end. Splitting works in place: separators are overwritten with terminators
// and the results point into the caller's text. Index results are 0-based or
// -1 when nothing is found; field numbers are 1-based; copies into a buffer
// of size n store at most n - 1 characters and a terminator.
#pragma once

#include "vezeveza/gnu2win.h"

// ---------------------------------------------------------------------------
// Splitting in place

// Splits at chSep and trims every field. With bBracket, a group "[...]" (which
// may nest) does not split; its outer brackets become spaces. Returns the
// number of fields: an empty text gives one empty field, a trailing separator
// an empty last field. -1 when there are more than nMax fields or a group is
// not closed (the text is then partly split).
int clibSplitStr(char* lpszText, char chSep, BOOL bBracket, char** lppFields, int nMax);
// The same with a separator text, stepped over whole. When more than nMax
// fields are found a strict call returns -1; otherwise splitting stops and
// the last field keeps the rest of the text. An empty separator returns 0.
int clibSplitStrEx(char* lpszText, const char* lpszSep, BOOL bBracket, BOOL bStrict,
                   char** lppFields, int nMax);
// clibSplitStrEx with bStrict set.
int clibSplitStrStrict(char* lpszText, const char* lpszSep, BOOL bBracket, char** lppFields,
                       int nMax);
// Exactly n untrimmed parts: the first n - 1 separators end parts, the last
// part takes the rest. Returns n; -1 (text unchanged) when n <= 0 or there
// are fewer than n - 1 separators.
int clibSplitStrExact(char* lpszText, const char* lpszSep, int n, char** lppParts);
// Splits entries with clibSplitStrEx (no brackets) and each entry at the
// first key separator; keys and values are trimmed, an entry without the
// key separator has an empty value. Returns the entry count or -1.
int clibSplitKeyValuesEx(char* lpszText, int nMax, BOOL bStrict, char** lppKeys, char** lppValues,
                         const char* lpszEntrySep, const char* lpszKeySep);
// clibSplitKeyValuesEx with bStrict set.
int clibSplitKeyValues(char* lpszText, int nMax, char** lppKeys, char** lppValues,
                       const char* lpszEntrySep, const char* lpszKeySep);
// Splits the first nLength bytes into blocks, each opened by a line "name:"
// ended by CR LF; the body runs to the line feed before the next name line,
// which becomes a terminator. The arrays need one slot per block. Returns
// the number of blocks, 0 when nLength <= 0.
int clibSplitNamedBlocks(char* lpszText, int nLength, char** lppNames, char** lppBodies);

// ---------------------------------------------------------------------------
// Fields without changing the text (each returns the buffer)

// Copies field n (n <= 1: the first) of a text split at chSep; the buffer is
// empty when the text has fewer fields.
char* clibGetFieldByChar(const char* lpszText, char* lpszBuffer, int nSize, int n, char chSep);
// The same with a separator text of one or more characters.
char* clibGetFieldByStr(const char* lpszText, char* lpszBuffer, int nSize, int n,
                        const char* lpszSep);
// Finds the entry named lpszKey (case ignored, names trimmed) in a list such
// as "A=1;B=2" and copies its value, untrimmed, up to the next key separator.
// Entries longer than 259 characters are cut. The buffer is empty when the
// key is absent; the search ends at the first empty entry. A null buffer or
// a size <= 0 is reported ("lpszDest!=NULL&&nSize>0") and nothing is copied.
char* clibGetKeyValue(const char* lpszList, char* lpszDest, int nSize, const char* lpszKey,
                      const char* lpszEntrySep, char chKeySep);
char* clibGetKeyValueByChar(const char* lpszList, char* lpszDest, int nSize, const char* lpszKey,
                            char chEntrySep, char chKeySep);
// Reads the next token, which must be closed by chSep, after skipping blanks.
// With a name table the result is the index of the first name equal to the
// token (case ignored), else the token's decimal value. False at the end of
// the text, for an unclosed token, or for a name not in the table. The cursor
// moves past the separator once a closed token was found.
BOOL clibReadToken(const char** lppCursor, char chSep, long* lpResult, const char* const* lppNames,
                   int nNames);
// Takes the next token from a buffer with a length (not necessarily
// terminated): the bytes up to chSep, or the whole remainder. An empty token
// comes back as null with length 0. The cursor becomes null when nothing
// remains. False only when the cursor is null or the length is <= 0.
BOOL clibNextToken(const char** lppCursor, int* lpnRemain, char chSep, const char** lppToken,
                   int* lpnToken);

// ---------------------------------------------------------------------------
// Searching

// First position of the terminated needle within nLength bytes; null when
// absent, when the data is null or shorter than the needle. An empty needle
// gives the data pointer.
const char* clibMemFind(const char* lpData, int nLength, const char* lpszNeedle);
// The same ignoring case.
const char* clibMemFindNoCase(const char* lpData, int nLength, const char* lpszNeedle);
// First byte equal to ch within nLength bytes, or null.
const char* clibMemChr(const char* lpData, int nLength, char ch);
// Index of the first match found from nStart, or -1; a start outside 0 to
// the length gives -1. The character search finds the terminator for ch 0.
int clibStrFind(const char* lpszText, const char* lpszNeedle, int nStart);
int clibStrFindChar(const char* lpszText, char ch, int nStart);
int clibStrFindOneOf(const char* lpszText, const char* lpszSet, int nStart);
// Index of the last occurrence (occurrences may overlap), or -1.
int clibStrFindLast(const char* lpszText, const char* lpszNeedle);
// Index of the last occurrence; ch 0 gives the length; -1 when absent.
int clibStrFindLastChar(const char* lpszText, char ch);
int clibCountChar(const char* lpszText, char ch);
// Occurrences that do not overlap; 0 for a null or empty needle.
int clibCountStr(const char* lpszText, const char* lpszNeedle);
// Index of the first entry equal to the text ignoring case, or -1.
int clibFindStrInList(const char* lpszText, const char* const* lppList, int nCount);
// True when every character belongs to the class: 1 digits; 2 ASCII letters;
// 3 letters and digits; 4 digits and at most one '.'; 5 letters, digits, '.'
// and '@'; 6 digits and at most three '.'. Class 0, classes above 6 and the
// empty text give true.
BOOL clibCheckCharClass(const char* lpszText, int nClass);

// ---------------------------------------------------------------------------
// Matching

// True when the whole text matches the pattern: '*' any run (also empty),
// '?' any one character, anything else itself, case-sensitive. A null
// pattern or "*" matches everything.
BOOL clibWildcardMatch(const char* lpszText, const char* lpszPattern);
// The directory search's matcher: a name without '.' also matches as if a
// '.' were appended, so "*.*" matches every name. A null pattern matches
// everything.
BOOL clibMatchFileName(const char* lpszName, const char* lpszPattern);
