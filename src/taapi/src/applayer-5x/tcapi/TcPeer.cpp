// The TC connection's codec, transactions and event hook. The server state
// of the connect answer and the site cache are in TcPeer_connect.cpp.
#include "taapi/src/applayer-5x/tcapi/TcPeer.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "feature/polymer.h"
#include "skepsock/skepclimodel.h"
#include "taapi/src/applayer-5x/tcapi/TcCliModel.h"
#include "taapi/src/applayer-5x/tcapi/TcClient.h"
#include "taapi/src/applayer-5x/tcapi/TcJob.h"
#include "vezeveza/check.h"
#include "vezeveza/clibmisc/mt.h"

namespace {

// Offsets of the pushes, from the start of the packet.
constexpr DWORD kPushAnswerHead = 16;  // function type byte and structure id
// The length fills bytes 42 to 45, so the record itself starts at 46.
constexpr DWORD kPushAnswerData = 42;  // 32-bit length and the record
constexpr DWORD kPushTextFlag = 16;
constexpr DWORD kPushTextSize = 28;
// The parts follow directly on the 4-byte size at 28.
constexpr DWORD kPushTextParts = 32;
// The sum of what the tick case reads: 8 + 4 + 2 + 3 * 4 + 2 * 2 + 12 = 42 bytes.
constexpr DWORD kTickRecord = 42;

}  // namespace

CTcPeer::CTcPeer(CTcCliModel* pCliModel, int nProtocolLevel)
    : CSkepPeer(pCliModel), m_nProtocolLevel(nProtocolLevel) {
    // The member initialisers are not enough: the second call also resets the key state held by
    // CSkepPeer and turns on option 4. Virtual calls made from here reach this class's versions,
    // not those of a derived class.
    ClearServerSite();
    ClearServerSecurity();
}

CTcPeer::~CTcPeer() = default;

// Leaves the three tables and the server message alone, so they outlast a reset of the site
// values.
void CTcPeer::ClearServerSite() {
    m_inetAddr = {};
    m_nTimeOffset = 0;
    std::memset(m_adwSession, 0, sizeof m_adwSession);
    m_szFirmTag[0] = '\0';
    m_szServerDesc[0] = '\0';
    m_szProbeHost[0] = '\0';
    m_wProbePort = 0;
    m_bSiteMode = 1;
}

void CTcPeer::ClearServerSecurity() {
    SetPKIParams(0, 2, 0, 0, 0, 0, 0, nullptr);
    ExchangeSessionKey(nullptr, 0);
    SetLocalKeyPair(nullptr, 0, nullptr, 0);
    SetServerPublicKey(nullptr, 0);
    m_bSecurity = 2;
    std::memset(m_abSecurityModes, 0, sizeof m_abSecurityModes);
    m_bScntrSupported = 0;
    m_bScntrErrCtlOn = 0;
    m_bScInfo2Supported = 0;
    m_nServerFlags = 0;
    std::memset(m_anOptions, 0, sizeof m_anOptions);
    // Has to follow the memset, which would clear it again; it is the one option that starts
    // switched on.
    m_anOptions[4] = 1;  // Is4XStyle
}

CTcCliModel* CTcPeer::GetCliModel() const {
    return dynamic_cast<CTcCliModel*>(CSkepPeer::GetCliModel());
}

// GetClient hands over a reference. It passes on to the caller with a non-null result, and is
// dropped here when the client is of another class, since a null result leaves the caller nothing
// to release.
CTcClient* CTcPeer::GetTcClient() {
    CSkepClient* pClient = GetClient();
    if (pClient == nullptr) return nullptr;
    auto* pTcClient = dynamic_cast<CTcClient*>(pClient);
    if (pTcClient == nullptr) pClient->DelRef(CLIB_SOURCE_NAME, __LINE__);
    return pTcClient;
}

// ---- Cipher operations -----------------------------------------------------------

BOOL CTcPeer::IsSessionKeyReady() { return m_bSessionKey.load() != 0; }

// This and the forwards below give the packet codec, which gets this object as its cipher, the
// operations that CSkepPeer carries out. The CSkepPeer:: prefix is needed: without it each would
// call itself without end.
int CTcPeer::SessionEncrypt(BYTE* pBuffer, int nLength, int nRoom) {
    return CSkepPeer::SessionEncrypt(pBuffer, nLength, nRoom);
}

int CTcPeer::SessionDecrypt(BYTE* pBuffer, int nLength, int nRoom) {
    return CSkepPeer::SessionDecrypt(pBuffer, nLength, nRoom);
}

