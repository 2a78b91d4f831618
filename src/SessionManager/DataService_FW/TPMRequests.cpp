#include "SessionManager/DataService_FW/TPMRequests.h"

void SendTPMJob(kiv::mobile::ISession* pSession, const char* pszClass, const char* pszName,
                const std::vector<char>* pBody, int nJobType) {
    if (!pSession) return;
    kiv::taapi::IJob* pJob = pSession->CreateJob(pszClass, 0, nJobType);
    if (!pJob) return;
    if (pszName) pJob->Set("Name", pszName);
    if (pBody) pJob->Set("Body", static_cast<const void*>(pBody->data()), static_cast<int>(pBody->size()));
    pSession->Execute(pJob);
    pJob->Release();
}
