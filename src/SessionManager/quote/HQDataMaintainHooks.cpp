// CHQDataMaintainSvr's session hooks: quote requests answered from the
// maintained states, initial answers taken, the clock synchronised, pushes
// fanned out per view, subscriptions renewed after a login, and the length
// check of quote answers.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "SessionManager/HQDataMaintain.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"
#include "SessionManager/quote/JsonRef.h"
#include "SessionManager/quote/MaintainData.h"
#include "SessionManager/quote/RecordBytes.h"
#include "litejson/json.h"
#include "taapi/taapi.h"
#include "vezeveza/datetime.h"
#include "vezeveza/encoding.h"

using namespace kiv::mobile;
using namespace quoterec;

namespace {

bool IsMaintainedFunc(int nFuncID) {
    switch (nFuncID) {
        case 4650:
        case 4651:
        case 4653:
        case 4654:
        case 4655:
        case 4671:
        case 4680: return true;
        default: return false;
    }
}

// The security key "%s,%d" of a quote request, empty when it names none.
std::string RequestSecurityKey(int nFuncID, const PaddedRequest& request) {
    char szCode[32] = {};
    WORD wSetCode = 0;
    if (nFuncID == 4680) {
        wSetCode = GetU16(request.bytes, 2);
        std::memcpy(szCode, request.bytes + 4, 22);
    } else if (!GetHQReqCodeKey(nFuncID, request.bytes, szCode, 23, &wSetCode)) {
        return std::string();
    }
    char szKey[64];
    clibSnprintf(szKey, sizeof szKey, "%s,%d", szCode,
                 nFuncID == 4651 ? static_cast<short>(wSetCode) : static_cast<int>(wSetCode));
    return szKey;
}

// The security key of a quote answer.
std::string AnswerSecurityKey(int nFuncID, const char* pAnswer) {
    char szKey[64];
    if (nFuncID == 4650)
        clibSnprintf(szKey, sizeof szKey, "%s,%d", GetText(pAnswer, 10, 22).c_str(), GetU16(pAnswer, 8));
    else if (nFuncID == 4651)
        clibSnprintf(szKey, sizeof szKey, "%s,%d", GetText(pAnswer, 28, 22).c_str(), GetI16(pAnswer, 26));
    else clibSnprintf(szKey, sizeof szKey, "%s,%d", GetText(pAnswer, 2, 22).c_str(), GetU16(pAnswer, 0));
    return szKey;
}

// The parsed JobDataString of a job, null when absent or null.
JsonVariant* ParseJobData(const char* pszData) {
    if (!pszData || !*pszData) return nullptr;
    JsonVariant* hRoot = JsonParseText(pszData, 936, 936);
    if (hRoot && JsonVariantGetType(hRoot) == JT_NULL) JsonVariantReleaseAndClear(&hRoot);
    return hRoot;
}

}  // namespace

// ---- Answer length -----------------------------------------------------------------

