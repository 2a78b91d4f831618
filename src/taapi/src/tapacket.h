// The packet codec of the TA protocol: one frame (kind, transaction id,
// function number, body) to and from the bytes of a packet family.
//
//   family 11     one 14-byte header both ways
//   family 14     the TC packet: 12-byte request header with an option
//                 area, 16-byte answer header, 16-bit lengths
//   family 14000  family-14 packets carried in HTTP/1.1 POST requests and
//                 their answers
//
// Every family has a flag byte that says whether the body is zlib-compressed
// and which cipher mode enciphers it (0 none, 1 session cipher, 2 Blowfish,
// 3 triple DES). The body is compressed first, then enciphered. The byte
// layouts are written up in docs/protocol.md.
//
// A codec has a role: a client writes requests and reads answers and
// pushes, a server the other way round. Family 11 looks the same both ways;
// family 14 and 14000 do not.
//
// CTAPacketReader takes a stream of received bytes in pieces of any size and
// cuts whole packets from it. A truncated packet waits for more bytes; a
// packet that breaks the format (a bad flag byte, a length above the limit,
// a body that does not decipher or inflate to its stated length, a bad HTTP
// head) is an error that names the field, after which the reader refuses
// every later call: the stream cannot be trusted and the link is closed.
//
// Thread-safety: a codec may encode on one thread while its reader decodes
// on another (each direction has cipher state of its own); one thread at a
// time per direction.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vezeveza/gnu2win.h"

// Packet families.
enum : int {
    TA_FAMILY_11 = 11,
    TA_FAMILY_14 = 14,
    TA_FAMILY_HTTP = 14000,
};

enum : int {
    TA_ROLE_CLIENT = 0,
    TA_ROLE_SERVER = 1,
};

// Cipher modes of the flag byte.
enum : int {
    TA_CIPHER_NONE = 0,
    TA_CIPHER_SESSION = 1,
    TA_CIPHER_BLOWFISH = 2,
    TA_CIPHER_3DES = 3,
};

// Compression modes of a codec.
enum : int {
    TA_COMPRESS_NEVER = 0,
    TA_COMPRESS_FROM_SIZE = 1,  // bodies of at least the minimum size
    TA_COMPRESS_ALWAYS = 2,
};

// Frame kinds.
enum : BYTE {
    TA_FRAME_REQUEST = 1,
    TA_FRAME_ANSWER = 2,
    TA_FRAME_PUSH = 3,  // sent by the server unasked
};

// Per-frame flags.
enum : DWORD {
    TA_FRAMEF_FORCE_COMPRESS = 0x04,
    TA_FRAMEF_NO_CIPHER = 0x08,
    // The body goes uncompressed whatever the codec's compression: bytes
    // that do not shrink (pieces of an archive) cost a compression for
    // nothing.
    TA_FRAMEF_NO_COMPRESS = 0x10,
};

// Header sizes.
enum : DWORD {
    TA_HEADER11_SIZE = 14,
    TA_HEADER14_REQUEST_SIZE = 12,
    TA_HEADER14_ANSWER_SIZE = 16,
    TA_HTTP_HEAD_LIMIT = 8192,  // longest HTTP head a reader takes
};

// The largest body a family can state; a codec's own limit may be lower.
enum : DWORD {
    TA_FAMILY11_MAX_BODY = 0xFFFFFF,
    TA_FAMILY14_MAX_BODY = 0xFFFF,
};

struct CTAFrame {
    BYTE m_nKind = TA_FRAME_REQUEST;
    DWORD m_dwTransId = 0;
    WORD m_wFuncNo = 0;
    // Encoding: TA_FRAMEF_* of this frame. Decoding: 0.
    DWORD m_dwFlags = 0;
    // Decoding: the cipher mode and compression the packet arrived with.
    BYTE m_nCipher = TA_CIPHER_NONE;
    BYTE m_bCompressed = 0;
    // The option area of family-14 requests (at most 255 bytes); empty
    // otherwise.
    std::vector<BYTE> m_option;
    std::vector<BYTE> m_body;
};

// Reader results.
enum : int {
    TAPKT_FRAME = 1,      // a frame was taken
    TAPKT_NEED_MORE = 0,  // the stream holds no whole packet yet
    TAPKT_ERROR = -1,     // the stream broke the format (see GetError)
};

