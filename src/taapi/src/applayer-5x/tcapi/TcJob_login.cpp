// The login sequence of login and relogin jobs: steps 1 to 13, one at a
// time, each request answered before the next step runs.
//
//   1 server information (3002)       2 key negotiation (3005)
//   3 hook (job code 5)               5 client check (3006, 3017, 3020)
//   7 dictionary status (3007)        8 dictionary pieces (3014)
//   9 session information (112)      10 holder list (1122)
//  11 bank list (908)                12 hook (job code 6)
//  13 relogin allowed from now on
//
// The step number of the job is the last step whose answer arrived; an
// answer raises the hold count, its handler reads it and Resume lowers the
// count again and runs the next step whose condition holds. A hook that
// suspends the job leaves the step number at the hook's step, so the
// Resume that releases it goes on after that step.
//
// Everything here runs under the client's lock.
#include <cstring>
#include <string>

#include "feature/ixcommon.h"
#include "feature/polymer.h"
#include "taapi/src/applayer-5x/tcapi/TcCliModel.h"
#include "taapi/src/applayer-5x/tcapi/TcClient.h"
#include "taapi/src/applayer-5x/tcapi/TcDict.h"
#include "taapi/src/applayer-5x/tcapi/TcJob.h"
#include "taapi/src/applayer-5x/tcapi/TcJobShared.h"
#include "taapi/src/applayer-5x/tcapi/TcLogRecord.h"
#include "taapi/src/applayer-5x/tcapi/TcPeer.h"
#include "vezeveza/check.h"
#include "vezeveza/clibmisc/mt.h"
#include "vezeveza/encoding.h"

using namespace tcjob;

namespace {

const char kDecipher[] = "数据解密失败。";
const char kEmptyCheck[] = "客户校验请求返回的记录集为空。";
const char kLoginRecord[] = "创建客户校验结果集失败，可能是接口版本不一致。";
const char kDictCheck[] = "字典校验错误";

// Structure number of the answer to login function 100, by the rule of function number plus one.
// ApplyLoginResult uses it to tell a plain login record from one that nests further records.
constexpr WORD kLoginAnswer = 101;
// A dictionary larger than this is no dictionary.
constexpr DWORD kMaxDictionary = 16u << 20;

BYTE* RequestOf(CSkepTransaction* pTrans) {
    return reinterpret_cast<BYTE*>(pTrans->m_pReqMsg->m_pBuf);
}

// Deciphers the answer body in place with the connection's Blowfish key,
// over whole 8-byte blocks.
BOOL DecipherBody(CTcPeer* pPeer, CSkepTransaction* pTrans) {
    // Rounds down to whole blocks: of 29 bytes 24 are deciphered and the last 5 stay as they came.
    // A body under 8 bytes counts as success with nothing done.
    const DWORD dwLength = pTrans->m_pAnsMsg->m_dwBodyLength & ~7u;
    if (dwLength == 0) return TRUE;
    return pPeer->BlowfishDecrypt(AnswerOf(pTrans) + TC_ANS_HEADER_SIZE, dwLength);
}

// The part list whose size sits at dwSizeAt and whose parts follow it.
BOOL AttachParts(CSkepTransaction* pTrans, DWORD dwSizeAt, CPolymer* pParts) {
    const DWORD dwSize = AnswerSize(pTrans);
    // The size word itself must lie inside the answer. This also keeps the subtraction in the next
    // check from wrapping, so a forged or cut size cannot reach past the end.
    if (dwSizeAt + 4 > dwSize) return FALSE;
    BYTE* p = AnswerOf(pTrans);
    const DWORD dwParts = TcGetDword(p + dwSizeAt);
    if (dwParts > dwSize - dwSizeAt - 4) return FALSE;
    return pParts->Create(p + dwSizeAt + 4, dwParts, dwParts);
}

// A text part converted from the local code page to the client's.
void PutText(CPolymer& parts, BYTE bKey, const char* pszText, UINT nTo) {
    // The conversion works in place and needs a writable copy. The terminator is part of the
    // converted range, so SetItemString with length -1 finds its end.
    std::vector<char> text(pszText, pszText + std::strlen(pszText) + 1);
    clibConvertGbkBig5InPlace(text.data(), static_cast<int>(text.size()), 936, nTo, 0);
    parts.SetItemString(bKey, 0, text.data(), -1);
}

}  // namespace

WORD CTcJob::GetLoginFunc() {
    CTcClient* pClient = GetClient();
    // A check function set on the client has priority. Without one, server option 8 selects 98 and
    // otherwise 100 applies. The result decides more than step 5: steps 9 to 11 run only with 100.
    if (pClient && pClient->GetCheckFuncID() != 0) return pClient->GetCheckFuncID();
    CTcPeer* pPeer = GetPeer();
    return pPeer && pPeer->GetServerOption(8) ? 98 : 100;
}

// ---- Steps -----------------------------------------------------------------------------------

