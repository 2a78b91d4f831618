// The session halves of the trading calls, the login commit by session
// name, and the engine-client options of a session.
#include <cstdio>

#include "SessionManager/bridge/SessionMgr.h"
#include "taapi/taapi.h"

using namespace kiv::mobile;

namespace {

constexpr int kAccountLoginFunc = 100;

kiv::taapi::IClient* EngineClientOf(CAppCore* pCore, const char* pszSessionName) {
    IMBClient* pClient = pCore ? pCore->FindClientBySessionName(pszSessionName) : nullptr;
    ISession* pSession = pClient ? pClient->GetSession() : nullptr;
    return pSession ? pSession->GetClient() : nullptr;
}

// Creates a job of the class on the session with the index as job data,
// lets fill set its options, submits it and releases it.
template <class Fill>
bool RunTradeJob(SessionMgr& manager, int nType, const char* pszClass, quint32 nIndex, int nJobType, Fill fill) {
    ISession* pSession = manager.FindSession(nType);
    if (!pSession) return false;
    kiv::taapi::IJob* pJob = pSession->CreateJob(pszClass, static_cast<qint32>(nIndex), nJobType);
    if (!pJob) return false;
    fill(pJob);
    const bool bSubmitted = manager.SubmitJob(pSession, pJob);
    pJob->Release();
    return bSubmitted;
}

}  // namespace

bool SessionMgr::CommitLogin(const char* pszSessionName, const char* pszKivID, const char* pszUserID,
                             const char* pszBranchID, quint32 nQSID) {
    IMBClient* pClient = m_pAppCore ? m_pAppCore->FindClientBySessionName(pszSessionName) : nullptr;
    if (!pClient) return false;
    if (pszKivID) pClient->SetUserInfo(pszKivID, pszUserID, pszBranchID, static_cast<int>(nQSID));
    ISession* pSession = pClient->GetSession();
    if (!pSession) return false;
    pSession->CommitLoginSuccess();
    return true;
}

void SessionMgr::SetClientBranchID(const char* pszSessionName, quint32 nBranchID) {
    if (kiv::taapi::IClient* pClient = EngineClientOf(m_pAppCore.get(), pszSessionName))
        pClient->Set("BranchID", static_cast<int>(nBranchID));
}

void SessionMgr::SetClientCliType(const char* pszSessionName, int nCliType) {
    kiv::taapi::IClient* pClient = EngineClientOf(m_pAppCore.get(), pszSessionName);
    if (!pClient) return;
    pClient->Set("CliType", nCliType);
    pClient->Set("FuncID_KHJY", kAccountLoginFunc);
    pClient->Set("InitQueryOn", 0);
}

qint64 SessionMgr::GetClusterID(int nType) const {
    ISession* pSession = FindSession(nType);
    kiv::taapi::IClient* pClient = pSession ? pSession->GetClient() : nullptr;
    if (!pClient) return -1;
    int nClusterID = -1;
    pClient->Get("ClusterID", &nClusterID);
    return nClusterID;
}

bool SessionMgr::SetClusterID(int nType, qint32 nClusterID) {
    ISession* pSession = FindSession(nType);
    if (!pSession) return false;
    char szCluster[32] = {};
    std::snprintf(szCluster, sizeof szCluster, "%d", nClusterID);
    pSession->SetOpt("ClusterID", szCluster);
    return true;
}

bool SessionMgr::Call5xHJob(const char* pszClass, quint32 nFuncID,
                            const std::vector<std::pair<quint16, QByteArray>>& fields,
                            std::optional<std::pair<int, int>> transRang, quint32 nIndex, int nType, int nJobType) {
    return RunTradeJob(*this, nType, pszClass, nIndex, nJobType, [&](kiv::taapi::IJob* pJob) {
        pJob->Set("FuncID", static_cast<int>(static_cast<quint16>(nFuncID)));
        for (const auto& [nField, value] : fields)
            pJob->Set("ParamString", static_cast<int>(nField), value.constData(), 0);
        if (transRang) pJob->Set("TransRang", transRang->first, transRang->second);
    });
}

bool SessionMgr::CallBareJob(const char* pszClass, quint32 nIndex, int nType, int nJobType) {
    return RunTradeJob(*this, nType, pszClass, nIndex, nJobType, [](kiv::taapi::IJob*) {});
}
