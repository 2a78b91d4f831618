// Registrations with side effects, the quote-maintenance subscriptions, the
// level-2 cloud SDK's data and streams, and small quote-side services.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "ui/platform/Timer.h"

using namespace kiv::mobile;

namespace {

constexpr int kLevel2Market = 1;
constexpr quint64 kSubscriptionLevel2Target = 4;

IDataService* Service(const char* pszName) {
    CAppCore* pCore = SessionMgr::Instance().AppCore();
    return pCore ? pCore->GetDataService(nullptr, pszName) : nullptr;
}

IDataService* Maintenance() { return Service("HQDataMaintainSvr"); }

}  // namespace

void SessionMgrBridge::SetHQStreamNotify(const PushNotifyParam& record) {
    m_HQStreamCB = record;
    const std::shared_ptr<const KivSZCloudeSDKProtocol> pDelegate = m_szcloudesdkNotify;
    if (pDelegate && pDelegate->DelegateHQStreamSetNotify) pDelegate->DelegateHQStreamSetNotify(record);
}

void SessionMgrBridge::SetIOCtrlNotify(std::shared_ptr<const IOCtrlNotifyProtocol> pDelegate) {
    m_ioctrlNotify = std::move(pDelegate);
    SessionMgr::Instance().AppInfo().SetMessageTarget(this,
                                                      [this](const QVariantList& message) { OnIOCtrlNotify(message); });
}

void SessionMgrBridge::SetSZClodeData(const QString& text) {
    if (text.isEmpty()) return;
    if (IDataService* pService = SessionMgr::Instance().GetProtocolSZSDK2KIVSrc())
        pService->SetOpt("SetAnsData", text.toUtf8().constData());
}

void SessionMgrBridge::SetSZClodePushData(const QString& data, const QString& code, int nSetcode) {
    if (data.isEmpty() || code.isEmpty()) return;
    if (IDataService* pService = SessionMgr::Instance().GetProtocolSZSDK2KIVSrc())
        pService->SetOpt("SetPushData", data.toUtf8().constData(), code.toUtf8().constData(), nSetcode);
}

void SessionMgrBridge::HQDataMaintainSubscribeStock(const QString& code, int nSetcode, int nServerType) {
    IDataService* pService = Maintenance();
    if (!pService || code.isEmpty()) return;
    pService->SetOpt("SubscribeStock", code.toUtf8().constData(), nSetcode, nServerType);
}

void SessionMgrBridge::HQDataMaintainUnSubscribeStock(const QString& code, int nSetcode) {
    IDataService* pService = Maintenance();
    if (!pService) return;
    if (!code.isEmpty()) pService->SetOpt("UnSubscribeStock", code.toUtf8().constData(), nSetcode);
    const std::shared_ptr<const KivSZCloudeSDKProtocol> pDelegate = m_szcloudesdkNotify;
    if (nSetcode == kLevel2Market && pDelegate && pDelegate->DelegateHQStreamUnSubscribeStock)
        pDelegate->DelegateHQStreamUnSubscribeStock(code, kLevel2Market, kSubscriptionLevel2Target, 0,
                                                    SessionCallParam());
}

void SessionMgrBridge::HQDataMaintainMoreSubscribeStock(const QString& viewID,
                                                        const std::optional<QVariantList>& list) {
    IDataService* pService = Maintenance();
    if (!pService || viewID.isEmpty()) return;
    const QByteArray json =
        QJsonDocument(QJsonArray::fromVariantList(list.value_or(QVariantList()))).toJson(QJsonDocument::Indented);
    pService->SetOpt("MoreSubscribeStock", viewID.toUtf8().constData(), json.constData());
}

void SessionMgrBridge::HQDataMaintainSubscribeStockEx(const QString& code, int nSetcode, int nServerType,
                                                      const std::optional<QVariantMap>& param) {
    IDataService* pService = Maintenance();
    if (!pService || code.isEmpty()) return;
    SetLastSubscribeStock(code, nSetcode);
    const QByteArray json =
        QJsonDocument(QJsonObject::fromVariantMap(param.value_or(QVariantMap()))).toJson(QJsonDocument::Indented);
    pService->SetOpt("SubscribeStockEx", code.toUtf8().constData(), nSetcode, nServerType, json.constData());
    const std::shared_ptr<const KivSZCloudeSDKProtocol> pDelegate = m_szcloudesdkNotify;
    if (nSetcode == kLevel2Market && pDelegate && pDelegate->DelegateHQStreamSubscribeStock)
        pDelegate->DelegateHQStreamSubscribeStock(code, kLevel2Market, kSubscriptionLevel2Target, 0,
                                                  SessionCallParam());
}

bool SessionMgrBridge::HQStreamSubscribeStock(const QString& code, qint64 nSetcode, quint64 nTarget, int nType,
                                              const SessionCallParam& callBack) {
    const std::shared_ptr<const KivSZCloudeSDKProtocol> pDelegate = m_szcloudesdkNotify;
    if (!pDelegate || pDelegate->target.isNull() || !pDelegate->DelegateHQStreamSubscribeStock) return false;
    return pDelegate->DelegateHQStreamSubscribeStock(code, nSetcode, nTarget, nType, callBack);
}

bool SessionMgrBridge::HQStreamUnSubscribeStock(const QString& code, qint64 nSetcode, quint64 nTarget, int nType,
                                                const SessionCallParam& callBack) {
    const std::shared_ptr<const KivSZCloudeSDKProtocol> pDelegate = m_szcloudesdkNotify;
    if (!pDelegate || pDelegate->target.isNull() || !pDelegate->DelegateHQStreamUnSubscribeStock) return false;
    return pDelegate->DelegateHQStreamUnSubscribeStock(code, nSetcode, nTarget, nType, callBack);
}

void SessionMgrBridge::CheckLevel2ConnectStat() {
    CAppCore* pCore = SessionMgr::Instance().AppCore();
    IMBClient* pClient = pCore ? pCore->FindClientBySessionName("HQSession") : nullptr;
    IDataService* pService = pClient ? pCore->GetDataService(pClient, "TPConTestSvc") : nullptr;
    if (pService) pService->Request(0, "", 0);
}

quint64 SessionMgrBridge::GenerateBatchID() {
    IDataService* pService = Service("DataCache");
    if (!pService) return 0;
    int nBatchID = 0;
    pService->GetOpt("GetBatchID", &nBatchID);
    return static_cast<quint64>(static_cast<quint32>(nBatchID));
}

QString SessionMgrBridge::GetHK2RMBRate() {
    float fRate = 0;
    if (IDataService* pService = Service("ExchangeRateSvc")) pService->GetOpt("GetHK2RMBRate", &fRate);
    return QString::asprintf("%.4f", static_cast<double>(fRate));
}
