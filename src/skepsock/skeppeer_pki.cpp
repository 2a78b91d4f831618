// The connection's keys: its PKI settings, the server's public key, the
// local key pair, the key-exchange block and the session key.
//
// Key-exchange block (516 bytes, little-endian):
//   0  2  key type
//   2  2  key bits
//   4  2  public record length n (at most 510)
//   6  n  the local public record, then zeros
#include <cstring>
#include <vector>

#include "clibmiscadv/filebuf.h"
#include "security/md5.h"
#include "security/tpki.h"
#include "security/wipe.h"
#include "skepsock/skepclimodel.h"
#include "skepsock/skepkeystore.h"
#include "skepsock/skeppeer.h"
#include "vezeveza/check.h"
#include "vezeveza/memory.h"

namespace {

constexpr int kExchangeBlock = 516;
constexpr int kExchangeHead = 6;
// The envelopes are signed over SHA-512 (THashRender type 7).
constexpr int kEnvelopeHash = 7;
constexpr int kSessionKeyRoom = 256;

void putPki16(BYTE* p, int value) {
    p[0] = static_cast<BYTE>(value);
    p[1] = static_cast<BYTE>(value >> 8);
}

}  // namespace

BOOL CSkepPeer::SetPKIParams(int nKeyType, BYTE bKeyBits, BYTE bParam3, BYTE bParam4, BYTE bParam5,
                             BYTE bParam6, BYTE bParam7, const char* lpszKeyFile) {
    {
        CAutoLock lock(&m_lock);
        m_nPKIKeyType = nKeyType;
        m_bPKIKeyBits = bKeyBits;
        m_abPKIParams[0] = bParam3;
        m_abPKIParams[1] = bParam4;
        m_abPKIParams[2] = bParam5;
        m_abPKIParams[3] = bParam6;
        m_abPKIParams[4] = bParam7;
    }
    if (!lpszKeyFile || !*lpszKeyFile) return TRUE;
    const char* key =
        m_pCliModel ? m_pCliModel->GetDefaultPeerKey() : CSkepCliModel::kDefaultPeerKey;
    int index = TPKI::GetKeyBitsIndex(nKeyType, bKeyBits);
    std::vector<BYTE> publicKey(kSkepPublicSlot), privateKey(kSkepPrivateSlot);
    int publicSize = 0, privateSize = 0;
    DWORD length = 0;
    BYTE* file = ReadFileToBuffer(lpszKeyFile, &length);
    BOOL loaded =
        file && clibOpenKeyPair(file, static_cast<int>(length), nKeyType, index, key,
                                publicKey.data(), &publicSize, privateKey.data(), &privateSize);
    clibFree(file);
    if (!loaded) {
        if (!clibMakeKeyPair(nKeyType, index, publicKey.data(), &publicSize, privateKey.data(),
                             &privateSize)) {
            return FALSE;
        }
        std::vector<BYTE> sealed = clibSealKeyPair(nKeyType, index, publicKey.data(), publicSize,
                                                   privateKey.data(), privateSize, key);
        WriteBufferToFile(lpszKeyFile, sealed.data(), static_cast<DWORD>(sealed.size()));
    }
    BOOL ok = SetLocalKeyPair(publicKey.data(), publicSize, privateKey.data(), privateSize);
    security::Wipe(privateKey.data(), privateKey.size());
    return ok;
}

BOOL CSkepPeer::SetServerPublicKey(const BYTE* pKey, int nLength) {
    CAutoLock lock(&m_lock);
    if (!pKey || nLength <= 0) {
        m_nServerKey = 0;
        std::memset(m_abServerKey, 0, sizeof(m_abServerKey));
        std::memset(m_abServerKeyDigest, 0, sizeof(m_abServerKeyDigest));
        return TRUE;
    }
    m_nServerKey = nLength > static_cast<int>(sizeof(m_abServerKey))
                       ? static_cast<int>(sizeof(m_abServerKey))
                       : nLength;
    std::memcpy(m_abServerKey, pKey, static_cast<size_t>(m_nServerKey));
    MD5OfBuffer(m_abServerKey, static_cast<std::uint32_t>(m_nServerKey), m_abServerKeyDigest);
    return TRUE;
}

BOOL CSkepPeer::SetLocalKeyPair(const BYTE* pPublic, int nPublic, const BYTE* pPrivate,
                                int nPrivate) {
    CAutoLock lock(&m_lock);
    std::memset(m_abLocalPrivate, 0, sizeof(m_abLocalPrivate));
    std::memset(m_abLocalPublic, 0, sizeof(m_abLocalPublic));
    m_nLocalPublic = m_nLocalPrivate = 0;
    if (!pPublic || !pPrivate || nPublic <= 0 || nPrivate <= 0) return TRUE;
    if (nPublic > kSkepPublicSlot || nPrivate > kSkepPrivateSlot) return FALSE;
    std::memcpy(m_abLocalPublic, pPublic, static_cast<size_t>(nPublic));
    std::memcpy(m_abLocalPrivate, pPrivate, static_cast<size_t>(nPrivate));
    m_nLocalPublic = nPublic;
    m_nLocalPrivate = nPrivate;
    return TRUE;
}

BOOL CSkepPeer::BuildKeyExchange(BYTE* pBlock, BYTE* pEnvelope, int* pnEnvelope) {
    if (!pBlock) return FALSE;
    CAutoLock lock(&m_lock);
    if (m_nLocalPublic <= 0 || m_nLocalPublic > kExchangeBlock - kExchangeHead) return FALSE;
    std::memset(pBlock, 0, kExchangeBlock);
    int index = TPKI::GetKeyBitsIndex(m_nPKIKeyType, m_bPKIKeyBits);
    putPki16(pBlock, m_nPKIKeyType);
    putPki16(pBlock + 2, TPKI::GetKeyBits(m_nPKIKeyType, index));
    putPki16(pBlock + 4, m_nLocalPublic);
    std::memcpy(pBlock + kExchangeHead, m_abLocalPublic, static_cast<size_t>(m_nLocalPublic));
    if (!pEnvelope) return TRUE;
    if (!pnEnvelope || m_nServerKey <= 0) return FALSE;
    int length = TPKI::SignWithPublicKey(m_abLocalPublic, m_nLocalPublic, pEnvelope, *pnEnvelope,
                                         m_nPKIKeyType, m_abServerKey, kEnvelopeHash, false);
    if (length <= 0) return FALSE;
    *pnEnvelope = length;
    return TRUE;
}

BOOL CSkepPeer::ExchangeSessionKey(const BYTE* pEnvelope, int nLength) {
    CAutoLock lock(&m_lock);
    if (!pEnvelope || nLength <= 0) {
        m_bSessionKey = 0;
        m_session.SetCipherType(m_session.GetCipherType());
        return TRUE;
    }
    if (m_nLocalPrivate <= 0) return FALSE;
    std::vector<BYTE> buffer(
        static_cast<size_t>(nLength > kSessionKeyRoom ? nLength : kSessionKeyRoom));
    std::memcpy(buffer.data(), pEnvelope, static_cast<size_t>(nLength));
    int plain = TPKI::PrivateDecrypt(m_nPKIKeyType, buffer.data(), nLength,
                                     static_cast<int>(buffer.size()), m_abLocalPrivate);
    BOOL ok = plain >= 1 && plain <= 255 && m_session.SetKey(buffer.data(), plain);
    security::Wipe(buffer.data(), buffer.size());
    m_bSessionKey = ok ? 1 : 0;
    return ok;
}
