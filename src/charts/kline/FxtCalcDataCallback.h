// FxtCalcDataCallback: the K-line chart's answer to the formula engine's
// data requests. It reads the quote record and the bars of the chart being
// calculated (FxtCalcContext) and answers the quote with five and with three
// levels (102, 104), the capital per bar or of one day (103), the security
// record (105), the company record (120), the price limits (121) and the
// market status (122), each packed little-endian at the offsets the engine
// reads. Any other request, another security, no chart being calculated or
// no room for one record is answered 0 and nothing is written.
//
// Thread-safety: runs on the calculating thread inside a calculation.
#pragma once

#include <cstdint>

namespace kiv::charts {

// The plain function handed to CMainCalcInterface::SetDataCallback.
// `date` packs the year in its low 16 bits, the month in the next 8 and the
// day in the next 8; `flag` non-zero asks request 103 for every bar.
std::int32_t FxtCalcDataCallback(const char* code, std::int16_t setcode, std::int16_t kind, void* buffer,
                                 std::int16_t count, std::uint64_t date, std::uint64_t to, std::uint32_t requestFlag,
                                 std::int64_t flag);

}  // namespace kiv::charts
