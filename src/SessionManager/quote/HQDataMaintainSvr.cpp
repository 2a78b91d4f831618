// CHQDataMaintainSvr: construction, options, single-security and view
// subscriptions, the full subscription request and its debounce timer.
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
#include "SessionManager/quote/TradingTime.h"
#include "feature/ixcommon.h"
#include "litejson/json.h"
#include "litexml/ixverify.h"
#include "taapi/taapi.h"
#include "vezeveza/textsplit.h"

using namespace kiv::mobile;
using namespace quoterec;

namespace {

void IXCheck(BOOL bDone, const char* pszText) {
    if (!bDone) IXVerifyFailed(__FILE__, __LINE__, pszText);
}

std::string SecurityKey(const char* pszCode, int nSetCode) {
    char szKey[64];
    clibSnprintf(szKey, sizeof szKey, "%s,%d", Safe(pszCode), nSetCode);
    return szKey;
}

// True when the item says it wants no push ("PushFlag" present, not null, 0).
bool NoPushWanted(JsonVariant* hItem) {
    JsonVariant* hFlag = JsonVariantGetByName(hItem, "PushFlag", FALSE);
    bool bNoPush = hFlag && JsonVariantGetType(hFlag) != JT_NULL && JsonVariantGetInt(hFlag) == 0;
    JsonVariantRelease(hFlag);
    return bNoPush;
}

// Splits a view key at its first comma into view id and security key.
void SplitViewKey(const std::string& strViewKey, std::string& strViewID, std::string& strSecurity) {
    std::size_t nComma = strViewKey.find(',');
    strViewID = strViewKey.substr(0, nComma);
    strSecurity = nComma == std::string::npos ? std::string() : strViewKey.substr(nComma + 1);
}

// The "FastHQ.Subscribe" request being written.
class CSubscribeRequest {
public:
    CSubscribeRequest() : m_buffer(8192, '\0'), IXReq(nullptr, nullptr) {
        IXReq.CreateStructToNodeWrite("FastHQ.Subscribe", m_buffer.data(), static_cast<DWORD>(m_buffer.size()));
        IXReq.ModifyPkgOpt(512, 0);
        IXReq.InitBuffer();
    }
    // One row of a view item; the request key becomes "%s,%d" for an item
    // of the state's own view.
    void AddRow(JsonVariant* hItem, int nOperType, std::string& strReqKey) {
        IXCheck(IXReq.SetItemValue("CODE", JsonMemberText(hItem, "CODE").c_str()),
                "IXReq.SetItemValue(\"CODE\", jsonItem[\"CODE\"].AsStr())");
        IXCheck(IXReq.SetItemValue("SC", JsonMemberText(hItem, "SC").c_str()),
                "IXReq.SetItemValue(\"SC\", jsonItem[\"SC\"].AsStr())");
        IXCheck(IXReq.SetItemLongValue("LX", JsonMemberInt(hItem, "LX")),
                "IXReq.SetItemLongValue(\"LX\", jsonItem[\"LX\"].AsInteger())");
        IXCheck(IXReq.SetItemLongValue("PkgType", 0), "IXReq.SetItemLongValue(\"PkgType\", 0)");
        IXCheck(IXReq.SetItemLongValue("OperType", nOperType),
                nOperType == 1 ? "IXReq.SetItemLongValue(\"OperType\", 1)" : "IXReq.SetItemLongValue(\"OperType\", 0)");
        if (JsonMemberText(hItem, "ViewID") == "CMaintainData") {
            IXCheck(IXReq.SetItemLongValue("PushType", 0), "IXReq.SetItemLongValue(\"PushType\", 0)");
            strReqKey = SecurityKey(JsonMemberText(hItem, "CODE").c_str(), JsonMemberInt(hItem, "SC"));
        } else {
            IXCheck(IXReq.SetItemLongValue("PushType", 1), "IXReq.SetItemLongValue(\"PushType\", 1)");
        }
        IXReq.AddEOL();
    }
    void Finish() { IXCheck(IXReq.SetEOR(), "IXReq.SetEOR()"); }
    const char* Text() const { return IXReq.GetBuffer() ? IXReq.GetBuffer() : ""; }
    int Length() const { return IXReq.GetBuffer() ? static_cast<int>(IXReq.GetBufferUsedSize()) : 0; }

private:
    std::vector<char> m_buffer;
    CIXCommon IXReq;
};

}  // namespace

