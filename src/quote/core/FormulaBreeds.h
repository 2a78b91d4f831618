// The breeds whose default indicators follow the user formulas (a deleted
// formula is given up, a renamed one renamed), with their labels, in the
// order they are treated.
#pragma once

#include <array>
#include <utility>

namespace kiv::quote {

inline constexpr std::array<std::pair<const char*, const char*>, 9> kFormulaBreeds{{
    {"BREED_QH", "期货"},
    {"BREED_QQ", "期权"},
    {"BREED_HK", "港股个股"},
    {"BREED_IDX", "指数"},
    {"BREED_FE", "外汇"},
    {"BREED_ZS", "沪深指数"},
    {"BREED_SZSH", "沪深个股"},
    {"BREED_DAYLINE", "净值品种"},
    {"BREED_OT", "其它"},
}};

}  // namespace kiv::quote
