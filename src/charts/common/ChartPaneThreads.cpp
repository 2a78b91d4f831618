#include "charts/common/ChartPaneThreads.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>

#include <QImage>
#include <QPainter>
#include <QTransform>

namespace kiv::charts {

namespace {

// Enough threads for the six panes of either chart and the stage under the
// time-share panes.
constexpr int kPaintingThreads = 6;

// Pauses a worker makes looking for the next round before it sleeps: a
// picture's rounds follow each other within microseconds.
constexpr int kLooks = 1000;

void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// The threads that draw beside the calling one, kept between redraws (a
// drag redraws many times a second). The calling thread hands out a round
// of jobs and takes them too, so a thread slow to wake costs nothing but
// its share; no thread waits on another for a job, and only as many are
// woken as there are jobs for them.
//
// A round: `state` holds the round's number (high half) and the next job
// to take (low half). A job is taken by raising the low half; a job taken
// belongs to a round not yet done, whose list therefore still lives. The
// workers sleep on `bell`, the round's number cut to 32 bits.
class PaintingThreads {
public:
    PaintingThreads() {
        for (int i = 0; i < kPaintingThreads; ++i) std::thread([this] { serve(); }).detach();
    }

    void run(const std::vector<std::function<void()>>& jobs) {
        const std::uint64_t round = (state_.load(std::memory_order_relaxed) >> 32) + 1;
        jobs_.store(&jobs, std::memory_order_relaxed);
        count_.store(jobs.size(), std::memory_order_relaxed);
        left_.store(jobs.size(), std::memory_order_relaxed);
        state_.store(round << 32, std::memory_order_release);
        bell_.store(static_cast<std::uint32_t>(round), std::memory_order_release);
        const std::size_t helpers = std::min<std::size_t>(jobs.size() - 1, kPaintingThreads);
        for (std::size_t i = 0; i < helpers; ++i) bell_.notify_one();
        take(round);
        for (std::size_t left = left_.load(std::memory_order_acquire); left != 0;
             left = left_.load(std::memory_order_acquire)) {
            left_.wait(left, std::memory_order_acquire);
        }
    }

private:
    [[noreturn]] void serve() {
        std::uint32_t heard = 0;
        for (;;) {
            for (int look = 0; look < kLooks && bell_.load(std::memory_order_acquire) == heard; ++look) relax();
            while (bell_.load(std::memory_order_acquire) == heard) bell_.wait(heard, std::memory_order_acquire);
            heard = bell_.load(std::memory_order_acquire);
            take(state_.load(std::memory_order_acquire) >> 32);
        }
    }

    // Runs jobs of the round until none is left to take.
    void take(std::uint64_t round) {
        for (;;) {
            std::uint64_t s = state_.load(std::memory_order_acquire);
            if ((s >> 32) != round || (s & 0xffffffffu) >= count_.load(std::memory_order_relaxed)) return;
            const auto* jobs = jobs_.load(std::memory_order_relaxed);
            if (!state_.compare_exchange_weak(s, s + 1, std::memory_order_acq_rel)) continue;
            (*jobs)[s & 0xffffffffu]();
            if (left_.fetch_sub(1, std::memory_order_acq_rel) == 1) left_.notify_all();
        }
    }

    std::atomic<std::uint64_t> state_{0};
    std::atomic<std::uint32_t> bell_{0};
    std::atomic<const std::vector<std::function<void()>>*> jobs_{nullptr};
    std::atomic<std::size_t> count_{0};
    std::atomic<std::size_t> left_{0};
};

// Never destroyed: its threads wait for the next round until the program
// ends.
PaintingThreads& painters() {
    static PaintingThreads* const pool = new PaintingThreads;
    return *pool;
}

}  // namespace

std::vector<ChartRowGroup> chartRowGroups(const std::vector<QRectF>& panes, double dpr, double margin) {
    std::vector<ChartRowGroup> groups;
    for (std::size_t i = 0; i < panes.size(); ++i) {
        const QRectF r = QTransform::fromScale(dpr, dpr).mapRect(panes[i]);
        ChartRowGroup joined{{i}, std::floor(r.top()) - margin, std::ceil(r.bottom()) + margin};
        // Every group the pane meets joins it; the panes keep their order.
        for (auto it = groups.begin(); it != groups.end();) {
            if (joined.top <= it->bottom && it->top <= joined.bottom) {
                joined.panes.insert(joined.panes.end(), it->panes.begin(), it->panes.end());
                joined.top = std::min(joined.top, it->top);
                joined.bottom = std::max(joined.bottom, it->bottom);
                it = groups.erase(it);
            } else {
                ++it;
            }
        }
        std::sort(joined.panes.begin(), joined.panes.end());
        groups.push_back(std::move(joined));
    }
    std::sort(groups.begin(), groups.end(),
              [](const ChartRowGroup& a, const ChartRowGroup& b) { return a.panes.front() < b.panes.front(); });
    return groups;
}

void runSideBySide(const std::vector<std::function<void()>>& jobs) {
    if (jobs.size() == 1) jobs.front()();
    if (jobs.size() > 1) painters().run(jobs);
}

void paintSideBySide(QImage& image, const std::vector<std::function<void(QPainter&)>>& jobs) {
    uchar* const bits = image.bits();
    const qreal dpr = image.devicePixelRatio();
    std::vector<std::function<void()>> runs;
    runs.reserve(jobs.size());
    for (const auto& job : jobs) {
        runs.push_back([&, bits, dpr] {
            QImage view(bits, image.width(), image.height(), image.bytesPerLine(), image.format());
            view.setDevicePixelRatio(dpr);
            QPainter painter(&view);
            job(painter);
        });
    }
    runSideBySide(runs);
}

}  // namespace kiv::charts
