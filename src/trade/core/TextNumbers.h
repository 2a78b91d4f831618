// The leading number of a text, as the trading configuration files store
// their numbers: optional blanks, a sign, digits; 0 when there is none.
//
// Thread-safety: stateless.
#pragma once

#include <cstdint>

#include <QStringView>

namespace tradetext {

std::int64_t LeadingInteger(QStringView text);
// The same, kept within 32 bits.
std::int32_t LeadingInt32(QStringView text);

}  // namespace tradetext
