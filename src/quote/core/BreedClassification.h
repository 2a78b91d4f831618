// The breed of a security: the short upper-case text that tells screens
// what kind of instrument a (market, code) pair is. Configuration files,
// indicator defaults and request routing key on these texts, so the set
// below is fixed and compared by plain equality.
//
// This is the screens' classification (the quote core's GetBreedTypeStr2).
// The layers below the screens name breeds by another table,
// GetRawBreedTypeStr and GetBreedTypeStr of SessionManager/bridge/text/
// BreedType.h: the level-2 translator's request test (it keeps block
// indices out) and the bridge's "GETBREEDTYPESTR" option read those names,
// which the breed-type renaming table of the home folder may change. The
// two differ by design. That table has names of its own (convertible bonds
// KZZ, other bonds ZQOTHER, share-transfer indices SBZS for codes beginning
// "899" or "NQ" whatever the firm's setting, GGT for market 71, DEGG for
// market 73), names markets 69, 101 and 102, and guesses the market of a
// code given with market -1. Here bonds are ABOTHER, every Shanghai code
// beginning "20" is a repurchase (there "204"), the science board's
// subscription codes 787 and 789 are KCB, market 71 is HKGG, codes
// beginning "899" of markets 37 and 44 are indices only by the firm's
// setting, market -1 is ABOTHER, and markets 69, 73, 101 and 102 are NONE.
// Both use the code tests of SecurityCode.h.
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