// ---- Registry record and life ------------------------------------------------------

const ServiceClassInfo* CHQDataMaintainSvr::ClassInfo() {
    static const ServiceClassInfo s_info = {"CHQDataMaintainSvr", "HQDataMaintainSvr", sizeof(CHQDataMaintainSvr), 1,
                                            &CHQDataMaintainSvr::Create};
    return &s_info;
}

IDataService* CHQDataMaintainSvr::Create(IMBClient* pClient, IAppCore* pCore) {
    return new CHQDataMaintainSvr(pClient, pCore);
}

CHQDataMaintainSvr::CHQDataMaintainSvr(IMBClient* pClient, IAppCore* pCore)
    : CDataServiceBase(pClient, pCore, "HQDataMaintainSvr"),
      m_tLocalSync(AppClockNowSeconds()),
      m_tServerSync(m_tLocalSync) {
    LoadTradingTimes();
    ILocalCfg* pSystemCfg = pCore ? pCore->GetSystemCfg() : nullptr;
    m_bEnabled = pSystemCfg && pSystemCfg->GetInt("Public", "UseHQDataMaintain", -1, false) == 1;
    m_bUserSZYL2 = pSystemCfg && pSystemCfg->GetInt("Public", "UserSZYL2", -1, false) == 1;
    if (m_bEnabled && pCore) {
        pCore->AddSessionHook(this);
        if (!m_dwTimerID) m_dwTimerID = pCore->AddTimer(1, this, true);
    }
}

CHQDataMaintainSvr::~CHQDataMaintainSvr() {
    if (m_bEnabled && m_pIAppCore) m_pIAppCore->RemoveSessionHook(this);
    // Outside the service's lock: a timer call in progress holds the core's
    // timer lock and then takes the service's, and KillTimer waits for it.
    if (m_dwTimerID && m_pIAppCore) m_pIAppCore->KillTimer(m_dwTimerID);
    m_dwTimerID = 0;
    std::unordered_map<std::string, CMaintainData*> states;
    std::vector<kiv::taapi::IJob*> jobs;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lockSvr);
        for (auto& [pJob, strKey] : m_mapSubJobs) jobs.push_back(pJob);
        for (auto& [pJob, nFuncID] : m_mapInitReq) jobs.push_back(pJob);
        m_mapSubJobs.clear();
        m_mapInitReq.clear();
        m_mapSecurityViews.clear();
        for (auto* pMap : {&m_mapWanted, &m_mapSent}) {
            for (auto& [strKey, hItem] : *pMap) JsonVariantRelease(hItem);
            pMap->clear();
        }
        m_setCurPage.clear();
        states.swap(m_mapMaintain);
    }
    for (auto& [strKey, pState] : states) pState->Release();
    for (kiv::taapi::IJob* pJob : jobs) pJob->Release();
}

int CHQDataMaintainSvr::LoadTradingTimes() {
    char szPath[512];
    clibSnprintf(szPath, sizeof szPath, "%ssyscfg/%s", m_pIAppCore ? Safe(m_pIAppCore->GetHomePath()) : "",
                 "timecfg.ini");
    return LoadTradingTimeTable(szPath);
}

// ---- Small accessors -----------------------------------------------------------------

CMaintainData* CHQDataMaintainSvr::FindMaintainData(const std::string& strKey) {
    std::lock_guard<std::recursive_mutex> lock(m_lockSvr);
    auto found = m_mapMaintain.find(strKey);
    if (found == m_mapMaintain.end()) return nullptr;
    found->second->AddRef();
    return found->second;
}

void CHQDataMaintainSvr::RecordJobCode(kiv::taapi::IJob* pJob, const char* pszKey) {
    TrackJob(m_mapSubJobs, pJob, std::string(Safe(pszKey)));
}

