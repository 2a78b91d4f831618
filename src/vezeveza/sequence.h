// Byte sequence: a bounded cursor over a byte buffer that the caller owns.
//
// Protocol code builds packet bodies with it (raw bytes, zero-terminated
// strings, length-prefixed blocks one after the other, never past the
// buffer's end) and takes received bodies apart with it (each read tested
// against the data present). All multi-byte numbers are little-endian and
// unaligned.
//
// Writers record lack of room in the sticky overflow flag, so a caller can
// write a whole packet and test the flag once. Readers report failure
// through their result only and never touch the flag. Nothing is allocated:
// the sequence never owns or frees its buffer.
//
// Two bounds apply to writers. Write, WriteBlank, BeginWordBlock and the
// fixed-size writers keep at least one byte of the buffer free (they fail
// when their last byte would be the buffer's last byte); WriteString,
// WriteWordData and WriteByteData may fill the buffer exactly.
//
// Raw, string and fixed-size readers are bounded by the length (the data
// present); the length-prefixed readers by the capacity, so a block of
// received bytes wrapped with length 0 can still be read as word data.
//
// Not thread-safe: a sequence is a local object of one thread.
#pragma once

#include "vezeveza/gnu2win.h"

class CSequence {
public:
    // Failure result of BeginWordBlock.
    static constexpr DWORD kNoPosition = 0xFFFFFFFF;

    // No buffer: every writer fails, every reader of at least one byte fails.
    // The target of ReadWordBlock.
    CSequence();
    // A writer over an empty buffer passes length 0; a reader over received
    // data passes the data size as both capacity and length.
    CSequence(void* buffer, DWORD capacity, DWORD length);
    virtual ~CSequence();

    // Sets the members as the constructor does; clears the cursor and flag.
    void Attach(void* buffer, DWORD capacity, DWORD length);

    // Writers: true on success, advancing the cursor and raising the length
    // to it. On failure nothing is written, cursor and length stay, and the
    // overflow flag is set.
    BOOL Write(const void* data, DWORD n);
    // Moves the cursor over n bytes, which keep what the buffer held.
    BOOL WriteBlank(DWORD n);
    BOOL WriteByte(BYTE value);
    BOOL WriteWord(WORD value);
    BOOL WriteDword(DWORD value);
    // The text and its zero byte; a null text writes a single zero byte.
    BOOL WriteString(const char* text);
    // 16-bit count, then the bytes; fails for n > 65535.
    BOOL WriteWordData(const void* data, DWORD n);
    // 8-bit count, then the bytes; fails for n > 255.
    BOOL WriteByteData(const void* data, DWORD n);

    // Writes a 16-bit zero placeholder and returns its position, or
    // kNoPosition (setting the flag) when there is no room.
    DWORD BeginWordBlock();
    // Stores the number of bytes written after the placeholder at position.
    // False, writing nothing, when the cursor is below position + 2 or the
    // count exceeds 65535. Touches neither cursor, length nor flag.
    BOOL EndWordBlock(DWORD position);

    // Readers: true on success, advancing the cursor past what was consumed;
    // on failure the cursor stays and the flag is not touched.
    BOOL Read(void* destination, DWORD n);
    BOOL ReadByte(BYTE& value);
    BOOL ReadWord(WORD& value);
    BOOL ReadDword(DWORD& value);
    // Copies the string at the cursor, cut to size - 1 characters and always
    // terminated; the cursor moves past the whole string. Fails for size 0
    // or when the string's zero byte is not before the length.
    BOOL ReadString(char* destination, DWORD size);
    // Points text at the string inside the buffer (no copy). text is set to
    // an empty text first, so it holds one on failure.
    BOOL ReadString(const char*& text);
    // Makes target a sequence over the next word block's bytes
    // (capacity = length = count, cursor 0, flag clear) and moves past it.
    // Fails, changing neither sequence, when the block passes the capacity.
    BOOL ReadWordBlock(CSequence& target);
    // Pointer to the word data's bytes inside the buffer and their count; a
    // count of 0 gives a null pointer. Both outputs are reset first.
    BOOL ReadWordData(const BYTE*& data, DWORD& count);
    // Zero-fills size bytes of destination first, then copies the word
    // data's bytes; fails when they are more than size.
    BOOL CopyWordData(void* destination, DWORD size, DWORD& count);
    // As ReadWordData with an 8-bit count; the pointer addresses the byte
    // after the count also for a count of 0.
    BOOL ReadByteData(const BYTE*& data, DWORD& count);
    BOOL CopyByteData(void* destination, DWORD size, DWORD& count);

    // Members read directly by callers: the body size is m_dwLength, the
    // place for a part produced elsewhere is m_pBuffer + m_dwCursor, the
    // room left is m_dwCapacity - m_dwLength, and m_bOverflow is the result.
    BYTE* m_pBuffer;
    DWORD m_dwCapacity;
    DWORD m_dwLength;
    DWORD m_dwCursor;
    BOOL m_bOverflow;

private:
    // Room for n bytes at the cursor when the last byte must stay free.
    bool roomKeepingLast(DWORD n) const;
    // Room for n bytes at the cursor, filling the buffer exactly allowed.
    bool roomFilling(DWORD n) const;
    // Copies n bytes at the cursor and advances cursor and length.
    void put(const void* data, DWORD n);
    BOOL fail();
    BOOL writeFixed(DWORD value, DWORD size);
    BOOL readFixed(DWORD& value, DWORD size);
    // Reads a count of countSize bytes at the cursor and checks that the
    // bytes after it lie within the capacity; the cursor does not move.
    bool peekBlock(DWORD countSize, DWORD& count) const;
    BOOL copyBlock(DWORD countSize, void* destination, DWORD size, DWORD& count);
};
