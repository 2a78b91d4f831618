// CMaintainData: life, timers, the requests it sends itself, push
// subscription, notices, and the stored answers handed out.
#include "SessionManager/quote/MaintainData.h"

#include <cstring>

#include "SessionManager/HQDataMaintain.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"
#include "SessionManager/quote/RecordBytes.h"
#include "feature/ixcommon.h"
#include "litejson/json.h"
#include "litexml/ixverify.h"
#include "taapi/taapi.h"

using namespace kiv::mobile;
using namespace quoterec;

namespace {

// Notice texts, GBK.
constexpr const char* kZSTText = "\xCD\xA8\xD6\xAA\xD7\xDF\xCA\xC6\xCD\xBC\xB8\xFC\xD0\xC2";  // 通知走势图更新
constexpr const char* kCombText =
    "\xD1\xDA\xC2\xEB\xD0\xD0\xC7\xE9\xCA\xFD\xBE\xDD\xB8\xFC\xD0\xC2";  // 掩码行情数据更新
constexpr const char* kHQInfoText =
    "\xBB\xF9\xB1\xBE\xD0\xD0\xC7\xE9\xCA\xFD\xBE\xDD\xB8\xFC\xD0\xC2";  // 基本行情数据更新
constexpr const char* kTickText =
    "\xCD\xA8\xD6\xAA\xB7\xD6\xB1\xCA\xCA\xFD\xBE\xDD\xB8\xFC\xD0\xC2";  // 通知分笔数据更新
constexpr const char* kQueueText =
    "\xCD\xA8\xD6\xAA\xC2\xF2\xC2\xF4\xB6\xD3\xC1\xD0\xCA\xFD\xBE\xDD\xB8\xFC\xD0\xC2";  // 通知买卖队列数据更新
constexpr const char* kSZYL2Text = "\xC9\xCF\xD6\xA4\xD4\xC6\xD0\xD0\xC7\xE9\xB6\xA9\xD4\xC4";  // 上证云行情订阅

const char* NoticeText(const char* pszKind) {
    std::string strKind = pszKind;
    if (strKind == "ZSTUpdate") return kZSTText;
    if (strKind == "CombHQUpdate") return kCombText;
    if (strKind == "HQINFOUpdate") return kHQInfoText;
    if (strKind == "TickUpdate") return kTickText;
    return kQueueText;
}

void MaintainIXCheck(BOOL bDone, const char* pszText) {
    if (!bDone) IXVerifyFailed(__FILE__, __LINE__, pszText);
}

}  // namespace

CMaintainData::CMaintainData(CHQDataMaintainSvr* pOwner, IAppCore* pCore, const char* pszCode, int nSetCode)
    : m_pOwner(pOwner),
      m_pCore(pCore),
      m_strCode(pszCode ? pszCode : ""),
      m_nSetCode(nSetCode),
      m_tLastPush(AppClockNowSeconds()) {
    ILocalCfg* pSystemCfg = pCore ? pCore->GetSystemCfg() : nullptr;
    m_nMode = pSystemCfg ? pSystemCfg->GetIntDef("HQ", "HQMaintainMode", -1, -1, false) : -1;
    if (m_nMode > 2) m_nMode = 0;
    if (pCore) {
        if (m_nMode == 0 || m_nMode == 2) m_dwTimerA = pCore->AddTimer(10, this, true);
        if (m_nMode == 0) m_dwTimerB = pCore->AddTimer(1, this, true);
        m_dwTimerC = pCore->AddTimer(2, this, true);
        if (m_nMode == 1) m_dwTimerD = pCore->AddTimer(2, this, true);
        if (m_nMode == 2) m_dwTimerE = pCore->AddTimer(60, this, true);
    }
    FWLOG(XLOG_INFO, "Create CMaintainData Code=%s,SetCode=%d,Mode=%d", m_strCode.c_str(), m_nSetCode, m_nMode);
}

CMaintainData::~CMaintainData() {
    FWLOG(XLOG_INFO, "~Create CMaintainData Code=%s,SetCode=%d,Mode=%d", m_strCode.c_str(), m_nSetCode, m_nMode);
    if (m_pCore) {
        for (DWORD dwTimer : {m_dwTimerA, m_dwTimerB, m_dwTimerC, m_dwTimerD, m_dwTimerE}) {
            if (dwTimer) m_pCore->KillTimer(dwTimer);
        }
    }
}

