// How a TC job takes the answers of its transactions: the generation check,
// the answer check (transport failure, unpacking, error notice 4200,
// unexpected function numbers), the readers of raw, simple, function and
// multi-page answers, and the small host, server-text, version and
// location answers.
//
// Answer bodies start at byte 16 behind the answer header. A function-call
// answer of 3021 (a simple-call answer of 3019) starts with a block: flags
// byte, block length b; the simple-call answer has 4 unread bytes first.
//   function call:  return code (4, signed), length L (4), IX record
//   simple call:    unread (4), return code (4, signed), length L (4), record
#include <cstring>
#include <string>
#include <vector>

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
#include "vezeveza/encoding.h"
#include "vezeveza/clibmisc/mt.h"

using namespace tcjob;

namespace {

const char kDirty[] = "客户机状态脏。";
const char kUnpack[] = "数据解包失败。";
const char kUnknown[] = "请求发生错误，但是错误通知协议因客户端版本过低而不能识别。";

constexpr int kTextSize = 260;
constexpr DWORD kMaxRecord = 0xFFFF;

// The part list of a host, server-text or version answer: size at 24,
// parts at 28.
BOOL AttachParts(CSkepTransaction* pTrans, CPolymer* pParts) {
    const DWORD dwSize = AnswerSize(pTrans);
    if (dwSize < 28) return FALSE;
    const BYTE* p = AnswerOf(pTrans);
    const DWORD dwParts = TcGetDword(p + 24);
    if (dwParts > dwSize - 28) return FALSE;
    return pParts->Create(const_cast<BYTE*>(p + 28), dwParts, dwParts);
}

}  // namespace

// ---- Event -----------------------------------------------------------------------------------

void CTcJob::OnEvent(CSkepPeer* pSkepPeer, CSkepTransaction* pTrans) {
    CTcClient* pClient = GetClient();
    CSkepCliModel* pBase = pSkepPeer ? pSkepPeer->GetCliModel() : m_pCliModel;
    if (pClient == nullptr) {
        clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "m_pObject!=__null");
        if (pBase && pTrans) pBase->ReleaseTransaction(pTrans, CLIB_SOURCE_NAME);
        return;
    }
    CTcPeer* pPeer = dynamic_cast<CTcPeer*>(pSkepPeer);
    pClient->AddRef(CLIB_SOURCE_NAME, __LINE__);
    {
        CAutoLock lock(pClient->GetLock());
        if (m_nGeneration != pClient->GetGeneration()) {
            SetLocalErrorAndComplete(TC_ERR_CLIENT_STATE, "%s", kDirty);
        } else {
            AddRef(CLIB_SOURCE_NAME, __LINE__);
            switch (m_nJobType) {
                case TCJK_CONNECT:
                case TCJK_LOGIN:
                case TCJK_RELOGIN: OnConnectAnswer(pPeer, pTrans); break;
                case TCJK_LOGOUT: OnLogoutAnswer(); break;
                case TCJK_HEARTBEAT: OnHeartbeatAnswer(pPeer, pTrans); break;
                case TCJK_RAW_CALL: OnRawAnswer(pPeer, pTrans); break;
                case TCJK_SIMPLE_CALL: OnSimpleAnswer(pPeer, pTrans); break;
                case TCJK_FUNC_CALL: OnFunctionAnswer(pPeer, pTrans); break;
                default: break;
            }
            DelRef(CLIB_SOURCE_NAME, __LINE__);
        }
    }
    pClient->DelRef(CLIB_SOURCE_NAME, __LINE__);
    if (pBase && pTrans) pBase->ReleaseTransaction(pTrans, CLIB_SOURCE_NAME);
}

// ---- Check -----------------------------------------------------------------------------------