void CTcJob::RunLoginSteps() {
    CTcClient* pClient = GetClient();
    CTcCliModel* pModel = GetCliModel();
    // Continues after the last answered step. A case that sends a request returns, and its answer
    // leads back here through Resume; a case that breaks lets the loop go on at once. From step 5,
    // number 6 has no case and is passed over, so step 7 sends next.
    for (int nStep = m_nStep + 1; nStep <= 13; ++nStep) {
        switch (nStep) {
            case TCRK_SERVER_INFO:
                // On a new connection ChooseBestSite sends this step itself, so the loop usually
                // starts at step 2.
                QueryServerInfo(pClient->GetClientType(),
                                static_cast<DWORD>(pClient->GetClientInfo(TC_INFO_VALUE)));
                return;
            case TCRK_NEGOTIATE_KEY:
                // Keys are exchanged only with cipher mode 1 and a peer that has a private cipher;
                // otherwise the same request goes out without key material.
                NegotiateKey(
                    pClient->GetQSTag(), pClient->GetEditionName(),
                    pModel->m_bCipherMode == 1 && GetPeer() && GetPeer()->GetPrivateCipher());
                return;
            case TCRK_HOOK_STEP3:
            case TCRK_HOOK_STEP12:
                if (!RunHookStep(nStep)) return;
                break;
            case TCRK_CHECK_CLIENT: CheckClientIdentity(); return;
            case TCRK_DICT_STATUS: QueryDictStatus(); return;
            case TCRK_DICT_PIECE:
                // The flag is set or cleared by OnDictStatusAnswer in step 7. When it is clear,
                // the dictionaries came with that answer and there is nothing to fetch.
                if (!pClient->IsDictDownload()) break;
                DownloadDict();
                return;
            case TCRK_SESSION_INFO:
                // With another login function this information can arrive nested in the login
                // answer, where ApplyLoginResult stores it.
                if (GetLoginFunc() != 100) break;
                SetStepText("交换会话信息(缓存信息)");
                SubmitFunctionCall(TCRK_SESSION_INFO, 0, 112, nullptr);
                return;
            case TCRK_HOLDER_LIST:
                if (GetLoginFunc() != 100 || !pModel->m_bInitQueryOn) break;
                SetStepText("查询股东列表");
                SubmitFunctionCall(TCRK_HOLDER_LIST, 0, 1122, nullptr);
                return;
            case TCRK_BANK_LIST:
                if (GetLoginFunc() != 100 || !pModel->m_bInitQueryOn) break;
                SetStepText("查询银行列表");
                SubmitFunctionCall(TCRK_BANK_LIST, 0, 908, nullptr);
                return;
            // Reconnecting is allowed only here, after all earlier steps have been answered or
            // skipped.
            case TCRK_LOGIN_DONE: pClient->SetReconnectAllowed(TRUE); break;
            default: break;
        }
    }
    // Reached when no step is left that waits for an answer; the job then ends without an error.
    pClient->UpdateSessionUsed();
    SetInfoAndComplete("%s", "");
}

// The job callback at steps 3 and 12: TRUE when the sequence goes on at
// once; FALSE when the hook ended the job or left it suspended.
BOOL CTcJob::RunHookStep(int nStep) {
    CTcCliModel* pModel = GetCliModel();
    // The count is kept so that a hook that suspends the job can be told from one that does not:
    // suspending shows as a higher count after the call.
    const int nHold = m_nHold;
    pModel->NotifyJob(this, nStep == TCRK_HOOK_STEP3 ? TCJOB_LOGIN_STEP3 : TCJOB_LOGIN_STEP12);
    if (m_nErrType != 0) {
        // The hook has only left an error on the job; ending the job is done here.
        Complete();
        return FALSE;
    }
    // A hook may also end the job successfully (a login stage that stops
    // before this step): the later steps belong to another job.
    if (IsCompleted()) return FALSE;
    if (m_nHold > nHold) {
        // Without this the release would start again at the hook's own step and call the hook a
        // second time.
        m_nStep = nStep;
        return FALSE;
    }
    return TRUE;
}

void CTcJob::OnLoginHook(int) {}

int CTcJob::OnLoginStepAnswer(CTcPeer* pPeer, CSkepTransaction* pTrans) {
    switch (pTrans->m_dwIdentifier) {
        case TCRK_SERVER_INFO: return OnServerInfoAnswer(pPeer, pTrans);
        case TCRK_NEGOTIATE_KEY: return OnNegotiateKeyAnswer(pPeer, pTrans);
        case TCRK_CHECK_CLIENT: return OnCheckClientAnswer(pPeer, pTrans);
        case TCRK_DICT_STATUS: return OnDictStatusAnswer(pPeer, pTrans);
        case TCRK_DICT_PIECE: return OnDictPieceAnswer(pPeer, pTrans);
        case TCRK_SESSION_INFO: return OnSessionInfoAnswer(pPeer, pTrans);
        case TCRK_HOLDER_LIST: return OnHolderListAnswer(pPeer, pTrans);
        case TCRK_BANK_LIST: return OnBankListAnswer(pPeer, pTrans);
        default: return TC_ANSWER_FAILED;
    }
}

// ---- Step 1: server information ------------------------------------------------------------

