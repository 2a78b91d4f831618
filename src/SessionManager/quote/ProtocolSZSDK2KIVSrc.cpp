#include "SessionManager/quote/ProtocolSZSDK2KIVSrc.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"
#include "SessionManager/quote/JsonRef.h"
#include "SessionManager/quote/Level2Records.h"
#include "SessionManager/quote/RecordBytes.h"
#include "litejson/json.h"
#include "taapi/taapi.h"
#include "vezeveza/number.h"

using namespace kiv::mobile;
using kiv::taapi::IJob;

namespace {

IDataService* CreateProtocolSZSDK2KIVSrc(IMBClient* pClient, IAppCore* pCore) {
    return new CProtocolSZSDK2KIVSrc(pClient, pCore);
}

const ServiceClassInfo kProtocolSZSDK2KIVSrcInfo = {"CProtocolSZSDK2KIVSrc", "ProtocolSZSDK2KIVSrc",
                                                    sizeof(CProtocolSZSDK2KIVSrc), 1, &CreateProtocolSZSDK2KIVSrc};

std::atomic<PFN_GETBREEDTYPESTR> g_pfnBreedType{nullptr};

// Seconds a cached answer counts as fresh, and a level-2 quote as new.
constexpr std::int64_t kAnswerFreshSeconds = 11;
constexpr std::int64_t kWaitSeconds = 9;
constexpr std::int64_t kLevel2FreshSeconds = 3;

int SlotIndex(int nFuncID) { return nFuncID == 4650 ? 0 : 1; }

std::string Key(const std::string& code, int nMarket) { return code + "," + std::to_string(nMarket); }

// Market and code of a request of an order book (4650), a quote (4651, one
// security when its sub-type is 1) or the other single-security functions.
void RequestSecurity(int nFuncID, const std::string& request, int* pnMarket, std::string* pCode) {
    auto text = [&request](int nOffset, int nWidth) {
        int nRoom = static_cast<int>(request.size()) - nOffset;
        return nRoom > 0 ? quoterec::GetText(request.data(), nOffset, std::min(nWidth, nRoom)) : std::string();
    };
    if (nFuncID == 4651) {
        bool bOne = quoterec::GetI16(request.data(), 22) == 1;
        *pnMarket = bOne ? quoterec::GetI16(request.data(), 24) : 0;
        *pCode = bOne ? text(26, 23) : std::string();
        return;
    }
    *pnMarket = quoterec::GetI16(request.data(), 2);
    *pCode = text(4, 22);
}

CJsonRef NewJsonObject() { return CJsonRef(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT)); }

}  // namespace

const ServiceClassInfo* CProtocolSZSDK2KIVSrc::ClassInfo() { return &kProtocolSZSDK2KIVSrcInfo; }
const ServiceClassInfo* CProtocolSZSDK2KIVSrc::GetClassInfo() { return &kProtocolSZSDK2KIVSrcInfo; }

void CProtocolSZSDK2KIVSrc::SetBreedTypeSource(PFN_GETBREEDTYPESTR pfnSource) { g_pfnBreedType.store(pfnSource); }

CProtocolSZSDK2KIVSrc::CProtocolSZSDK2KIVSrc(IMBClient* pClient, IAppCore* pCore)
    : CDataServiceBase(pClient, pCore, "ProtocolSZSDK2KIVSrc") {
    ILocalCfg* pSystem = pCore ? pCore->GetSystemCfg() : nullptr;
    m_bOn = pSystem && pSystem->GetInt("Public", "UserSZYL2", -1, false) == 1;
    if (m_bOn) pCore->AddSessionHook(this);
}

CProtocolSZSDK2KIVSrc::~CProtocolSZSDK2KIVSrc() {
    if (m_bOn && m_pIAppCore) m_pIAppCore->RemoveSessionHook(this);
    CAutoLock lock(&m_lock);
    for (auto& [pJob, nFuncID] : m_watched) pJob->Release();
    for (auto& [pJob, held] : m_answerSessions) ReleaseHeld(held);
    for (auto& [key, sub] : m_subscriptions) {
        for (CSlot& slot : sub->slots) {
            for (CHeldJob& held : slot.waiting) ReleaseHeld(held);
        }
    }
}

int CProtocolSZSDK2KIVSrc::GetPendingCount() {
    CAutoLock lock(&m_lock);
    return static_cast<int>(m_answerSessions.size());
}

void CProtocolSZSDK2KIVSrc::ReleaseHeld(CHeldJob& held) {
    if (held.pJob) held.pJob->Release();
    ReleaseIfSet(&held.pSession);
    held = {};
}

