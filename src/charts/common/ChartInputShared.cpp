/*
 * Keeps two period clicks from being handled at once through a busy flag in the settings, and
 * gives the charts small helpers that split a formula list, step through it and round a width.
 */
#include "charts/common/ChartInputShared.h"

#include <mutex>

#include "ui/config/CustomSetting.h"

namespace kiv::charts {

PeriodClickGuard::PeriodClickGuard(CustomSetting& custom) : custom_(custom) {
    std::lock_guard lock(custom_.m_lock());
    if (custom_.m_lockflag() != 0) return;  // another click is under way
    custom_.setM_lockflag(1);
    taken_ = true;
}

PeriodClickGuard::~PeriodClickGuard() {
    // A guard that found the flag set must leave it alone, since it belongs to the click still
    // under way.
    if (!taken_) return;
    std::lock_guard lock(custom_.m_lock());
    custom_.setM_lockflag(0);
}

std::optional<int> nextListedFormula(const QStringList& list, const QString& current,
                                     const std::function<std::optional<int>(const QString&)>& find) {
    const qsizetype at = list.indexOf(current);
    if (at < 0) return std::nullopt;
    // From index 1 of four names the scans try 2 and 3, then 0 and 1; from the last name a single
    // scan covers the whole list.
    const qsizetype start = at + 1 >= list.size() ? 0 : at + 1;
    const auto scan = [&](qsizetype from, qsizetype to) -> std::optional<int> {
        for (qsizetype i = from; i < to; ++i) {
            if (const std::optional<int> found = find(list[i])) return found;
        }
        return std::nullopt;
    };
    std::optional<int> found = scan(start, list.size());
    if (!found && start > 0) found = scan(0, start);
    return found;
}

float Get5Rate(float v) {
    // Hundredths are dropped before the value is raised to a multiple of 0.5.
    const float hundredths = v * 100.0f;
    int t = static_cast<int>(hundredths) / 10;
    if (t % 5 != 0) t = ((t + 5) / 5) * 5;
    return static_cast<float>(t) / 10.0f;
}

QStringList splitFormulaList(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return {};
    return text->split(QLatin1Char(','));
}

}  // namespace kiv::charts
