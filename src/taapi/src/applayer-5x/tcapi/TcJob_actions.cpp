// The request of each job kind. Heartbeat, notices and logout are built in
// TcJob.cpp; the bodies of the connect and login sequence and of raw,
// simple and function calls are not built yet in this library, so such a
// job ends as one that cannot submit its request.
#include "taapi/src/applayer-5x/tcapi/TcClient.h"
#include "taapi/src/applayer-5x/tcapi/TcJob.h"

namespace {

const char kNoConnection[] = "通讯故障,功能提交失败。";

}  // namespace

void CTcJob::RunAction() {
    switch (m_nJobType) {
        case TCJK_CONNECT:
        case TCJK_LOGIN:
        case TCJK_RELOGIN:
            StartConnect();
            break;
        case TCJK_LOGOUT:
            StartLogout();
            break;
        case TCJK_SYSTEM_NOTICE:
            QuerySystemNotice();
            break;
        case TCJK_BRANCH_NOTICE:
            QueryBranchNotice();
            break;
        case TCJK_HEARTBEAT:
            SendHeartbeat();
            break;
        case TCJK_RAW_CALL:
            SubmitRawCall(TCRK_RAW, m_wFuncID, m_resultSet.GetParams());
            break;
        case TCJK_SIMPLE_CALL:
            SubmitSimpleCall(TCRK_SIMPLE, m_bFuncType, m_wFuncID, m_resultSet.GetParams());
            break;
        case TCJK_FUNC_CALL:
            m_resultSet.SetRequest(TCRK_FUNCTION, m_bFuncType, m_wFuncID, nullptr);
            SubmitFunctionCall(TCRK_FUNCTION, m_bFuncType, m_wFuncID, nullptr);
            break;
        default:
            break;
    }
}

BOOL CTcJob::StartConnect() {
    return !SetLocalErrorAndComplete(TC_ERR_NO_CONNECTION, "%s", kNoConnection);
}

BOOL CTcJob::SubmitRawCall(DWORD, WORD, const CTcParameterSet*) {
    return !SetLocalErrorAndComplete(TC_ERR_NO_CONNECTION, "%s", kNoConnection);
}

BOOL CTcJob::SubmitSimpleCall(DWORD, BYTE, WORD, const CTcParameterSet*) {
    return !SetLocalErrorAndComplete(TC_ERR_NO_CONNECTION, "%s", kNoConnection);
}

BOOL CTcJob::SubmitFunctionCall(DWORD, BYTE, WORD, const CTcParameterSet*) {
    return !SetLocalErrorAndComplete(TC_ERR_NO_CONNECTION, "%s", kNoConnection);
}

void CTcJob::RunLoginSteps() {
    SetLocalErrorAndComplete(TC_ERR_NO_CONNECTION, "%s", kNoConnection);
}