BOOL CTcJob::CheckAnswer(CSkepTransaction* pTrans, CTcPeer* pPeer, int* pnErrType, int* pnErrCode,
                         char* pszErrText, int nSize) {
    auto fail = [&](int nType, int nCode, const char* pszText) {
        *pnErrType = nType;
        *pnErrCode = nCode;
        if (pszErrText && nSize > 0) clibSnprintf(pszErrText, nSize, "%s", pszText);
        return FALSE;
    };
    if (pTrans == nullptr || pTrans->m_bFailed || pTrans->m_pAnsMsg == nullptr ||
        pTrans->m_pAnsMsg->m_pBuf == nullptr) {
        const int nType = pTrans ? pTrans->m_nErrType : SKEP_ERR_LOCAL;
        const int nCode = pTrans ? pTrans->m_nErrCode : TC_ERR_NO_CONNECTION;
        char text[kTextSize] = {};
        if (nType == SKEP_ERR_TRANSPORT) clibSnprintf(text, sizeof text, kTransport, nCode);
        return fail(nType ? nType : SKEP_ERR_LOCAL, nCode, text);
    }
    if (pPeer == nullptr || !pPeer->Decode(pTrans->m_pAnsMsg)) {
        return fail(SKEP_ERR_LOCAL, TC_ERR_UNPACK, kUnpack);
    }
    const BYTE* p = AnswerOf(pTrans);
    const WORD wFunc = TcGetWord(p + 10);
    if (wFunc == pTrans->m_wFuncID) return TRUE;
    if (wFunc == TC_FUNC_ERROR_NOTICE) {
        const DWORD dwSize = AnswerSize(pTrans);
        const int nCode = dwSize >= 36 ? static_cast<int>(TcGetDword(p + 32)) : 0;
        std::string text;
        if (dwSize > 38) {
            text.assign(reinterpret_cast<const char*>(p + 38),
                        strnlen(reinterpret_cast<const char*>(p + 38), dwSize - 38));
        }
        CTcClient* pClient = GetClient();
        CTcCliModel* pModel = GetCliModel();
        const UINT nFrom =
            pClient ? pClient->GetServerCodePage() : (pModel ? pModel->m_nLocalCodePage : 936);
        std::vector<char> converted(text.begin(), text.end());
        converted.push_back('\0');
        clibConvertGbkBig5InPlace(converted.data(), static_cast<int>(converted.size()), nFrom, 936,
                                  0);
        text = converted.data();
        return fail(TC_ERRTYPE_SERVER, nCode, text.c_str());
    }
    return fail(SKEP_ERR_LOCAL, TC_ERR_UNKNOWN_ANSWER, kUnknown);
}

BOOL CTcJob::CheckAnswerOrComplete(CSkepTransaction* pTrans, CTcPeer* pPeer) {
    int nType = 0;
    int nCode = 0;
    char text[kTextSize] = {};
    if (CheckAnswer(pTrans, pPeer, &nType, &nCode, text, sizeof text)) return TRUE;
    SetErrorAndComplete(nType, nCode, "%s", text);
    return FALSE;
}

// ---- Record readers ---------------------------------------------------------------------------

// Reads the IX record whose return code sits at dwOffset of the answer
// (the length follows it, the record after that) with the job's dictionary.
int CTcJob::ReadRecord(CSkepTransaction* pTrans, CIXCommon* pDataSet, DWORD dwOffset, BOOL bSimple,
                       BOOL bFailOnNegative) {
    CTcClient* pClient = GetClient();
    if (pClient == nullptr || GetPeer() == nullptr || GetPeer() != pClient->GetTcPeer()) {
        SetLocalErrorAndComplete(TC_ERR_NO_CONNECTION, "%s", kNoConnection);
        return TC_ANSWER_FAILED;
    }
    const DWORD dwSize = AnswerSize(pTrans);
    BYTE* p = reinterpret_cast<BYTE*>(pTrans->m_pAnsMsg->m_pBuf);
    if (dwOffset + 8 > dwSize) {
        SetLocalErrorAndComplete(TC_ERR_BAD_LENGTH, "%s", kBadLength);
        return TC_ANSWER_FAILED;
    }
    const int nReturn = static_cast<int>(TcGetDword(p + dwOffset));
    const DWORD dwLength = TcGetDword(p + dwOffset + 4);
    // The record must lie inside the answer: a length beyond it would read
    // past the buffer.
    if (dwLength == 0 || dwLength > kMaxRecord || dwLength > dwSize - dwOffset - 8) {
        SetLocalErrorAndComplete(TC_ERR_BAD_LENGTH, "%s", kBadLength);
        return TC_ANSWER_FAILED;
    }
    if (nReturn < 0) {
        SetErrorAndComplete(TC_ERRTYPE_RETURN, nReturn, kReturnCode, nReturn);
        return TC_ANSWER_FAILED;
    }
    const WORD wStruct = static_cast<WORD>(m_wSentFuncID + 1);
    if (m_pDict == nullptr) clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "m_pDictRef!=__null");
    pDataSet->SetDict(m_pDict ? m_pDict->GetDict() : nullptr);
    pDataSet->SetCache(m_pDict && !bSimple ? m_pDict->GetCache() : nullptr);
    char* pRecord = reinterpret_cast<char*>(p + dwOffset + 8);
    if (m_pDict == nullptr || !pDataSet->CreateStructToNodeRead(wStruct, pRecord, dwLength)) {
        SetLocalErrorAndComplete(TC_ERR_BAD_DICT, kBadDict, m_bSentFuncType, wStruct);
        return TC_ANSWER_FAILED;
    }
    DWORD adwFigures[8] = {m_dwCallerNo, m_dwJobSerial, m_dwRequestSerial, 0, 0, 0, 0, 0};
    const DWORD* pSession = GetPeer()->GetSessionValues();
    adwFigures[3] = pSession[0];
    adwFigures[4] = pSession[3];
    adwFigures[5] = pSession[1];
    adwFigures[6] = pSession[2];
    if (!bSimple && pTrans->m_wFuncID == 3021 && (p[16] & 1) && dwSize >= 22) {
        adwFigures[7] = TcGetDword(p + 18);
    }
    CTcCliModel* pModel = GetCliModel();
    if (pModel) pModel->NotifyData(pClient, this, pDataSet, 1, adwFigures);
    if (m_nErrType != 0) {
        Complete();
        return TC_ANSWER_FAILED;
    }
    const int nReturnNo = pDataSet->GetReturnNo();
    if (nReturnNo < 0 && (bFailOnNegative || bSimple)) {
        char message[kTextSize] = {};
        pDataSet->GetErrmsg(message, sizeof message);
        SetErrorAndComplete(TC_ERRTYPE_RETURN_NO, nReturnNo, "%s", message);
        return TC_ANSWER_FAILED;
    }
    if (nReturnNo >= 0 && pModel) {
        pModel->LogText(
            4, this, "%s, 0x%p, 0x%p, Data len=%u\r\n%s",
            bSimple ? "接收作业数据 CTAJob_TC50_SimpCall" : "接收作业数据 CTAJob_TC50_FuncCall",
            static_cast<void*>(pClient), static_cast<void*>(this), dwLength,
            TcFormatRecordForLog(pRecord, dwLength, wStruct, m_pDict->GetDict(), nullptr).c_str());
    }
    if (bSimple) pClient->SetBranchInfo(pDataSet);
    return TC_ANSWER_DONE;
}

