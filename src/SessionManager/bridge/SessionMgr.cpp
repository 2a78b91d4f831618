#include "SessionManager/bridge/SessionMgr.h"

#include <chrono>
#include <thread>

#include "SessionManager/DataService_FW/RegisterFWServices.h"
#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/RegisterHQServices.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/XLog.h"
#include "SessionManager/bridge/MachineInfo.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/SessionTypes.h"
#include "SessionManager/bridge/text/BreedType.h"
#include "SessionManager/bridge/text/ClearCache.h"
#include "SessionManager/bridge/text/KivQsCfg.h"
#include "SessionManager/quote/ProtocolSZSDK2KIVSrc.h"
#include "feature/wtcache.h"
#include "taapi/taapi.h"

using namespace kiv::mobile;

namespace {

constexpr int kQuitPauseMs = 10;
constexpr int kClientKind = 16;
constexpr int kLazyClientKind = 64;
constexpr int kDefaultHQJobTimeOut = 8000;

void ClearCoreCache() {
    if (CAppCore* pCore = SessionMgr::Instance().AppCore()) pCore->ClearCache();
}

// An integer of section Public of the system configuration (0 when missing).
int PublicInt(CAppCore* pCore, const char* pszKey) {
    ILocalCfg* pCfg = pCore ? pCore->GetSystemCfg() : nullptr;
    return pCfg ? pCfg->GetInt("Public", pszKey, -1, false) : 0;
}

}  // namespace

SessionMgr& SessionMgr::Instance() {
    static SessionMgr instance;
    return instance;
}

CoreFactory SessionMgr::DefaultCoreFactory() {
    return CoreFactory{&CreateKIVSessionManager, &RegisterUtilServices, nullptr};
}

SessionMgr::SessionMgr() : m_factory(DefaultCoreFactory()) {
    m_appInfo.SetMachineInfoLayout(&kiv::machinfo::EngineMachineInfo);
}

SessionMgr::~SessionMgr() { Shutdown(); }

void SessionMgr::EnsureCore() {
    if (m_pAppCore) return;
    m_pAppCore = std::make_unique<CAppCore>(m_factory.pfnCreateSessionManager, m_factory.pfnRegisterUtilServices);
    SetClearCacheHandler(&ClearCoreCache);
}

bool SessionMgr::Init(const QByteArray& version) {
    if (m_pSessionManager) return true;
    EnsureCore();
    RegisterFWServices(m_pAppCore.get());
    RegisterHQServices(m_pAppCore.get());
    if (m_factory.pfnRegisterMoreServices) m_factory.pfnRegisterMoreServices(m_pAppCore.get());
    CProtocolSZSDK2KIVSrc::SetBreedTypeSource(&GetBreedTypeStr);
    m_appInfo.SetVersion(version);
    if (m_pAppCore->Init(&m_appInfo) != 0) {
        FWLOG(XLOG_WARN, "AppCore 初始化失败");
        return false;
    }
    m_version = version;
    m_appInfo.SetMachInfoFlag(m_pAppCore->GetMachInfoFlag());
    m_pSessionManager = m_pAppCore->GetSessionManager();
    FWVERIFY(m_pSessionManager != nullptr, "m_pISessionMag!=NULL");
    return m_pSessionManager != nullptr;
}

void SessionMgr::StartTick() {
    if (m_tick.isActive()) return;
    m_tick.start(std::chrono::milliseconds(1000), [this] {
        if (m_pAppCore) m_pAppCore->OnTimer();
    });
}

