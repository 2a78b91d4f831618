// The transport's own frame (docs/protocol.md, "Transport frame"):
//
//   0  2  magic "SK"
//   2  1  version 1
//   3  1  flags: bits 0-1 cipher mode, bit 4 zlib-compressed body; others 0
//   4  4  transaction id (0: a packet no request asked for)
//   8  2  function number
//  10  2  reserved, 0
//  12  4  packed body length (after compression and cipher)
//  16  4  unpacked body length
//  20  .. packed body
//
// All integers little-endian. Every length is checked against the packet
// received and the model's packet limit before it is used.
#include <zlib.h>

#include <cstring>

#include "skepsock/skepclimodel.h"
#include "skepsock/skeppeer.h"
#include "vezeveza/check.h"

namespace {

constexpr BYTE kMagic0 = 'S';
constexpr BYTE kMagic1 = 'K';
constexpr BYTE kFlagCompressed = 0x10;
constexpr BYTE kFlagCipherMask = 0x03;
constexpr BYTE kFlagKnown = kFlagCompressed | kFlagCipherMask;
// The most a cipher mode adds to a body (triple DES pads to 48 bytes).
constexpr DWORD kMaxCipherPadding = 48;

DWORD get32(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 |
           static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[3]) << 24;
}

WORD get16(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }

void put32(BYTE* p, DWORD value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(value >> (8 * i));
}

void put16(BYTE* p, WORD value) {
    p[0] = static_cast<BYTE>(value);
    p[1] = static_cast<BYTE>(value >> 8);
}

// A buffer of the model's resource manager for one codec step.
class CScratch {
public:
    CScratch(CSkepCliModel* pModel, DWORD dwSize) : m_pModel(pModel) {
        m_bOk = m_pModel->HoldMsgBuffer(&m_msg, dwSize, FALSE);
    }
    ~CScratch() {
        void* buffer = m_msg.m_pBuf;
        m_pModel->GetRSManager()->FreeBuffer(&m_msg.m_nPool, &buffer, &m_msg.m_dwCapacity);
    }
    bool Ok() const { return m_bOk; }
    BYTE* Data() { return reinterpret_cast<BYTE*>(m_msg.m_pBuf); }
    DWORD Size() const { return m_msg.m_dwCapacity; }

private:
    CSkepCliModel* m_pModel;
    CSkepMsg m_msg;
    bool m_bOk;
};

}  // namespace

CSkepTransaction* CSkepPeer::CreateTalking(DWORD dwIdentifier, WORD wFuncID, DWORD dwBodyLength,
                                           const char* lpszFile, int nLine) {
    if (!m_pCliModel) return nullptr;
    CSkepTransaction* trans =
        m_pCliModel->AllocTransaction(m_dwRoutingID, SKEP_TKIND_TALK, -1, lpszFile, nLine);
    // Room for the header, the body and the largest cipher padding; the
    // padding is zeroed by the cipher step, the body is the caller's.
    if (!m_pCliModel->HoldMsgBuffer(trans->m_pReqMsg,
                                    kFrameHeader + dwBodyLength + kMaxCipherPadding, FALSE)) {
        m_pCliModel->ReleaseTransaction(trans, lpszFile);
        return nullptr;
    }
    trans->m_dwIdentifier = dwIdentifier;
    trans->m_wFuncID = wFuncID;
    CSkepMsg* msg = trans->m_pReqMsg;
    msg->m_wFuncID = wFuncID;
    msg->m_dwBodyLength = dwBodyLength;
    auto* head = reinterpret_cast<BYTE*>(msg->m_pBuf);
    std::memset(head, 0, kFrameHeader);
    head[0] = kMagic0;
    head[1] = kMagic1;
    head[2] = kFrameVersion;
    head[3] = static_cast<BYTE>(m_nCipherMode & kFlagCipherMask);
    put32(head + 4, trans->m_dwTransID);
    put16(head + 8, wFuncID);
    return trans;
}

DWORD CSkepPeer::CheckPacket(const BYTE* pData, DWORD dwReceived) {
    if (dwReceived < kFrameHeader) return kFrameHeader;
    if (pData[0] != kMagic0 || pData[1] != kMagic1 || pData[2] != kFrameVersion ||
        (pData[3] & ~kFlagKnown) != 0 || get16(pData + 10) != 0) {
        return 0xFFFFFFFF;
    }
    DWORD packed = get32(pData + 12);
    DWORD limit = m_pCliModel ? m_pCliModel->GetMaxPacketSize() : 0xFFFF;
    // Above the limit: reported as one byte more than it allows.
    if (packed > limit - kFrameHeader || get32(pData + 16) > limit) return limit + 1;
    return kFrameHeader + packed;
}

