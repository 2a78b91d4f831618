// The quote records both charts hand the formula engine's data callback
// (formula/calc_data.h): the five- and three-level quotes, the security's
// figures and the company record, written from the chart's quote record at
// the byte offsets the engine reads. Each writer zeroes its record first.
//
// Thread-safety: plain functions over the caller's buffer.
#pragma once

#include <cstdint>

#include "quote/core/records/EKivSinHqInfo.h"

namespace kiv::charts {

// The unit of the company record's tradable value (offset 147): the
// K-line chart's formulas read it in ten thousands of yuan, the
// time-share chart's in yuan.
enum class TradableValueUnit { TenThousandYuan, Yuan };

void WriteQuote5Record(void* buffer, const EKivSinHqInfo& q);
void WriteQuote3Record(void* buffer, const EKivSinHqInfo& q);
// The name, delay and capital figures; the trading segments are the
// K-line chart's own.
void WriteSecurityInfoRecord(void* buffer, const EKivSinHqInfo& q);
void WriteCompanyRecord(void* buffer, const EKivSinHqInfo& q, TradableValueUnit unit);

// A day's volume as the records' 32-bit integer: saturated beyond its
// range, 0 for no number.
std::int32_t SaturatedVolume(float volume);

}  // namespace kiv::charts
