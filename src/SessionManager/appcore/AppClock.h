// The one clock of the application core: the framework log's time stamps and
// the core's timers read it, so tests can move a fake clock.
//
// Thread-safety: AppClockNowMs may be called from any thread; the source is
// set before the threads that read it start.
#pragma once

#include <cstdint>

namespace kiv::mobile {

// Milliseconds since 1970.
using PFN_APPCLOCKMS = std::int64_t (*)();

// The wall clock (clibGetTimeMs), or the source set below.
std::int64_t AppClockNowMs();
// Seconds since 1970 of AppClockNowMs.
std::int64_t AppClockNowSeconds();
// Replaces the source; null restores the wall clock. Returns the one replaced
// (null for the wall clock).
PFN_APPCLOCKMS AppClockSetSource(PFN_APPCLOCKMS pfnSource);

}  // namespace kiv::mobile