void CProtocolSZSDK2KIVSrc::Complete(const CHeldJob& held, const std::string& body, bool bRelease) {
    held.pJob->Set("Body", static_cast<const void*>(body.data()), static_cast<int>(body.size()));
    SessionEvent event{SESSION_EVENT_JOB_COMPLETE, held.pSession, held.pJob};
    if (held.pSession) held.pSession->OnRecvAfter(&event, FALSE);
    if (bRelease) {
        CHeldJob copy = held;
        ReleaseHeld(copy);
    }
}

// ---- Options -------------------------------------------------------------------

int CProtocolSZSDK2KIVSrc::GetOptV(const char* pszKey, va_list) {
    if (std::strcmp(Safe(pszKey), "IFTransL2Data") != 0) FWLOG(XLOG_WARN, "不支持Key-->%s", Safe(pszKey));
    return 0;
}

int CProtocolSZSDK2KIVSrc::SetOptV(const char* pszKey, va_list args) {
    if (std::strcmp(Safe(pszKey), "SetAnsData") == 0) {
        SetAnsData(va_arg(args, const char*));
        return 0;
    }
    if (std::strcmp(Safe(pszKey), "SetPushData") == 0) {
        const char* pszJson = va_arg(args, const char*);
        const char* pszCode = va_arg(args, const char*);
        int nMarket = va_arg(args, int);
        return SetPushData(pszJson, pszCode, nMarket);
    }
    return CDataServiceBase::SetOptV(pszKey, args);
}

// ---- Before send -------------------------------------------------------------------

bool CProtocolSZSDK2KIVSrc::IsLevel2Request(IJob* pJob, int nMarket, const std::string& code) const {
    if (!m_bOn || nMarket != 1) return false;
    int nTarget = 0;
    pJob->Get("Target", &nTarget);
    if (nTarget != 4) return false;
    long nValue = std::atol(code.c_str());
    if (nValue < 1000 || nValue > 989999) return false;
    PFN_GETBREEDTYPESTR pfnBreed = g_pfnBreedType.load();
    const char* pszBreed = pfnBreed ? Safe(pfnBreed(1, code.c_str())) : "";
    return std::strcmp(pszBreed, "BKZS") != 0 && std::strcmp(pszBreed, "HYBKZS") != 0;
}

int CProtocolSZSDK2KIVSrc::OnSendBefore(ISession* pSession, SessionEvent* pEvent) {
    IJob* pJob = pEvent ? pEvent->pJob : nullptr;
    FWVERIFY(pJob != nullptr, "pEvent->pIJob != NULL");
    if (!pJob || !m_bOn) return 0;
    const char* pszClass = nullptr;
    const char* pBody = nullptr;
    int nLength = 0;
    int nFuncID = 0;
    pJob->Get("ObjClsName", &pszClass);
    pJob->Get("Body", &pBody, &nLength);
    pJob->Get("ReqNo", &nFuncID);
    if (std::strcmp(Safe(pszClass), "CTAJob_Redirect") != 0) return 0;
    std::string body(pBody ? pBody : "", pBody && nLength > 0 ? static_cast<std::size_t>(nLength) : 0);

    if (nFuncID == 4655 || nFuncID == 4671) {
        const char* pszJobData = nullptr;
        pJob->Get("JobDataString", &pszJobData);
        if (pszJobData && *pszJobData) {
            CJsonRef jobData(JsonParseText(pszJobData, 936, 936));
            if (!jobData.MemberText("OperType").IsEmpty()) return 0;
        }
    }
    if (nFuncID != 4650 && nFuncID != 4651 && nFuncID != 4655 && nFuncID != 4671 && nFuncID != 4680) return 0;
    if (!level2::Level2RequestFits(nFuncID, body)) return 0;
    int nMarket = 0;
    std::string code;
    RequestSecurity(nFuncID, body, &nMarket, &code);
    if (!IsLevel2Request(pJob, nMarket, code)) return 0;
    if (nFuncID == 4650 || nFuncID == 4651) return OnQuoteSend(pSession, pJob, nFuncID, body, nMarket, code);
    TakeForHost(pSession, pJob, nFuncID, body, nMarket, code);
    return 1;
}