BOOL CTcPeer::BlowfishEncrypt(BYTE* pBuffer, DWORD dwLength) {
    return CSkepPeer::BlowfishEncrypt(pBuffer, dwLength);
}

BOOL CTcPeer::BlowfishDecrypt(BYTE* pBuffer, DWORD dwLength) {
    return CSkepPeer::BlowfishDecrypt(pBuffer, dwLength);
}

BOOL CTcPeer::Des3Encrypt(BYTE* pBuffer, DWORD dwLength) {
    return CSkepPeer::Des3Encrypt(pBuffer, dwLength);
}

BOOL CTcPeer::Des3Decrypt(BYTE* pBuffer, DWORD dwLength) {
    return CSkepPeer::Des3Decrypt(pBuffer, dwLength);
}

// ---- Keys and addresses ------------------------------------------------------------

const BYTE* CTcPeer::GetServerKeyDigest() { return CSkepPeer::GetServerKeyDigest(); }

CIPAddr CTcPeer::GetLocalAddress() { return m_localAddr; }

std::uint64_t CTcPeer::GetLocalMac() { return m_nLocalMac; }

CIPAddr CTcPeer::GetRelayAddress() { return m_relayAddr; }

int CTcPeer::GetPKIKeyType() { return m_nPKIKeyType; }

BYTE CTcPeer::GetPKIKeyBits() { return m_bPKIKeyBits; }

BOOL CTcPeer::SetLocalKeyPair(const BYTE* pPublic, int nPublic, const BYTE* pPrivate,
                              int nPrivate) {
    return CSkepPeer::SetLocalKeyPair(pPublic, nPublic, pPrivate, nPrivate);
}

BOOL CTcPeer::BuildKeyExchange(BYTE* pBlock, BYTE* pEnvelope, int* pnEnvelope) {
    return CSkepPeer::BuildKeyExchange(pBlock, pEnvelope, pnEnvelope);
}

BOOL CTcPeer::SetPKIParams(int nKeyType, BYTE bKeyBits, BYTE bParam3, BYTE bParam4, BYTE bParam5,
                           BYTE bParam6, BYTE bParam7, const char* lpszKeyFile) {
    return CSkepPeer::SetPKIParams(nKeyType, bKeyBits, bParam3, bParam4, bParam5, bParam6, bParam7,
                                   lpszKeyFile);
}

BOOL CTcPeer::SetServerPublicKey(const BYTE* pKey, int nLength) {
    return CSkepPeer::SetServerPublicKey(pKey, nLength);
}

BOOL CTcPeer::ExchangeSessionKey(const BYTE* pEnvelope, int nLength) {
    return CSkepPeer::ExchangeSessionKey(pEnvelope, nLength);
}

void CTcPeer::SetLocalAddress(const CIPAddr& address, std::uint64_t nMac) {
    m_localAddr = address;
    m_nLocalMac = nMac;
}

// ---- Settings --------------------------------------------------------------------------

BOOL CTcPeer::SetSecureChannel(int nMode, BOOL* pbSecure, char* pszError, int nSize) {
    // The stored mode and *pbSecure tell what was asked for, not what was got: for mode 3 both are
    // set although the result is FALSE.
    m_nConnectMode = nMode;
    if (pbSecure) *pbSecure = nMode == 3;
    if (nMode != 3) return TRUE;
    // The standard-SSL channel comes from the model's provider, which in
    // this system makes none.
    if (pszError && nSize > 0) clibSnprintf(pszError, nSize, "%s", "ssl not support");
    return FALSE;
}

BOOL CTcPeer::SetSecurityFlags(BOOL bPrivateCipher, BOOL bStdSslPlus, DWORD dwValue) {
    // Reduced to 0 or 1 before it is stored in a BYTE; a true value such as 256 would otherwise be
    // cut to 0.
    m_bPrivateCipher = bPrivateCipher ? 1 : 0;
    m_bStdSslPlus = bStdSslPlus ? 1 : 0;
    m_dwSecurityValue = dwValue;
    return TRUE;
}

void CTcPeer::SetTunnelName(const char* pszName) {
    clibSnprintf(m_szTunnelName, sizeof m_szTunnelName, "%s", pszName ? pszName : "");
}

// ---- Transactions ------------------------------------------------------------------------

