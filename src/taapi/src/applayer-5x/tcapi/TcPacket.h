// The TC packet: the frame in which a TC connection sends its requests and
// reads the server's answers and pushes. All integers are little-endian.
//
// Request (12-byte header, then an option area that travels in the clear,
// then the packed body):
//
//   0   1 byte   bits 0-3 header version (14); bit 4 body zlib-compressed;
//                bits 5-7 cipher mode (0 none, 1 session cipher, 2 Blowfish,
//                3 triple DES)
//   1   4 bytes  transaction id
//   5   1 byte   option length (the plain prefix of the body)
//   6   2 bytes  packed body length (after compression and cipher)
//   8   2 bytes  unpacked body length
//   10  2 bytes  function number
//   12  options, then the packed body
//
// Answer (16-byte header, no option area):
//
//   0   4 bytes  not read
//   4   1 byte   bit 4 compressed; bits 5-6 cipher mode; bit 7 must be 0
//   5   4 bytes  transaction id of the request answered
//   9   1 byte   not read
//   10  2 bytes  function number
//   12  2 bytes  packed body length
//   14  2 bytes  unpacked body length
//   16  packed body
//
// The body is compressed first and enciphered after. Blowfish works on
// whole 8-byte blocks and triple DES on whole 48-byte units: the packed
// length is rounded up and the bytes behind the body in the buffer are
// enciphered with it as padding; the unpacked length keeps the body's own.
//
// Encoding and decoding work in place in the connection's message buffer.
// The functions here hold no state; the caller serialises the use of its
// cipher and scratch buffer (the connection does it under its lock).
#pragma once

#include <cstdint>
#include <vector>

#include "vezeveza/gnu2win.h"

enum : DWORD {
    TC_REQ_HEADER_SIZE = 12,
    TC_ANS_HEADER_SIZE = 16,
    // Bodies and inflated answers never exceed what a 16-bit length says.
    TC_MAX_BODY = 0xFFFF,
};

enum : BYTE {
    TC_HEADER_VERSION = 14,
    TC_FLAG_COMPRESSED = 0x10,
    TC_CIPHER_SHIFT = 5,
};

// Cipher modes of the flag byte.
enum : BYTE {
    TC_CIPHER_NONE = 0,
    TC_CIPHER_SESSION = 1,
    TC_CIPHER_BLOWFISH = 2,
    TC_CIPHER_DES3 = 3,
};

// Units the packed body is rounded up to under Blowfish and triple DES.
enum : DWORD {
    TC_BLOWFISH_UNIT = 8,
    TC_DES3_UNIT = 48,
};

// Compression modes of a connection.
enum : int {
    TC_COMPRESS_NEVER = 0,
    TC_COMPRESS_FROM_SIZE = 1,  // bodies of at least the minimum size
    // any other value: always
};

// Transaction flags the codec reads.
enum : DWORD {
    TCTF_FORCE_COMPRESS = 0x04,
    TCTF_NO_CIPHER = 0x08,
    TCTF_HEARTBEAT = 0x10,
};

// The cipher operations of a connection. Buffers are enciphered in place;
// the block ciphers get whole blocks only.
class ITcPacketCipher {
public:
    // True once the session key of cipher mode 1 has been agreed.
    virtual BOOL IsSessionKeyReady() = 0;
    // Cipher mode 1 over length bytes with room bytes of space: the new
    // length, -1 on failure.
    virtual int SessionEncrypt(BYTE* pBuffer, int nLength, int nRoom) = 0;
    virtual int SessionDecrypt(BYTE* pBuffer, int nLength, int nRoom) = 0;
    virtual BOOL BlowfishEncrypt(BYTE* pBuffer, DWORD dwLength) = 0;
    virtual BOOL BlowfishDecrypt(BYTE* pBuffer, DWORD dwLength) = 0;
    virtual BOOL Des3Encrypt(BYTE* pBuffer, DWORD dwLength) = 0;
    virtual BOOL Des3Decrypt(BYTE* pBuffer, DWORD dwLength) = 0;

protected:
    ~ITcPacketCipher() = default;
};

// Writes the 12-byte request header: version 14, the cipher mode in bits
// 5-7 (mode 1 becomes 0 unless bPrivateCipher), lengths 0.
void TcWriteRequestHeader(BYTE* pHeader, BYTE nCipherMode, BOOL bPrivateCipher, DWORD dwTransId,
                          BYTE nOptionLength, WORD wFuncNo);

// Packs the request in pBuffer whose header is written and whose body of
// dwBodyLength bytes follows the option area. Sets the flag byte and both
// lengths, compresses and enciphers as the connection's compression mode
// and the transaction flags say, and stores the packet's total length.
// scratch is reused between calls and holds at most dwScratchSize bytes of
// compressed body. FALSE (packet unusable) for an empty body, a packet that
// does not fit the capacity before or after packing, a failed compression,
// a cipher mode above 3, a session cipher without key or a failing cipher.
BOOL TcEncodeRequest(BYTE* pBuffer, DWORD dwCapacity, DWORD dwBodyLength, DWORD dwTransFlags,
                     int nCompressMode, DWORD dwCompressMin, ITcPacketCipher* pCipher,
                     std::vector<BYTE>& scratch, DWORD dwScratchSize, DWORD* pdwTotal);

// Bytes a received answer needs in its buffer before it can be decoded:
// 16 + the larger of its packed and unpacked lengths.
DWORD TcAnswerNeededSize(const BYTE* pHeader);

// Unpacks the answer of dwReceived bytes in place: deciphers and inflates
// the body to offset 16 and stores its length (the unpacked length field).
// FALSE for a packet shorter than its header says, a flag byte with bit 7
// set, an unpacked length beyond the capacity, a body that does not
// decipher, inflate or come out at its stated length.
BOOL TcDecodeAnswer(BYTE* pBuffer, DWORD dwCapacity, DWORD dwReceived, ITcPacketCipher* pCipher,
                    std::vector<BYTE>& scratch, DWORD dwScratchSize, DWORD* pdwDataLength);

// Bytes the whole answer needs, given dwReceived bytes of it: 16 until the
// header is in, then 16 + the packed length.
DWORD TcCheckPacket(const BYTE* pHeader, DWORD dwReceived);

// Little-endian access to packet fields.
WORD TcGetWord(const BYTE* p);
DWORD TcGetDword(const BYTE* p);
void TcPutWord(BYTE* p, WORD v);
void TcPutDword(BYTE* p, DWORD v);
