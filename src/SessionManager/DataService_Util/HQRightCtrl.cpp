#include "SessionManager/DataService_Util/HQRightCtrl.h"

#include <strings.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "SessionManager/XLog.h"
#include "SessionManager/quote/JsonRef.h"
#include "litejson/json.h"
#include "taapi/taapi.h"
#include "vezeveza/collection/clibstr.h"
#include "vezeveza/collection/coll_array.h"

using namespace kiv::mobile;

namespace {

const ServiceClassInfo kHQRightCtrlInfo = {"CHQRightCtrl", "HQRightCtrl", sizeof(CHQRightCtrl), 1,
                                           &CreateDataService<CHQRightCtrl>};

constexpr int kMessageBlocked = 101;
constexpr int kErrTypeLocal = 101;
constexpr int kErrCodeNoRight = 200001;
constexpr int kCodeChars = 22;       // the code of the one-security requests
constexpr int kGroupCodeBytes = 23;  // the code of a 4651 request
constexpr int kGroupBodyBytes = 49;  // 26 + 23: a 4651 body holds its code

template <std::size_t N>
void KeepField(char (&field)[N], const char* pszValue) {
    clibSnprintf(field, N, "%s", pszValue ? pszValue : "");
}

std::int16_t Int16At(const char* pBody, int nOffset) {
    std::int16_t n;
    std::memcpy(&n, pBody + nOffset, sizeof n);
    return n;
}

// The text at the offset up to its first zero byte, at most nMax characters;
// false when the body ends before either.
bool TextAt(const char* pBody, int nLength, int nOffset, int nMax, std::string* pText) {
    if (nLength < nOffset) return false;
    const int nRoom = nLength - nOffset;
    const int nScan = nRoom < nMax ? nRoom : nMax;
    const void* pZero = std::memchr(pBody + nOffset, '\0', static_cast<std::size_t>(nScan));
    if (!pZero && nRoom < nMax) return false;
    const int nChars = pZero ? static_cast<int>(static_cast<const char*>(pZero) - (pBody + nOffset)) : nMax;
    pText->assign(pBody + nOffset, static_cast<std::size_t>(nChars));
    return true;
}

bool Occurs(const char* pszText, const char* pszPart) { return std::strstr(pszText, pszPart) != nullptr; }

}  // namespace

const ServiceClassInfo* CHQRightCtrl::ClassInfo() { return &kHQRightCtrlInfo; }

const ServiceClassInfo* CHQRightCtrl::GetClassInfo() { return &kHQRightCtrlInfo; }

CHQRightCtrl::CHQRightCtrl(IMBClient* pClient, IAppCore* pCore) : CDataServiceBase(pClient, pCore, "HQRightCtrl") {
    LoadRules();
    if (m_bHooked && m_pIAppCore) m_pIAppCore->AddSessionHook(this);
    if (m_pIAppCore) m_pLocation = m_pIAppCore->GetDataService(nullptr, "CacheUserInfo");
}

CHQRightCtrl::~CHQRightCtrl() {
    if (m_pIAppCore) m_pIAppCore->RemoveSessionHook(this);
}

