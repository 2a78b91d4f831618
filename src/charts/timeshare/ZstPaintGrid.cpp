// The vertical time grid: hour and half-hour marks, session ends, the
// edges of the call-auction zone, a repo's normal close and the day
// separators of five days, by the quote's market class.
#include <algorithm>

#include "charts/timeshare/ZstLayout.h"
#include "charts/timeshare/ZstPaint.h"

namespace kiv::charts {

namespace {

// The width of one grid unit of `unit` minutes over n trading minutes. A
// day shorter than zero minutes has no unit: it is the whole width, so no
// position can become infinite.
float unitWidth(float usable, int n, int unit) {
    if (n <= 0) return usable;
    return usable / (static_cast<float>(n) / static_cast<float>(unit));
}

bool inList(int v, std::initializer_list<int> list) { return std::find(list.begin(), list.end(), v) != list.end(); }

}  // namespace

void ZstPainter::timeLine(float x) {
    const auto vline = [&](const Pane& p) {
        if (!p.present) return;
        c_.moveTo(x, p.top);
        c_.lineTo(x, p.bottom());
    };
    const Pane p0 = pane(ZstModel::kTop);
    c_.moveTo(x, p0.top);
    c_.lineTo(x, p0.bottom());
    if (tirb()) {
        vline(pane(ZstModel::kMid));
        if (vertical3()) {
            for (int p = ZstModel::kBot; p <= ZstModel::kF5; ++p) vline(pane(p));
        }
    } else {
        c_.moveTo(x, volBandTop_);
        c_.lineTo(x, volBandBottom_);
    }
}

float ZstPainter::addTimeGrid() {
    if (m_.m_bduorzst) {
        const float G = g_.U / 5;
        fiveDayGrid(G);
        return G;
    }
    const int setcode = m_.currInfo ? m_.currInfo->setcode : m_.m_nsetcode;
    return classGrid(m_.getMarketTypeFromSetCode(static_cast<std::int16_t>(setcode)), setcode);
}

void ZstPainter::fiveDayGrid(float G) {
    for (int k = 1; k <= 4; ++k) {
        const float x = g_.L + static_cast<float>(k) * G;
        const Pane p0 = pane(ZstModel::kTop);
        c_.moveTo(x, p0.top);
        c_.lineTo(x, p0.bottom());
        for (int p = ZstModel::kMid; p <= ZstModel::kF5; ++p) {
            const Pane pn = pane(p);
            if (!pn.present || (p > ZstModel::kMid && !vertical3())) continue;
            c_.moveTo(x, pn.top);
            c_.lineTo(x, pn.bottom());
        }
    }
}

void ZstPainter::class100Grid() {
    const float a = g_.auction ? m_.m_fbaserate : 0;
    for (float u : {a + 1.5f, a + 3, a + 4.5f}) timeLineAt(u, g_.S);
    const auto partial = [&](float u, bool allLower, bool band) {
        const float x = g_.L + g_.S * u;
        const Pane p0 = pane(ZstModel::kTop);
        c_.moveTo(x, p0.top);
        c_.lineTo(x, p0.bottom());
        for (int p = ZstModel::kMid; p <= ZstModel::kF5; ++p) {
            const Pane pn = pane(p);
            if (!pn.present) continue;
            if (p > ZstModel::kMid && !(tirb() && (allLower || vertical3()))) continue;
            if (p == ZstModel::kMid && !tirb() && !allLower) continue;
            c_.moveTo(x, pn.top);
            c_.lineTo(x, pn.bottom());
        }
        if (band && !tirb()) {
            c_.moveTo(x, volBandTop_);
            c_.lineTo(x, volBandBottom_);
        }
    };
    if (g_.auction) {
        partial(a / 2, true, true);
        partial(a, true, true);
    }
    if (g_.repoPlus) partial(a + 6, false, false);
}

float ZstPainter::classGrid(int marketClass, int setcode) {
    if (marketClass == 100) {
        class100Grid();
        return g_.S;
    }
    return sessionGrid(setcode, marketClass);
}

float ZstPainter::sessionGrid(int setcode, int M) {
    const QString code = m_.currInfo ? m_.currInfo->gpcode : m_.m_zqdm;
    QStringList list;
    const int K =
        static_cast<std::int16_t>(sessions_.getValidTimeWithMarketID(static_cast<std::uint8_t>(setcode), list, code));
    const int N = sessions_.getTimeDistanceWithMarketID(static_cast<std::uint8_t>(setcode), code);
    const int nOr1 = N == 0 ? 1 : N;

    int unit = 0;  // minutes of one grid unit
    float G = 0;
    int step = 0;      // minutes between lines inside a session
    int sessions = 0;  // sessions drawn
    int ends = 0;      // session ends drawn
    int minItems = 2;
    bool exact = false;
    bool from15 = false;  // market 47: the first session's lines start at 15
    if (M == 101) {
        unit = 30, G = unitWidth(g_.U, nOr1, 30), step = 60, sessions = 2, ends = 1, minItems = 4;
    } else if ((M == 102 || M == 103) && inList(setcode, {28, 29, 30, 42, 46, 60})) {
        unit = 15, G = unitWidth(g_.U, nOr1, 15), step = K <= 3 ? 30 : 60, sessions = 4, ends = 3;
    } else if ((M == 102 || M == 103) && setcode == 47) {
        unit = 15, G = unitWidth(g_.U, nOr1, 15), step = 60, sessions = 2, ends = 1, minItems = 4, from15 = true;
    } else if (M == 103 || setcode == 50) {
        unit = 30, G = unitWidth(g_.U, N, 30), step = 60, sessions = 4, ends = 3;
    } else if (M == 102 && setcode <= 20) {
        unit = 60, G = unitWidth(g_.U, N, 60), step = 120, sessions = 1, ends = 1;
    } else if (M == 102) {
        return unitWidth(g_.U, nOr1, 15);
    } else if (M == 105) {
        unit = N <= 360 ? 15 : (N <= 720 ? 30 : 60);
        G = unitWidth(g_.U, N, unit), step = 2 * unit, sessions = 4, ends = 3, exact = true;
    } else if (M == 104) {
        unit = 60, G = unitWidth(g_.U, N, 60), step = 120, sessions = 1, ends = 0;
    } else {
        return g_.S;
    }
    if (N <= 0 || list.size() < minItems) return G;
    const auto at = [&](int offset) {
        const double u = exact ? static_cast<double>(offset) / unit : static_cast<double>(offset / unit);
        timeLineAt(u, G);
    };
    int P = 0;
    // A list announcing more sessions than it holds pairs for stops at the
    // last whole pair.
    for (int k = 0; k < std::min(K, sessions) && 2 * k + 1 < list.size(); ++k) {
        const int length = list.value(2 * k + 1).toInt() - list.value(2 * k).toInt();
        const int E = P + length;
        int first = P + step;
        if (from15 && k == 0) first = 15;
        // One-session markets count their lines from the chart's start.
        if (sessions == 1) first = step;
        for (int off = first; off < E; off += step) at(off);
        if (k < ends) at(E);
        P = E;
    }
    return G;
}

}  // namespace kiv::charts