bool SessionMgr::OpenSession(SessionMgrBridge* pBridge, NotifySelector pfnSelector, int nType,
                             const char* pszClusterID) {
    if (!IsInitialized()) return false;
    if (m_sessions.count(nType)) return true;
    if (IsQuitPending(nType)) return false;
    const std::optional<SessionTypeInfo> info = DescribeSessionType(nType);
    if (!info) return false;

    const int nLongLink = std::atoi(KivQsCfg::sharedInstance()
                                        .GetValue("Frame", "TPSer2LongCon", QString(), TextEncoding::UTF8)
                                        .toUtf8()
                                        .constData());
    const int nClientKind = info->bSecondPlatformService && nLongLink < 1 ? kLazyClientKind : kClientKind;
    auto pNotify = std::make_unique<CMsgNotify>(pBridge, pfnSelector, nType);
    m_pAppCore->CreateClient(nClientKind, info->sessionName.constData());
    IMBClient* pClient = m_pAppCore->FindClientBySessionName(info->sessionName.constData());
    const QByteArray clusterID = QByteArray(pszClusterID ? pszClusterID : "").left(kMaxClusterIDLength);
    if (!pClient) {
        FWLOG(XLOG_ERR, "IMBClient 创建失败");
        return false;
    }
    ISession* pSession = pClient->GetSession();
    if (!pSession) return false;
    if (info->bTradingCache) m_caches[nType] = std::make_unique<CWtCache>();

    ApplySessionOptions(pSession, nType, clusterID, nClientKind);
    pSession->Init(pNotify.get(), nClientKind, clusterID.constData());
    pSession->SetOpt("UseBGBalance", PublicInt(m_pAppCore.get(), "NoUseBGBalance") != 0 ? 0 : 1);
    if (kiv::taapi::IClient* pEngineClient = pSession->GetClient()) {
        const KivQsCfg& cfg = KivQsCfg::sharedInstance();
        const QByteArray pName = cfg.GetValue("Frame", "KivPName", "KORP", TextEncoding::UTF8).toUtf8();
        const int nQSID = std::atoi(cfg.GetValue("Frame", "QSID", "999", TextEncoding::UTF8).toUtf8().constData());
        const QByteArray tag =
            UTF8ToGBK(cfg.GetValue("Frame", "QSTag", QStringLiteral("岚舟湾"), TextEncoding::GB18030));
        pEngineClient->Set("KivPName", pName.constData());
        pEngineClient->Set("QSID", nQSID, tag.constData());
    }
    pSession->Connect();
    m_sessions[nType] = SessionEntry{std::move(pNotify), pClient, pSession};
    return true;
}

void SessionMgr::ApplySessionOptions(ISession* pSession, int nType, const QByteArray& clusterID, int /*nClientKind*/) {
    const SessionTypeInfo info = *DescribeSessionType(nType);
    pSession->SetOpt("OpenJobName", info.pszOpenJobName);
    pSession->SetOpt("LazyTimeOut", 30);
    pSession->SetOpt("UseJobCache", 0);
    pSession->SetOpt("PushQueueTag", 1);
    if (info.bQuoteSession) {
        const int nJobTimeOut = PublicInt(m_pAppCore.get(), "HQJobTimeOut");
        const int nMaxTimeOuts = PublicInt(m_pAppCore.get(), "HQMaxTimeOutTimes");
        pSession->SetOpt("JobTimeOut", nJobTimeOut < 1 ? kDefaultHQJobTimeOut : nJobTimeOut);
        pSession->SetOpt("MaxTimeOutTimes", nMaxTimeOuts < 1 ? 1 : nMaxTimeOuts);
    }
    const QByteArray buildName = MakeBuildName(clusterID);
    // "iMac" and the tags "KIV" and "HQ" are values the servers know.
    pSession->SetOpt("ClientInfo", "iMac", buildName.constData(), 39, m_version.constData(), 0,
                     info.bQuoteSession ? "HQ" : "KIV", "", "", info.bQuoteSession ? 0 : 2);
    if (info.pszClassName) pSession->SetOpt("ClassName", info.pszClassName);
    if (info.bSecondPlatformService) pSession->SetOpt("UseJobCache", 1);
}

bool SessionMgr::SubmitJob(ISession* pSession, kiv::taapi::IJob* pJob) {
    if (!pSession || !pJob) return false;
    if (!pSession->IsConnected()) pSession->Connect();
    return pSession->Execute(pJob) == 0;
}

DrainScope::DrainScope(SessionMgr& manager) : m_manager(manager) { m_manager.BeginDrain(); }

DrainScope::~DrainScope() { m_manager.EndDrain(); }

void SessionMgr::EndDrain() {
    if (--m_nDrainDepth > 0) return;
    while (!m_pendingQuits.empty()) {
        auto it = m_pendingQuits.begin();
        const int nType = it->first;
        SessionEntry entry = std::move(it->second);
        m_pendingQuits.erase(it);
        FinishQuit(nType, std::move(entry));
    }
}

