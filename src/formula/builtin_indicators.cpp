#include "formula/builtin_indicators.h"

#include <cstring>

namespace {

const BuiltinIndicatorEntry kBuiltinIndicators[] = {
    {"MSI", nullptr, 0},   {"BB", nullptr, 0},     {"WIDTH", nullptr, 0},   {"ASI", nullptr, 0},
    {"NVI", nullptr, 0},   {"PVI", nullptr, 0},    {"SC", nullptr, 0},      {"ZXNH", nullptr, 0},
    {"SAR", nullptr, 0},   {"SSR", nullptr, 0},    {"SSRP", nullptr, 0},    {"VTY", nullptr, 0},
    {"NDB", nullptr, 0},   {"PAV", nullptr, 0},    {"PAVE", nullptr, 0},    {"MCST", nullptr, 0},
    {"KDJ-KIV", nullptr, 0}, {"BOLL-M", nullptr, 0}, {"XLPL", nullptr, 0}, {"BHHQS", nullptr, 0},
    {"BHHZD", nullptr, 0}, {"BHHZT", nullptr, 0},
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
        if (entry.list == list && std::strcmp(entry.name, name) == 0) return entry.routine ? &entry : nullptr;
    }
    return nullptr;
}
