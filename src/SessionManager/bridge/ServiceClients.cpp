#include "SessionManager/bridge/ServiceClients.h"

#include "SessionManager/XLog.h"
#include "SessionManager/appcore/FolderName.h"
#include "SessionManager/bridge/SessionMgr.h"

using kiv::mobile::IDataService;
using kiv::mobile::IMBClient;

namespace serviceclients {

IDataService* Service(const char* pszName) {
    CAppCore* pCore = SessionMgr::Instance().AppCore();
    return pCore ? pCore->GetDataService(nullptr, pszName) : nullptr;
}

IMBClient* ClientOf(const char* pszSessionName) {
    CAppCore* pCore = SessionMgr::Instance().AppCore();
    return pCore ? pCore->FindClientBySessionName(pszSessionName) : nullptr;
}

void SetCloudClientMode(int nSyncType) {
    IDataService* pCloud = Service("CloudSvc");
    if (!pCloud) return;
    if (nSyncType == 1 || nSyncType == 2) {
        IMBClient* pClient = ClientOf("TPSerSession");
        if (!pClient) return;
        pCloud->SetOpt("SetCurClient", pClient);
        pCloud->SetOpt("AnonyClient", 0);
        pCloud->SetOpt("AutoSyncPriData", nSyncType == 2 ? 1 : 0);
        return;
    }
    pCloud->SetOpt("SetCurClient", static_cast<IMBClient*>(nullptr));
    pCloud->SetOpt("AnonyClient", 1);
    pCloud->SetOpt("ConnectExit", 1);
}

void SetCloudOID(const QByteArray& oid) {
    if (oid.isEmpty()) return;
    IDataService* pCloud = Service("CloudSvc");
    if (pCloud && ClientOf("TPSerSession")) pCloud->SetOpt("OID", oid.constData());
}

void ResetServiceClients() {
    for (const char* pszName : {"CloudSvc", "SelfStockDS", "BehaviorAnalysisSvc"}) {
        if (IDataService* pService = Service(pszName))
            pService->SetOpt("SetCurClient", static_cast<IMBClient*>(nullptr));
    }
}

bool CommitLogin(const char* pszSessionName, const QByteArray& kivID, const QByteArray& userID,
                 const QByteArray& branchID, quint32 nQSID) {
    IMBClient* pClient = ClientOf(pszSessionName);
    if (!pClient) return false;
    // An id that makes no user folder commits the login without user
    // values, as a missing one does.
    const bool bUsable = !kivID.isNull() && !kiv::mobile::SafeFolderName(kivID.constData()).empty();
    if (!kivID.isNull() && !bUsable)
        FWLOG(XLOG_WARN, "%s: the platform id makes no user folder; committed without user values", pszSessionName);
    return SessionMgr::Instance().CommitLoginOfSession(pClient->GetSession(), bUsable ? kivID.constData() : nullptr,
                                                       userID.constData(), branchID.constData(), nQSID);
}

}  // namespace serviceclients