BOOL CTcJob::QueryServerInfo(WORD wProductCode, DWORD dwOptionWord) {
    SetStepText("获取服务器信息");
    CTcPeer* pPeer = GetPeer();
    CTcClient* pClient = GetClient();
    CTcCliModel* pModel = GetCliModel();
    if (pPeer == nullptr || pClient == nullptr || pModel == nullptr) {
        SetLocalErrorAndComplete(TC_ERR_NO_CONNECTION, "%s", kNoConnection);
        return FALSE;
    }
    UINT nCodePage = pModel->m_nLocalCodePage;
    UINT nDictCodePage = pModel->m_nLocalCodePage;
    // Runs before the request is filled, because it receives both code pages by pointer and the
    // values sent in parts 4 and 5 are the ones it leaves there.
    pPeer->RestoreFromSiteCache(&nCodePage, &nDictCodePage);
    CSkepTransaction* pTrans = pPeer->NewTransaction(SKEP_CLASS_LARGE, 3002, kRequestBuffer, 0, 0);
    if (pTrans == nullptr) {
        SetLocalErrorAndComplete(TC_ERR_NO_CONNECTION, "%s", kNoConnection);
        return FALSE;
    }
    pTrans->m_dwIdentifier = TCRK_SERVER_INFO;
    BYTE* p = RequestOf(pTrans);
    // The product code fills bits 5 to 20, above the fixed 27 in the low five bits, so bit 21 is
    // the first one free for options. Product code 3 gives 27 + 96 = 123.
    DWORD dwWord = 27u | (static_cast<DWORD>(wProductCode) << 5);
    // Inverted: bit 21 is set when the lowest option bit is clear.
    if (!(dwOptionWord & 1)) dwWord |= 1u << 21;
    // Needs all three: the model's mark, a login job and option bit 1. A relogin job does not set
    // bit 23.
    if (pModel->m_bReloginMark && m_nJobType == TCJK_LOGIN && (dwOptionWord & 2))
        dwWord |= 1u << 23;
    dwWord |= 1u << 24;
    if (dwOptionWord & 4) dwWord |= 1u << 25;
    dwWord |= 3u << 26;
    dwWord |= static_cast<DWORD>(pModel->m_bStep1Setting & 3) << 28;
    if (pModel->m_bStep1Option30) dwWord |= 1u << 30;
    if (pModel->m_bStep1Option31) dwWord |= 1u << 31;
    TcPutDword(p + 12, dwWord);
    std::memcpy(p + 16, pPeer->GetTableA().m_abDigest, 16);
    std::memcpy(p + 32, pPeer->GetTableB().m_abDigest, 16);
    std::memcpy(p + 48, pPeer->GetServerKeyDigest(), 16);
    TcPutDword(p + 80, pPeer->GetMessageFirst());
    std::memcpy(p + 84, pPeer->GetSignatureDigest(), 16);
    // The parts start at 104, so this room leaves the last byte of the buffer unused.
    const DWORD dwRoom = kRequestBuffer - 105;
    CPolymer parts;
    if (!parts.Create(p + 104, dwRoom, 0)) {
        clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__,
                         "Polymer.Create(reqp->m_szExtData,dwMaxDynSize,0)");
    }
    const DWORD dwCodePages[2] = {nCodePage, nDictCodePage};
    parts.SetItem(4, &dwCodePages[0], 4);
    parts.SetItem(5, &dwCodePages[1], 4);
    // Part 6 is 3 only from protocol level 2 on and with option bit 4 clear; in all other cases it
    // is 0.
    const BYTE bLevel = pPeer->GetProtocolLevel() >= 2 && !(dwOptionWord & 0x10) ? 3 : 0;
    parts.SetItem(6, &bLevel, 1);
    const DWORD dwFiftySeven = 57;
    parts.SetItem(7, &dwFiftySeven, 4);
    parts.SetItemString(8, 0, pModel->m_szStep1Text, -1);
    parts.SetItemString(14, 0, ",,", -1);
    parts.SetItem(15, &pModel->m_dwStep1Value, 4);
    parts.SetItem(9, &wProductCode, 2);
    // Build in the high word, version in the low word: build 2 and version 5 give 131,077.
    const DWORD dwBuild =
        static_cast<DWORD>(pClient->GetClientBuild()) * 65536 + pClient->GetClientVersion();
    parts.SetItem(10, &dwBuild, 4);
    // Parts 11 to 13 come from three neighbouring info numbers, so the two constants after
    // TC_INFO_PRODUCT must keep their order.
    for (int i = 0; i < 3; ++i) {
        parts.SetItemString(
            static_cast<BYTE>(11 + i), 0,
            reinterpret_cast<const char*>(pClient->GetClientInfo(TC_INFO_PRODUCT + i)), -1);
    }
    // Taken after the last part is in, since each part adds to the used size.
    const DWORD n = parts.GetUsedSize();
    TcPutDword(p + 100, n);
    // Counted from offset 12: 92 + n ends with the part list that starts at 104. Protocol level 1
    // gets 72, which ends at 84, just before the signature digest.
    pTrans->m_pReqMsg->m_dwBodyLength = pPeer->GetProtocolLevel() == 1 ? 72 : n + 92;
    return SendTalking(pTrans, pPeer, FALSE);
}

int CTcJob::OnServerInfoAnswer(CTcPeer* pPeer, CSkepTransaction* pTrans) {
    // The body must be deciphered before its length is worth testing and its fields are read;
    // everything below works on the plain text.
    if (!DecipherBody(pPeer, pTrans)) {
        SetLocalErrorAndComplete(TC_ERR_UNPACK, "%s", kDecipher);
        return TC_ANSWER_FAILED;
    }
    const BYTE* pBody = AnswerOf(pTrans) + TC_ANS_HEADER_SIZE;
    const DWORD dwBody = pTrans->m_pAnsMsg->m_dwBodyLength;
    // Guards the fixed head, including the word at offset 4 that is read further down.
    if (dwBody < TC_CONNECT_ANSWER_HEAD) {
        SetLocalErrorAndComplete(TC_ERR_BAD_LENGTH, "%s", kBadLength);
        return TC_ANSWER_FAILED;
    }
    // ApplyConnectAnswer gets the job and can leave an error on it, so a TRUE result alone is not
    // enough to go on.
    if (!pPeer->ApplyConnectAnswer(this, pBody, dwBody) || m_nErrType != 0) return TC_ANSWER_FAILED;
    if (CTcClient* pClient = GetClient()) {
        pClient->SetServerEntry(TcGetWord(pBody + 4));
        const DWORD* pSession = pPeer->GetSessionValues();
        // The client takes the session values in another order: 0, 3, 1, 2, 4. OnCheckClientAnswer
        // reports the first four in this same order, so the two places must change together.
        const DWORD adwCodes[5] = {pSession[0], pSession[3], pSession[1], pSession[2], pSession[4]};
        pClient->SetServerCodes(adwCodes);
    }
    return TC_ANSWER_DONE;
}

// ---- Step 2: key negotiation -----------------------------------------------------------------

