// Placeholder of the connect and login sequence while it is being built.
#include "taapi/src/applayer-5x/tcapi/TcJob.h"

namespace {
const char kNoConnection[] = "通讯故障,功能提交失败。";
}

BOOL CTcJob::StartConnect() {
    return !SetLocalErrorAndComplete(TC_ERR_NO_CONNECTION, "%s", kNoConnection);
}
void CTcJob::OnConnectAnswer(CTcPeer*, CSkepTransaction*) {}
void CTcJob::RunLoginSteps() {
    SetLocalErrorAndComplete(TC_ERR_NO_CONNECTION, "%s", kNoConnection);
}
void CTcJob::OnLoginHook(int) {}