bool CHQDataMaintainSvr::CheckAnswerLength(kiv::taapi::IJob* pJob, int nFuncID, const char* pRequest,
                                           int nRequestLength, const char* pAnswer, int nLength, int* pnLength) {
    int nMinimum = 0;
    int nRequired = -1;  // exact length; -1: none
    bool bAtLeast = false;
    switch (nFuncID) {
        case 4650: nMinimum = 96; break;
        case 4651: nMinimum = 26; break;
        case 4653: nMinimum = 53; break;
        case 4654: nMinimum = 69; break;
        case 4655: nMinimum = 57; break;
        case 4680: nMinimum = 35; break;
        default: return true;
    }
    bool bFits = pAnswer && nLength >= nMinimum;
    if (bFits) {
        switch (nFuncID) {
            case 4650:
                nRequired = 96 + 120 * GetI8(pAnswer, 0) + 80 * GetI8(pAnswer, 1) +
                            240 * (GetI8(pAnswer, 2) + GetI8(pAnswer, 3) + GetI8(pAnswer, 4)) + 20 * GetI8(pAnswer, 5);
                break;
            case 4651:
                nRequired = 94 + static_cast<int>(CountMaskBytes(GetU32(pAnswer, 0), GetU32(pAnswer, 4)));
                bAtLeast = true;
                break;
            case 4653: nRequired = 35 + 120 * GetI8(pAnswer, 28) + 18 * GetI16(pAnswer, 33); break;
            case 4654: nRequired = 33 + 120 * GetI8(pAnswer, 26) + 36 * GetI16(pAnswer, 27); break;
            case 4655: nRequired = 39 + 120 * GetI8(pAnswer, 28) + 18 * GetI16(pAnswer, 29); break;
            case 4680: nRequired = 99 + 20 * GetI8(pAnswer, 24); break;
            default: break;
        }
        bFits = bAtLeast ? nLength >= nRequired : nLength == nRequired;
    }
    if (pnLength) *pnLength = nRequired;
    if (bFits) return true;
    char szCode[32] = {};
    WORD wSetCode = 0;
    if (pRequest) {
        PaddedRequest request(pRequest, nRequestLength);
        GetHQReqCodeKey(nFuncID, request.bytes, szCode, 23, &wSetCode);
    }
    std::vector<char> hex(static_cast<std::size_t>(2 * std::max(nLength, 0) + 1), '\0');
    FWLOG(XLOG_ERR, "数据错误 FuncID=%d,Code=%s,SetCode=%d,pIJob=%p, AnsLen=%d,Data=%s", nFuncID, szCode,
          static_cast<int>(wSetCode), static_cast<void*>(pJob), nLength,
          clibBinToHex(pAnswer, nLength, hex.data(), static_cast<int>(hex.size())));
    return false;
}

// ---- Before sending --------------------------------------------------------------------

void CHQDataMaintainSvr::AdoptSession(ISession* pSession) {
    if (!pSession || GetSession()) return;
    // The core's client lock is taken before the service lock, never after.
    IMBClient* pClient = m_pIAppCore ? m_pIAppCore->FindClientBySession(pSession) : nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_lockSvr);
    if (m_pISession) return;
    if (pClient) {
        BindClient(pClient);
    } else {
        pSession->AddRef();
        m_pISession = pSession;
    }
}