template <class V>
void CHQDataMaintainSvr::TrackJob(std::unordered_map<kiv::taapi::IJob*, V>& map, kiv::taapi::IJob* pJob, V value) {
    std::lock_guard<std::recursive_mutex> lock(m_lockSvr);
    auto [it, bNew] = map.insert_or_assign(pJob, std::move(value));
    if (bNew) pJob->Set("AddRef");
}
template void CHQDataMaintainSvr::TrackJob(std::unordered_map<kiv::taapi::IJob*, int>&, kiv::taapi::IJob*, int);
template void CHQDataMaintainSvr::TrackJob(std::unordered_map<kiv::taapi::IJob*, std::string>&, kiv::taapi::IJob*,
                                           std::string);

int CHQDataMaintainSvr::GetLX() {
    std::lock_guard<std::recursive_mutex> lock(m_lockSvr);
    return m_nLX;
}

int CHQDataMaintainSvr::GetServerOffset() {
    std::lock_guard<std::recursive_mutex> lock(m_lockSvr);
    return m_nServerOffset;
}

std::string CHQDataMaintainSvr::GetCurCode() {
    std::lock_guard<std::recursive_mutex> lock(m_lockSvr);
    return m_strCurCode;
}

int CHQDataMaintainSvr::GetCurSetCode() {
    std::lock_guard<std::recursive_mutex> lock(m_lockSvr);
    return m_nCurSetCode;
}

std::vector<std::string> CHQDataMaintainSvr::GetSecurityViews(const std::string& strKey) {
    std::lock_guard<std::recursive_mutex> lock(m_lockSvr);
    auto found = m_mapSecurityViews.find(strKey);
    return found == m_mapSecurityViews.end() ? std::vector<std::string>() : found->second;
}

std::vector<std::string> CHQDataMaintainSvr::GetWantedKeys() {
    std::lock_guard<std::recursive_mutex> lock(m_lockSvr);
    std::vector<std::string> keys;
    for (const auto& [strKey, hItem] : m_mapWanted) keys.push_back(strKey);
    return keys;
}

std::vector<std::string> CHQDataMaintainSvr::GetSentKeys() {
    std::lock_guard<std::recursive_mutex> lock(m_lockSvr);
    std::vector<std::string> keys;
    for (const auto& [strKey, hItem] : m_mapSent) keys.push_back(strKey);
    return keys;
}

bool CHQDataMaintainSvr::UseSZYL2Subscribe(int nTarget, int nSetCode, const char* pszCode) const {
    if (!m_bUserSZYL2 || nTarget != 4 || nSetCode != 1 || !pszCode) return false;
    if (pszCode[0] != '6' && pszCode[0] != '9') return false;
    for (const char* p = pszCode; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
    }
    if (std::strlen(pszCode) > 6) return false;
    long nValue = std::atol(pszCode);
    return nValue >= 1000 && nValue <= 989999;
}

// ---- Options ---------------------------------------------------------------------------

int CHQDataMaintainSvr::SetOptV(const char* pszKey, va_list args) {
    std::string strKey = Safe(pszKey);
    if (strKey == "SubscribeStock" || strKey == "SubscribeStockEx") {
        const char* pszCode = va_arg(args, const char*);
        int nSetCode = va_arg(args, int);
        int nLX = va_arg(args, int);
        const char* pszParam = strKey == "SubscribeStockEx" ? va_arg(args, const char*) : "";
        if (m_bEnabled) Subscribe(pszCode, nSetCode, nLX, pszParam);
        return 0;
    }
    if (strKey == "UnSubscribeStock") {
        const char* pszCode = va_arg(args, const char*);
        int nSetCode = va_arg(args, int);
        if (m_bEnabled) Unsubscribe(pszCode, nSetCode);
        return 0;
    }
    if (strKey == "MoreSubscribeStock") {
        const char* pszViewID = va_arg(args, const char*);
        const char* pszData = va_arg(args, const char*);
        MoreSubscribe(Safe(pszViewID), Safe(pszData));
        return 0;
    }
    if (strKey == "SetCurClient") {
        SetCurClient(args);
        return 0;
    }
    if (strKey == "SetPushHQ" || strKey == "SetQueue") {
        const char* pRecord = va_arg(args, const char*);
        int nLength = va_arg(args, int);
        const bool bPush = strKey == "SetPushHQ";
        if (!pRecord || nLength < (bPush ? 25 : 40)) return 0;
        const std::string strCode = GetText(pRecord, 2, nLength - 2);
        if (bPush) {
            int nFuncID = va_arg(args, int);
            FWLOG(XLOG_INFO, "CHQDataMaintainSvr 上证云推送数据 code=%s,Domain=%d", strCode.c_str(),
                  GetU16(pRecord, 0));
            if (CMaintainData* pState = FindMaintainData(SecurityKey(strCode.c_str(), GetU16(pRecord, 0)))) {
                pState->OnPushData(pRecord, nLength, nFuncID);
                pState->Release();
            }
        } else {
            FWLOG(XLOG_INFO, "Recv 112 SetQueue buy1num=%d  sell1num=%d", GetU16(pRecord, 36), GetU16(pRecord, 38));
            if (CMaintainData* pState = FindMaintainData(SecurityKey(strCode.c_str(), GetU16(pRecord, 0)))) {
                pState->SetQueue(pRecord, nLength);
                pState->Release();
            }
        }
        return 0;
    }
    return CDataServiceBase::SetOptV(pszKey, args);
}