void CProtocolSZSDK2KIVSrc::TakeForHost(ISession* pSession, IJob* pJob, int nFuncID, const std::string& body,
                                        int nMarket, const std::string& code) {
    if (!m_pIMBClient && m_pIAppCore) BindClient(m_pIAppCore->FindClientBySession(pSession));
    {
        CAutoLock lock(&m_lock);
        if (m_answerSessions.find(pJob) == m_answerSessions.end()) {
            pJob->Set("AddRef");
            if (pSession) pSession->AddRef();
            m_answerSessions[pJob] = {pJob, pSession};
        }
        m_requestCopies[pJob] = body;
    }
    CJsonRef request = NewJsonObject();
    request.SetMember("FuncID", JsonVariantCreateInt(nFuncID));
    CJsonRef data(JsonVariantCreateChild(request.Get(), "Data", JT_OBJECT));
    data.SetMember("setcode", JsonVariantCreateInt(nMarket));
    data.SetMember("code", JsonVariantCreateString(code.c_str()));
    const char* p = body.data();
    if (nFuncID == 4655) {
        data.SetMember("ldate", JsonVariantCreateUInt(quoterec::GetU32(p, 26)));
        data.SetMember("startxh", JsonVariantCreateUInt(quoterec::GetU32(p, 30)));
        data.SetMember("wantnum", JsonVariantCreateInt(quoterec::GetI16(p, 34)));
        data.SetMember("has_attachinfo", JsonVariantCreateInt(static_cast<signed char>(p[36])));
    } else if (nFuncID == 4680) {
        data.SetMember("has_bspnum", JsonVariantCreateInt(static_cast<signed char>(p[26])));
    }
    request.SetMember("JobID", JsonVariantCreateUInt64(reinterpret_cast<std::uintptr_t>(pJob)));
    PostLocalAnswer(request.Get(), "ProtocolSZSDK2KIVSrc", "0", 0, "", false);
}

int CProtocolSZSDK2KIVSrc::OnQuoteSend(ISession* pSession, IJob* pJob, int nFuncID, std::string body, int nMarket,
                                       const std::string& code) {
    if (nFuncID == 4650) {
        body[26] = body[27] = 1;
        body[29] = 1;
        body[31] = 10;
        pJob->Set("Body", static_cast<const void*>(body.data()), static_cast<int>(body.size()));
    }
    std::string answer;
    bool bAskLevel2 = false;
    bool bJoined = false;
    {
        CAutoLock lock(&m_lock);
        bool bCreated = false;
        CSubscription& sub = FindSubscription(code, nMarket, &bCreated);
        if (bCreated) {
            sub.bLevel2Outstanding = true;
            bAskLevel2 = true;
        }
        CSlot& slot = sub.slots[SlotIndex(nFuncID)];
        std::int64_t tNow = AppClockNowSeconds();
        std::int64_t nAge = tNow - slot.tLastAnswer;
        if (slot.bInFlight) {
            bJoined = true;
        } else {
            bool bFresh = false;
            if (nAge < kAnswerFreshSeconds && tNow - sub.tLastLevel2 < kLevel2FreshSeconds) {
                bFresh = true;
                if (!sub.latest.empty()) {
                    if (nFuncID == 4650) level2::Patch4650(slot.cached, sub.latest, NewJsonObject());
                    else level2::Patch4651(slot.cached, sub.latest, sub.slots[0].cached);
                }
                answer = slot.cached;
                FWLOG(XLOG_DEBUG, "在超时时间内,直接应答");
            } else if (nAge <= kWaitSeconds) {
                bJoined = true;
            } else {
                slot.bInFlight = true;
            }
            if (!bFresh && !sub.bLevel2Outstanding) {
                sub.bLevel2Outstanding = true;
                bAskLevel2 = true;
            }
        }
        if (bJoined) {
            pJob->Set("AddRef");
            if (pSession) pSession->AddRef();
            slot.waiting.push_back({pJob, pSession});
        }
    }
    if (!answer.empty()) {
        FWLOG(XLOG_DEBUG, "数据为最新有效数据,直接应答");
        Complete({pJob, pSession}, answer, false);
        return 1;
    }
    if (bAskLevel2) {
        FWLOG(XLOG_DEBUG, "触发发送PushHQ");
        RequestLevel2Quote(pSession, code, nMarket);
    }
    if (bJoined) return 1;
    CAutoLock lock(&m_lock);
    if (m_watched.emplace(pJob, nFuncID).second) pJob->Set("AddRef");
    m_requestCopies[pJob] = body;
    return 0;
}