LONG CMaintainData::AddRef() { return ++m_nRefs; }

LONG CMaintainData::Release() {
    if (--m_nRefs != 0) return 0;
    delete this;
    return 1;
}

// ---- Timers -----------------------------------------------------------------------

void CMaintainData::OnTimer(DWORD dwTimerID) {
    AddRef();
    std::unique_lock<std::recursive_mutex> lock(m_lockData);
    if (m_bOtherMarket) {
        lock.unlock();
        Release();
        return;
    }
    const bool bHasQuote = m_bHasQuote;
    const int nMode = m_nMode;
    const ByteArray quoteRequest = m_quoteRequest;
    if (dwTimerID == m_dwTimerC) {
        bool bFilled = m_bHasQuote && m_bHasMinutes && FillMinuteLine(false);
        bool bSwitch = nMode == 2 && bHasQuote && AppClockNowSeconds() - m_tLastPush > 10;
        lock.unlock();
        if (bFilled) {
            FWLOG(XLOG_INFO, "通知走势图更新");
            Notify("ZSTUpdate");
        }
        if (bSwitch) {
            FWLOG(XLOG_INFO, "10s没有接到行情推送,切换到刷新模式");
            SwitchToRefresh();
        }
    } else {
        lock.unlock();
        if (dwTimerID == m_dwTimerD && bHasQuote && nMode == 1) SendRequest(4650, quoteRequest);
        if (dwTimerID == m_dwTimerA && bHasQuote && (nMode == 0 || nMode == 2)) SendRequest(4650, quoteRequest);
        if (dwTimerID == m_dwTimerB && nMode == 0) {
            SendRefresh();
            FWLOG(XLOG_INFO, "定时发送4680行情更新");
        }
        if (dwTimerID == m_dwTimerE && bHasQuote && nMode == 2)
            Subscribe(m_pOwner->GetLX(), m_strCode.c_str(), m_nSetCode, false);
    }
    Release();
}

// ---- Requests sent by the state itself ----------------------------------------------

std::uint8_t CMaintainData::GetTarget(int nLX, int nSetCode) {
    if (nLX == 1) return 4;
    if (nLX == 3) return 3;
    return nSetCode > 1 ? 1 : 0;
}

void CMaintainData::SendRequest(int nFuncID, const ByteArray& request) {
    ISession* pSession = m_pOwner->GetSession();
    if (!pSession || request.size() < 4) return;
    kiv::taapi::IJob* pJob = pSession->CreateJob("CTAJob_Redirect", 0, 5);
    if (!pJob) return;
    pJob->Set("ReqNo", nFuncID);
    pJob->Set("Body", request.data(), static_cast<int>(request.size()));
    pJob->Set("JobDataString", "{\"SelfSend\":\"1\"}");
    pJob->Set("Target", static_cast<int>(GetTarget(m_pOwner->GetLX(), GetU16(request.data(), 2))));
    if (nFuncID == 4650 || nFuncID == 4653 || nFuncID == 4655) FWLOG(XLOG_INFO, "发送行情更新");
    pSession->Execute(pJob);
    pJob->Release();
}

void CMaintainData::SendRefresh() {
    ByteArray request(37, '\0');
    PutU16(request.data(), 0, 4680);
    PutU16(request.data(), 2, static_cast<std::uint16_t>(m_nSetCode));
    std::memcpy(request.data() + 4, m_strCode.data(), std::min<std::size_t>(m_strCode.size(), 21));
    request[26] = static_cast<char>(m_pOwner->GetLX() == 1 ? 10 : 5);
    SendRequest(4680, request);
}

void CMaintainData::SwitchToRefresh() {
    ByteArray minuteRequest, tickRequest;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lockData);
        m_nMode = 0;
        if (!m_dwTimerB && m_pCore) m_dwTimerB = m_pCore->AddTimer(2, this, true);
        m_bHasMinutes = false;
        minuteRequest = m_minuteRequest;
        m_bHasTicks = false;
        if (m_tickRequest.size() >= 34) PutI32(m_tickRequest.data(), 30, 0);
        tickRequest = m_tickRequest;
    }
    if (!minuteRequest.empty()) SendRequest(4653, minuteRequest);
    if (!tickRequest.empty()) {
        SendRequest(4655, tickRequest);
        if (tickRequest.size() >= 26)
            Subscribe(m_pOwner->GetLX(), GetText(tickRequest.data(), 4, 22).c_str(), GetU16(tickRequest.data(), 2),
                      true);
    }
}