int CHQDataMaintainSvr::CopyAnswer(const char* pszKey, const char* pRequest, char* pBuffer, int* pnLength) {
    std::string strKey = pszKey;
    std::string strSecurity;
    if (strKey == "GetCombHQ") {
        if (GetI16(pRequest, 22) != 1) return 0;
        strSecurity = SecurityKey(GetText(pRequest, 26, 22).c_str(), GetI16(pRequest, 24));
    } else {
        strSecurity = SecurityKey(GetText(pRequest, 4, 22).c_str(), GetU16(pRequest, 2));
    }
    CMaintainData* pState = FindMaintainData(strSecurity);
    if (!pState) return 0;
    if (strKey == "GetZST") *pnLength = pState->CopyZSTAnswer(pBuffer, *pnLength);
    else if (strKey == "GetTick") *pnLength = pState->CopyTickAnswer(pBuffer, *pnLength);
    else if (strKey == "GetFXT") *pnLength = pState->CopyFXTAnswer(pBuffer, *pnLength);
    else if (strKey == "GetHQInfo") *pnLength = pState->CopyQuoteAnswer(pBuffer, *pnLength);
    else *pnLength = pState->CopyCombHQAnswer(pBuffer, *pnLength);
    pState->Release();
    return 0;
}

int CHQDataMaintainSvr::GetOptV(const char* pszKey, va_list args) {
    std::string strKey = Safe(pszKey);
    if (strKey == "GetZST" || strKey == "GetTick" || strKey == "GetFXT" || strKey == "GetHQInfo" ||
        strKey == "GetCombHQ") {
        const char* pRequest = va_arg(args, const char*);
        char* pBuffer = va_arg(args, char*);
        int* pnLength = va_arg(args, int*);
        const char* pszCheck = strKey == "GetZST"    ? "pZSTAns != NULL&&pZSTAns != NULL&&pnAnsLen != NULL"
                               : strKey == "GetTick" ? "pTickAns != NULL&&pTickAns != NULL&&pnAnsLen != NULL"
                               : strKey == "GetFXT"  ? "pFXTAns != NULL&&pFXTAns != NULL&&pnAnsLen != NULL"
                                                     : "pReq != NULL&&pAns != NULL&&pnAnsLen != NULL";
        FWVERIFY(pBuffer != nullptr && pnLength != nullptr, pszCheck);
        if (!pRequest || !pBuffer || !pnLength) return 0;
        return CopyAnswer(pszKey, pRequest, pBuffer, pnLength);
    }
    if (strKey == "IfSubscribeStock") {
        const char* pszText = Safe(va_arg(args, const char*));
        char szCode[16], szSetCode[16];
        clibGetFieldByChar(pszText, szCode, sizeof szCode, 1, ',');
        clibGetFieldByChar(pszText, szSetCode, sizeof szSetCode, 2, ',');
        std::string strSecurity = std::string(szCode) + "," + szSetCode;
        std::lock_guard<std::recursive_mutex> lock(m_lockSvr);
        return m_mapMaintain.count(strSecurity) ? 0 : 1;
    }
    if (strKey == "IfCurPageStock") {
        std::string strSecurity = Safe(va_arg(args, const char*));
        std::lock_guard<std::recursive_mutex> lock(m_lockSvr);
        if (m_strCurCode.empty()) return 1;
        if (strSecurity == SecurityKey(m_strCurCode.c_str(), m_nCurSetCode)) return 0;
        return m_setCurPage.count(strSecurity) ? 0 : 1;
    }
    if (strKey == "SubsrcibeNum") {
        std::lock_guard<std::recursive_mutex> lock(m_lockSvr);
        return static_cast<int>(m_mapMaintain.size());
    }
    if (strKey == "GetCurSetCode") return GetCurSetCode();
    return CDataServiceBase::GetOptV(pszKey, args);
}

