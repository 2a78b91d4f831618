// LoadTogether: the loads of a start that read separate files into
// separate objects, run at the same time, for a caller that needs all of
// them when it goes on.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace kiv::quote {

// Runs every load and returns once all have ended. The first runs on the
// calling thread, before anything else there; the others are taken in
// order by whichever lane is free: the calling thread and up to
// nLanes - 1 threads of their own (fewer when a thread cannot start; with
// none, the calling thread runs them all). An exception a load throws is
// thrown again here once all have ended, the earliest load's first.
void LoadTogether(const std::vector<std::function<void()>>& loads, std::size_t nLanes);

// The processors this thread may run on.
std::size_t UsableProcessors();

}  // namespace kiv::quote
