#include "taapi/src/applayer-5x/tcapi/TcPacket.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

WORD TcGetWord(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

DWORD TcGetDword(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
           (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
}

void TcPutWord(BYTE* p, WORD v) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}

void TcPutDword(BYTE* p, DWORD v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

void TcWriteRequestHeader(BYTE* pHeader, BYTE nCipherMode, BOOL bPrivateCipher, DWORD dwTransId,
                          BYTE nOptionLength, WORD wFuncNo) {
    if (nCipherMode == TC_CIPHER_SESSION && !bPrivateCipher) nCipherMode = TC_CIPHER_NONE;
    pHeader[0] = static_cast<BYTE>((TC_HEADER_VERSION & 0x0F) | (nCipherMode << TC_CIPHER_SHIFT));
    TcPutDword(pHeader + 1, dwTransId);
    pHeader[5] = nOptionLength;
    TcPutWord(pHeader + 6, 0);
    TcPutWord(pHeader + 8, 0);
    TcPutWord(pHeader + 10, wFuncNo);
}

namespace {

DWORD RoundUp(DWORD value, DWORD unit) { return (value + unit - 1) / unit * unit; }

// Ciphers dwPacked bytes at pBody in place with room bytes of space; the
// packed length afterwards, or 0xFFFFFFFF on failure.
DWORD Encipher(BYTE nMode, ITcPacketCipher* pCipher, BYTE* pBody, DWORD dwPacked, DWORD dwRoom) {
    switch (nMode) {
        case TC_CIPHER_NONE: return dwPacked;
        case TC_CIPHER_SESSION: {
            if (!pCipher->IsSessionKeyReady()) return 0xFFFFFFFF;
            const int n = pCipher->SessionEncrypt(pBody, static_cast<int>(dwPacked),
                                                  static_cast<int>(dwRoom));
            return n < 0 ? 0xFFFFFFFF : static_cast<DWORD>(n);
        }
        case TC_CIPHER_BLOWFISH:
        case TC_CIPHER_DES3: {
            const DWORD unit = nMode == TC_CIPHER_BLOWFISH ? TC_BLOWFISH_UNIT : TC_DES3_UNIT;
            const DWORD rounded = RoundUp(dwPacked, unit);
            if (rounded > dwRoom) return 0xFFFFFFFF;
            const BOOL ok = nMode == TC_CIPHER_BLOWFISH ? pCipher->BlowfishEncrypt(pBody, rounded)
                                                        : pCipher->Des3Encrypt(pBody, rounded);
            return ok ? rounded : 0xFFFFFFFF;
        }
        default: return 0xFFFFFFFF;
    }
}

DWORD Decipher(BYTE nMode, ITcPacketCipher* pCipher, BYTE* pBody, DWORD dwPacked, DWORD dwRoom) {
    switch (nMode) {
        case TC_CIPHER_NONE: return dwPacked;
        case TC_CIPHER_SESSION: {
            if (!pCipher->IsSessionKeyReady()) return 0xFFFFFFFF;
            const int n = pCipher->SessionDecrypt(pBody, static_cast<int>(dwPacked),
                                                  static_cast<int>(dwRoom));
            return n < 0 ? 0xFFFFFFFF : static_cast<DWORD>(n);
        }
        case TC_CIPHER_BLOWFISH:
            return pCipher->BlowfishDecrypt(pBody, dwPacked) ? dwPacked : 0xFFFFFFFF;
        case TC_CIPHER_DES3: return pCipher->Des3Decrypt(pBody, dwPacked) ? dwPacked : 0xFFFFFFFF;
        default: return 0xFFFFFFFF;
    }
}

}  // namespace

BOOL TcEncodeRequest(BYTE* pBuffer, DWORD dwCapacity, DWORD dwBodyLength, DWORD dwTransFlags,
                     int nCompressMode, DWORD dwCompressMin, ITcPacketCipher* pCipher,
                     std::vector<BYTE>& scratch, DWORD dwScratchSize, DWORD* pdwTotal) {
    if (pBuffer == nullptr || dwCapacity < TC_REQ_HEADER_SIZE) return FALSE;
    const DWORD head = TC_REQ_HEADER_SIZE + pBuffer[5];
    if (dwBodyLength == 0 || dwBodyLength > TC_MAX_BODY || head > dwCapacity ||
        dwBodyLength > dwCapacity - head) {
        return FALSE;
    }
    BOOL bCompress = nCompressMode != TC_COMPRESS_NEVER &&
                     !(nCompressMode == TC_COMPRESS_FROM_SIZE && dwBodyLength < dwCompressMin);
    if (dwTransFlags & TCTF_FORCE_COMPRESS) bCompress = TRUE;
    BYTE cipherBits = pBuffer[0] & 0xE0;
    if (dwTransFlags & TCTF_NO_CIPHER) cipherBits = 0;
    pBuffer[0] = static_cast<BYTE>((TC_HEADER_VERSION & 0x0F) |
                                   (bCompress ? TC_FLAG_COMPRESSED : 0) | cipherBits);
    BYTE* pBody = pBuffer + head;
    DWORD dwPacked = dwBodyLength;
    if (bCompress) {
        const DWORD bound = std::min<DWORD>(dwScratchSize, TC_MAX_BODY);
        if (scratch.size() < bound) scratch.resize(bound);
        uLongf compressed = bound;
        if (compress(scratch.data(), &compressed, pBody, dwBodyLength) != Z_OK ||
            compressed > dwCapacity - head) {
            return FALSE;
        }
        std::memcpy(pBody, scratch.data(), compressed);
        dwPacked = static_cast<DWORD>(compressed);
    }
    if (pCipher == nullptr && cipherBits != 0) return FALSE;
    dwPacked = Encipher(static_cast<BYTE>(cipherBits >> TC_CIPHER_SHIFT), pCipher, pBody, dwPacked,
                        dwCapacity - head);
    if (dwPacked == 0xFFFFFFFF || dwPacked > dwCapacity - head || dwPacked > TC_MAX_BODY) {
        return FALSE;
    }
    TcPutWord(pBuffer + 6, static_cast<WORD>(dwPacked));
    TcPutWord(pBuffer + 8, static_cast<WORD>(dwBodyLength));
    if (pdwTotal) *pdwTotal = head + dwPacked;
    return TRUE;
}

DWORD TcAnswerNeededSize(const BYTE* pHeader) {
    return TC_ANS_HEADER_SIZE + std::max(TcGetWord(pHeader + 12), TcGetWord(pHeader + 14));
}

BOOL TcDecodeAnswer(BYTE* pBuffer, DWORD dwCapacity, DWORD dwReceived, ITcPacketCipher* pCipher,
                    std::vector<BYTE>& scratch, DWORD dwScratchSize, DWORD* pdwDataLength) {
    if (pBuffer == nullptr || dwReceived < TC_ANS_HEADER_SIZE || dwReceived > dwCapacity) {
        return FALSE;
    }
    const BYTE flags = pBuffer[4];
    const BYTE nCipher = static_cast<BYTE>(flags >> TC_CIPHER_SHIFT);
    const DWORD dwUnpacked = TcGetWord(pBuffer + 14);
    DWORD dwPacked = TcGetWord(pBuffer + 12);
    if (nCipher > TC_CIPHER_DES3 || TC_ANS_HEADER_SIZE + dwUnpacked > dwCapacity ||
        TC_ANS_HEADER_SIZE + dwPacked > dwReceived) {
        return FALSE;
    }
    if (nCipher != TC_CIPHER_NONE && pCipher == nullptr) return FALSE;
    BYTE* pBody = pBuffer + TC_ANS_HEADER_SIZE;
    dwPacked = Decipher(nCipher, pCipher, pBody, dwPacked, dwCapacity - TC_ANS_HEADER_SIZE);
    if (dwPacked == 0xFFFFFFFF || dwPacked > dwCapacity - TC_ANS_HEADER_SIZE) return FALSE;
    if (flags & TC_FLAG_COMPRESSED) {
        const DWORD bound = std::min<DWORD>(dwScratchSize, TC_MAX_BODY);
        if (scratch.size() < bound) scratch.resize(bound);
        uLongf inflated = bound;
        if (uncompress(scratch.data(), &inflated, pBody, dwPacked) != Z_OK ||
            inflated > dwCapacity - TC_ANS_HEADER_SIZE) {
            return FALSE;
        }
        std::memcpy(pBody, scratch.data(), inflated);
        dwPacked = static_cast<DWORD>(inflated);
        TcPutWord(pBuffer + 12, static_cast<WORD>(dwPacked));
    }
    // A stated length beyond the bytes that arrived would hand out whatever
    // the buffer held before.
    if (dwUnpacked > dwPacked) return FALSE;
    if (pdwDataLength) *pdwDataLength = dwUnpacked;
    return TRUE;
}

DWORD TcCheckPacket(const BYTE* pHeader, DWORD dwReceived) {
    if (dwReceived < TC_ANS_HEADER_SIZE) return TC_ANS_HEADER_SIZE;
    return TC_ANS_HEADER_SIZE + TcGetWord(pHeader + 12);
}
