// Small allocations and duplicates of variable-size fields, path joining
// and normalising, and additions to the library search path.
//
// Blocks from clibAlloc, clibMemDup and clibStrDup come from the library's
// allocation wrappers and are released with clibFree. Every routine may run
// on any thread.
#pragma once

#include "vezeveza/gnu2win.h"

// A block of size bytes (uninitialised); null when size <= 0 or when there
// is no memory.
void* clibAlloc(int size);
// Releases a block (null is ignored). Always returns null, so a caller can
// write the result back into its pointer.
void* clibFree(void* block);
// A new block holding a copy of n bytes; null when n <= 0 or when there is
// no memory (reported as "lpTarget!=NULL").
void* clibMemDup(const void* data, int n);
// A new block holding a copy of the text and its terminator; a null text
// gives a one-byte empty text. Null only when there is no memory (reported
// as "lpszTarget!=NULL").
char* clibStrDup(const char* text);

// Rebuilds an absolute path with the separator '/' (bBackslash 0) or '\':
// components are trimmed of white space, empty ones dropped, "." removes
// nothing and a run of k dots removes the k - 1 components before it (a dot
// run at the very end stays as a name). Absolute means a network prefix of
// two separators, with '\' a drive "X:" and its separator, with '/' a
// leading '/'. A result beginning with two separators starts with "\\";
// a path that ended with the separator keeps one at the end.
// Copies the result into the buffer (at most size - 1 characters and a
// terminator; nothing for a null buffer or size <= 0). False, the buffer
// untouched, for a path that is not absolute or that climbs above its
// first component.
BOOL clibNormalizePath(const char* lpszPath, char* lpszBuffer, int nSize, BOOL bBackslash);
// Makes the path in lpszPath absolute against the base and normalises it
// into the same buffer. The other separator is first turned into the chosen
// one in both. An absolute path is normalised alone; otherwise the base must
// end with the separator and is put in front (with '\', a path beginning
// with '\' takes the base's drive instead). False, the buffer untouched,
// when that is not possible.
BOOL clibCombinePath(char* lpszPath, int nSize, const char* lpszBase, BOOL bBackslash);

// Appends ';' and the folder to the environment value "PATH" unless an
// entry already equals it ignoring case.
void clibAddToPath(const char* lpszFolder);
// Appends the library's folder to "PATH" when it is not there yet, then
// loads the library with LoadLibrary; returns its handle (null on failure).
HMODULE clibLoadLibraryWithPath(const char* lpszPath);