// ---- Single-security subscription ------------------------------------------------------

void CHQDataMaintainSvr::TellServices(const char* pszKey, const char* pszCode, int nSetCode, int nLX,
                                      const char* pszParam) {
    for (const char* pszName : {"MoreLinkSvc", "PageReqPartitionSvc", "DataCache"}) {
        IDataService* pService = m_pIAppCore ? m_pIAppCore->GetDataService(nullptr, pszName) : nullptr;
        if (!pService) continue;
        if (std::strcmp(pszKey, "OneStockStart") == 0) pService->SetOpt(pszKey, pszCode, nSetCode, nLX, pszParam);
        else pService->SetOpt(pszKey, pszCode, nSetCode);
    }
}

void CHQDataMaintainSvr::Subscribe(const char* pszCode, int nSetCode, int nLX, const char* pszParam) {
    const std::string strCode = Safe(pszCode);
    const std::string strKey = SecurityKey(strCode.c_str(), nSetCode);
    CMaintainData* pState = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lockSvr);
        m_nLX = nLX;
        auto found = m_mapMaintain.find(strKey);
        if (found != m_mapMaintain.end()) {
            pState = found->second;
            pState->AddRef();
        }
    }
    if (pState) {
        pState->Subscribe(nLX, strCode.c_str(), nSetCode, false);
        pState->Release();
        return;
    }
    auto* pNew = new CMaintainData(this, m_pIAppCore, strCode.c_str(), nSetCode);
    pNew->AddRef();
    {
        std::lock_guard<std::recursive_mutex> lock(m_lockSvr);
        m_strCurCode = strCode;
        m_nCurSetCode = nSetCode;
        m_bTimeSyncPending = true;
        m_mapMaintain[strKey] = pNew;
    }
    TellServices("OneStockStart", strCode.c_str(), nSetCode, nLX, Safe(pszParam));
}

void CHQDataMaintainSvr::Unsubscribe(const char* pszCode, int nSetCode) {
    const std::string strCode = Safe(pszCode);
    const std::string strKey = SecurityKey(strCode.c_str(), nSetCode);
    CMaintainData* pState = FindMaintainData(strKey);
    if (pState) {
        pState->Subscribe(0, strCode.c_str(), nSetCode, true);
        std::lock_guard<std::recursive_mutex> lock(m_lockSvr);
        m_strCurCode.clear();
        m_nCurSetCode = -1;
        auto found = m_mapMaintain.find(strKey);
        if (found != m_mapMaintain.end()) {
            found->second->Release();
            m_mapMaintain.erase(found);
        }
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_lockSvr);
        m_setCurPage.clear();
    }
    if (pState) pState->Release();
    TellServices("OneStockEnd", strCode.c_str(), nSetCode, 0, "");
}

// ---- View subscriptions ------------------------------------------------------------------

namespace {

// Calls fn(item) for every element of a JSON array (or member of an object).
template <typename Fn>
void ForEachItem(const char* pszData, Fn fn) {
    JsonVariant* hRoot = JsonParseText(pszData, 936, 936);
    POSITION pos = JsonVariantGetFirstPos(hRoot);
    while (pos) {
        JsonVariant* hItem = JsonVariantGetNext(hRoot, &pos);
        if (hItem) fn(hItem);
        JsonVariantRelease(hItem);
    }
    JsonVariantRelease(hRoot);
}

}  // namespace

