// HqResultData: the result of one request of the auxiliary socket client,
// handed to the view that asked. resultStat: 1 an answer arrived (its
// body, unpacked, in resultData); 0 no answer (timed out, or the proxy
// refused); -1 a read delivered nothing; -2 a request sent and waited for
// in one call could not connect.
#pragma once

#include <cstdint>

#include <QByteArray>

#include "ui/common/KivProperty.h"

class HqResultData {
    KIV_PROPERTY(std::int32_t, receiveLen, ReceiveLen, 0)
    KIV_PROPERTY(std::int32_t, resultStat, ResultStat, 0)
    // The answer body without the 16-byte answer header; null when there
    // is none.
    KIV_PROPERTY(QByteArray, resultData, ResultData, QByteArray())
};