void CMaintainData::Subscribe(int nLX, const char* pszCode, int nSetCode, bool bUnsubscribe) {
    bool bHasQuote, bHasTicks, bIndex;
    int nMode;
    std::int64_t nGap;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lockData);
        bHasQuote = m_bHasQuote;
        bHasTicks = m_bHasTicks;
        bIndex = m_bIndex;
        nMode = m_nMode;
        nGap = AppClockNowSeconds() - m_tLastPush;
    }
    FWLOG(XLOG_INFO, "个股推送行情订阅(bHQInfoSet=%d,bTickSet=%d,nHQMaintainMode=%d,GapTime=%d)", bHasQuote ? 1 : 0,
          bHasTicks ? 1 : 0, nMode, static_cast<int>(nGap));
    if (!bUnsubscribe && !(bHasQuote && (bHasTicks || bIndex) && nMode == 2)) return;
    const char* pszCodeText = pszCode ? pszCode : "";
    int nTarget = GetTarget(nLX, nSetCode);
    if (m_pOwner->UseSZYL2Subscribe(nTarget, nSetCode, pszCodeText)) {
        JsonVariant* hNotice = JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT);
        JsonVariant* hKind = JsonVariantCreateString("SZYL2Subscribe");
        JsonVariant* hCode = JsonVariantCreateString(pszCodeText);
        JsonVariant* hSetCode = JsonVariantCreateInt(nSetCode);
        JsonVariantSetByName(hNotice, "OperType", hKind);
        JsonVariantSetByName(hNotice, "Code", hCode);
        JsonVariantSetByName(hNotice, "SetCode", hSetCode);
        m_pOwner->PostLocalAnswer(hNotice, "SZYL2Subscribe", "0", 0, kSZYL2Text, false);
        for (JsonVariant* h : {hSetCode, hCode, hKind, hNotice}) JsonVariantRelease(h);
        return;
    }
    std::vector<char> buffer(8192, '\0');
    CIXCommon IXReq(nullptr, nullptr);
    IXReq.CreateStructToNodeWrite("FastHQ.Subscribe", buffer.data(), static_cast<DWORD>(buffer.size()));
    IXReq.ModifyPkgOpt(512, 0);
    IXReq.InitBuffer();
    MaintainIXCheck(IXReq.SetItemValue("CODE", pszCodeText), "IXReq.SetItemValue(\"CODE\", m_strCode.Str())");
    MaintainIXCheck(IXReq.SetItemLongValue("SC", nSetCode), "IXReq.SetItemLongValue(\"SC\", m_nSetCode)");
    MaintainIXCheck(IXReq.SetItemLongValue("LX", nLX), "IXReq.SetItemLongValue(\"LX\", nLX)");
    MaintainIXCheck(IXReq.SetItemLongValue("PkgType", 0), "IXReq.SetItemLongValue(\"PkgType\", 0)");
    MaintainIXCheck(IXReq.SetItemLongValue("OperType", bUnsubscribe ? 0 : 1),
                    "IXReq.SetItemLongValue(\"OperType\", nOperType)");
    MaintainIXCheck(IXReq.SetItemLongValue("PushType", 3), "IXReq.SetItemLongValue(\"PushType\", 3)");
    IXReq.AddEOL();
    MaintainIXCheck(IXReq.SetEOR(), "IXReq.SetEOR()");
    ISession* pSession = m_pOwner->GetSession();
    kiv::taapi::IJob* pJob = pSession ? pSession->CreateJob("CTAJob_InetTQL", 0, 5) : nullptr;
    if (!pJob) return;
    pJob->Set("Name", "FastHQ.Subscribe");
    pJob->Set("Body", IXReq.GetBuffer(), static_cast<int>(IXReq.GetBufferUsedSize()));
    char szKey[64];
    clibSnprintf(szKey, sizeof szKey, "%s,%d", pszCodeText, nSetCode);
    m_pOwner->RecordJobCode(pJob, szKey);
    pSession->Execute(pJob);
    pJob->Release();
}

