// AsyncSendData: one request queued in the auxiliary socket client: the
// whole request as written (the client's 10-byte request header, then the
// body), the object index its answer goes back to and its request number.
// The queue sends one at a time; the first is removed when its answer
// arrives.
#pragma once

#include <cstdint>

#include <QByteArray>

#include "ui/common/KivProperty.h"

class AsyncSendData {
public:
    AsyncSendData() = default;
    // Both numbers are cut to the 16 bits of their wire fields (an object
    // index of 70000 is kept as 4464), so the registry of answer objects
    // must keep its indexes below 32768. The buffer is shared, not copied.
    static AsyncSendData initWithData(std::int32_t objIndex, std::int32_t reqIndex, const QByteArray& data) {
        AsyncSendData request;
        request.nobjIndex_ = static_cast<std::int16_t>(objIndex);
        request.nreqIndex_ = static_cast<std::int16_t>(reqIndex);
        request.senddata_ = data;
        return request;
    }

    KIV_PROPERTY(std::int16_t, nobjIndex, NobjIndex, 0)
    KIV_PROPERTY(std::int16_t, nreqIndex, NreqIndex, 0)
    KIV_PROPERTY(bool, bsended, Bsended, false)
    KIV_PROPERTY(QByteArray, senddata, Senddata, QByteArray())
};
