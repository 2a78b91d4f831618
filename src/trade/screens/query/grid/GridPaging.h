// When a trading grid asks for the next page of a list: the server reports
// its total record count with each answer; the next page starts at the
// records received so far. A page that brings no records, or reaching the
// most rows a request may ask for, completes the load, so a server that
// reports more records than it sends cannot keep the grid asking.
//
// Thread-safety: plain functions.
#pragma once

#include <cstdint>
#include <optional>

namespace kivgrid {

// The total-line figure of every grid request: the most rows a list holds.
inline constexpr std::int64_t kMaxGridRows = 1800000;
// The rows each page request asks for.
inline constexpr int kPageRows = 600;

// The start index of the next page after an answer that brought `added`
// records, with `held` records now received of the `total` the server
// reports; none when the load is complete.
std::optional<std::int64_t> NextPageStart(std::int64_t held, std::int64_t total, std::int64_t added);

}  // namespace kivgrid