int CHQDataMaintainSvr::OnSendBefore(ISession* pSession, SessionEvent* pEvent) {
    if (!pEvent || !pEvent->pJob) {
        FWVERIFY(false, "pEvent->pIJob != NULL");
        return 0;
    }
    TReferHold<ISession> sessionHold(pSession);
    kiv::taapi::IJob* pJob = pEvent->pJob;
    const char* pszClass = nullptr;
    const char* pBody = nullptr;
    int nLength = 0;
    pJob->Get("ObjClsName", &pszClass);
    pJob->Get("Body", &pBody, &nLength);
    if (!pBody || nLength <= 0 || GetCurSetCode() > 1) return 0;
    int nFuncID = 0;
    if (std::strcmp(Safe(pszClass), "CTAJob_Redirect") == 0) pJob->Get("ReqNo", &nFuncID);

    const char* pszData = nullptr;
    pJob->Get("JobDataString", &pszData);
    const std::string strData = Safe(pszData);
    bool bLocal = false, bSelf = false;
    if (pszData) {
        FWLOG(XLOG_INFO, "HQJobDataString=%s", pszData);
        if (JsonVariant* hRoot = ParseJobData(pszData)) {
            bool bPass = JsonMemberInt(hRoot, "CacheReq") == 1 || JsonMemberInt(hRoot, "NoUpdate") == 1;
            std::string strOper = JsonMemberText(hRoot, "OperType");
            bLocal = strOper == "GetZST" || strOper == "GetFXT" || strOper == "GetTICK" || strOper == "GetHQInfo" ||
                     strOper == "GetCombHQ" || strOper == "GetQueue";
            bSelf = JsonMemberInt(hRoot, "SelfSend") == 1;
            JsonVariantRelease(hRoot);
            if (bPass) return 0;
        }
    }
    if (!IsMaintainedFunc(nFuncID)) return 0;
    const PaddedRequest request(pBody, nLength);
    const std::string strKey = RequestSecurityKey(nFuncID, request);

    if (!bSelf && !bLocal && (nFuncID == 4650 || nFuncID == 4651 || nFuncID == 4653 || nFuncID == 4655)) {
        if (CMaintainData* pState = FindMaintainData(strKey)) {
            switch (nFuncID) {
                case 4650: bLocal = pState->HasQuote(); break;
                case 4651: bLocal = pState->HasCombined(); break;
                case 4653: bLocal = pState->HasMinutes() && GetI32(request.bytes, 26) == 0; break;
                default:
                    bLocal = pState->HasTicks() && GetI16(request.bytes, 34) <= 99 && GetI32(request.bytes, 26) == 0;
                    break;
            }
            pState->Release();
        }
    }
    AdoptSession(pSession);

    if (bLocal && nFuncID != 4680) {
        CMaintainData* pState = FindMaintainData(strKey);
        if (!pState) return 0;
        bool bCan = false;
        switch (nFuncID) {
            case 4650: bCan = pState->HasQuote(); break;
            case 4651: bCan = pState->HasCombined(); break;
            case 4653: bCan = pState->HasMinutes(); break;
            case 4654: bCan = GetI16(request.bytes, 26) == 4; break;
            case 4655: bCan = pState->HasTicks(); break;
            default: bCan = true; break;
        }
        CMaintainData::ByteArray answer;
        if (bCan) {
            switch (nFuncID) {
                case 4650: pState->GetQuoteAnswer(answer); break;
                case 4651:
                    FWLOG(XLOG_INFO, "获取维护数据 CombHQ(Stock=%s;DataStr=%s,Func=%d)", strKey.c_str(),
                          strData.c_str(), nFuncID);
                    pState->GetCombHQAnswer(answer);
                    break;
                case 4653: pState->GetZSTAnswer(answer); break;
                case 4654: pState->GetFXTAnswer(answer); break;
                case 4655: pState->GetTickAnswer(pBody, nLength, answer); break;
                default: pState->GetQueue(answer); break;
            }
        }
        pState->Release();
        if (!bCan) return 0;
        FWLOG(XLOG_INFO, "获取维护数据(Stock=%s;DataStr=%s,Func=%d)", GetCurCode().c_str(), strData.c_str(), nFuncID);
        if (!CheckAnswerLength(pJob, nFuncID, pBody, nLength, answer.data(), static_cast<int>(answer.size()))) return 0;
        pJob->Set("Body", answer.data(), static_cast<int>(answer.size()));
        SessionEvent answerEvent{SESSION_EVENT_JOB_COMPLETE, pSession, pJob};
        pSession->OnRecvAfter(&answerEvent, FALSE);
        return 1;
    }
    RecordInitialRequest(pJob, nFuncID, pBody, nLength);
    return 0;
}

void CHQDataMaintainSvr::RecordInitialRequest(kiv::taapi::IJob* pJob, int nFuncID, const char* pBody, int nLength) {
    const PaddedRequest padded(pBody, nLength);
    const std::string strKey = RequestSecurityKey(nFuncID, padded);
    FWLOG(XLOG_INFO, "设置维护请求初始数据(Func=%d,CurRegStock=%s,ReqCode=%s,pIJob=%p)", nFuncID, GetCurCode().c_str(),
          strKey.c_str(), static_cast<void*>(pJob));
    std::vector<char> request(pBody, pBody + nLength);
    if (nFuncID == 4650 && nLength > 26 && request[26] == 0) {
        request[26] = 1;
        pJob->Set("Body", request.data(), nLength);
    }
    CMaintainData* pState = FindMaintainData(strKey);
    if (!pState) return;
    bool bRecord = false;
    switch (nFuncID) {
        case 4650:
            pState->StoreRequest(CMaintainData::kQuoteRequest, request.data(), nLength);
            bRecord = true;
            break;
        case 4651:
            if (GetI16(padded.bytes, 22) == 1 && GetU32(padded.bytes, 2) == 0xFFFFFFFFu) {
                pState->StoreRequest(CMaintainData::kCombRequest, request.data(), nLength);
                bRecord = true;
            }
            break;
        case 4653:
            pState->StoreRequest(CMaintainData::kMinuteRequest, request.data(), nLength);
            bRecord = true;
            break;
        case 4654:
            if (GetI16(padded.bytes, 26) == 4) {
                pState->StoreRequest(CMaintainData::kBarRequest, request.data(), nLength);
                bRecord = true;
            }
            break;
        case 4655:
            if (GetI16(padded.bytes, 34) <= 99) {
                pState->StoreRequest(CMaintainData::kTickRequest, request.data(), nLength);
                bRecord = true;
            }
            break;
        case 4680: bRecord = true; break;
        default: break;
    }
    pState->Release();
    if (!bRecord) return;
    TrackJob(m_mapInitReq, pJob, nFuncID);
}

