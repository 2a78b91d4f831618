// The K-line chart's full redraw and a crosshair move, offscreen at
// 1200 x 600 in the vertical layout with six panes (price with MA, VOL,
// MACD, KDJ, RSI, BOLL), captions and indicator lines:
// - BM_KlineRedraw: display() of an unchanged chart with the indicators
//   calculated already (the caption pass, axis texts, range check; the
//   kept picture stays), at 500, 1,000 and 5,000 bars on screen;
// - BM_KlineWholeRedraw: the window one bar to the left and back (a
//   scroll): the value ranges found again and the whole picture drawn
//   (frame, candles, marks, volume bars, lines) at the same sizes;
// - BM_KlineRedrawReference: a naive picture of as many candles in six
//   panes, one fillRect and one drawLine per candle on a fresh image;
// - BM_KlineRefreshAnswer: the host's refresh answer of the newest 150
//   bars (the last one moved) merged into 5,000 held bars, the indicators
//   calculated again and the picture of 500 bars drawn;
// - BM_KlineQuotePush: a pushed quote merged into today's bar, the
//   indicators calculated again and the same picture drawn;
// - BM_KlineCrosshairMove: one mouse move with the crosshair shown, handed
//   to the shown window as the platform's moves are: Qt's delivery to the
//   chart, the cursor, captions, crosshair boxes and detail box, and the
//   paint pass over what the move marked dirty (the crosshair's strips, the
//   captions that changed), as the program's event loop runs it.
// The CPU column is the whole process's processor time (every thread), so
// work handed to other threads counts as well. "pictures" counts the
// pictures brought up to date, "tails" those of them that painted only the
// newest bars' columns over the kept picture (or nothing, when no input of
// the picture moved: a redraw of an unchanged chart keeps its picture).
#include <benchmark/benchmark.h>

#include "BenchCore.h"
#include "DailySeries.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWindow>

#include "charts/common/EKivCrossView.h"
#include "charts/kline/EKivFxtView.h"
#include "formula/main_calc_interface.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"