void CHQRightCtrl::LoadRules() {
    ILocalCfg* pCfg = m_pIAppCore ? m_pIAppCore->GetSystemCfg() : nullptr;
    if (!pCfg) return;
    const TClibStr strText = pCfg->GetCfgText();
    const CJsonRef root(JsonParseText(strText.Str(), 936, 936));
    const CJsonRef ctrl = root.Member("HQRightCtrl");
    if (ctrl.Type() == JT_NULL) return;
    m_bHooked = true;

    const CJsonRef targets = ctrl.Member("TargetRight");
    for (int i = 0; i < 2; ++i) {
        const CJsonRef entry = targets.Member(i == 0 ? "0" : "1");
        if (entry.Type() == JT_NULL) continue;
        TargetRightEntry& target = m_targets[static_cast<std::size_t>(i)];
        target.bEnabled = true;
        KeepField(target.szRight, entry.Member("Right").Text());
        const CJsonRef relation = entry.Member("Relation");
        target.nRelation = relation.Type() == JT_NULL ? 1 : relation.Int();
    }

    const CJsonRef rules = ctrl.Member("RightToSetCode");
    for (int i = 0; i < rules.Count(); ++i) {
        const CJsonRef item = rules.At(i);
        RightRule rule{};
        KeepField(rule.Right, item.Member("Right").Text());
        rule.Target = item.MemberInt("Target");
        KeepField(rule.SetCodes, item.Member("SetCodes").Text());
        KeepField(rule.Range, item.Member("Range").Text());
        KeepField(rule.TipInfo, item.Member("TipInfo").Text());
        KeepField(rule.DoMains, item.Member("DoMains").Text());
        KeepField(rule.UnCodes, item.Member("UnCodes").Text());
        AddRule(rule);
    }
}

void CHQRightCtrl::AddRule(const RightRule& rule) {
    char szKey[48];
    clibSnprintf(szKey, sizeof szKey, "%s_%d", rule.Right, rule.Target);
    auto [it, bNew] = m_mapRule.try_emplace(szKey);
    if (!bNew) return;
    it->second = std::make_unique<RightRule>(rule);
    const RightRule* pRule = it->second.get();

    TArray<TClibStr> pieces(8);
    clibSplitToArray(pRule->SetCodes, ",", pieces);
    const bool bTarget = pRule->Target >= 0 && pRule->Target < kTargets;
    for (int i = 0; i < pieces.m_nSize; ++i) {
        const int nMarket = std::atoi(pieces.m_pData[i].Str());
        if (bTarget && nMarket >= 0 && nMarket < kMarkets)
            m_setCodes[static_cast<std::size_t>(pRule->Target)][static_cast<std::size_t>(nMarket)] = pRule;
    }
    clibSplitToArray(pRule->DoMains, ",", pieces);
    for (int i = 0; i < pieces.m_nSize; ++i) {
        char szDomain[4160];
        clibSnprintf(szDomain, sizeof szDomain, "%s_%d", pieces.m_pData[i].Str(), pRule->Target);
        m_mapDomain[szDomain] = pRule;
    }
}

int CHQRightCtrl::SetOptV(const char* pszKey, va_list args) {
    if (pszKey && std::strcmp(pszKey, "SetHQRight") == 0) {
        const long nRight = va_arg(args, long);
        std::lock_guard<std::mutex> guard(m_targetLock);
        for (std::size_t i : {3u, 4u}) {
            clibSnprintf(m_targets[i].szRight, sizeof m_targets[i].szRight, "%ld", nRight);
            m_targets[i].bEnabled = true;
        }
        return 0;
    }
    return CDataServiceBase::SetOptV(pszKey, args);
}

bool CHQRightCtrl::ReadRequest(int nReqNo, int nTarget, const char* pBody, int nLength, Request* pRequest) {
    char szKey[64];
    int nMarket = 0;
    switch (nReqNo) {
        case 4650:
        case 4653:
        case 4654:
        case 4655:
        case 4670:
        case 4671:
            if (nLength < 4 || !TextAt(pBody, nLength, 4, kCodeChars, &pRequest->strCode)) return false;
            nMarket = Int16At(pBody, 2);
            break;
        case 4651:
            if (nLength < kGroupBodyBytes) return false;
            if (static_cast<std::uint16_t>(Int16At(pBody, 22)) == 1) {
                nMarket = static_cast<std::uint16_t>(Int16At(pBody, 24));
                TextAt(pBody, nLength, 26, kGroupCodeBytes, &pRequest->strCode);
            }
            break;
        case 4652: {
            if (nLength < 4) return false;
            clibSnprintf(szKey, sizeof szKey, "%d_%d", Int16At(pBody, 2), nTarget);
            pRequest->strKey = szKey;
            auto it = m_mapDomain.find(pRequest->strKey);
            pRequest->pRule = it == m_mapDomain.end() ? nullptr : it->second;
            return true;
        }
        default: return false;
    }
    clibSnprintf(szKey, sizeof szKey, "%s_%d", pRequest->strCode.c_str(), nMarket);
    pRequest->strKey = szKey;
    std::lock_guard<std::mutex> guard(m_targetLock);
    if (m_targets[static_cast<std::size_t>(nTarget)].bEnabled && nMarket >= 0 && nMarket < kMarkets)
        pRequest->pRule = m_setCodes[static_cast<std::size_t>(nTarget)][static_cast<std::size_t>(nMarket)];
    return true;
}