// ---- After receiving -------------------------------------------------------------------

int CHQDataMaintainSvr::OnRecvAfter(ISession* pSession, SessionEvent* pEvent) {
    TReferHold<ISession> sessionHold(pSession);
    if (!pEvent || !pEvent->pJob) {
        FWVERIFY(false, "pEvent->pIJob != NULL");
        return 0;
    }
    kiv::taapi::IJob* pJob = pEvent->pJob;
    const char* pszData = nullptr;
    int nErrType = 0;
    pJob->Get("JobDataString", &pszData);
    pJob->Get("ErrType", &nErrType);
    if (pEvent->nEvent == SESSION_EVENT_PUSH && !(pszData && *pszData)) return OnPush(pSession, pJob, nErrType);

    const char* pBody = nullptr;
    int nLength = 0;
    pJob->Get("Body", &pBody, &nLength);
    if (!pBody || nLength < 0) nLength = 0;
    std::string strSubscription;
    bool bSubscription = false;
    int nFuncID = 0;
    bool bTracked = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lockSvr);
        auto found = m_mapSubJobs.find(pJob);
        if (found != m_mapSubJobs.end()) {
            strSubscription = found->second;
            bSubscription = true;
            bTracked = true;
            m_mapSubJobs.erase(found);
        } else {
            auto initial = m_mapInitReq.find(pJob);
            if (initial != m_mapInitReq.end()) {
                nFuncID = initial->second;
                bTracked = true;
                m_mapInitReq.erase(initial);
            }
        }
    }
    // The reference the table held; the session holds its own meanwhile.
    if (bTracked) pJob->Release();
    if (bSubscription) {
        if (CMaintainData* pState = FindMaintainData(strSubscription)) {
            pState->OnSubscribeAnswer(nErrType, pBody, nLength);
            pState->Release();
        }
        return 1;
    }
    if (nErrType != 0) return 0;
    if (JsonVariant* hRoot = ParseJobData(pszData)) {
        bool bFromCache = JsonMemberInt(hRoot, "CacheFlag") == 1;
        JsonVariantRelease(hRoot);
        if (bFromCache) return 0;
    }
    if (!IsMaintainedFunc(nFuncID)) return 0;
    FWLOG(XLOG_INFO, "行情数据应答数据(ErrType=%d;Stock=%s,doMain=%d;Func=%d)", nErrType, GetCurCode().c_str(),
          GetCurSetCode(), nFuncID);
    int nRequired = 0;
    if (!CheckAnswerLength(pJob, nFuncID, nullptr, 0, pBody, nLength, &nRequired)) return 1;
    if (!m_pIMBClient) AdoptSession(pSession);
    if (nLength == 0) return 0;
    FWLOG(XLOG_INFO, "设置维护应答初始数据(ErrType=%d;Stock=%s;Func=%d)", nErrType, GetCurCode().c_str(), nFuncID);
    return TakeInitialAnswer(nFuncID, pBody, nLength, nRequired);
}

