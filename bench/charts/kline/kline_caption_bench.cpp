// One caption pass of the K-line chart for a step of the cursor, in the
// vertical layout with five sub panes, each pane's formula with sixteen
// outputs, at 1200 x 600 and through a warm measurement cache: the work of
// one crosshair move. The crosshair's budget is half a millisecond.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>

#include "charts/kline/FxtCaption.h"
#include "VerticalChart.h"

namespace {

using namespace kiv::charts;

// Six formulas of sixteen plain outputs each, at indexes 0 to 5.
class SixteenLineBook : public FxtFormulaBook {
public:
    // The map is keyed by f, 0 to 5, which is what GetFormula and the pane indexes use; nIndexNo,
    // 100 to 105, is a separate number.
    SixteenLineBook() {
        for (int f = 0; f < 6; ++f) {
            tag_INDEXINFO& r = records_[f];
            // Zeroing comes before the name copies: memcpy brings no terminator, so the zero bytes
            // left behind each name end it.
            std::memset(&r, 0, sizeof r);
            r.nIndexNo = static_cast<std::int16_t>(100 + f);
            const std::string code = f == 0 ? "VOL" : f == 5 ? "MA" : "IND" + std::to_string(f);
            std::memcpy(r.acCode, code.data(), code.size());
            r.nParaNum = 3;
            // The defaults come out as 5, 10 and 15.
            for (int p = 0; p < 3; ++p) r.aPara[p].nDefault = static_cast<float>(5 * (p + 1));
            r.nLineNum = 16;
            for (int l = 0; l < 16; ++l) {
                // The char joined to a string gives the text L1 to L16.
                const std::string name = 'L' + std::to_string(l + 1);
                std::memcpy(r.aLine[l].acLineName, name.data(), name.size());
                r.aLine[l].nColor = 0xFFFFFFFFu;
            }
        }
    }
    const tag_INDEXINFO* GetFormula(int index) const override {
        const auto it = records_.find(index);
        return it == records_.end() ? nullptr : &it->second;
    }
    const tag_INDEXINFO* FindFormula(const char* name) const override {
        // Comparing over the full field width makes this an exact match: "MA" does not find a
        // longer name that begins with it.
        for (const auto& [i, r] : records_)
            if (std::strncmp(r.acCode, name, sizeof r.acCode) == 0) return &r;
        return nullptr;
    }
    std::optional<std::vector<int>> params(std::int16_t) const override { return std::nullopt; }

private:
    // Map nodes keep their place, so the pointers handed out hold as long as the book does.
    std::map<int, tag_INDEXINFO> records_;
};

void BM_KlineCaptionPass(benchmark::State& state) {
    const double width = 1200, height = 600;
    FxtModel model;
    FxtLayout layout(model);
    kivbench::verticalChart(model, layout, width, height);

    const int bars = 200;
    EKivSinHqInfo q;
    q.setcode = 1;
    q.dataPreMac = 2;
    q.gpname = QStringLiteral("浦发银行");
    q.gpcode = QStringLiteral("600000");
    model.currInfo = q;
    model.m_AnalyseData.resize(bars);
    for (int i = 0; i < bars; ++i) {
        Analyse_Unit& b = model.m_AnalyseData[static_cast<std::size_t>(i)];
        // Dates run from 20240101 to 20240128 and then repeat, so each is a real day but they do
        // not rise along the series.
        b.date = 20240101 + i % 28;
        b.closep = 10 + 0.01f * static_cast<float>(i % 50);
        b.openp = b.closep - 0.05f;
        b.highp = b.closep + 0.1f;
        b.lowp = b.closep - 0.1f;
        b.volumn = 1e6f;
    }
    model.m_ReadNum = bars;
    std::vector<zb_Unit> outputs(bars);
    for (int i = 0; i < bars; ++i)
        for (int l = 1; l <= 16; ++l) outputs[static_cast<std::size_t>(i)].SetFloatValue(l, 0.37f * l + 0.01f * i);
    for (auto* v : {&model.m_ZbDataTop, &model.m_ZbDataMid, &model.m_ZbData, &model.m_ZbDataf3, &model.m_ZbDataf4,
                    &model.m_ZbDataf5})
        *v = outputs;
    // These are keys into the book: 5 is MA, 0 is VOL, 1 to 4 are IND1 to IND4.
    model.m_ntopzbindex = 5;
    model.m_nmidzbindex = 0;
    model.m_nvolzbindex = 0;
    model.m_nbotzbindex = 1;
    model.m_nf3zbindex = 2;
    model.m_nf4zbindex = 3;
    model.m_nf5zbindex = 4;
    model.m_MaxVol = 1e6f;
    model.m_LeftNum = 0;
    // The draw width is shared among all 200 bars; with m_LeftNum at 0, cursors 0 to 199 each fall
    // on a loaded bar.
    model.dPer = static_cast<float>(model.drawWidth / bars);
    model.m_dWidth = model.dPer * 0.7f;

    // Declared before the caption that is given its address, so it is destroyed after it.
    SixteenLineBook book;
    FxtCaption caption(layout);
    caption.setFormulas(&book);
    layout.cross.showFlag = true;
    // Every cursor once, so that every text is measured before the timing.
    for (int c = 0; c < bars; ++c) {
        model.cursor = c;
        caption.drawCaption();
    }
    int c = 0;
    for (auto _ : state) {
        model.cursor = c;
        layout.cross.xPos = static_cast<float>(c * model.dPer);
        caption.drawCaption();
        // Wrapping from 199 to 0 keeps every timed cursor among those the warm-up visited.
        c = (c + 1) % bars;
        benchmark::DoNotOptimize(layout.board().at(0));
    }
}
// In this unit the half-millisecond budget reads as 500.
BENCHMARK(BM_KlineCaptionPass)->Unit(benchmark::kMicrosecond);

}  // namespace