BOOL CTcJob::NegotiateKey(const char* pszFirmText, const char* pszEditionText, BOOL bKeyExchange) {
    SetStepText("和主站协商密钥");
    CTcPeer* pPeer = GetPeer();
    CTcClient* pClient = GetClient();
    CTcCliModel* pModel = GetCliModel();
    CSkepTransaction* pTrans =
        pPeer ? pPeer->NewTransaction(SKEP_CLASS_LARGE, 3005, kRequestBuffer, 2, 0) : nullptr;
    if (pTrans == nullptr || pClient == nullptr) {
        // The transaction was created but will not be sent, so it has to be freed on this exit.
        // The failed key exchange below does the same.
        if (pTrans) pPeer->FreeTransaction(pTrans);
        SetLocalErrorAndComplete(TC_ERR_NO_CONNECTION, "%s", kNoConnection);
        return FALSE;
    }
    pTrans->m_dwIdentifier = TCRK_NEGOTIATE_KEY;
    BYTE* p = RequestOf(pTrans);
    TcPutWord(p + 12, TcJobBranchCode(pClient));
    const DWORD dwAddress = TcJobAddress(pClient, pPeer);
    // Copied byte for byte, not through TcPutDword, so the address keeps the byte order it has in
    // memory. Of the 8-byte MAC value the first six bytes in memory are taken.
    std::memcpy(p + 14, &dwAddress, 4);
    const std::uint64_t nMac = TcJobMac(pClient, pPeer);
    std::memcpy(p + 18, &nMac, 6);
    TcPutWord(p + 24, pClient->GetClientType());
    TcPutWord(p + 26, pClient->GetClientVersion());
    TcPutWord(p + 28, pClient->GetClientBuild());
    TcPutDword(p + 30, bKeyExchange ? 1 : 0);
    TcPutWord(p + 34, bKeyExchange ? 516 : 0);
    CPolymer parts;
    parts.Create(p + 604, kRequestBuffer - 605, 0);
    // Both texts go out in the server's code page. A null text becomes an empty one, so parts 0
    // and 1 are present in any case.
    PutText(parts, 0, pszFirmText ? pszFirmText : "", pClient->GetServerCodePage());
    PutText(parts, 1, pszEditionText ? pszEditionText : "", pClient->GetServerCodePage());
    if (bKeyExchange) {
        BYTE abPublic[1024];
        BYTE abPrivate[3072];
        int nPublic = sizeof abPublic;
        int nPrivate = sizeof abPrivate;
        BYTE abEnvelope[1024];
        int nEnvelope = sizeof abEnvelope;
        const BOOL bEnvelope = pModel->m_bCertRequired;
        // Each call needs the one before it: the key pair is loaded or created, given to the peer
        // and then used for the exchange data at offset 36. The first failure skips the rest. The
        // sizes go in as buffer capacity and are used afterwards as lengths.
        BOOL bOk = pModel->LoadOrCreatePKIKey(pPeer->GetPKIKeyType(), pPeer->GetPKIKeyBits(),
                                              abPublic, &nPublic, abPrivate, &nPrivate) &&
                   pPeer->SetLocalKeyPair(abPublic, nPublic, abPrivate, nPrivate) &&
                   pPeer->BuildKeyExchange(p + 36, bEnvelope ? abEnvelope : nullptr, &nEnvelope);
        // Placed before the test of bOk, so the local copy of the private key is wiped on success
        // and on failure.
        std::memset(abPrivate, 0, sizeof abPrivate);
        if (bOk && bEnvelope) bOk = parts.SetItem(3, abEnvelope, static_cast<DWORD>(nEnvelope));
        if (!bOk) {
            pPeer->FreeTransaction(pTrans);
            SetLocalErrorAndComplete(TC_ERR_UNPACK, "%s", kDecipher);
            return FALSE;
        }
    }
    // A dictionary the client does not have has no digest, and its 16-byte field is then not
    // written.
    const BYTE* pDigest0 = pClient->GetEntryDictDigest(0);
    const BYTE* pDigest1 = pClient->GetEntryDictDigest(1);
    if (pDigest0) std::memcpy(p + 568, pDigest0, 16);
    if (pDigest1) std::memcpy(p + 584, pDigest1, 16);
    const DWORD n = parts.GetUsedSize();
    TcPutDword(p + 600, n);
    // Counted from offset 14, the 12 bytes before plus the 2 given to NewTransaction. So 570 ends
    // at 584 after the first digest, 586 at 600 after the second, and 590 + n at 604 + n, the end
    // of the part list.
    DWORD dwBody = 570;
    if (pPeer->IsScntrSupported()) dwBody = pPeer->GetServerOption(6) ? 590 + n : 586;
    pTrans->m_pReqMsg->m_dwBodyLength = dwBody;
    return SendTalking(pTrans, pPeer, FALSE);
}

int CTcJob::OnNegotiateKeyAnswer(CTcPeer* pPeer, CSkepTransaction* pTrans) {
    CTcClient* pClient = GetClient();
    // An answer is accepted only from the client's present peer, because it changes the client's
    // dictionaries and that peer's session key.
    if (pClient == nullptr || pPeer != pClient->GetTcPeer()) {
        SetLocalErrorAndComplete(TC_ERR_NO_CONNECTION, "%s", kNoConnection);
        return TC_ANSWER_FAILED;
    }
    // Comes before AttachParts, since the size of the part list at 534 is itself enciphered.
    if (!DecipherBody(pPeer, pTrans)) {
        SetLocalErrorAndComplete(TC_ERR_UNPACK, "%s", kDecipher);
        return TC_ANSWER_FAILED;
    }
    CPolymer parts;
    // A part list that does not read would leave the job waiting for an
    // answer that never comes: it ends the job.
    if (!AttachParts(pTrans, 534, &parts)) {
        SetLocalErrorAndComplete(TC_ERR_UNPACK, "%s", kDecipher);
        return TC_ANSWER_FAILED;
    }
    BYTE* p = AnswerOf(pTrans);
    if (pPeer->GetPrivateCipher()) {
        // The key length stands at 16 and the key follows at 18. The sum is compared with the
        // whole answer, so a length of 300 needs at least 318 bytes.
        const WORD wKey = TcGetWord(p + 16);
        if (18u + wKey > AnswerSize(pTrans) || !pPeer->ExchangeSessionKey(p + 18, wKey)) {
            SetLocalErrorAndComplete(TC_ERR_UNPACK, "%s", kDecipher);
            return TC_ANSWER_FAILED;
        }
    }
    // Option 11 moves the second dictionary to another part key. OnDictStatusAnswer follows the
    // same option for its own keys.
    const BYTE bSecond = pPeer->GetServerOption(11) ? 36 : 18;
    // A part that is missing leaves the client's dictionary as it is.
    if (parts.HasItem(15)) pClient->SetEntryDict(0, parts.GetItemPtr(15), parts.GetItemSize(15));
    if (parts.HasItem(bSecond)) {
        pClient->SetEntryDict(1, parts.GetItemPtr(bSecond), parts.GetItemSize(bSecond));
    }
    return TC_ANSWER_DONE;
}