void CMaintainData::OnSubscribeAnswer(int nErrType, const char* pAnswer, int nLength) {
    FWLOG(XLOG_INFO, "推送行情订阅应答");
    // A failed job carries no answer to read.
    if (nErrType == 0) {
        std::vector<char> text(pAnswer && nLength > 0 ? pAnswer : "", pAnswer && nLength > 0 ? pAnswer + nLength : "");
        text.push_back('\0');
        CIXCommon IXAns(nullptr, nullptr);
        if (IXAns.CreateStructToNodeRead("FastHQ.Subscribe", text.data(), static_cast<DWORD>(text.size() - 1)) &&
            IXAns.GetReturnNo() == 0) {
            return;
        }
    }
    std::lock_guard<std::recursive_mutex> lock(m_lockData);
    m_nMode = 0;
    if (!m_dwTimerB && m_pCore) m_dwTimerB = m_pCore->AddTimer(2, this, true);
    FWLOG(XLOG_INFO, "推送行情订阅失败,切换为刷新行情");
}

// ---- Notices -----------------------------------------------------------------------

void CMaintainData::Notify(const char* pszKind) {
    JsonVariant* hNotice = JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT);
    JsonVariant* hKind = JsonVariantCreateString(pszKind);
    JsonVariant* hCode = JsonVariantCreateString(m_strCode.c_str());
    JsonVariant* hSetCode = JsonVariantCreateInt(m_nSetCode);
    JsonVariantSetByName(hNotice, "OperType", hKind);
    JsonVariantSetByName(hNotice, "Code", hCode);
    JsonVariantSetByName(hNotice, "SetCode", hSetCode);
    m_pOwner->PostLocalAnswer(hNotice, "HQDataNotify", "0", 0, NoticeText(pszKind), false);
    for (JsonVariant* h : {hSetCode, hCode, hKind, hNotice}) JsonVariantRelease(h);
}

void CMaintainData::NotifyUpdates(bool bCombined, bool bLevels, bool bTick) {
    if (bCombined) Notify("CombHQUpdate");
    if (bLevels) Notify("HQINFOUpdate");
    if (bTick) Notify("TickUpdate");
    Notify("ZSTUpdate");
}

// ---- Stored answers and requests ----------------------------------------------------

namespace {

int CopyWhenHeld(const std::vector<char>& answer, bool bHeld, std::vector<char>& out) {
    if (!bHeld) return 0;
    out = answer;
    return static_cast<int>(out.size());
}

}  // namespace

int CMaintainData::GetQuoteAnswer(ByteArray& out) {
    std::lock_guard<std::recursive_mutex> lock(m_lockData);
    return CopyWhenHeld(m_quoteAnswer, m_bHasQuote, out);
}

int CMaintainData::GetZSTAnswer(ByteArray& out) {
    std::lock_guard<std::recursive_mutex> lock(m_lockData);
    return CopyWhenHeld(m_minuteAnswer, m_bHasMinutes, out);
}

int CMaintainData::GetFXTAnswer(ByteArray& out) {
    std::lock_guard<std::recursive_mutex> lock(m_lockData);
    return CopyWhenHeld(m_barAnswer, m_bHasBars, out);
}

int CMaintainData::GetCombHQAnswer(ByteArray& out) {
    std::lock_guard<std::recursive_mutex> lock(m_lockData);
    return CopyWhenHeld(m_combAnswer, m_bHasCombined, out);
}

int CMaintainData::GetQueue(ByteArray& out) {
    std::lock_guard<std::recursive_mutex> lock(m_lockData);
    return CopyWhenHeld(m_queueAnswer, !m_queueAnswer.empty(), out);
}

