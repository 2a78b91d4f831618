#include "trade/core/HqBaseDataReceiver.h"

#include "ui/common/HqResultData.h"

void HqBaseDataReceiver::OnReceiveData(std::int32_t funcId, std::int32_t reqIndex, const HqResultData& result) {
    if (result.resultStat() < 1) {
        m_chain.OnFailedAnswer(result.resultStat());
        if (m_failed) m_failed();
        return;
    }
    m_chain.OnReceiveData(funcId, reqIndex, result.resultData());
}
