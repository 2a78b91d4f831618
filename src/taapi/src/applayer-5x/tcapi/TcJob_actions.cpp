// The request of each job kind on its first run.
#include "taapi/src/applayer-5x/tcapi/TcClient.h"
#include "taapi/src/applayer-5x/tcapi/TcJob.h"

void CTcJob::RunAction() {
    switch (m_nJobType) {
        case TCJK_CONNECT:
        case TCJK_LOGIN:
        case TCJK_RELOGIN: StartConnect(); break;
        case TCJK_LOGOUT: StartLogout(); break;
        case TCJK_SYSTEM_NOTICE: QuerySystemNotice(); break;
        case TCJK_BRANCH_NOTICE: QueryBranchNotice(); break;
        case TCJK_HEARTBEAT: SendHeartbeat(); break;
        case TCJK_RAW_CALL: SubmitRawCall(TCRK_RAW, m_wFuncID, m_resultSet.GetParams()); break;
        case TCJK_SIMPLE_CALL:
            SubmitSimpleCall(TCRK_SIMPLE, m_bFuncType, m_wFuncID, nullptr);
            break;
        case TCJK_FUNC_CALL:
            m_resultSet.SetRequest(TCRK_FUNCTION, m_bFuncType, m_wFuncID, nullptr);
            SubmitFunctionCall(TCRK_FUNCTION, m_bFuncType, m_wFuncID, nullptr);
            break;
        default: break;
    }
}