void CProtocolSZSDK2KIVSrc::RequestLevel2Quote(ISession* pSession, const std::string& code, int nMarket) {
    IJob* pIJob = pSession ? pSession->CreateJob("CTAJob_Redirect", 0, 5) : nullptr;
    if (!pIJob) return;
    char body[37] = {};
    quoterec::PutU16(body, 0, 4680);
    quoterec::PutU16(body, 2, static_cast<unsigned>(nMarket));
    std::memcpy(body + 4, code.data(), std::min<std::size_t>(code.size(), 22));
    quoterec::PutU8(body, 26, 10);
    pIJob->Set("ReqNo", 4680);
    pIJob->Set("Body", static_cast<const void*>(body), static_cast<int>(sizeof body));
    pIJob->Set("Target", 4);
    pSession->Execute(pIJob);
    pIJob->Release();
}

CProtocolSZSDK2KIVSrc::CSubscription& CProtocolSZSDK2KIVSrc::FindSubscription(const std::string& code, int nMarket,
                                                                              bool* pbCreated) {
    std::unique_ptr<CSubscription>& sub = m_subscriptions[Key(code, nMarket)];
    *pbCreated = !sub;
    if (!sub) {
        sub = std::make_unique<CSubscription>();
        sub->code = code;
        sub->nMarket = nMarket;
    }
    return *sub;
}

// ---- The host's answers and pushes ----------------------------------------------------

void CProtocolSZSDK2KIVSrc::SetAnsData(const char* pszJson) {
    CJsonRef root(JsonParseText(Safe(pszJson), 936, 936));
    if (root.Type() == JT_NULL) return;
    std::uint64_t nJobID = clibStrToUInt64(root.MemberText("JobID").Str());
    int nFuncID = root.MemberInt("FuncID");
    if (nFuncID != 4653 && nFuncID != 4655 && nFuncID != 4671 && nFuncID != 4680) return;

    // The handle is only a key: a job is used when the table holds it.
    CHeldJob held{};
    std::string request;
    {
        CAutoLock lock(&m_lock);
        auto found = m_answerSessions.find(reinterpret_cast<IJob*>(static_cast<std::uintptr_t>(nJobID)));
        if (found == m_answerSessions.end()) return;
        held = found->second;
        m_answerSessions.erase(found);
        auto copy = m_requestCopies.find(held.pJob);
        if (copy != m_requestCopies.end()) {
            request = std::move(copy->second);
            m_requestCopies.erase(copy);
        }
    }
    if (!level2::Level2RequestFits(nFuncID, request)) {
        FWLOG(XLOG_WARN, "ProtocolSZSDK2KIVSrc 请求数据不符(FuncID=%d,DataLen=%d)", nFuncID,
              static_cast<int>(request.size()));
        ReleaseHeld(held);
        return;
    }
    int nMarket = 0;
    std::string code;
    RequestSecurity(nFuncID, request, &nMarket, &code);
    std::string latest;
    if (nFuncID == 4653 || nFuncID == 4655) {
        CAutoLock lock(&m_lock);
        auto found = m_latestRecords.find(code);
        if (found != m_latestRecords.end()) latest = found->second;
    }
    CJsonRef data = root.Member("Data");
    std::string answer;
    switch (nFuncID) {
        case 4653: answer = level2::BuildTimeShare(request, data, latest); break;
        case 4655: answer = level2::BuildTicks(request, data, latest); break;
        case 4671: answer = level2::BuildOrderQueue(request, data); break;
        default:
            data = CJsonRef(JsonParseText(data.Text(), 936, 936));
            answer = level2::BuildLevel2Quote(request, data);
            break;
    }
    Complete(held, answer, true);
    if (nFuncID == 4680) ApplyLevel2Quote(code, nMarket, answer, data);
}

void CProtocolSZSDK2KIVSrc::ApplyLevel2Quote(const std::string& code, int nMarket, const std::string& answer,
                                             const CJsonRef& data) {
    std::vector<CHeldJob> taken[2];
    std::string answers[2];
    {
        CAutoLock lock(&m_lock);
        bool bCreated = false;
        CSubscription& sub = FindSubscription(code, nMarket, &bCreated);
        sub.latest = answer;
        m_latestRecords[code] = answer;
        CSlot& book = sub.slots[0];
        CSlot& quote = sub.slots[1];
        if (!quote.bInFlight) level2::Patch4651(quote.cached, sub.latest, book.cached);
        if (!book.bInFlight) level2::Patch4650(book.cached, sub.latest, data);
        // Jobs of a slot with no answer yet wait for the server's answer.
        for (int i = 0; i < 2; ++i) {
            if (sub.slots[i].cached.empty()) continue;
            taken[i].swap(sub.slots[i].waiting);
            answers[i] = sub.slots[i].cached;
        }
        sub.bLevel2Outstanding = false;
        sub.tLastLevel2 = AppClockNowSeconds();
    }
    for (int i = 0; i < 2; ++i) {
        for (const CHeldJob& held : taken[i]) {
            FWLOG(XLOG_DEBUG, "pushHQ回来后更新应答(Job=%p)", static_cast<void*>(held.pJob));
            Complete(held, answers[i], true);
        }
    }
}

