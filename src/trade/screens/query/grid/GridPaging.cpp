/*
 * Decides from three record counts whether a load continues, and where.
 */
#include "trade/screens/query/grid/GridPaging.h"

namespace kivgrid {

std::optional<std::int64_t> NextPageStart(std::int64_t held, std::int64_t total, std::int64_t added) {
    // With 600 held of 1500 after a page of 600, the next page starts at 600.
    if (total <= 0 || held >= total || added <= 0 || held >= kMaxGridRows) return std::nullopt;
    return held;
}

}  // namespace kivgrid
