// CByteStream: values written and read one after another in a caller's
// byte buffer: raw blocks, zero-terminated texts, and blocks behind a 1-byte
// or 2-byte little-endian length, with a 2-byte placeholder that is filled
// later with the length of what follows it.
//
// Reads and writes share one position. The length mark is the readable
// length: reads stop at it, and raw writes, texts and placeholders raise it
// to the position (length-prefixed blocks do not). A write that does not fit
// sets the overflow flag, which stays set.
//
// Thread-safety: none; a stream and its buffer belong to one caller.
#pragma once

#include "vezeveza/gnu2win.h"

class CByteStream {
public:
    // The buffer is not owned; dwLengthMark bytes of it are readable.
    CByteStream(BYTE* pBuffer, DWORD dwCapacity, DWORD dwLengthMark);
    virtual ~CByteStream();

    DWORD GetPosition() const { return m_dwPosition; }
    DWORD GetLengthMark() const { return m_dwLengthMark; }
    BOOL HasOverflowed() const { return m_bOverflow; }

    // FALSE (overflow set) when position + count reaches the capacity.
    BOOL Write(const void* pBytes, DWORD dwCount);
    // The text (null: empty) and its terminator; FALSE (overflow set) when
    // they pass the capacity.
    BOOL WriteString(const char* lpszText);
    // A zero 16-bit placeholder; its position, or -1 (overflow set) when
    // position + 2 reaches the capacity.
    int ReserveWord();
    // Stores the number of bytes between the placeholder's end and the
    // position. FALSE, nothing written, when the position is before the
    // placeholder's end or the number does not fit 16 bits.
    BOOL FillWordLength(int nPlaceholder);
    // The count (16 or 8 bits, its low bits) and the bytes; FALSE (overflow
    // set) when they pass the capacity. The length mark stays.
    BOOL WriteWordBlock(const void* pBytes, DWORD dwCount);
    BOOL WriteByteBlock(const void* pBytes, DWORD dwCount);

    // FALSE when position + count passes the length mark.
    BOOL Read(void* pOutput, DWORD dwCount);
    // Copies at most nSize bytes of the text with its terminator (the last
    // byte of the output terminating a cut text) and moves past the whole
    // text. FALSE for size 0, a position at the length mark, or no
    // terminator before it.
    BOOL ReadString(char* pOutput, DWORD dwSize);
    // Zero-fills dwSize bytes of the output, then copies the block behind
    // its length and sets *pdwCount. FALSE for a null output, size 0, a
    // length or block passing the length mark, or a block longer than size.
    BOOL ReadWordBlock(void* pOutput, DWORD dwSize, DWORD* pdwCount);
    BOOL ReadByteBlock(void* pOutput, DWORD dwSize, DWORD* pdwCount);

private:
    BOOL WriteBlock(const void* pBytes, DWORD dwCount, DWORD dwPrefix);
    BOOL ReadBlock(void* pOutput, DWORD dwSize, DWORD* pdwCount, DWORD dwPrefix);
    void Advance(DWORD dwCount, bool bRaiseMark);

    BYTE* m_pBuffer;
    DWORD m_dwCapacity;
    DWORD m_dwLengthMark;
    DWORD m_dwPosition = 0;
    BOOL m_bOverflow = FALSE;
};