void CHQDataMaintainSvr::MoreSubscribe(const char* pszViewID, const char* pszData) {
    std::lock_guard<std::recursive_mutex> lock(m_lockSvr);
    FWLOG(XLOG_INFO, "CHQDataMaintainSvr MoreSubscribeStock ViewID=%s,SubData=%s", pszViewID, pszData);
    const std::string strViewID = pszViewID;
    const bool bPage = strViewID.rfind("GGVIEW", 0) == 0;
    if (bPage || strViewID.rfind("MaintainData", 0) == 0) {
        ForEachItem(pszData, [&](JsonVariant* hItem) {
            m_setCurPage.insert(SecurityKey(JsonMemberText(hItem, "CODE").c_str(), JsonMemberInt(hItem, "SC")));
        });
        if (bPage) return;
    }
    m_bChanged = true;
    for (auto it = m_mapWanted.begin(); it != m_mapWanted.end();) {
        if (it->first.rfind(strViewID, 0) == 0) {
            JsonVariantRelease(it->second);
            it = m_mapWanted.erase(it);
        } else {
            ++it;
        }
    }
    ForEachItem(pszData, [&](JsonVariant* hItem) {
        std::string strCode = JsonMemberText(hItem, "CODE");
        if (strCode.empty()) return;
        JsonVariant* hViewID = JsonVariantCreateString(pszViewID);
        JsonVariantSetByName(hItem, "ViewID", hViewID);
        JsonVariantRelease(hViewID);
        char szViewKey[256];
        clibSnprintf(szViewKey, sizeof szViewKey, "%s,%s,%d", pszViewID, strCode.c_str(), JsonMemberInt(hItem, "SC"));
        JsonVariant*& hStored = m_mapWanted[szViewKey];
        JsonVariantRelease(hStored);
        hStored = JsonVariantClone(hItem);
    });
    m_tLastChange = AppClockNowSeconds();
}

void CHQDataMaintainSvr::SetCurClient(va_list args) {
    va_list copy;
    va_copy(copy, args);
    SendSubscriptions(0);
    std::string strCode = GetCurCode();
    if (!strCode.empty()) Unsubscribe(strCode.c_str(), GetCurSetCode());
    CDataServiceBase::SetOptV("SetCurClient", copy);
    va_end(copy);
    SendSubscriptions(1);
}

void CHQDataMaintainSvr::SendSubscriptions(int nOperType) {
    CSubscribeRequest request;
    std::string strReqKey = "MoreSubscribeStock";
    {
        std::lock_guard<std::recursive_mutex> lock(m_lockSvr);
        m_mapSecurityViews.clear();
        for (const auto& [strViewKey, hItem] : m_mapSent) {
            std::string strViewID, strSecurity;
            SplitViewKey(strViewKey, strViewID, strSecurity);
            if (nOperType == 1) {
                auto found = m_mapSecurityViews.find(strSecurity);
                if (found != m_mapSecurityViews.end()) {
                    found->second.push_back(strViewID);
                    continue;
                }
                m_mapSecurityViews[strSecurity] = {strViewID};
            }
            if (NoPushWanted(hItem)) continue;
            request.AddRow(hItem, nOperType, strReqKey);
        }
    }
    request.Finish();
    ISession* pSession = GetSession();
    kiv::taapi::IJob* pJob = pSession ? pSession->CreateJob("CTAJob_InetTQL", 0, 5) : nullptr;
    if (!pJob) return;
    RecordJobCode(pJob, strReqKey.c_str());
    pJob->Set("Name", "FastHQ.Subscribe");
    pJob->Set("Body", request.Text(), request.Length());
    pSession->Execute(pJob);
    pJob->Release();
}

