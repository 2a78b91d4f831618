#include "taapi/src/applayer-5x/ta5xmodel.h"

#include "taapi/src/applayer-5x/ta5xinetaddr.h"
#include "taapi/src/applayer-5x/tcapi/TcCliModel.h"
#include "taapi/src/applayer-5x/tcapi/TcClient.h"
#include "taapi/src/applayer-5x/tcjobex.h"

namespace {

constexpr WORD kDefaultClientType = 14;
constexpr BYTE kModelFlag = 1;

}  // namespace

std::unique_ptr<CTcCliModel> TA5XCreateCliModel(const CTATcApiConfig& config) {
    if (!config.m_bEnable) return nullptr;
    auto pModel = std::make_unique<CTcCliModel>(
        config.m_strHomePath.c_str(), config.m_strWorkPath.c_str(), config.m_strUorg.c_str(),
        config.m_strUID.c_str(), 0, kDefaultClientType, kModelFlag);
    pModel->LoadLocalCfg(config.m_strLocalCfg.c_str(), static_cast<UINT>(config.m_nLocaleCodePage));
    pModel->SetJobCallback(&TA5XJobHook, 0);
    pModel->SetInetAddressQuery(&QueryInetAddress);
    pModel->m_bGateCode56 = 1;
    return pModel;
}

std::intptr_t TA5XJobHook(CTcCliModel* /*pModel*/, void* pJob, int nCode, std::uintptr_t /*dwUser*/,
                          std::intptr_t /*nArg1*/, std::intptr_t /*nArg2*/, std::intptr_t /*nArg3*/) {
    if (nCode != TCJOB_LOGIN_STEP3 && nCode != TCJOB_LOGIN_STEP12) return 0;
    auto* pTc = dynamic_cast<CTcJobEx*>(static_cast<CTcJob*>(pJob));
    if (pTc == nullptr || pTc->m_nJobType != TCJK_LOGIN) return 0;
    const WORD wStep = nCode == TCJOB_LOGIN_STEP3 ? 3 : 12;
    const WORD wLast = pTc->GetLastStep();
    if (wLast != 0 && wLast < wStep) {
        // The job's stage of the login ends before this step: it ends here,
        // successfully, and the rest runs as a later job.
        pTc->SetStepText("");
        pTc->SetInfoAndComplete("%s", "");
    }
    return 0;
}
