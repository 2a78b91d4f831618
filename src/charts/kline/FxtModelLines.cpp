// The line values kept beside each pane's records.
#include "charts/kline/FxtModel.h"

#include <algorithm>

namespace kiv::charts {

// Panes that are hidden or have no known formula are passed over with their old values in place.
// Once their records move on, lineValues refuses those values by their stamp.
void FxtModel::keepShownLineValues() {
    auto all = panes();
    for (int p = 0; p < kPaneCount; ++p) {
        const PaneRef& pane = all[static_cast<std::size_t>(p)];
        if (!*pane.shown) continue;
        const std::optional<FxtFormulaTraits> formula = formulaLookup_ ? formulaLookup_(*pane.index) : std::nullopt;
        if (formula) keepLineValues(p, *pane.data, formula->lineCount);
    }
}

// Rereads as little as the stamps allow: nothing if the stamp is current, the records from
// change.from if exactly one change was missed, otherwise everything. Values lie line by line with
// the record count as stride, so with 500 records the second line's value for record 498 is at
// 998.
void FxtModel::keepLineValues(int pane, const std::vector<zb_Unit>& records, int lines) {
    LineValues& kept = lineValues_[static_cast<std::size_t>(pane)];
    const RecordsChange& change = recordsChanges_[static_cast<std::size_t>(pane)];
    lines = std::max(lines, 0);
    const bool same = kept.records == records.data() && kept.size == records.size() && kept.lines == lines;
    if (same && kept.stamp == change.stamp) return;
    std::size_t from = 0;
    if (same && kept.stamp == change.previous) from = static_cast<std::size_t>(std::max(change.from, 0));
    const std::size_t size = records.size();
    // A partial update needs no new storage, because `same` has already proved that record count
    // and line count match.
    if (from == 0) kept.values.assign(size * static_cast<std::size_t>(lines), kNoValue);
    from = std::min(from, size);
    readLineValues(records, from, size, lines, kept.values.data() + from, size);
    kept.records = records.data();
    kept.size = size;
    kept.stamp = change.stamp;
    kept.lines = lines;
}

// Values kept for more lines than asked also serve. Null means that nothing current is held for
// these records.
const FxtModel::LineValues* FxtModel::lineValues(const std::vector<zb_Unit>& records, int lines) const {
    const int p = paneOf(records);
    if (p < 0) return nullptr;
    const LineValues& kept = lineValues_[static_cast<std::size_t>(p)];
    const bool current = kept.records == records.data() && kept.size == records.size() &&
                         kept.stamp == recordsChanges_[static_cast<std::size_t>(p)].stamp;
    return current && kept.lines >= lines ? &kept : nullptr;
}

void readLineValues(const std::vector<zb_Unit>& records, std::size_t from, std::size_t to, int lines, float* out,
                    std::size_t stride) {
    // Fetches in two stages, since the address of an entry's elements stands in the entry itself:
    // the entry list is requested eight records ahead, the elements four ahead. This affects
    // speed, not results.
    const auto ahead = [&](std::size_t i, bool entries) {
        if (i >= to) return;
        const std::vector<zb_Unit::Entry>& list = records[i].zbarr();
        if (!entries) {
            __builtin_prefetch(list.data());
            return;
        }
        for (const zb_Unit::Entry& e : list) __builtin_prefetch(e.data());
    };
    for (std::size_t i = from; i < to; ++i) {
        ahead(i + 8, false);
        ahead(i + 4, true);
        records[i].GetValues(lines, out + (i - from), stride);
    }
}

}  // namespace kiv::charts