// ---- Step 5: client check --------------------------------------------------------------------

BOOL CTcJob::CheckClientIdentity() {
    SetStepText("校验客户身份");
    CTcPeer* pPeer = GetPeer();
    CTcClient* pClient = GetClient();
    CTcCliModel* pModel = GetCliModel();
    // The peer decides which of the three check functions is used; the layout of the request and
    // of the answer depends on it.
    const WORD wNumber = pPeer ? pPeer->GetCheckClientFunc() : 0;
    CSkepTransaction* pTrans =
        pPeer ? pPeer->NewTransaction(SKEP_CLASS_LARGE, wNumber, kRequestBuffer, 32,
                                      pModel->m_bCipherMode)
              : nullptr;
    if (pTrans == nullptr || pClient == nullptr) {
        if (pTrans) pPeer->FreeTransaction(pTrans);
        SetLocalErrorAndComplete(TC_ERR_NO_CONNECTION, "%s", kNoConnection);
        return FALSE;
    }
    pTrans->m_dwIdentifier = TCRK_CHECK_CLIENT;
    const WORD wLogin = GetLoginFunc();
    // Remembered before sending, because OnCheckClientAnswer derives the expected structure from
    // m_wSentFuncID.
    m_bSentFuncType = 0;
    m_wSentFuncID = wLogin;
    m_resultSet.SetRequest(TCRK_CHECK_CLIENT, 0, wLogin, nullptr);
    BYTE* p = RequestOf(pTrans);
    const BYTE bCaps = pPeer->GetCapabilities();
    BYTE bFlags = 0;
    DWORD b = 0;
    // b is the size of the extra block at offset 44. For 3020 it holds two head bytes plus 32 and
    // 12 bytes as the capabilities allow, so 2, 14, 34 or 46. For 3017 it is 32 and for 3006 it is
    // 0. All later offsets shift by b.
    if (wNumber == 3020) {
        b = 2;
        if (bCaps & 0x01) {
            bFlags |= 1;
            b += 32;
        }
        if (bCaps & 0x04) {
            bFlags |= 2;
            b += 12;
        }
    } else if (wNumber == 3017) {
        b = 32;
    }
    DWORD dwLength = 0;
    // The record goes behind the extra block and its own length word: at 48 without a block, at 94
    // with the full block of 46.
    if (!BuildIXRecord(pTrans, 48 + b, TCRK_CHECK_CLIENT, 0, wLogin, pClient->GetExtraLoginParams(),
                       &dwLength)) {
        return FALSE;
    }
    TcPutDword(p + 12, pClient->GetServerStartTime());
    TcPutWord(p + 16, TcJobBranchCode(pClient));
    WriteIdentity(p + 18, pPeer, 0, wLogin);
    if (wNumber == 3020) {
        p[44] = bFlags;
        p[45] = static_cast<BYTE>(b);
        // The three numbers follow the 32-byte part if there is one. With both flags they start at
        // 78 and end at 90, which is 44 + 46, the place of the length word.
        BYTE* pIds = p + 46 + ((bFlags & 1) ? 32 : 0);
        if (bFlags & 2) {
            TcPutDword(pIds, m_dwCallerNo);
            TcPutDword(pIds + 4, m_dwJobSerial);
            TcPutDword(pIds + 8, m_dwRequestSerial);
        }
    }
    TcPutDword(p + 44 + b, dwLength);
    // Counted from offset 44, 12 plus the 32 given to NewTransaction: extra block, length word,
    // record. With b = 46 and a record of 200 this is 250 and ends at 294. An empty record still
    // counts as one byte.
    pTrans->m_pReqMsg->m_dwBodyLength = b + (dwLength ? dwLength : 1) + 4;
    pModel->LogText(
        4, this, "发送作业数据 CTAJob_TC50_Login, 0x%p, 0x%p, Data len=%u\r\n%s",
        static_cast<void*>(pClient), static_cast<void*>(this), dwLength,
        TcFormatRecordForLog(reinterpret_cast<char*>(p + 48 + b), dwLength, wLogin,
                             m_pDict ? m_pDict->GetDict() : nullptr, m_resultSet.GetParams())
            .c_str());
    return SendTalking(pTrans, pPeer, FALSE);
}

