// The simplified-to-traditional character table: for each GBK double-byte
// character (first byte x 256 + second byte) the traditional character that
// replaces it, or none.
//
// Data file: text lines separated by LF, of at most seven bytes before the
// LF; a useful line has at least five bytes before its LF: bytes 1-2 the
// traditional character, bytes 3-4 the simplified one, anything after them
// (a CR) ignored. A shorter line is skipped (so lines must end in CR LF);
// of a longer line only the first seven bytes are read. A simplified
// character listed twice keeps its first mapping; the later line is
// reported as "有冲突:" (GBK) followed by its first four bytes and a line
// end.
//
// CJTFTTable is one table; the plain functions below work on the process's
// table, which is loaded at most once.
//
// Thread-safety: a table is written while it loads and only read after
// that; the process's table loads once at start-up (main thread).
#pragma once

#include <array>
#include <cstdio>

#include "vezeveza/gnu2win.h"

class CJTFTTable {
public:
    CJTFTTable();

    // Adds the lines of the file; conflicts go to the stream (none for
    // null). FALSE when the file cannot be opened (the table unchanged).
    BOOL Load(const char* lpszPath, FILE* pConflicts);
    // Converts the terminated GBK text into the destination, which must be
    // zero-filled and at least as long as the source plus one byte. Bytes
    // below 0x80 are copied; a pair starting 0x80 or above is copied and,
    // unless it is FF FF, replaced by its entry; a lone lead byte at the end
    // is dropped (written as zero).
    void ConvertText(const char* lpszSource, char* pDest) const;
    // One double-byte character: 0 for FF FF (copied), else 1 (replaced when
    // the table has an entry).
    int ConvertChar(const char* pSource, char* pDest) const;

private:
    // Replacement bytes of a pair, first byte in the low byte; 0: none.
    std::array<WORD, 65536> m_awEntries;
};

// Loads the process's table from the file the first time it is called;
// later calls do nothing. Conflicts go to standard output.
void LoadJTFTTable(const char* lpszPath);
// CJTFTTable::ConvertText and ConvertChar on the process's table; before it
// is loaded every character passes unchanged.
void JT2FTText(const char* lpszSource, char* pDest);
int JT2FTChar(const char* pSource, char* pDest);