CSkepTransaction* CTcPeer::NewTransaction(int nClass, WORD wFuncID, DWORD dwRequestSize,
                                          BYTE nOptionLength, BYTE nCipherMode) {
    // Works on the generic model, so the cast to the TC model is not needed. Once a transaction is
    // allocated, a failure must give it back to the model; after success the caller does so
    // through FreeTransaction.
    CSkepCliModel* pModel = CSkepPeer::GetCliModel();
    if (pModel == nullptr) return nullptr;
    CSkepTransaction* pTrans = pModel->AllocTransaction(m_dwRoutingID, SKEP_TKIND_TALK, nClass,
                                                        CLIB_SOURCE_NAME, __LINE__);
    CLIBVERIFY(pTrans != nullptr);
    if (pTrans == nullptr) return nullptr;
    CLIBVERIFY(pTrans->m_pReqMsg != nullptr);
    CLIBVERIFY(pTrans->m_pAnsMsg != nullptr);
    // The capacity test protects the header write below, which would run past the buffer if
    // dwRequestSize were smaller than the header.
    if (!pModel->HoldMsgBuffer(pTrans->m_pReqMsg, dwRequestSize, TRUE) ||
        pTrans->m_pReqMsg->m_dwCapacity < TC_REQ_HEADER_SIZE) {
        pModel->ReleaseTransaction(pTrans, CLIB_SOURCE_NAME);
        return nullptr;
    }
    pTrans->m_wFuncID = wFuncID;
    // Clears the full capacity of both messages, so that no earlier bytes can go out with the
    // request or pass for an answer. This must come before the header is written.
    for (CSkepMsg* pMsg : {pTrans->m_pReqMsg, pTrans->m_pAnsMsg}) {
        if (pMsg->m_pBuf) std::memset(pMsg->m_pBuf, 0, pMsg->m_dwCapacity);
        pMsg->m_dwTotalLength = 0;
        pMsg->m_dwBodyLength = 0;
        pMsg->m_wFuncID = wFuncID;
    }
    // The transaction id written here is what MatchAnswer looks up when the answer arrives.
    TcWriteRequestHeader(reinterpret_cast<BYTE*>(pTrans->m_pReqMsg->m_pBuf), nCipherMode,
                         m_bPrivateCipher, pTrans->m_dwTransID, nOptionLength, wFuncID);
    return pTrans;
}

void CTcPeer::FreeTransaction(CSkepTransaction* pTrans) {
    if (CSkepCliModel* pModel = CSkepPeer::GetCliModel()) {
        pModel->ReleaseTransaction(pTrans, CLIB_SOURCE_NAME);
    }
}

// ---- Codec ----------------------------------------------------------------------------------

BOOL CTcPeer::Encode(CSkepTransaction* pTrans, CSkepMsg* pReqMsg) {
    if (pTrans == nullptr || pReqMsg == nullptr || pReqMsg->m_pBuf == nullptr) return FALSE;
    // Encode and Decode share m_scratch, so the lock is held for the whole codec run.
    CAutoLock lock(&m_lock);
    DWORD dwTotal = 0;
    if (!TcEncodeRequest(reinterpret_cast<BYTE*>(pReqMsg->m_pBuf), pReqMsg->m_dwCapacity,
                         pReqMsg->m_dwBodyLength, pTrans->m_dwFlags, m_nCompressMode,
                         m_dwCompressMin, this, m_scratch, TC_MAX_BODY + 1, &dwTotal)) {
        return FALSE;
    }
    // Set only on success; after a failure a fresh transaction still has the total of 0 from
    // NewTransaction.
    pReqMsg->m_dwTotalLength = dwTotal;
    return TRUE;
}

// Turns the received packet into plain data in its own buffer. MatchAnswer needs only the header,
// but DispatchPush relies on the body length set here.
BOOL CTcPeer::Decode(CSkepMsg* pAnsMsg) {
    CLIBVERIFY(pAnsMsg != nullptr && pAnsMsg->m_pBuf != nullptr);
    if (pAnsMsg == nullptr || pAnsMsg->m_pBuf == nullptr ||
        pAnsMsg->m_dwTotalLength < TC_ANS_HEADER_SIZE) {
        return FALSE;
    }
    // The decoded answer can need more room than the packet took, so the buffer is grown first.
    // The size test above must precede this, as the needed size is read from the header. m_pBuf is
    // fetched anew afterwards, because growing may move the buffer.
    const DWORD dwNeeded = TcAnswerNeededSize(reinterpret_cast<const BYTE*>(pAnsMsg->m_pBuf));
    if (pAnsMsg->m_dwCapacity < dwNeeded) {
        CSkepCliModel* pModel = CSkepPeer::GetCliModel();
        if (pModel == nullptr ||
            !pModel->GrowMsgBuffer(pAnsMsg, dwNeeded, pAnsMsg->m_dwTotalLength)) {
            return FALSE;
        }
    }
    CAutoLock lock(&m_lock);
    DWORD dwData = 0;
    if (!TcDecodeAnswer(reinterpret_cast<BYTE*>(pAnsMsg->m_pBuf), pAnsMsg->m_dwCapacity,
                        pAnsMsg->m_dwTotalLength, this, m_scratch, TC_MAX_BODY + 1, &dwData)) {
        return FALSE;
    }
    pAnsMsg->m_dwBodyLength = dwData;
    pAnsMsg->m_wFuncID = TcGetWord(reinterpret_cast<const BYTE*>(pAnsMsg->m_pBuf) + 10);
    return TRUE;
}

