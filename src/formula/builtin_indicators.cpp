/*
 * Binds indicator names to their routines in one constant array and finds an entry by position or
 * by name and list. Both lookups return a pointer into that array, or null, so callers have
 * nothing to free.
 */
#include "formula/builtin_indicators.h"

#include "formula/builtin/routines.h"

#include <cstring>

namespace {

// Row order is the index order that GetBuiltinIndicator exposes.
const BuiltinIndicatorEntry kBuiltinIndicators[] = {
    {"MSI", BuiltinMsi, 0},        {"BB", BuiltinBb, 0},        {"WIDTH", BuiltinWidth, 0}, {"ASI", BuiltinAsi, 0},
    {"NVI", BuiltinNvi, 0},        {"PVI", BuiltinPvi, 0},      {"SC", BuiltinSc, 0},       {"ZXNH", BuiltinZxnh, 0},
    {"SAR", BuiltinSar, 0},        {"SSR", BuiltinSsr, 0},      {"SSRP", BuiltinSsrp, 0},   {"VTY", BuiltinVty, 0},
    {"NDB", BuiltinNdb, 0},        {"PAV", BuiltinPav, 0},      {"PAVE", BuiltinPave, 0},   {"MCST", BuiltinMcst, 0},
    {"KDJ-KIV", BuiltinKdjKiv, 0}, {"BOLL-M", BuiltinBollM, 0}, {"XLPL", BuiltinXlpl, 0},   {"BHHQS", BuiltinBhhqs, 0},
    {"BHHZD", BuiltinBhhzd, 0},    {"BHHZT", BuiltinBhhzt, 0},
};

constexpr int kCount = sizeof kBuiltinIndicators / sizeof kBuiltinIndicators[0];

}  // namespace

int GetBuiltinIndicatorCount() { return kCount; }

const BuiltinIndicatorEntry* GetBuiltinIndicator(int index) {
    return index >= 0 && index < kCount ? &kBuiltinIndicators[index] : nullptr;
}

const BuiltinIndicatorEntry* FindBuiltinIndicator(const char* name, int list) {
    if (!name || (list != 0 && list != 1)) return nullptr;
    for (const BuiltinIndicatorEntry& entry : kBuiltinIndicators) {
        // The comparison is exact and case-sensitive, so "SSR" never matches SSRP. Each row has
        // list 0, so list 1 passes the check above but finds nothing.
        if (entry.list == list && std::strcmp(entry.name, name) == 0) return entry.routine ? &entry : nullptr;
    }
    return nullptr;
}