int CTcJob::OnCheckClientAnswer(CTcPeer* pPeer, CSkepTransaction* pTrans) {
    CTcClient* pClient = GetClient();
    CTcCliModel* pModel = GetCliModel();
    if (pClient == nullptr || pPeer != pClient->GetTcPeer()) {
        SetLocalErrorAndComplete(TC_ERR_NO_CONNECTION, "%s", kNoConnection);
        return TC_ANSWER_FAILED;
    }
    BYTE* p = AnswerOf(pTrans);
    const DWORD dwSize = AnswerSize(pTrans);
    DWORD a = 0;
    DWORD dwBlockValue = 0;
    // Only answer 3020 has an extra block. Its length is the byte at 17, and the value at 18 is
    // taken if bit 0 of the byte before is set and the answer is long enough. Otherwise a stays 0
    // and the fields keep their plain offsets.
    if (pTrans->m_wFuncID == 3020 && dwSize >= 18) {
        a = p[17];
        if ((p[16] & 1) && dwSize >= 22) dwBlockValue = TcGetDword(p + 18);
    }
    // Covers the three words at 20 + a, 24 + a and 28 + a, and keeps dwSize - 32 - a below from
    // wrapping.
    if (32 + a > dwSize) {
        SetLocalErrorAndComplete(TC_ERR_BAD_LENGTH, "%s", kBadLength);
        return TC_ANSWER_FAILED;
    }
    const DWORD dwStart = TcGetDword(p + 20 + a);
    const int nReturn = static_cast<int>(TcGetDword(p + 24 + a));
    const DWORD dwLength = TcGetDword(p + 28 + a);
    if (dwLength == 0 || dwLength > 0xFFFF || dwLength > dwSize - 32 - a) {
        SetLocalErrorAndComplete(TC_ERR_BAD_LENGTH, "%s", kBadLength);
        return TC_ANSWER_FAILED;
    }
    // A negative return code ends the job before the record is looked at.
    if (nReturn < 0) {
        SetErrorAndComplete(TC_ERRTYPE_RETURN, nReturn, kReturnCode, nReturn);
        return TC_ANSWER_FAILED;
    }
    // The answer structure is the function number plus one: 100 is answered by 101, and 98 by 99.
    const WORD wStruct = static_cast<WORD>(m_wSentFuncID + 1);
    char* pRecord = reinterpret_cast<char*>(p + 32 + a);
    CIXCommon record(m_pDict ? m_pDict->GetDict() : nullptr, static_cast<CWtCache*>(nullptr));
    if (m_pDict == nullptr || !record.CreateStructToNodeRead(wStruct, pRecord, dwLength)) {
        SetLocalErrorAndComplete(TC_ERR_BAD_DICT, kBadDict, m_bSentFuncType, wStruct);
        return TC_ANSWER_FAILED;
    }
    m_resultSet.SetDict(m_pDict, FALSE);
    int nRows = 0;
    // The rows are kept in the job's result set, because ApplyLoginResult reads them again after
    // the dictionaries have arrived.
    m_resultSet.MergeAnswer(&record, TRUE, &nRows);
    const DWORD* pSession = pPeer->GetSessionValues();
    const DWORD adwFigures[8] = {m_dwCallerNo, m_dwJobSerial, m_dwRequestSerial, pSession[0],
                                 pSession[3],  pSession[1],   pSession[2],       dwBlockValue};
    // Called before the record's own return number is judged, so the receiver also sees a refused
    // login. It may leave an error on the job, which then ends here.
    pModel->NotifyData(pClient, this, &record, 1, adwFigures);
    if (m_nErrType != 0) {
        Complete();
        return TC_ANSWER_FAILED;
    }
    if (record.GetReturnNo() < 0) {
        char message[260] = {};
        record.GetErrmsg(message, sizeof message);
        SetErrorAndComplete(TC_ERRTYPE_RETURN_NO, record.GetReturnNo(), "%s", message);
        return TC_ANSWER_FAILED;
    }
    // A login answer without rows is an error even if its return number is good, since there would
    // be no login information to keep.
    if (m_resultSet.GetRowsReceived() == 0) {
        SetLocalErrorAndComplete(TC_ERR_EMPTY_CHECK, "%s", kEmptyCheck);
        return TC_ANSWER_FAILED;
    }
    pModel->LogText(
        4, this, "接收作业数据 CTAJob_TC50_Login, 0x%p, 0x%p, Data len=%u\r\n%s",
        static_cast<void*>(pClient), static_cast<void*>(this), dwLength,
        TcFormatRecordForLog(pRecord, dwLength, wStruct, m_pDict->GetDict(), nullptr).c_str());
    // The client is changed only after all checks have passed. The start time goes back to the
    // server at offset 12 of the next client check.
    pClient->SetServerStartTime(dwStart);
    pClient->SetLoginInfo(&record);
    return TC_ANSWER_DONE;
}

// ---- Step 7: dictionary status ---------------------------------------------------------------

BOOL CTcJob::QueryDictStatus() {
    SetStepText("读取数据字典信息");
    CTcPeer* pPeer = GetPeer();
    CTcClient* pClient = GetClient();
    CTcCliModel* pModel = GetCliModel();
    CSkepTransaction* pTrans =
        pPeer ? pPeer->NewTransaction(SKEP_CLASS_TINY, 3007, 256, 4, pModel->m_bCipherMode)
              : nullptr;
    if (pTrans == nullptr || pClient == nullptr) {
        if (pTrans) pPeer->FreeTransaction(pTrans);
        SetLocalErrorAndComplete(TC_ERR_NO_CONNECTION, "%s", kNoConnection);
        return FALSE;
    }
    pTrans->m_dwIdentifier = TCRK_DICT_STATUS;
    BYTE* p = RequestOf(pTrans);
    TcPutDword(p + 12, pClient->GetBranch());
    TcPutDword(p + 16, 5);
    TcPutDword(p + 20, pClient->GetServerNumberB());
    std::memcpy(p + 24, pClient->GetConfigsDigest(), 16);
    // One 16-byte slot per function dictionary from offset 40 on; a dictionary the client lacks
    // leaves its slot unwritten.
    for (BYTE i = 0; i < TC_FUNC_TYPES; ++i) {
        if (const BYTE* pDigest = pClient->GetFuncDictDigest(i))
            std::memcpy(p + 40 + 16 * i, pDigest, 16);
    }
    for (BYTE i = 0; i < 3; ++i) TcPutDword(p + 136 + 4 * i, pClient->GetFuncDictSize(i));
    // Counted from offset 16, 12 plus the 4 given to NewTransaction. 120 ends at 136 after the
    // digests; with option 10, 132 ends at 148 and takes in the three sizes. The sizes are written
    // in both cases, but the length decides whether they are sent.
    pTrans->m_pReqMsg->m_dwBodyLength = pPeer->GetServerOption(10) ? 132 : 120;
    return SendTalking(pTrans, pPeer, FALSE);
}

int CTcJob::OnDictStatusAnswer(CTcPeer* pPeer, CSkepTransaction* pTrans) {
    CTcClient* pClient = GetClient();
    CTcCliModel* pModel = GetCliModel();
    CPolymer parts;
    // Success also proves that the answer reaches offset 28, so the words at 16 and 20 can be read
    // further down without a test of their own.
    if (!AttachParts(pTrans, 24, &parts)) {
        SetLocalErrorAndComplete(TC_ERR_UNPACK, "%s", kDecipher);
        return TC_ANSWER_FAILED;
    }
    if (parts.HasItem(16)) {
        pClient->SetConfigs(reinterpret_cast<const char*>(parts.GetItemPtr(16)),
                            static_cast<int>(parts.GetItemSize(16)));
    }
    if (parts.HasItem(21)) {
        // The name arrives in the server's code page and is converted in place, hence the writable
        // copy with its own terminator.
        std::string name = PartText(parts, 21);
        std::vector<char> text(name.begin(), name.end());
        text.push_back('\0');
        clibConvertGbkBig5InPlace(text.data(), static_cast<int>(text.size()),
                                  pClient->GetServerCodePage(), pModel->m_nLocalCodePage, 0);
        pClient->SetBranchName(text.data());
    }
    const BYTE* p = AnswerOf(pTrans);
    pClient->SetServerMessage(this, TcGetDword(p + 16), TcGetDword(p + 20),
                              PartText(parts, 11).c_str(), PartText(parts, 12).c_str(),
                              PartText(parts, 13).c_str());
    const char* pszLogin = pClient->GetLoginInfoText();
    // The last argument tells the receiver whether the login information text is empty.
    pModel->NotifyEvent(this, TCEV_DICT_STATUS, reinterpret_cast<std::intptr_t>(pszLogin),
                        pszLogin[0] == '\0' ? 1 : 0);
    // Part 39 announces that the dictionaries are fetched in pieces. The download state is reset
    // to dictionary 0 and offset 0, and step 8 takes over. ApplyLoginResult is put off until the
    // last piece, as it needs the new dictionary.
    if (parts.HasItem(39)) {
        pClient->SetDictDownload(TRUE);
        m_bDictIndex = 0;
        m_dictBytes.clear();
        m_dwDictTotal = 0;
        return TC_ANSWER_DONE;
    }
    pClient->SetDictDownload(FALSE);
    // The dictionaries sit under four keys in a row, 35 to 38 with option 11 and 17 to 20 without
    // it.
    const BYTE bFirst = pPeer->GetServerOption(11) ? 0x23 : 0x11;
    for (BYTE i = 0; i < 4; ++i) {
        const BYTE bKey = static_cast<BYTE>(bFirst + i);
        // A missing or empty part means that the client keeps the dictionary it has.
        if (parts.GetItemSize(bKey) == 0 || parts.GetItemSize(bKey) == CPolymer::kNotFound)
            continue;
        pClient->SetFuncDict(i, parts.GetItemPtr(bKey), parts.GetItemSize(bKey));
    }
    return ApplyLoginResult(pClient);
}

// ---- Step 8: dictionary pieces ---------------------------------------------------------------

BOOL CTcJob::DownloadDict() {
    SetStepText("获取数据字典");
    CTcPeer* pPeer = GetPeer();
    CTcClient* pClient = GetClient();
    CTcCliModel* pModel = GetCliModel();
    CSkepTransaction* pTrans =
        pPeer ? pPeer->NewTransaction(SKEP_CLASS_TINY, 3014, 256, 0, pModel->m_bCipherMode)
              : nullptr;
    if (pTrans == nullptr || pClient == nullptr) {
        if (pTrans) pPeer->FreeTransaction(pTrans);
        SetLocalErrorAndComplete(TC_ERR_NO_CONNECTION, "%s", kNoConnection);
        return FALSE;
    }
    pTrans->m_dwIdentifier = TCRK_DICT_PIECE;
    BYTE* p = RequestOf(pTrans);
    TcPutDword(p + 12, pClient->GetBranch());
    // Names one dictionary and describes the copy already held by digest and size. The count of
    // bytes gathered so far at offset 37 is where the next piece has to begin, so repeating the
    // step continues the download.
    p[16] = m_bDictIndex;
    if (const BYTE* pDigest = pClient->GetFuncDictDigest(m_bDictIndex))
        std::memcpy(p + 17, pDigest, 16);
    TcPutDword(p + 33, pClient->GetFuncDictSize(m_bDictIndex));
    TcPutDword(p + 37, static_cast<DWORD>(m_dictBytes.size()));
    // Counted from offset 12: 12 + 29 = 41, the end of the offset word at 37.
    pTrans->m_pReqMsg->m_dwBodyLength = 29;
    return SendTalking(pTrans, pPeer, FALSE);
}

int CTcJob::OnDictPieceAnswer(CTcPeer*, CSkepTransaction* pTrans) {
    CTcClient* pClient = GetClient();
    const BYTE* p = AnswerOf(pTrans);
    const DWORD dwSize = AnswerSize(pTrans);
    // The head of a piece is 44 bytes: digest at 16, total at 32, offset at 36, piece length at
    // 40, then the data.
    if (dwSize < 44) {
        SetLocalErrorAndComplete(TC_ERR_DICT_CHECK, "%s", kDictCheck);
        return TC_ANSWER_FAILED;
    }
    const DWORD dwTotal = TcGetDword(p + 32);
    const DWORD dwOffset = TcGetDword(p + 36);
    const DWORD dwPiece = TcGetDword(p + 40);
    // An empty piece finishes this dictionary without SetFuncDict: bytes gathered so far are
    // dropped and the client keeps what it had.
    BOOL bDone = dwPiece == 0;
    if (!bDone) {
        // The first piece fixes the digest and the total that all later pieces of this dictionary
        // must repeat.
        if (dwOffset == 0 && m_dictBytes.empty()) {
            std::memcpy(m_abDictDigest, p + 16, 16);
            m_dwDictTotal = dwTotal;
        }
        // A piece must continue the pieces before it, inside the total and
        // inside the answer.
        if (std::memcmp(m_abDictDigest, p + 16, 16) != 0 || dwTotal != m_dwDictTotal ||
            dwTotal > kMaxDictionary || dwOffset != m_dictBytes.size() || dwPiece > dwSize - 44 ||
            dwPiece > dwTotal - dwOffset) {
            SetLocalErrorAndComplete(TC_ERR_DICT_CHECK, "%s", kDictCheck);
            return TC_ANSWER_FAILED;
        }
        // After the checks above the gathered bytes cannot grow past m_dwDictTotal, which is
        // itself at most 16 MiB.
        m_dictBytes.insert(m_dictBytes.end(), p + 44, p + 44 + dwPiece);
        if (m_dictBytes.size() < m_dwDictTotal) {
            // Back from 8 to 7, so that Resume runs step 8 once more. A total of 100,000 in pieces
            // of 40,000 is asked for at offsets 0, 40,000 and 80,000.
            --m_nStep;
            return TC_ANSWER_DONE;
        }
        pClient->SetFuncDict(m_bDictIndex, m_dictBytes.data(),
                             static_cast<DWORD>(m_dictBytes.size()));
        bDone = TRUE;
    }
    // The buffer must be empty before the next dictionary, as that is how its first piece is
    // recognised.
    m_dictBytes.clear();
    m_dwDictTotal = 0;
    std::memset(m_abDictDigest, 0, sizeof m_abDictDigest);
    // Dictionaries 0, 1 and 2 are fetched in turn, each by running step 8 again. After the last
    // one the step number stays at 8 and the login goes on with step 9.
    if (m_bDictIndex < 2) {
        ++m_bDictIndex;
        --m_nStep;
        return TC_ANSWER_DONE;
    }
    m_bDictIndex = 6;
    return ApplyLoginResult(pClient);
}