DWORD CTcPeer::CheckPacket(const BYTE* pData, DWORD dwReceived) {
    return TcCheckPacket(pData, dwReceived);
}

BOOL CTcPeer::MatchAnswer(CSkepMsg* pAnsMsg, CSkepTransaction** ppTrans, WORD* pwFuncID,
                          int* pnStatus, int* pnWeight) {
    // Reads bytes 5 to 11, the transaction id and the function number, so at least 12 bytes must
    // have arrived. An id that matches no transaction still returns TRUE, with a null transaction
    // and status 2.
    const BYTE* p = reinterpret_cast<const BYTE*>(pAnsMsg->m_pBuf);
    CSkepTransaction* pTrans = FindTransaction(TcGetDword(p + 5), TRUE);
    if (ppTrans) *ppTrans = pTrans;
    if (pwFuncID) *pwFuncID = TcGetWord(p + 10);
    if (pnStatus) *pnStatus = pTrans ? 0 : 2;
    if (pnWeight) *pnWeight = 100;
    return TRUE;
}

void CTcPeer::CloseWithError(int nErrCode, int nErrType, const char* lpszText,
                             BOOL bCancelPending) {
    CSkepPeer::CloseWithError(nErrCode, nErrType, lpszText, bCancelPending);
}

// ---- Events --------------------------------------------------------------------------------

void CTcPeer::OnEvent(const CSkepEvent* pEvent) {
    if (pEvent == nullptr) return;
    // This reference is released at the end, so no branch below may return early.
    CTcClient* pClient = GetTcClient();
    if (pClient == nullptr) return;
    CTcCliModel* pModel = pClient->GetCliModel();
    // The client may have been bound to another connection meanwhile; a late close of this one
    // must not unbind that.
    if (pEvent->m_nEvent == SKEP_EVENT_CLOSED && pClient->GetTcPeer() == this) {
        const BOOL bOrderly =
            (pEvent->m_nCloseType == SKEP_ERR_CLOSED || pEvent->m_nCloseType == 3) &&
            pEvent->m_nCloseCode == 6;
        // Unbinds first, so that the client no longer holds this connection when its state changes
        // and the model is told.
        pClient->BindPeer(nullptr, pClient->GetLock());
        // Read before SetState, because NotifyBroken reports the state the client was in.
        const int nOld = pClient->GetState();
        if (nOld != TC_STATE_LOGGEDOUT) {
            const bool bInJob = nOld == TC_STATE_CONNECTING || nOld == TC_STATE_RECONNECTING ||
                                nOld == TC_STATE_LOGGINGOUT;
            // The old state wins over the kind of close: a client that was connecting becomes
            // TC_STATE_BROKEN_IN_JOB even after an orderly close. Otherwise an orderly close gives
            // TC_STATE_CLOSED, and any other TC_STATE_BROKEN. A logged-out client keeps its state.
            pClient->SetState(bInJob ? TC_STATE_BROKEN_IN_JOB
                                     : (bOrderly ? TC_STATE_CLOSED : TC_STATE_BROKEN));
        }
        if (pModel) {
            pModel->NotifyBroken(pClient, nOld, bOrderly, pEvent->m_nCloseType,
                                 pEvent->m_nCloseCode);
            if (!bOrderly) pModel->QueueReconnect(pClient, TCRC_REASON_CLOSED, time(nullptr));
        }
    } else if (pEvent->m_nEvent == SKEP_EVENT_PACKET && pEvent->m_pAnsMsg != nullptr) {
        // A push that cannot be decoded is dropped without notice to the client.
        if (Decode(pEvent->m_pAnsMsg)) DispatchPush(pClient, pEvent->m_pAnsMsg);
    }
    pClient->DelRef(CLIB_SOURCE_NAME, __LINE__);
}