void CHQDataMaintainSvr::OnTimer(DWORD dwTimerID) {
    CSubscribeRequest request;
    std::string strReqKey = "MoreSubscribeStock";
    int nRows = 0;
    ISession* pSession = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lockSvr);
        if (dwTimerID != m_dwTimerID || AppClockNowSeconds() - m_tLastChange < 2 || !m_bChanged || !GetSession())
            return;
        m_bChanged = false;
        std::vector<std::string> added, removed;
        for (const auto& [strKey, hItem] : m_mapWanted)
            if (!m_mapSent.count(strKey)) added.push_back(strKey);
        for (const auto& [strKey, hItem] : m_mapSent)
            if (!m_mapWanted.count(strKey)) removed.push_back(strKey);
        const std::string strCurrent = SecurityKey(m_strCurCode.c_str(), m_nCurSetCode);
        std::set<std::string> written;

        for (const std::string& strKey : added) {
            std::string strViewID, strSecurity;
            SplitViewKey(strKey, strViewID, strSecurity);
            if (strSecurity == strCurrent) continue;
            FWLOG(XLOG_INFO, "CHQDataMaintainSvr MoreSubscribeStock Add strKey=%s", strKey.c_str());
            std::vector<std::string>& views = m_mapSecurityViews[strSecurity];
            if (std::find(views.begin(), views.end(), strViewID) == views.end()) views.push_back(strViewID);
            if (!written.insert(strSecurity).second) continue;
            JsonVariant* hItem = m_mapWanted[strKey];
            if (NoPushWanted(hItem)) continue;
            m_mapSent[strKey] = JsonVariantClone(hItem);
            request.AddRow(hItem, 1, strReqKey);
            ++nRows;
        }
        for (const std::string& strKey : removed) {
            std::string strViewID, strSecurity;
            SplitViewKey(strKey, strViewID, strSecurity);
            if (strSecurity == strCurrent) continue;
            JsonVariant* hItem = m_mapSent[strKey];
            m_mapSent.erase(strKey);
            auto wanted = m_mapWanted.find(strKey);
            if (wanted != m_mapWanted.end()) {
                JsonVariantRelease(wanted->second);
                m_mapWanted.erase(wanted);
            }
            FWLOG(XLOG_INFO, "CHQDataMaintainSvr MoreSubscribeStock UnAdd strKey=%s", strKey.c_str());
            bool bUnsubscribe = true;
            auto views = m_mapSecurityViews.find(strSecurity);
            if (views != m_mapSecurityViews.end()) {
                std::vector<std::string>& ids = views->second;
                bool bHadSet = !ids.empty();
                ids.erase(std::remove(ids.begin(), ids.end(), strViewID), ids.end());
                if (!bHadSet || !ids.empty()) {
                    if (!bHadSet) m_mapSecurityViews.erase(views);
                    FWLOG(XLOG_INFO, "CHQDataMaintainSvr MoreSubscribeStock UnAdd strKey=%s", strKey.c_str());
                    bUnsubscribe = false;
                } else {
                    m_mapSecurityViews.erase(views);
                }
            }
            if (bUnsubscribe) {
                if (!written.insert(strSecurity).second) {
                    FWLOG(XLOG_INFO, "CHQDataMaintainSvr MoreSubscribeStock UnAdd strKey=%s", strKey.c_str());
                } else if (NoPushWanted(hItem)) {
                    FWLOG(XLOG_INFO, "CHQDataMaintainSvr MoreSubscribeStock UnAdd strKey=%s jsonValue=%s",
                          strKey.c_str(), JsonVariantGetText(hItem, TRUE));
                } else {
                    request.AddRow(hItem, 0, strReqKey);
                    ++nRows;
                }
            }
            JsonVariantRelease(hItem);
        }
        pSession = GetSession();
        pSession->AddRef();
    }
    request.Finish();
    if (nRows > 0 && request.Length() > 0) {
        if (kiv::taapi::IJob* pJob = pSession->CreateJob("CTAJob_InetTQL", 0, 5)) {
            pJob->Set("Name", "FastHQ.Subscribe");
            pJob->Set("Body", request.Text(), request.Length());
            RecordJobCode(pJob, strReqKey.c_str());
            pSession->Execute(pJob);
            pJob->Release();
        }
    }
    FWLOG(XLOG_INFO, "CHQDataMaintainSvr MoreSubscribeStock 发送数据 ViewID=%s,SubData=%s", strReqKey.c_str(),
          request.Text());
    pSession->Release();
}
