// The breed of a security: the short upper-case text that tells screens
// what kind of instrument a (market, code) pair is. Configuration files,
// indicator defaults and request routing key on these texts, so the set
// below is fixed and compared by plain equality.
//
// Thread-safety: pure functions.
#pragma once

#include <cstdint>

#include <QString>

namespace kiv::quote {

// The breed of a code of a market. nGgzzsFlag is the firm setting
// "HQGGSUPGZZS" of section HQ: above 0, codes beginning "899" of markets 37
// and 44 count as exchange indices. An empty code, or a market outside the
// tables, gives "NONE".
QString ClassifyBreed(std::int16_t nSetcode, const QString& code, int nGgzzsFlag);

// The firm setting "HQGGSUPGZZS" as it stands now in "syscfg/qscfg.ini"
// of the home folder; 0 when missing or not a number.
int ReadGgzzsFlag();

}  // namespace kiv::quote