// Reads a packet that Decode has already unpacked. Answers and texts too short for their fixed
// part are dropped, while a short tick is filled up with zeros.
void CTcPeer::DispatchPush(CTcClient* pClient, CSkepMsg* pMsg) {
    CTcCliModel* pModel = pClient->GetCliModel();
    if (pModel == nullptr) return;
    const BYTE* p = reinterpret_cast<const BYTE*>(pMsg->m_pBuf);
    // Everything read below lies within the decoded body.
    const DWORD dwEnd = TC_ANS_HEADER_SIZE + pMsg->m_dwBodyLength;
    switch (TcGetWord(p + 10)) {
        case TC_PUSH_TICK: {
            // Zeroed so that a short body gives zeros for the missing fields: with 14 bytes,
            // m_nValue, m_nA and m_nB are real and the rest is 0.
            BYTE record[kTickRecord] = {};
            std::memcpy(record, p + TC_ANS_HEADER_SIZE,
                        std::min<DWORD>(kTickRecord, pMsg->m_dwBodyLength));
            TCTICKDATA tick{};
            // Joins two unsigned halves, low one first: 1 and 2 give 2 * 4294967296 + 1 =
            // 8589934593.
            tick.m_nValue = static_cast<std::int64_t>(TcGetDword(record)) |
                            (static_cast<std::int64_t>(TcGetDword(record + 4)) << 32);
            tick.m_nA = static_cast<std::int32_t>(TcGetDword(record + 8));
            // The casts through the narrow signed types bring back the sign: 0xFFFF becomes -1,
            // not 65535.
            tick.m_nB = static_cast<std::int16_t>(TcGetWord(record + 12));
            for (int i = 0; i < 3; ++i) {
                tick.m_anC[i] = static_cast<std::int32_t>(TcGetDword(record + 14 + 4 * i));
            }
            tick.m_anD[0] = static_cast<std::int16_t>(TcGetWord(record + 26));
            tick.m_anD[1] = static_cast<std::int16_t>(TcGetWord(record + 28));
            std::memcpy(tick.m_szText, record + 30, 12);
            pModel->NotifyTickData(this, &tick);
            break;
        }
        case TC_PUSH_ANSWER: {
            // Needs the type byte at 16 and the two id bytes at 17 and 18. A packet that ends
            // before the length field still makes a job, with length 0 and no record.
            if (dwEnd < kPushAnswerHead + 3) break;
            // A stated record length beyond the packet counts as illegal.
            DWORD dwLength = 0;
            const BYTE* pRecord = nullptr;
            if (dwEnd >= kPushAnswerData + 4) {
                dwLength = TcGetDword(p + kPushAnswerData);
                pRecord = p + kPushAnswerData + 4;
                // With dwEnd 100 there is room for 100 - 42 - 4 = 54 bytes, so a stated 60 is
                // replaced by the mark. The test above keeps the subtraction from wrapping.
                if (dwLength > dwEnd - kPushAnswerData - 4) dwLength = 0xFFFFFFFF;
            }
            CTcJob* pJob = new CTcJob(pClient, p + kPushAnswerHead, dwLength, pRecord);
            pModel->NotifyJob(pJob, TCJOB_PEER_EVENT);
            // Drops the creator's reference; whoever keeps the job after NotifyJob needs one of
            // its own.
            pJob->DelRef(CLIB_SOURCE_NAME, __LINE__);
            break;
        }
        case TC_PUSH_TEXT: {
            // Also keeps the subtraction below from wrapping: with dwEnd 100 a size of up to 68 is
            // accepted.
            if (dwEnd < kPushTextParts) break;
            const DWORD dwSize = TcGetDword(p + kPushTextSize);
            if (dwSize > dwEnd - kPushTextParts) break;
            // Declared before polymer and so destroyed after it; keep this order, as polymer works
            // on these bytes.
            std::vector<BYTE> parts(p + kPushTextParts, p + kPushTextParts + dwSize);
            CPolymer polymer;
            if (!polymer.Create(parts.data(), dwSize, dwSize)) break;
            if (TcGetDword(p + kPushTextFlag) != 0) break;
            std::string text;
            // The item's size bounds the search for a terminator, as the text may lack one.
            // Without a first item the text stays empty and is still reported.
            if (const BYTE* pText = polymer.GetItemPtr(0)) {
                text.assign(reinterpret_cast<const char*>(pText),
                            strnlen(reinterpret_cast<const char*>(pText), polymer.GetItemSize(0)));
            }
            // The record borrows the local text's buffer, so the pointer is good only during
            // NotifyUnsolicited.
            TCUNSOLICITED record{0, 1, text.c_str()};
            pModel->NotifyUnsolicited(this, &record);
            break;
        }
        default: break;
    }
}
