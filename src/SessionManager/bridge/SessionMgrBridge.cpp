#include "SessionManager/bridge/SessionMgrBridge.h"

#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionTypes.h"
#include "SessionManager/bridge/text/BreedType.h"
#include "SessionManager/bridge/text/ClearCache.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "taapi/taapi.h"
#include "ui/platform/Timer.h"

using namespace kiv::mobile;

namespace {

bool ConnectableType(int nType) { return nType == 0 || (nType >= 2 && nType <= 5) || nType == 8 || nType == 9; }

}  // namespace

SessionMgrBridge::SessionMgrBridge(QObject* pParent) : QObject(pParent) {
    // Qt's ICU converter reads every text of the session layer: without it
    // no answer could be read.
    if (!GB18030DecoderAvailable()) qFatal("QtCore has no GB18030 converter (built without ICU)");
}

SessionMgrBridge::~SessionMgrBridge() = default;

bool SessionMgrBridge::Init(const QString& version) {
    Q_ASSERT(kiv::platform::isMainThread());
    SessionMgr& manager = SessionMgr::Instance();
    const bool bInitialized = manager.Init(version.toUtf8());
    if (bInitialized) manager.StartTick();
    ResetBreedTypeMap();
    return bInitialized;
}

void SessionMgrBridge::SetVolqFxcpflag(bool bFlag) {
    Q_ASSERT(kiv::platform::isMainThread());
    SessionMgr::Instance().AppInfo().SetVolqFxcpflag(bFlag);
}

void SessionMgrBridge::ClearCache() { ::ClearCache(); }

NotifySelector SessionMgrBridge::HandlerOf(int nType) {
    switch (nType) {
        case 0: return &SessionMgrBridge::OnHQNotify;
        case 2: return &SessionMgrBridge::OnTQNotify;
        case 3: return &SessionMgrBridge::OnJY5xHNotify;
        case 4: return &SessionMgrBridge::OnXY5xHNotify;
        case 5: return &SessionMgrBridge::OnTPJYNotify;
        case 6: return &SessionMgrBridge::OnTPSerNotify;
        case 7: return &SessionMgrBridge::OnTPSer2Notify;
        case 8: return &SessionMgrBridge::OnCTPNotify;
        case 9: return &SessionMgrBridge::OnZXNotify;
        default: break;
    }
    if (nType >= 1000 && nType < 2000) return &SessionMgrBridge::OnTPMultiJYNotify;
    if (nType >= 2000 && nType < 3000) return &SessionMgrBridge::OnTCMultiJYNotify;
    if (nType >= 3000 && nType < 4000) return &SessionMgrBridge::OnTPSer2MultiNotify;
    if (nType >= 4000 && nType < 5000) return &SessionMgrBridge::OnTPSerMultiNotify;
    if (nType >= 5000) return &SessionMgrBridge::OnKivMultiSessionNotify;
    return &SessionMgrBridge::OnUnhandledNotify;
}

bool SessionMgrBridge::ConnectSession(int nType, const SessionCallParam& callBack) {
    const std::optional<SessionTypeInfo> info = DescribeSessionType(nType);
    const char* pszCluster = info && info->pszDefaultCluster ? info->pszDefaultCluster : "";
    return Connect(nType, callBack, pszCluster);
}

bool SessionMgrBridge::ConnectSession(int nType, const SessionCallParam& callBack, const QString& clusterID) {
    return Connect(nType, callBack, clusterID.toUtf8());
}

bool SessionMgrBridge::Connect(int nType, const SessionCallParam& callBack, const QByteArray& clusterID) {
    Q_ASSERT(kiv::platform::isMainThread());
    if (m_dictConnectCB.count(nType)) return true;
    // A record without target or selector is nil: nothing is kept.
    if (callBack.CallBackObj || callBack.Sel) m_dictConnectCB[nType] = callBack;
    const bool bOpened = ConnectableType(nType) &&
                         SessionMgr::Instance().OpenSession(this, HandlerOf(nType), nType, clusterID.constData());
    // A failed open keeps no callback, so the next call tries again.
    if (!bOpened) m_dictConnectCB.erase(nType);
    return bOpened;
}

void SessionMgrBridge::DisConnectSession(int nType) {
    Q_ASSERT(kiv::platform::isMainThread());
    ISession* pSession = SessionMgr::Instance().FindSession(nType);
    if (!pSession) return;
    if (kiv::taapi::IJob* pJob = pSession->CreateJob("CTAJob_CloseEx", 0, 5)) {
        pSession->Execute(pJob);
        pJob->Release();
    }
}

void SessionMgrBridge::ActivationSession(int nType) {
    Q_ASSERT(kiv::platform::isMainThread());
    if (ISession* pSession = SessionMgr::Instance().FindSession(nType)) pSession->ReConnect();
}

qint64 SessionMgrBridge::GetCurentConnectID(int nType) {
    Q_ASSERT(kiv::platform::isMainThread());
    ISession* pSession = SessionMgr::Instance().FindSession(nType);
    kiv::taapi::IClient* pClient = pSession ? pSession->GetClient() : nullptr;
    if (!pClient) return -1;
    int nHostID = 0;
    return pClient->Get("HostID", &nHostID) ? nHostID : -1;
}

QStringList SessionMgrBridge::JobRecordKeys() const {
    QStringList keys;
    for (const auto& [nKey, record] : m_dictJobCB) keys.append(QString::number(nKey));
    return keys;
}

void SessionMgrBridge::DropJobRecords(int nSessionType) {
    Q_ASSERT(kiv::platform::isMainThread());
    std::erase_if(m_dictJobCB, [nSessionType](const auto& item) { return item.second.nSessionType == nSessionType; });
}