int CTcJob::ParseFunctionAnswer(CSkepTransaction* pTrans, CIXCommon* pDataSet,
                                BOOL bFailOnNegative) {
    DWORD b = 0;
    if (pTrans->m_wFuncID == 3021) {
        if (AnswerSize(pTrans) < 18) {
            SetLocalErrorAndComplete(TC_ERR_BAD_LENGTH, "%s", kBadLength);
            return TC_ANSWER_FAILED;
        }
        b = AnswerOf(pTrans)[17];
    }
    return ReadRecord(pTrans, pDataSet, 16 + b, FALSE, bFailOnNegative);
}

int CTcJob::ParseSimpleAnswer(CSkepTransaction* pTrans, CIXCommon* pDataSet) {
    DWORD b = 0;
    if (pTrans->m_wFuncID == 3019) {
        if (AnswerSize(pTrans) < 18) {
            SetLocalErrorAndComplete(TC_ERR_BAD_LENGTH, "%s", kBadLength);
            return TC_ANSWER_FAILED;
        }
        b = AnswerOf(pTrans)[17];
    }
    return ReadRecord(pTrans, pDataSet, 20 + b, TRUE, TRUE);
}

int CTcJob::ParseRawAnswer(CSkepTransaction*) { return TC_ANSWER_DONE; }

int CTcJob::ParseMultiPageAnswer(CSkepTransaction* pTrans, CTcResultSet* pResultSet,
                                 BOOL bFailOnNegative) {
    CIXCommon page(nullptr, static_cast<CWtCache*>(nullptr));
    const int nResult = ParseFunctionAnswer(pTrans, &page, FALSE);
    if (nResult != TC_ANSWER_DONE) return nResult;
    if (m_pDict) pResultSet->SetDict(m_pDict, TRUE);
    int nRows = 0;
    pResultSet->MergeAnswer(&page, pResultSet->GetRowsReceived() == 0, &nRows);
    if (pResultSet->GetReturnNo() < 0 && bFailOnNegative) {
        char message[kTextSize] = {};
        SetErrorAndComplete(TC_ERRTYPE_RETURN_NO, pResultSet->GetReturnNo(), "%s",
                            pResultSet->GetErrmsg(message, sizeof message));
        return TC_ANSWER_FAILED;
    }
    if (nRows > 0 && pResultSet->HasMorePages()) {
        if (ResubmitFunctionCall(pResultSet)) return TC_ANSWER_MORE;
        return TC_ANSWER_FAILED;
    }
    return TC_ANSWER_DONE;
}

// ---- Readers by job kind -----------------------------------------------------------------------

void CTcJob::OnHeartbeatAnswer(CTcPeer* pPeer, CSkepTransaction* pTrans) {
    if (pPeer && pPeer->m_nHeartBeats.load() > 0) --pPeer->m_nHeartBeats;
    if (!CheckAnswerOrComplete(pTrans, pPeer)) return;
    SetInfoAndComplete("%s", "");
}