class CTACipherState;

class CTAPacketCodec {
public:
    CTAPacketCodec(int nFamily, int nRole);
    ~CTAPacketCodec();
    CTAPacketCodec(const CTAPacketCodec&) = delete;
    CTAPacketCodec& operator=(const CTAPacketCodec&) = delete;

    int GetFamily() const { return m_nFamily; }
    int GetRole() const { return m_nRole; }

    // Bodies of frames written from now on; TA_COMPRESS_FROM_SIZE compresses
    // bodies of at least dwMinSize bytes.
    void SetCompression(int nMode, DWORD dwMinSize);
    // Longest body (packed or unpacked) this codec writes or reads; cut to
    // the family's own limit.
    void SetMaxBody(DWORD dwMaxBody);
    DWORD GetMaxBody() const { return m_dwMaxBody; }
    // The Host header of family-14000 requests.
    void SetHttpHost(const char* pszHost);

    // Keys the cipher modes from the session key (at least 16 bytes; modes
    // 2 and 3 use its first 24, mode 1 all of it with the session cipher
    // type nSessionType, see security/sessionrender.h) and makes nMode the
    // mode of frames written from now on. False, leaving the cipher as it
    // was, for a bad mode, type or key. Mode 0 needs no key.
    BOOL SetCipher(int nMode, const BYTE* pKey, DWORD dwKeyLength, int nSessionType);
    int GetCipher() const { return m_nCipher; }
    // Frames read from now on must come with this cipher mode, or with none
    // when bAllowPlain (the open handshake before the key exchange).
    void RequireCipher(int nMode, BOOL bAllowPlain);

    // Appends the packet of the frame to out. False, out unchanged, with a
    // text in *pError (may be null), when the body or the option area is too
    // long for the family or the limit, or the cipher is not keyed.
    BOOL Encode(const CTAFrame& frame, std::vector<BYTE>& out, std::string* pError);

    // Used by the reader: turns a packed body into the frame's body.
    BOOL UnpackBody(int nCipher, BOOL bCompressed, const BYTE* pPacked, DWORD dwPacked,
                    DWORD dwUnpacked, std::vector<BYTE>& body, std::string* pError);
    // The cipher mode a read packet must have (see RequireCipher).
    BOOL CipherAccepted(int nCipher) const;

private:
    BOOL PackBody(const CTAFrame& frame, std::vector<BYTE>& packed, int* pnCipher,
                  BOOL* pbCompressed, std::string* pError);
    BOOL EncodeFamily14(const CTAFrame& frame, std::vector<BYTE>& out, std::string* pError);

    int m_nFamily;
    int m_nRole;
    int m_nCompressMode = TA_COMPRESS_NEVER;
    DWORD m_dwCompressMin = 0;
    DWORD m_dwMaxBody;
    std::string m_strHttpHost = "127.0.0.1";
    int m_nCipher = TA_CIPHER_NONE;
    int m_nRequiredCipher = TA_CIPHER_NONE;
    BOOL m_bAllowPlain = TRUE;
    std::unique_ptr<CTACipherState> m_pEncrypt;
    std::unique_ptr<CTACipherState> m_pDecrypt;
};

class CTAPacketReader {
public:
    // Reads the packets that the codec's peer writes.
    explicit CTAPacketReader(CTAPacketCodec* pCodec);

    // Appends received bytes.
    void Feed(const void* pData, DWORD dwLength);
    // Takes the next whole packet from the bytes fed: TAPKT_FRAME (frame
    // filled), TAPKT_NEED_MORE or TAPKT_ERROR (also for every call after one).
    int Next(CTAFrame& frame);
    const std::string& GetError() const { return m_strError; }
    // Bytes fed and not yet taken.
    DWORD GetPending() const { return static_cast<DWORD>(m_buffer.size() - m_dwStart); }

private:
    int NextFamily11(CTAFrame& frame);
    int NextFamily14(CTAFrame& frame, const BYTE* pData, DWORD dwAvail, DWORD* pdwUsed);
    int NextHttp(CTAFrame& frame);
    int Fail(const std::string& strError);
    void Consume(DWORD dwLength);

    CTAPacketCodec* m_pCodec;
    std::vector<BYTE> m_buffer;
    DWORD m_dwStart = 0;
    std::string m_strError;
};
