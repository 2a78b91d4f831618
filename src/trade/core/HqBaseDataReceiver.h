// The base-data road's receiver on an auxiliary socket client: registered
// with the client's receiver, it hands each answer (function, request
// index, body) to the road; an answer that did not come (the client's
// refusal or time-out, state below 1) ends the road with its status, and
// then failed runs.
//
// Thread-safety: main thread.
#pragma once

#include <QObject>

#include "trade/core/HqBaseDataChain.h"
#include "ui/common/AsyncRecv.h"

class HqBaseDataReceiver final : public QObject, public asyncrecv {
public:
    HqBaseDataReceiver(HqBaseDataChain& chain, std::function<void()> failed)
        : m_chain(chain), m_failed(std::move(failed)) {}

    void OnReceiveData(std::int32_t funcId, std::int32_t reqIndex, const HqResultData& result) override;

private:
    HqBaseDataChain& m_chain;
    std::function<void()> m_failed;
};