int CProtocolSZSDK2KIVSrc::SetPushData(const char* pszJson, const char* pszCode, int nMarket) {
    if (!pszCode || !*pszCode) return 1;
    CJsonRef root(JsonParseText(Safe(pszJson), 936, 936));
    if (root.Type() == JT_NULL) return 0;
    std::string record;
    const char* pszKey = nullptr;
    int nKind = 0;
    switch (root.MemberInt("FuncID")) {
        case 4671:
            record = level2::BuildPushQueue(nMarket, pszCode, root.Member("Data"), root.Member("HQInfo"));
            pszKey = "SetQueue";
            nKind = 112;
            break;
        case 4680: {
            CJsonRef data(JsonParseText(root.Member("Data").Text(), 936, 936));
            record = level2::BuildPushQuote(nMarket, pszCode, data);
            pszKey = "SetPushHQ";
            nKind = 111;
            break;
        }
        default: return 0;
    }
    IDataService* pMaintain = m_pIAppCore ? m_pIAppCore->GetDataService(nullptr, "HQDataMaintainSvr") : nullptr;
    if (pMaintain) pMaintain->SetOpt(pszKey, record.data(), static_cast<int>(record.size()), nKind);
    return 0;
}

// ---- After receive ------------------------------------------------------------------

int CProtocolSZSDK2KIVSrc::OnRecvAfter(ISession* pSession, SessionEvent* pEvent) {
    CDataServiceBase::OnRecvAfter(pSession, pEvent);
    if (!pEvent || pEvent->nEvent != SESSION_EVENT_JOB_COMPLETE) return 0;
    IJob* pJob = pEvent->pJob;
    FWVERIFY(pJob != nullptr, "pEvent->pIJob != NULL");
    if (!pJob) return 0;
    int nFuncID = 0;
    std::string request;
    {
        CAutoLock lock(&m_lock);
        auto watched = m_watched.find(pJob);
        if (watched == m_watched.end()) return 0;
        nFuncID = watched->second;
        m_watched.erase(watched);
        auto copy = m_requestCopies.find(pJob);
        if (copy != m_requestCopies.end()) {
            request = std::move(copy->second);
            m_requestCopies.erase(copy);
        }
    }
    // The reference the table held goes when this event has been handled.
    struct CDrop {
        IJob* pJob;
        ~CDrop() { pJob->Release(); }
    } drop{pJob};
    const char* pszClass = nullptr;
    pJob->Get("ObjClsName", &pszClass);
    if (request.empty() || std::strcmp(Safe(pszClass), "CTAJob_Redirect") != 0) return 0;
    const char* pBody = nullptr;
    int nLength = 0;
    pJob->Get("Body", &pBody, &nLength);
    std::string body(pBody ? pBody : "", pBody && nLength > 0 ? static_cast<std::size_t>(nLength) : 0);
    int nMarket = 0;
    std::string code;
    RequestSecurity(nFuncID, request, &nMarket, &code);

    int nResult = 0;
    std::string patched;
    std::vector<CHeldJob> taken;
    {
        CAutoLock lock(&m_lock);
        auto found = m_subscriptions.find(Key(code, nMarket));
        if (found == m_subscriptions.end()) return 0;
        CSubscription& sub = *found->second;
        CSlot& slot = sub.slots[SlotIndex(nFuncID)];
        slot.cached = body;
        slot.tLastAnswer = AppClockNowSeconds();
        if (sub.bLevel2Outstanding) {
            pJob->Set("AddRef");
            if (pSession) pSession->AddRef();
            slot.waiting.push_back({pJob, pSession});
            nResult = 1;
        } else {
            if (!sub.latest.empty()) {
                if (nFuncID == 4650) level2::Patch4650(slot.cached, sub.latest, NewJsonObject());
                else level2::Patch4651(slot.cached, sub.latest, sub.slots[0].cached);
            }
            patched = slot.cached;
            taken.swap(slot.waiting);
        }
        slot.bInFlight = false;
    }
    if (nResult == 0) pJob->Set("Body", static_cast<const void*>(patched.data()), static_cast<int>(patched.size()));
    for (const CHeldJob& held : taken) Complete(held, patched, true);
    return nResult;
}