int CMaintainData::GetTickAnswer(const char* pRequest, int nRequestLength, ByteArray& out) {
    std::lock_guard<std::recursive_mutex> lock(m_lockData);
    if (!m_bHasTicks) return 0;
    const int nHeld = GetI16(m_tickAnswer.data(), 29);
    const int nWanted = pRequest && nRequestLength >= 37 ? GetI16(pRequest, 34) : nHeld;
    if (nWanted < 0 || nWanted >= nHeld) {
        out = m_tickAnswer;
        return static_cast<int>(out.size());
    }
    const bool bAttach = pRequest[36] == 1;
    out.assign(m_tickAnswer.begin(), m_tickAnswer.begin() + 39);
    PutU16(out.data(), 29, static_cast<std::uint16_t>(nWanted));
    out[28] = pRequest[36];
    const auto first = m_tickAnswer.begin() + 39 + 18 * (nHeld - nWanted);
    out.insert(out.end(), first, first + 18 * nWanted);
    if (bAttach) out.insert(out.end(), m_attachSummary, m_attachSummary + sizeof m_attachSummary);
    return static_cast<int>(out.size());
}

int CMaintainData::CopyAnswer(const ByteArray& answer, bool bHeld, char* pBuffer, int nSize) {
    if (!bHeld) return 0;
    int nLength = static_cast<int>(answer.size());
    if (pBuffer && nSize >= nLength) std::memcpy(pBuffer, answer.data(), answer.size());
    return nLength;
}

int CMaintainData::CopyQuoteAnswer(char* pBuffer, int nSize) {
    std::lock_guard<std::recursive_mutex> lock(m_lockData);
    return CopyAnswer(m_quoteAnswer, m_bHasQuote, pBuffer, nSize);
}

int CMaintainData::CopyZSTAnswer(char* pBuffer, int nSize) {
    std::lock_guard<std::recursive_mutex> lock(m_lockData);
    return CopyAnswer(m_minuteAnswer, m_bHasMinutes, pBuffer, nSize);
}

int CMaintainData::CopyTickAnswer(char* pBuffer, int nSize) {
    std::lock_guard<std::recursive_mutex> lock(m_lockData);
    return CopyAnswer(m_tickAnswer, m_bHasTicks, pBuffer, nSize);
}

int CMaintainData::CopyFXTAnswer(char* pBuffer, int nSize) {
    std::lock_guard<std::recursive_mutex> lock(m_lockData);
    return CopyAnswer(m_barAnswer, m_bHasBars, pBuffer, nSize);
}

int CMaintainData::CopyCombHQAnswer(char* pBuffer, int nSize) {
    std::lock_guard<std::recursive_mutex> lock(m_lockData);
    return CopyAnswer(m_combAnswer, m_bHasCombined, pBuffer, nSize);
}

void CMaintainData::StoreRequest(RequestKind eKind, const char* pRequest, int nLength) {
    std::lock_guard<std::recursive_mutex> lock(m_lockData);
    ByteArray* apRequests[] = {&m_quoteRequest, &m_minuteRequest, &m_tickRequest, &m_barRequest, &m_combRequest};
    ByteArray& target = *apRequests[eKind];
    if (pRequest && nLength > 0) target.assign(pRequest, pRequest + nLength);
    else target.clear();
}

bool CMaintainData::CopyArray(RequestKind eKind, ByteArray& out) {
    std::lock_guard<std::recursive_mutex> lock(m_lockData);
    const ByteArray* apRequests[] = {&m_quoteRequest, &m_minuteRequest, &m_tickRequest, &m_barRequest, &m_combRequest};
    out = *apRequests[eKind];
    return true;
}

void CMaintainData::ResetData() {
    std::lock_guard<std::recursive_mutex> lock(m_lockData);
    m_bHasQuote = m_bHasMinutes = m_bHasTicks = m_bHasCombined = false;
}

bool CMaintainData::HasQuote() {
    std::lock_guard<std::recursive_mutex> lock(m_lockData);
    return m_bHasQuote;
}

bool CMaintainData::HasMinutes() {
    std::lock_guard<std::recursive_mutex> lock(m_lockData);
    return m_bHasMinutes;
}

bool CMaintainData::HasTicks() {
    std::lock_guard<std::recursive_mutex> lock(m_lockData);
    return m_bHasTicks;
}

bool CMaintainData::HasBars() {
    std::lock_guard<std::recursive_mutex> lock(m_lockData);
    return m_bHasBars;
}

bool CMaintainData::HasCombined() {
    std::lock_guard<std::recursive_mutex> lock(m_lockData);
    return m_bHasCombined;
}

int CMaintainData::GetMode() {
    std::lock_guard<std::recursive_mutex> lock(m_lockData);
    return m_nMode;
}