int CHQDataMaintainSvr::TakeInitialAnswer(int nFuncID, const char* pBody, int nLength, int nRequired) {
    if (nFuncID == 4650) {
        const std::string strCode = GetText(pBody, 10, 22);
        std::string strCurCode = GetCurCode();
        if (strCode != strCurCode || static_cast<int>(GetU16(pBody, 8)) != GetCurSetCode() ||
            (pBody[5] == 0 && pBody[86] == 0) || pBody[0] != 1)
            return 0;
        const char* pQuote = pBody + 96;
        char szKey[64];
        clibSnprintf(szKey, sizeof szKey, "%s,%d", strCurCode.c_str(), GetCurSetCode());
        CMaintainData* pState = FindMaintainData(szKey);
        if (!pState) return 0;
        CMaintainData::ByteArray request;
        pState->CopyArray(CMaintainData::kQuoteRequest, request);
        bool bSync;
        {
            std::lock_guard<std::recursive_mutex> lock(m_lockSvr);
            bSync = m_bTimeSyncPending;
        }
        if (bSync) SyncClock(pQuote);
        if (!request.empty()) pState->GetNewHq(request, pBody + 8, pQuote, pBody, nRequired, 4650);
        pState->Release();
        return 0;
    }
    CMaintainData* pState = FindMaintainData(AnswerSecurityKey(nFuncID, pBody));
    if (!pState) return nFuncID == 4680 ? 1 : 0;
    CMaintainData::ByteArray request;
    switch (nFuncID) {
        case 4651:
            pState->CopyArray(CMaintainData::kCombRequest, request);
            if (request.size() >= 6 && GetU32(request.data(), 2) == 0xFFFFFFFFu)
                pState->SetCombHQ(request.data(), static_cast<int>(request.size()), pBody, nLength);
            break;
        case 4653:
            pState->CopyArray(CMaintainData::kMinuteRequest, request);
            if (!request.empty()) pState->SetZST(request, pBody, nLength);
            break;
        case 4654:
            pState->CopyArray(CMaintainData::kBarRequest, request);
            if (!request.empty()) pState->SetFXT(request, pBody, nLength);
            break;
        case 4655:
            pState->CopyArray(CMaintainData::kTickRequest, request);
            if (!request.empty()) pState->SetTick(request, pBody, nLength);
            break;
        case 4680:
            pState->OnPushData(pBody, nLength, 4680);
            pState->Release();
            return 1;
        default: break;
    }
    pState->Release();
    return 0;
}

// ---- Clock --------------------------------------------------------------------------

void CHQDataMaintainSvr::SyncClock(const char* pQuote) {
    FWVERIFY(m_pIMBClient != nullptr, "m_pIMBClient != NULL");
    char szServerNow[32] = {};
    if (ISession* pSession = GetSession()) pSession->GetOpt("ServerNow", szServerNow, 32);
    const std::int64_t tNow = AppClockNowSeconds();
    std::int64_t tServer = std::atoll(szServerNow);
    if (tServer == 0) tServer = tNow;
    std::lock_guard<std::recursive_mutex> lock(m_lockSvr);
    m_tServerSync = tServer;
    m_tLocalSync = tNow;
    m_nServerOffset = static_cast<int>(tServer - tNow);
    const int nS = static_cast<int>((tServer + 28800) % 86400);
    const int nL = static_cast<int>((m_tLocalSync + 28800) % 86400);
    const int nTime = GetI32(pQuote, 4), nDate = GetI32(pQuote, 0);
    FWLOG(XLOG_INFO, "StartTimeServer=%d,TimeLocal=%d,OffSet=%d,LTime=%d,HQTime=%d,HQDate=%d,STime=%d",
          static_cast<int>(m_tServerSync), static_cast<int>(m_tLocalSync), m_nServerOffset, nL, nTime, nDate, nS);
    const int nQ = nTime / 10000 * 3600 + nTime / 100 % 100 * 60 + nTime % 100;
    if (nS - nQ <= 59 && static_cast<int>(clibTimeToDateInt(static_cast<time_t>(tServer))) == nDate) {
        m_nServerOffset = nQ - nL;
        m_tServerSync = m_tLocalSync + m_nServerOffset;
        FWLOG(XLOG_INFO, "StartTimeServer=%d,TimeLocal=%d,OffSet=%d,LTime=%d,HQTime=%d,HQDate=%d,Gap=%d,STime=%d",
              static_cast<int>(m_tServerSync), static_cast<int>(m_tLocalSync), m_nServerOffset, nL, nTime, nDate,
              nQ - nL, nS);
    }
    m_bTimeSyncPending = false;
}