void CTcJob::OnRawAnswer(CTcPeer* pPeer, CSkepTransaction* pTrans) {
    if (!CheckAnswerOrComplete(pTrans, pPeer)) return;
    const BYTE* p = AnswerOf(pTrans);
    const DWORD dwSize = AnswerSize(pTrans);
    int nReturn = 0;
    DWORD dwLength = 0;
    if (dwSize >= 24) {
        nReturn = static_cast<int>(TcGetDword(p + 16));
        dwLength = TcGetDword(p + 20);
        if (dwLength > dwSize - 24) dwLength = dwSize - 24;
    }
    m_resultSet.SetRawAnswer(TCRK_RAW, 255, TcGetWord(p + 10), nReturn, p + 24, dwLength);
    SetInfoAndComplete("%s", "");
}

void CTcJob::OnSimpleAnswer(CTcPeer* pPeer, CSkepTransaction* pTrans) {
    if (!CheckAnswerOrComplete(pTrans, pPeer)) return;
    CIXCommon answer(nullptr, static_cast<CWtCache*>(nullptr));
    if (ParseSimpleAnswer(pTrans, &answer) != TC_ANSWER_DONE) return;
    if (m_pDict) m_resultSet.SetDict(m_pDict, FALSE);
    int nRows = 0;
    m_resultSet.MergeAnswer(&answer, TRUE, &nRows);
    char text[kTextSize] = {};
    m_resultSet.GetErrmsg(text, sizeof text);
    if (m_resultSet.GetReturnNo() < 0) {
        SetErrorAndComplete(TC_ERRTYPE_RETURN_NO, m_resultSet.GetReturnNo(), "%s", text);
    } else {
        SetCodeAndComplete(m_resultSet.GetReturnNo(), "%s", text);
    }
}

void CTcJob::OnFunctionAnswer(CTcPeer* pPeer, CSkepTransaction* pTrans) {
    if (!CheckAnswerOrComplete(pTrans, pPeer)) return;
    if (ParseMultiPageAnswer(pTrans, &m_resultSet, TRUE) != TC_ANSWER_DONE) return;
    char text[kTextSize] = {};
    SetCodeAndComplete(m_resultSet.GetReturnNo(), "%s", m_resultSet.GetErrmsg(text, sizeof text));
}

void CTcJob::OnLogoutAnswer() {
    CTcClient* pClient = GetClient();
    pClient->SetState(TC_STATE_LOGGEDOUT);
    if (CTcPeer* pPeer = pClient->GetTcPeer()) pPeer->CloseWithError(6, SKEP_ERR_CLOSED, "", TRUE);
    SetInfoAndComplete("%s", "");
}

int CTcJob::OnClientLocationAnswer(CSkepTransaction* pTrans) {
    CTcPeer* pPeer = GetPeer();
    if (pPeer == nullptr || AnswerSize(pTrans) < 20) return TC_ANSWER_FAILED;
    DWORD dwAddress = 0;
    std::memcpy(&dwAddress, AnswerOf(pTrans) + 16, 4);
    pPeer->SetInetAddress(clibIPv4ToIPAddr(dwAddress));
    return TC_ANSWER_DONE;
}

int CTcJob::OnHostInfoAnswer(CSkepTransaction* pTrans) {
    CPolymer parts;
    if (!AttachParts(pTrans, &parts)) return TC_ANSWER_FAILED;
    CTcPeer* pPeer = GetPeer();
    if (pPeer && parts.HasItem(8)) {
        const BYTE* p = AnswerOf(pTrans);
        pPeer->SetServerMessage(this, TcGetDword(p + 20), TcGetDword(p + 16),
                                PartText(parts, 8).c_str(), PartText(parts, 9).c_str(),
                                PartText(parts, 10).c_str());
    }
    return TC_ANSWER_DONE;
}

int CTcJob::OnServerTextsAnswer(CSkepTransaction* pTrans) {
    CTcClient* pClient = GetClient();
    if (pClient == nullptr || GetPeer() == nullptr || GetPeer() != pClient->GetTcPeer()) {
        SetLocalErrorAndComplete(TC_ERR_NO_CONNECTION, "%s", kNoConnection);
        return TC_ANSWER_FAILED;
    }
    CPolymer parts;
    if (!AttachParts(pTrans, &parts)) return TC_ANSWER_FAILED;
    const BYTE* p = AnswerOf(pTrans);
    pClient->SetServerMessage(this, TcGetDword(p + 16), TcGetDword(p + 20),
                              PartText(parts, 11).c_str(), PartText(parts, 12).c_str(),
                              PartText(parts, 13).c_str());
    return TC_ANSWER_DONE;
}

int CTcJob::OnLatestVersionAnswer(CSkepTransaction* pTrans) {
    CPolymer parts;
    return AttachParts(pTrans, &parts) ? TC_ANSWER_DONE : TC_ANSWER_FAILED;
}
