// asyncrecv: what an object registered with the auxiliary socket client's
// answer receiver answers to. The receiver finds the object by the
// request's object index and hands it the request number and function
// number of the answer header with the result. The default handlers do
// nothing (and accept a parsed answer); a view that wants answers
// overrides OnReceiveData(reqIndex, funcId, result).
#pragma once

#include <cstdint>

class HqResultData;
class QObject;

class asyncrecv {
public:
    virtual ~asyncrecv() = default;

    // A parsed answer; answers true.
    virtual bool OnReceiveData(std::int32_t /*reqIndex*/, QObject* /*parser*/) { return true; }
    virtual void OnReceiveData(std::int32_t /*reqIndex*/, std::int32_t /*funcId*/, const HqResultData& /*result*/) {}
};