std::string CHQRightCtrl::Judge(int nTarget, const Request& request) {
    const RightRule& rule = *request.pRule;
    char szCountry[32] = {};
    if (m_pLocation) m_pLocation->GetOpt("Country", szCountry, static_cast<int>(sizeof szCountry));

    const bool bWrongRegion = rule.Range[0] && szCountry[0] && strcasecmp(rule.Range, szCountry) != 0;
    bool bStop;
    {
        std::lock_guard<std::mutex> guard(m_targetLock);
        const TargetRightEntry& target = m_targets[static_cast<std::size_t>(nTarget)];
        if (target.nRelation == 0) bStop = Occurs(rule.Right, target.szRight);
        else if (target.nRelation == 1) bStop = !Occurs(rule.Right, target.szRight);
        else bStop = false;
    }
    if (!bStop && !bWrongRegion) return {};
    if (rule.UnCodes[0] && Occurs(rule.UnCodes, request.strCode.c_str())) return {};

    char szMessage[256];
    if (bWrongRegion)
        clibSnprintf(szMessage, sizeof szMessage, "%s:%s[%s]", rule.TipInfo, "区域错误", request.strKey.c_str());
    else clibSnprintf(szMessage, sizeof szMessage, "%s[%s]", rule.TipInfo, request.strKey.c_str());
    return szMessage;
}

int CHQRightCtrl::OnSendBefore(ISession* pSession, SessionEvent* pEvent) {
    if (!pEvent || !pEvent->pJob) {
        FWLOG_CODE(XLOG_ERR, -1, "%s %s", "pEvent->pIJob != NULL", "Must be True");
        return 0;
    }
    TReferHold<ISession> hold(pSession);
    kiv::taapi::IJob* pJob = pEvent->pJob;
    const char* pszClass = nullptr;
    pJob->Get("ObjClsName", &pszClass);
    if (!pszClass || std::strcmp(pszClass, "CTAJob_Redirect") != 0) return 0;
    int nTarget = 0;
    int nReqNo = 0;
    pJob->Get("Target", &nTarget);
    pJob->Get("ReqNo", &nReqNo);
    if (nTarget < 0 || nTarget >= kTargets) return 0;
    const char* pBody = nullptr;
    int nLength = 0;
    pJob->Get("Body", &pBody, &nLength);
    if (!pBody) nLength = 0;

    Request request;
    if (!ReadRequest(nReqNo, nTarget, pBody, nLength, &request) || !request.pRule) return 0;
    const std::string strMessage = Judge(nTarget, request);
    if (strMessage.empty()) return 0;

    if (!m_targets[static_cast<std::size_t>(nTarget)].bTipShown.exchange(true) && m_pIAppCore) {
        if (IAppInfo* pInfo = m_pIAppCore->GetAppInfo()) pInfo->PostAppMessage(kMessageBlocked, strMessage.c_str());
    }
    pJob->Set("ErrType", kErrTypeLocal);
    pJob->Set("ErrCode", kErrCodeNoRight);
    pJob->Set("ErrInfo", strMessage.c_str());
    SessionEvent answer{E_JobComplete, pSession, pJob};
    if (pSession) pSession->OnRecvAfter(&answer, FALSE);
    return 1;
}
