// 10,000 short quote texts (codes, prices, Chinese names) measured with
// sizeWithMyFont, the measuring path of every screen (a wrapping layout in
// the 310-point box), beside the floor, QFontMetricsF::horizontalAdvance,
// on the same strings. A cache of measured sizes by font, width and text
// was tried and bought nothing over Qt's own shaping caches, so there is
// none.
#include <benchmark/benchmark.h>

#include <QFontMetricsF>
#include <QStringList>

#include "ui/common/widgets/KivTextDraw.h"

namespace {

// Codes, prices and names as a quote list shows them, with repeats as on
// a real screen (the same names and round prices come back page by page).
QStringList quoteTexts() {
    const char* const names[] = {"平安银行", "浦发银行", "贵州茅台", "五 粮 液", "中国平安", "宁德时代",
                                 "招商银行", "比亚迪",   "恒生指数", "上证指数", "深证成指", "创业板指"};
    QStringList texts;
    texts.reserve(10000);
    for (int i = 0; i < 10000; ++i) {
        switch (i % 4) {
            case 0: texts.append(QString::asprintf("%06d", 600000 + (i * 37) % 4000)); break;
            case 1: texts.append(QString::number(5 + (i % 997) * 1.37, 'f', 2)); break;
            case 2: texts.append(QString::fromUtf8(names[i % std::size(names)])); break;
            default: texts.append(QString::asprintf("%+.2f%%", ((i % 41) - 20) * 0.37)); break;
        }
    }
    return texts;
}

void BM_SizeWithMyFont(benchmark::State& state) {
    const QStringList texts = quoteTexts();
    const QFont font = kivFontOfSize(14, false);
    for (auto _ : state) {
        double sum = 0;
        for (const QString& text : texts) sum += sizeWithMyFont(text, font, 10.15f).width();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(BM_SizeWithMyFont)->Unit(benchmark::kMillisecond);

void BM_HorizontalAdvanceFloor(benchmark::State& state) {
    const QStringList texts = quoteTexts();
    const QFont font = kivFontOfSize(14, false);
    for (auto _ : state) {
        const QFontMetricsF metrics(font);
        double sum = 0;
        for (const QString& text : texts) sum += metrics.horizontalAdvance(text);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(BM_HorizontalAdvanceFloor)->Unit(benchmark::kMillisecond);

}  // namespace
