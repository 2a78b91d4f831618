// The indicator breed class of a security, which both charts key their
// per-breed default indicators by ("BREED_SZSH", "BREED_ZS", "BREED_HK",
// "BREED_QH", "BREED_FE", "BREED_IDX", "BREED_QQ", "BREED_DAYLINE",
// "BREED_OT").
//
// Thread-safety: a pure function.
#pragma once

#include <QString>

namespace kiv::charts {

// The market's large class decides; on markets 0 and 1 the security's type
// string `gglb` tells indexes from shares, so it must be known first.
QString GetZBSys_BreedType(const QString& gglb, int setcode);

}  // namespace kiv::charts