// ---- Pushes ------------------------------------------------------------------------

int CHQDataMaintainSvr::OnPush(ISession* pSession, kiv::taapi::IJob* pJob, int nErrType) {
    const char* pPush = nullptr;
    int nPushLength = 0;
    int nPushType = 0;
    pJob->Get("PushBody", &pPush, &nPushLength);
    pJob->Get("PushType", &nPushType);
    if (nPushType != 111 && nPushType != 112) return 0;
    if (nErrType != 0) return 1;
    if (!pPush || nPushLength < 2) return 1;
    const int nRecord = GetU16(pPush, 0);
    if (nRecord == 0 || nRecord > nPushLength - 2) return 1;
    const char* pRecord = pPush + 2;
    if (nRecord < (nPushType == 112 ? 40 : 25)) return 1;
    char szKey[64];
    clibSnprintf(szKey, sizeof szKey, "%s,%d", GetText(pRecord, 2, nRecord - 2).c_str(), GetU16(pRecord, 0));
    CMaintainData* pState = FindMaintainData(szKey);
    if (nPushType == 112) {
        FWLOG(XLOG_INFO, "Recv 112 PushData buy1num=%d  sell1num=%d", GetU16(pRecord, 36), GetU16(pRecord, 38));
        if (pState) pState->SetQueue(pRecord, nRecord);
    } else {
        FWLOG(XLOG_INFO, "Recv 111 PushData ItemNum=%d ", GetU8(pRecord, 24));
        if (pState) pState->OnPushData(pRecord, nRecord, 111);
    }
    if (pState) pState->Release();

    std::int64_t nJobData = 0;
    const char* pszClass = nullptr;
    pJob->Get("JobData", &nJobData);
    pJob->Get("ObjClsName", &pszClass);
    for (const std::string& strViewID : GetSecurityViews(szKey)) {
        if (strViewID.empty()) break;
        kiv::taapi::IJob* pCopy = pSession->CreateJob(Safe(pszClass), nJobData, 5);
        if (!pCopy) break;
        pCopy->Set("Body", pPush, nPushLength);
        pCopy->Set("PushType", nPushType);
        JsonVariant* hData = JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT);
        JsonVariant* hView = JsonVariantCreateString(strViewID.c_str());
        JsonVariantSetByName(hData, "ViewID", hView);
        TClibStr strText;
        JsonVariantToString(hData, TRUE, strText);
        JsonVariantRelease(hView);
        JsonVariantRelease(hData);
        pCopy->Set("JobDataString", strText.Str());
        FWLOG(XLOG_INFO, "CHQDataMaintainSvr MoreSubscribeStock 多股订阅推送(DataStr=%s;SetCode=%s)", strText.Str(),
              szKey);
        SessionEvent copyEvent{SESSION_EVENT_PUSH, pSession, pCopy};
        pSession->OnRecvAfter(&copyEvent, FALSE);
        pCopy->Release();
    }
    return 1;
}

// ---- Login -----------------------------------------------------------------------------

int CHQDataMaintainSvr::OnLoginSuccess(ISession* pSession) {
    if (!pSession || pSession != GetSession()) return 0;
    std::vector<CMaintainData*> states;
    bool bResend;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lockSvr);
        for (auto& [strKey, pState] : m_mapMaintain) {
            pState->AddRef();
            states.push_back(pState);
        }
        bResend = !m_mapSent.empty();
    }
    for (CMaintainData* pState : states) {
        pState->ResetData();
        pState->Release();
    }
    if (bResend) SendSubscriptions(1);
    return 0;
}