namespace {

using kivbench::dailySeries;

using kivbench::BenchCore;

constexpr int kWidth = 1200, kHeight = 600;

// A chart of the six panes showing the newest `bars` of `held` bars,
// calculated once.
struct SixPanes {
    explicit SixPanes(int bars, int held = 0) : data(EKivGetData::initWithScheme(QStringLiteral("white"))) {
        held = std::max(held, bars);
        core.custom.setNftnum_fxt(5);
        view = std::make_unique<EKivFxtView>(QRect(0, 0, kWidth, kHeight), 13, 12, 30, 12, 12, true, &data, false,
                                             &core, QStringLiteral("600000"), 1, false, false);
        kiv::charts::FxtModel& m = view->model();
        m.m_bdynaMode = true;
        m.m_bzsmode = true;
        m.m_bkivvertmode = true;
        view->setFrame(QRect(0, 0, kWidth, kHeight));
        const char* names[] = {"MA", "VOL", "MACD", "KDJ", "RSI", "BOLL"};
        for (int pane = 0; pane < 6; ++pane) m.SetInitZb(QString::fromLatin1(names[pane]), pane);
        EKivSinHqInfo q;
        q.setcode = 1;
        q.gpcode = QStringLiteral("600000");
        q.gpname = QStringLiteral("浦发银行");
        q.nowP = 20;
        quote = q;
        view->showAnalyse(dailySeries(held), q);
        m.m_DrawNum = bars;
        m.m_LeftNum = held - bars;
        m.calData();
        m.calIt();
        view->display();
        view->render(&picture);
    }
    BenchCore core;
    EKivGetData data;
    EKivSinHqInfo quote;
    std::unique_ptr<EKivFxtView> view;
    QPixmap picture{kWidth, kHeight};
};

void BM_KlineRedraw(benchmark::State& state) {
    SixPanes chart(static_cast<int>(state.range(0)));
    EKivFxtView& view = *chart.view;
    const int before = view.pictureBuilds();
    const int tails = view.pictureTails();
    for (auto _ : state) {
        view.display();
        view.ensurePicture();
    }
    state.counters["bars"] = view.model().m_DrawNum;
    state.counters["pictures"] = view.pictureBuilds() - before;
    state.counters["tails"] = view.pictureTails() - tails;
}
BENCHMARK(BM_KlineRedraw)->Arg(500)->Arg(1000)->Arg(5000)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The whole picture drawn again each time: the window steps one bar left
// and back (a scroll), so no column of the kept picture can be kept.
void BM_KlineWholeRedraw(benchmark::State& state) {
    const int bars = static_cast<int>(state.range(0));
    SixPanes chart(bars, bars + 1);
    EKivFxtView& view = *chart.view;
    kiv::charts::FxtModel& m = view.model();
    const int before = view.pictureBuilds();
    const int tails = view.pictureTails();
    bool left = true;
    for (auto _ : state) {
        m.m_LeftNum = left ? 0 : 1;
        left = !left;
        m.calIt();
        view.display();
        view.ensurePicture();
    }
    state.counters["bars"] = m.m_DrawNum;
    state.counters["pictures"] = view.pictureBuilds() - before;
    state.counters["tails"] = view.pictureTails() - tails;
}
BENCHMARK(BM_KlineWholeRedraw)->Arg(500)->Arg(1000)->Arg(5000)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_KlineRedrawReference(benchmark::State& state) {
    const int bars = static_cast<int>(state.range(0));
    const std::vector<Analyse_Unit> series = dailySeries(bars);
    const double pitch = static_cast<double>(kWidth - 60) / bars, paneHeight = kHeight / 6.0;
    for (auto _ : state) {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        for (int pane = 0; pane < 6; ++pane) {
            const double top = pane * paneHeight;
            for (int i = 0; i < bars; ++i) {
                const Analyse_Unit& b = series[static_cast<std::size_t>(i)];
                const double x = i * pitch;
                const auto y = [&](float v) { return top + paneHeight * (24 - v) / 8; };
                const QColor c = b.closep >= b.openp ? QColor(230, 40, 40) : QColor(20, 160, 60);
                p.setPen(c);
                p.drawLine(QPointF(x + pitch / 2, y(b.highp)), QPointF(x + pitch / 2, y(b.lowp)));
                p.fillRect(QRectF(x, y(std::max(b.openp, b.closep)), std::max(1.0, pitch - 1),
                                  std::max(1.0, std::fabs(y(b.openp) - y(b.closep)))),
                           c);
            }
        }
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_KlineRedrawReference)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(5000)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

void BM_KlineRefreshAnswer(benchmark::State& state) {
    constexpr int kHeld = 5000, kShown = 500, kAnswer = 150;
    SixPanes chart(kShown, kHeld);
    EKivFxtView& view = *chart.view;
    const std::vector<Analyse_Unit> all = dailySeries(kHeld);
    std::vector<Analyse_Unit> answer(all.end() - kAnswer, all.end());
    const int before = view.pictureBuilds();
    const int tails = view.pictureTails();
    int step = 0;
    for (auto _ : state) {
        answer.back().closep = all.back().closep + 0.01f * static_cast<float>(step++ % 20);
        answer.back().highp = std::max(answer.back().highp, answer.back().closep);
        view.showAnalyse(answer, chart.quote);
        view.ensurePicture();
    }
    state.counters["held"] = static_cast<double>(view.model().m_AnalyseData.size());
    state.counters["bars"] = view.model().m_DrawNum;
    state.counters["pictures"] = view.pictureBuilds() - before;
    state.counters["tails"] = view.pictureTails() - tails;
}
BENCHMARK(BM_KlineRefreshAnswer)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_KlineQuotePush(benchmark::State& state) {
    constexpr int kHeld = 5000, kShown = 500;
    SixPanes chart(kShown, kHeld);
    EKivFxtView& view = *chart.view;
    const Analyse_Unit last = view.model().m_AnalyseData.back();
    EKivSinHqInfo q = chart.quote;
    q.maxP = last.highp + 1;
    q.minP = last.lowp - 1;
    q.volume = last.volumn / 100;
    q.amount = last.amount;
    const int before = view.pictureBuilds();
    const int tails = view.pictureTails();
    int step = 0;
    for (auto _ : state) {
        q.nowP = last.closep + 0.01f * static_cast<float>(step++ % 20);
        q.volume += 1;
        view.refreshAnalyse(q, last.date, 10, 30);
        view.ensurePicture();
    }
    state.counters["close"] = view.model().m_AnalyseData.back().closep;
    state.counters["pictures"] = view.pictureBuilds() - before;
    state.counters["tails"] = view.pictureTails() - tails;
}
BENCHMARK(BM_KlineQuotePush)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_KlineCrosshairMove(benchmark::State& state) {
    SixPanes chart(500);
    EKivFxtView& view = *chart.view;
    view.GenFxtCross();
    const kiv::charts::FxtModel& m = view.model();
    const double y = m.kLineRect.y + m.kLineRect.height * 0.5;
    kiv::charts::FxtPoint p{m.kLineRect.x + m.kLineRect.width * 0.3, y};
    view.input().mouseDown(p, 1);
    view.input().mouseUp(p, 1);
    // The pixels the paint pass repaints in the chart widget.
    struct Painted : QObject {
        double pixels = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) pixels += r.width() * r.height();
            return false;
        }
    } painted;
    // The window shown, active and painted once.
    view.show();
    view.activateWindow();
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    view.installEventFilter(&painted);
    painted.pixels = 0;
    const int before = view.pictureBuilds();
    const int firstBar = m.cursor;
    bool followed = false;
    int step = 0;
    for (auto _ : state) {
        // Back and forth over a hundred points of the main pane, delivered
        // to the window as the platform's pointer moves are: Qt finds the
        // view under the pointer and passes the move on to the chart.
        p.x = m.kLineRect.x + m.kLineRect.width * 0.3 + (step++ % 100);
        const QPointF at(p.x, p.y);
        QMouseEvent move(QEvent::MouseMove, at, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.windowHandle(), &move);
        QCoreApplication::processEvents();
        followed = followed || m.cursor != firstBar;
    }
    if (step > 10 && !followed) state.SkipWithError("the crosshair did not follow the pointer");
    state.counters["pictures"] = view.pictureBuilds() - before;
    state.counters["cross"] = view.input().cross.showFlag ? 1 : 0;
    state.counters["painted"] = benchmark::Counter(painted.pixels, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_KlineCrosshairMove)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace
