// The score of a server site, from its probe or load answer: lower is
// better. Used to pick the best site of a group and the best of several
// connections.
//
// weights packs three bytes: bits 0-7 a preference percentage p1, bits 8-15
// a delay allowance in milliseconds, bits 16-23 a second preference
// percentage p2 (percentages above 100 count as 100).
//
//   delay  = back-end delay + measured delay, less the allowance (not below 0)
//   load   = current * 100 / maximum        (a maximum of 0 counts as 1)
//   raw    = 3 load + 7 delay/10   when load >= 91
//            2 load + 8 delay/10   else when delay >= 81
//            load + 9 delay/10     otherwise (truncated)
//   metric = (100 - p2) * ((100 - p1) * raw / 100) / 100
#pragma once

#include <cstdint>

#include "vezeveza/gnu2win.h"

DWORD TcSiteMetric(DWORD dwWeights, std::int64_t nBackEndDelay, std::int64_t nDelay, DWORD dwCur,
                   DWORD dwMax);