// ---- Login result ----------------------------------------------------------------------------

int CTcJob::ApplyLoginResult(CTcClient* pClient) {
    CTcCliModel* pModel = GetCliModel();
    CIXCommon* pAnswer = m_resultSet.GetDataSet();
    // A plain login record was already taken over in step 5. Any other structure holds one nested
    // record per row, which can only be read now that the function dictionaries are in place.
    if (pAnswer != nullptr && pAnswer->GetStructID() != kLoginAnswer) {
        // The job changes to the client's present function dictionary first, because the nested
        // records are opened with it.
        TcReplaceDict(&m_pDict, pClient->GetFuncDict(0));
        const DWORD dwRows = pAnswer->GetLineCount();
        // Rows count from 1. An error in a later row ends the job, but what earlier rows have
        // stored in the client stays there.
        for (DWORD row = 1; row <= dwRows; ++row) {
            if (!pAnswer->MoveToLine(row)) break;
            CIXCommon nested(m_pDict ? m_pDict->GetDict() : nullptr,
                             m_pDict ? m_pDict->GetCache() : nullptr);
            if (!pAnswer->GetItemIXCommonValue(0xFFFF, 0, TRUE, &nested)) {
                SetLocalErrorAndComplete(TC_ERR_LOGIN_RECORD, "%s", kLoginRecord);
                return TC_ANSWER_FAILED;
            }
            if (nested.GetReturnNo() < 0) {
                char message[260] = {};
                nested.GetErrmsg(message, sizeof message);
                SetErrorAndComplete(TC_ERRTYPE_RETURN_NO, nested.GetReturnNo(), "%s", message);
                return TC_ANSWER_FAILED;
            }
            // The numbers follow the rule of function plus one: 113, 1123 and 909 are what steps
            // 9, 10 and 11 would fetch, and they go to the same places. Those steps are skipped
            // for such a login, so the data is not asked for twice.
            switch (nested.GetStructID()) {
                case 101: pClient->SetLoginInfo(&nested); break;
                case 113: nested.SaveCacheFields(); break;
                case 149: pClient->ExportLoginInfo(&nested, FALSE); break;
                case 909: pClient->ExportDataSet(&nested, "Yhxxs"); break;
                case 1123: pClient->ExportDataSet(&nested, "Gddms"); break;
                default: {
                    char name[32];
                    // An unknown structure is kept under its number, for example MoreInfos_205, so
                    // it can still be found by name.
                    clibSnprintf(name, sizeof name, "MoreInfos_%d", nested.GetStructID());
                    pClient->ExportDataSet(&nested, name);
                    break;
                }
            }
            pAnswer->ReleaseBuffer(&nested);
        }
    }
    // Sent after everything has been stored, so the receiver finds the complete login data in the
    // client.
    pModel->NotifyEvent(pClient, TCEV_LOGIN_RESULT, reinterpret_cast<std::intptr_t>(this), 0);
    return TC_ANSWER_DONE;
}

// ---- Steps 9 to 11 ---------------------------------------------------------------------------

int CTcJob::OnStoredListAnswer(CTcPeer*, CSkepTransaction* pTrans, const char* pszName) {
    CIXCommon answer(nullptr, static_cast<CWtCache*>(nullptr));
    // Common path of steps 9 to 11. A result other than TC_ANSWER_DONE is passed back unchanged,
    // and OnConnectAnswer then does not resume the job.
    const int nResult = ParseFunctionAnswer(pTrans, &answer, TRUE);
    if (nResult != TC_ANSWER_DONE) return nResult;
    // Without a name the fields go to the cache, as for the session information; with a name the
    // whole record is exported to the client under it.
    if (pszName == nullptr) {
        answer.SaveCacheFields();
    } else {
        GetClient()->ExportDataSet(&answer, pszName);
    }
    return TC_ANSWER_DONE;
}

int CTcJob::OnSessionInfoAnswer(CTcPeer* pPeer, CSkepTransaction* pTrans) {
    return OnStoredListAnswer(pPeer, pTrans, nullptr);
}

int CTcJob::OnHolderListAnswer(CTcPeer* pPeer, CSkepTransaction* pTrans) {
    // The name must match the one ApplyLoginResult uses for structure 1123, so that the holder
    // list is found in one place whichever way it came. The bank list below has the same tie to
    // structure 909.
    return OnStoredListAnswer(pPeer, pTrans, "Gddms");
}

int CTcJob::OnBankListAnswer(CTcPeer* pPeer, CSkepTransaction* pTrans) {
    return OnStoredListAnswer(pPeer, pTrans, "Yhxxs");
}