BOOL CSkepPeer::MatchAnswer(CSkepMsg* pAnsMsg, CSkepTransaction** ppTrans, WORD* pwFuncID,
                            int* pnStatus, int* pnWeight) {
    const auto* head = reinterpret_cast<const BYTE*>(pAnsMsg->m_pBuf);
    DWORD id = get32(head + 4);
    CSkepTransaction* trans = id ? FindTransaction(id, TRUE) : nullptr;
    *ppTrans = trans;
    *pwFuncID = get16(head + 8);
    *pnStatus = trans ? 0 : 2;
    *pnWeight = 100;
    return TRUE;
}

BOOL CSkepPeer::CipherBody(BYTE* pBody, DWORD* pdwLength, DWORD dwRoom, int nMode, bool bEncrypt) {
    DWORD length = *pdwLength;
    switch (nMode) {
        case 0: return TRUE;
        case 1: {
            int result =
                bEncrypt
                    ? SessionEncrypt(pBody, static_cast<int>(length), static_cast<int>(dwRoom))
                    : SessionDecrypt(pBody, static_cast<int>(length), static_cast<int>(dwRoom));
            if (result < 0) return FALSE;
            *pdwLength = static_cast<DWORD>(result);
            return TRUE;
        }
        case 2:
        case 3: {
            DWORD unit = nMode == 2 ? 8 : 48;
            if (bEncrypt) {
                DWORD padded = (length + unit - 1) / unit * unit;
                if (padded > dwRoom) return FALSE;
                std::memset(pBody + length, 0, padded - length);
                length = padded;
            } else if (length % unit != 0) {
                return FALSE;
            }
            BOOL ok =
                nMode == 2
                    ? (bEncrypt ? BlowfishEncrypt(pBody, length) : BlowfishDecrypt(pBody, length))
                    : (bEncrypt ? Des3Encrypt(pBody, length) : Des3Decrypt(pBody, length));
            if (!ok) return FALSE;
            *pdwLength = length;
            return TRUE;
        }
        default: return FALSE;
    }
}

BOOL CSkepPeer::Encode(CSkepTransaction* pTrans, CSkepMsg* pReqMsg) {
    if (!m_pCliModel || !pReqMsg || !pReqMsg->m_pBuf) return FALSE;
    CAutoLock lock(&m_lock);
    auto* head = reinterpret_cast<BYTE*>(pReqMsg->m_pBuf);
    BYTE* body = head + kFrameHeader;
    DWORD length = pReqMsg->m_dwBodyLength;
    if (length > pReqMsg->m_dwCapacity - kFrameHeader) return FALSE;
    DWORD room = pReqMsg->m_dwCapacity - kFrameHeader;
    BYTE flags = head[3] & kFlagCipherMask;
    if (pTrans && (pTrans->m_dwFlags & SKEP_TF_NOCIPHER)) flags = 0;
    bool compress = m_nCompressMode != 0 && !(m_nCompressMode == 1 && length < m_dwCompressMin);
    if (pTrans && (pTrans->m_dwFlags & SKEP_TF_COMPRESS)) compress = true;
    DWORD packed = length;
    if (compress && length > 0) {
        CScratch scratch(m_pCliModel, static_cast<DWORD>(compressBound(length)));
        uLongf out = scratch.Size();
        if (!scratch.Ok() || compress2(scratch.Data(), &out, body, length, Z_BEST_SPEED) != Z_OK) {
            return FALSE;
        }
        // A body that does not compress comes out longer than it went in;
        // the buffer grows for it and the cipher's padding rather than the
        // request failing. Only the header is kept: the body is in scratch.
        if (out + kMaxCipherPadding > room) {
            if (!m_pCliModel->GrowMsgBuffer(
                    pReqMsg, kFrameHeader + static_cast<DWORD>(out) + kMaxCipherPadding,
                    kFrameHeader)) {
                return FALSE;
            }
            head = reinterpret_cast<BYTE*>(pReqMsg->m_pBuf);
            body = head + kFrameHeader;
            room = pReqMsg->m_dwCapacity - kFrameHeader;
        }
        std::memcpy(body, scratch.Data(), out);
        packed = static_cast<DWORD>(out);
        flags |= kFlagCompressed;
    }
    if (!CipherBody(body, &packed, room, flags & kFlagCipherMask, true)) return FALSE;
    head[3] = flags;
    put16(head + 10, 0);
    put32(head + 12, packed);
    put32(head + 16, length);
    pReqMsg->m_dwTotalLength = kFrameHeader + packed;
    return TRUE;
}

