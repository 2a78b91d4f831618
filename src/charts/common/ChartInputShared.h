// What the input of the K-line and the time-share chart share: the count
// of clicks of a press, the guard that keeps the two charts' period bars
// from handling two clicks at once, the step to the next formula of a
// common indicator list, the keyboard's chart keys and the rounding of half
// a slot's width to its centre line.
//
// Thread-safety: main thread, except the guard, whose flag is shared by
// every chart under the settings' lock.
#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

class CustomSetting;

namespace kiv::charts {

// The keys a chart steps its crosshair and its window by; any other key
// stays with the widget.
enum class ChartKey { Left, Right, Up, Down, Escape };

// Half a slot's width as the charts place a centre line: the hundredths are
// dropped and the tenths raised to a multiple of 0.5 (3.14 gives 3.5, 2.56
// gives 2.5).
float Get5Rate(float v);

// Qt reports a double click as press, release, double-click, release: the
// double-click stands for the second press, and its release counts two
// clicks too.
class ChartClickCounter {
public:
    int pressed() {
        double_ = false;
        return 1;
    }
    int doublePressed() {
        double_ = true;
        return 2;
    }
    int released() {
        const int clicks = double_ ? 2 : 1;
        double_ = false;
        return clicks;
    }

private:
    bool double_ = false;
};

// The settings' busy flag of period clicks, tested and set under their lock
// and held for the guard's lifetime; a click that finds it set is dropped.
class PeriodClickGuard {
public:
    explicit PeriodClickGuard(CustomSetting& custom);
    ~PeriodClickGuard();
    PeriodClickGuard(const PeriodClickGuard&) = delete;
    PeriodClickGuard& operator=(const PeriodClickGuard&) = delete;
    // The flag was free and this guard holds it.
    bool taken() const { return taken_; }

private:
    CustomSetting& custom_;
    bool taken_ = false;
};

// A common indicator list steps from the formula named `current` to the
// next name of the list that `find` knows, going on from the list's start
// after its end. Nothing when `current` is not listed or no listed name
// is known; the answer may be `current`'s own formula.
std::optional<int> nextListedFormula(const QStringList& list, const QString& current,
                                     const std::function<std::optional<int>(const QString&)>& find);

// A pane's formula field and its last-calculated formula field in either
// chart's model (0 the main or price pane, 1 volume, 2 bottom, 3 to 5 the
// further panes); null outside 0-5.
template <typename Model>
int* paneFormulaField(Model& m, int pane) {
    int* fields[] = {&m.m_ntopzbindex, &m.m_nmidzbindex, &m.m_nbotzbindex,
                     &m.m_nf3zbindex,  &m.m_nf4zbindex,  &m.m_nf5zbindex};
    return pane >= 0 && pane < 6 ? fields[pane] : nullptr;
}

template <typename Model>
int* paneLastField(Model& m, int pane) {
    int* fields[] = {&m.m_nlasttopindex, &m.m_nlastmidindex, &m.m_nlastbotindex,
                     &m.m_nlastf3index,  &m.m_nlastf4index,  &m.m_nlastf5index};
    return pane >= 0 && pane < 6 ? fields[pane] : nullptr;
}

// A comma-separated list; an empty or missing text gives no names.
QStringList splitFormulaList(const std::optional<QString>& text);

}  // namespace kiv::charts
