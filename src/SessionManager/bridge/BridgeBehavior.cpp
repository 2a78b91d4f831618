// Behaviour records: a notification for the screens, and the same record
// for the behaviour service of the platform-service client.
#include "SessionManager/bridge/ServiceClients.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "SessionManager/appcore/IAppCore.h"
#include "ui/platform/NotificationCenter.h"

namespace {

// The service of the chosen session's client, with the client made
// current; null when either is missing.
kiv::mobile::IDataService* BehaviorServiceFor(const char* pszSessionName) {
    kiv::mobile::IMBClient* pClient = serviceclients::ClientOf(pszSessionName);
    if (!pClient) return nullptr;
    kiv::mobile::IDataService* pService = serviceclients::Service("BehaviorAnalysisSvc");
    if (!pService) return nullptr;
    pService->SetOpt("SetCurClient", pClient);
    return pService;
}

}  // namespace

void SessionMgrBridge::SetBehaviorAnalysisData(const std::optional<QString>& pageID,
                                               const std::optional<QString>& pageName,
                                               const std::optional<QString>& funcID,
                                               const std::optional<QString>& funcName,
                                               const std::optional<QString>& oper, const std::optional<QString>& param,
                                               const std::optional<QString>& otherParam) {
    if (!pageID || !pageName || !funcID || !funcName || !oper || !param || !otherParam) return;
    const char* pszSession = m_dictTPSerLoginCB ? "TPSerSession" : "TPSer2Session";
    kiv::platform::NotificationCenter::defaultCenter().postNotification(QStringLiteral("MSG_BEHAVIOR_ANALYSIS"),
                                                                        QVariant(),
                                                                        {{QStringLiteral("PageID"), *pageID},
                                                                         {QStringLiteral("PageName"), *pageName},
                                                                         {QStringLiteral("FuncID"), *funcID},
                                                                         {QStringLiteral("FuncName"), *funcName},
                                                                         {QStringLiteral("Oper"), *oper},
                                                                         {QStringLiteral("Param"), *param},
                                                                         {QStringLiteral("OtherParam"), *otherParam}});
    kiv::mobile::IDataService* pService = BehaviorServiceFor(pszSession);
    if (!pService) return;
    // Every text but the operation goes in GBK.
    const QByteArray gbkPageID = UTF8ToGBK(*pageID), gbkPageName = UTF8ToGBK(*pageName);
    const QByteArray gbkFuncID = UTF8ToGBK(*funcID), gbkFuncName = UTF8ToGBK(*funcName);
    const QByteArray utf8Oper = oper->toUtf8(), gbkParam = UTF8ToGBK(*param), gbkOther = UTF8ToGBK(*otherParam);
    pService->SetOpt("ClientOperInfo", gbkPageID.constData(), gbkPageName.constData(), gbkFuncID.constData(),
                     gbkFuncName.constData(), utf8Oper.constData(), gbkParam.constData(), 0, 0, gbkOther.constData(),
                     0);
}

void SessionMgrBridge::SetBehaviorLogininfo(const std::optional<QString>& funcID,
                                            const std::optional<QString>& funcName,
                                            const std::optional<QString>& param) {
    if (!funcID || !funcName || !param) return;
    const char* pszSession = m_dictTPSerLoginCB ? "TPSerSession" : "TPSer2Session";
    kiv::platform::NotificationCenter::defaultCenter().postNotification(QStringLiteral("MSG_BEHAVIOR_LOGIN"),
                                                                        QVariant(),
                                                                        {{QStringLiteral("FuncID"), *funcID},
                                                                         {QStringLiteral("FuncName"), *funcName},
                                                                         {QStringLiteral("Param"), *param}});
    kiv::mobile::IDataService* pService = BehaviorServiceFor(pszSession);
    if (!pService) return;
    const QByteArray gbkFuncID = UTF8ToGBK(*funcID), gbkFuncName = UTF8ToGBK(*funcName), gbkParam = UTF8ToGBK(*param);
    pService->SetOpt("ClientLoginInfo", gbkFuncID.constData(), gbkFuncName.constData(), gbkParam.constData());
}

void SessionMgrBridge::SetCloudSyncType(int nType) {
    m_cloudSyncType = nType;
    serviceclients::SetCloudClientMode(nType);
}