BOOL CSkepPeer::Decode(CSkepMsg* pAnsMsg) {
    if (!m_pCliModel || !pAnsMsg || !pAnsMsg->m_pBuf) return FALSE;
    auto* head = reinterpret_cast<BYTE*>(pAnsMsg->m_pBuf);
    DWORD total = pAnsMsg->m_dwTotalLength;
    if (total < kFrameHeader || total > pAnsMsg->m_dwCapacity ||
        CheckPacket(head, total) != total) {
        return FALSE;
    }
    DWORD packed = total - kFrameHeader;
    DWORD unpacked = get32(head + 16);
    BYTE flags = head[3];
    // Room for the plain body in place.
    DWORD needed = (packed > unpacked ? packed : unpacked) + kFrameHeader;
    if (pAnsMsg->m_dwCapacity < needed && !m_pCliModel->GrowMsgBuffer(pAnsMsg, needed, total)) {
        return FALSE;
    }
    head = reinterpret_cast<BYTE*>(pAnsMsg->m_pBuf);
    BYTE* body = head + kFrameHeader;
    CAutoLock lock(&m_lock);
    if (!CipherBody(body, &packed, pAnsMsg->m_dwCapacity - kFrameHeader, flags & kFlagCipherMask,
                    false)) {
        return FALSE;
    }
    if (flags & kFlagCompressed) {
        CScratch scratch(m_pCliModel, unpacked ? unpacked : 1);
        uLongf out = unpacked;
        if (!scratch.Ok() || uncompress(scratch.Data(), &out, body, packed) != Z_OK ||
            out != unpacked) {
            return FALSE;
        }
        std::memcpy(body, scratch.Data(), unpacked);
    } else if (unpacked > packed) {
        return FALSE;
    }
    pAnsMsg->m_dwBodyLength = unpacked;
    pAnsMsg->m_wFuncID = get16(head + 8);
    return TRUE;
}

// ---- Ciphers ----------------------------------------------------------------

void CSkepPeer::SetBlowfishKey(const char* lpszKey) {
    const char* key = lpszKey ? lpszKey : "";
    CAutoLock lock(&m_lock);
    BlowfishInit(&m_blowfish, key, static_cast<int>(std::strlen(key)));
    DESSetKey(&m_des, key, 3);
}

BOOL CSkepPeer::BlowfishEncrypt(BYTE* pBuffer, DWORD dwLength) {
    CAutoLock lock(&m_lock);
    return dwLength % 8 == 0 && BlowfishEncryptBuffer(&m_blowfish, pBuffer, dwLength);
}

BOOL CSkepPeer::BlowfishDecrypt(BYTE* pBuffer, DWORD dwLength) {
    CAutoLock lock(&m_lock);
    return dwLength % 8 == 0 && BlowfishDecryptBuffer(&m_blowfish, pBuffer, dwLength);
}

BOOL CSkepPeer::Des3Encrypt(BYTE* pBuffer, DWORD dwLength) {
    CAutoLock lock(&m_lock);
    return dwLength % 48 == 0 && DESEncryptBuffer(&m_des, pBuffer, dwLength);
}

BOOL CSkepPeer::Des3Decrypt(BYTE* pBuffer, DWORD dwLength) {
    CAutoLock lock(&m_lock);
    return dwLength % 48 == 0 && DESDecryptBuffer(&m_des, pBuffer, dwLength);
}

int CSkepPeer::SessionEncrypt(BYTE* pBuffer, int nLength, int nRoom) {
    CAutoLock lock(&m_lock);
    if (!m_bSessionKey || nLength < 0 || nRoom < nLength) return -1;
    int result = m_session.EncryptBuffer(pBuffer, static_cast<std::uint32_t>(nLength), nullptr,
                                         static_cast<std::uint32_t>(nRoom));
    return result < 0 || (result == 0 && nLength > 0) ? -1 : result;
}

int CSkepPeer::SessionDecrypt(BYTE* pBuffer, int nLength, int nRoom) {
    CAutoLock lock(&m_lock);
    if (!m_bSessionKey || nLength < 0 || nRoom < nLength) return -1;
    int result = m_session.DecryptBuffer(pBuffer, static_cast<std::uint32_t>(nLength), nullptr,
                                         static_cast<std::uint32_t>(nRoom));
    return result < 0 || (result == 0 && nLength > 0) ? -1 : result;
}
