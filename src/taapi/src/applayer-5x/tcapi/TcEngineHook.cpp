#include "taapi/src/applayer-5x/tcapi/TcEngineHook.h"

#include "taapi/src/applayer-5x/tcapi/TcCliModel.h"
#include "taapi/src/applayer-5x/tcapi/TcJob.h"

std::intptr_t TcEngineJobHook(CTcCliModel*, void* pJob, int nCode, std::uintptr_t, std::intptr_t,
                              std::intptr_t, std::intptr_t) {
    if ((nCode == TCJOB_LOGIN_STEP3 || nCode == TCJOB_LOGIN_STEP12) && pJob != nullptr) {
        static_cast<CTcJob*>(pJob)->OnLoginHook(nCode);
    }
    return 0;
}

CTcCliModel* TcCreateEngineModel(const char* pszHomePath, const char* pszWorkPath,
                                 const char* pszUorg, const char* pszUID, const char* pszLocalCfg,
                                 unsigned nLocaleCodePage) {
    auto* pModel = new CTcCliModel(pszHomePath, pszWorkPath, pszUorg, pszUID, 0, 14, 1);
    pModel->LoadLocalCfg(pszLocalCfg, nLocaleCodePage);
    pModel->SetJobCallback(&TcEngineJobHook, 0);
    pModel->m_bGateCode56 = 1;
    return pModel;
}