bool SessionMgr::QuitSession(int nType) {
    auto it = m_sessions.find(nType);
    if (it == m_sessions.end()) return false;
    SessionEntry entry = std::move(it->second);
    m_sessions.erase(it);
    if (m_nDrainDepth > 0) {
        entry.pNotify->Detach();
        if (SessionMgrBridge* pBridge = entry.pNotify->Bridge()) pBridge->DropJobRecords(nType);
        m_pendingQuits[nType] = std::move(entry);
        return true;
    }
    FinishQuit(nType, std::move(entry));
    return true;
}

void SessionMgr::FinishQuit(int nType, SessionEntry entry) {
    const QByteArray name = entry.pSession->GetSessionName();
    entry.pSession->Exit(TRUE);
    std::this_thread::sleep_for(std::chrono::milliseconds(kQuitPauseMs));
    m_pAppCore->DestroyClient(name.constData());
    if (SessionMgrBridge* pBridge = entry.pNotify->Bridge()) pBridge->DropJobRecords(nType);
    m_caches.erase(nType);
}

bool SessionMgr::PopEvent(int nType, SessionEvent* pEvent) {
    *pEvent = SessionEvent{0, nullptr, nullptr};
    ISession* pSession = FindSession(nType);
    return pSession && pSession->PopEvent(pEvent);
}

bool SessionMgr::CommitLoginOfSession(ISession* pSession, const char* pszKivID, const char* pszUserID,
                                      const char* pszBranchID, quint32 nQSID) {
    if (!pSession) return false;
    IMBClient* pClient = m_pAppCore ? m_pAppCore->FindClientBySession(pSession) : nullptr;
    if (pszKivID && pClient) pClient->SetUserInfo(pszKivID, pszUserID, pszBranchID, static_cast<int>(nQSID));
    pSession->CommitLoginSuccess();
    return true;
}

QByteArray SessionMgr::GetInternetIP(int nType) const {
    ISession* pSession = FindSession(nType);
    if (!pSession) return {};
    char szAddress[128] = {};
    pSession->GetInternetIp(szAddress, sizeof szAddress);
    return QByteArray(szAddress);
}

IDataService* SessionMgr::GetProtocolSZSDK2KIVSrc() {
    IMBClient* pClient = m_pAppCore ? m_pAppCore->FindClientBySessionName("HQSession") : nullptr;
    return pClient ? m_pAppCore->GetDataService(pClient, "CProtocolSZSDK2KIVSrc") : nullptr;
}

ISession* SessionMgr::FindSession(int nType) const {
    auto it = m_sessions.find(nType);
    return it == m_sessions.end() ? nullptr : it->second.pSession;
}

std::vector<int> SessionMgr::OpenTypes() const {
    std::vector<int> types;
    for (const auto& [nType, entry] : m_sessions) types.push_back(nType);
    return types;
}

bool SessionMgr::IsLoginCommitted(int nType) const {
    ISession* pSession = FindSession(nType);
    return pSession && pSession->HasLogined();
}

void SessionMgr::AbortLoginOperatorSession(int nType) {
    if (ISession* pSession = FindSession(nType)) pSession->AbortLoginOperator();
}

CWtCache* SessionMgr::GetWtCache(int nType) const {
    auto it = m_caches.find(nType);
    return it == m_caches.end() ? nullptr : it->second.get();
}

void SessionMgr::ResetWtCache(int nType) {
    auto it = m_caches.find(nType);
    if (it != m_caches.end()) it->second = std::make_unique<CWtCache>();
}

void SessionMgr::Shutdown() {
    m_nDrainDepth = 1;
    EndDrain();
    while (!m_sessions.empty()) QuitSession(m_sessions.begin()->first);
    m_caches.clear();
    m_tick.stop();
    m_appInfo.ResetUserPath();
    m_nUseOldUpdate = 0;
    if (!m_pAppCore) return;
    SetClearCacheHandler(nullptr);
    m_pSessionManager = nullptr;
    m_pAppCore.reset();
}
