// A query answer of 2,000 rows and 50 fields parsed into a grid (columns,
// rows, each distinct text measured once in the grids' Arial 20) and then
// given its row colours, as the query screens do; beside the floor, the same answer
// read cell by cell with the IX wrapper alone (no columns, no measuring).
#include <string>

#include <benchmark/benchmark.h>

#include "feature/ixwrapper.h"
#include "trade/screens/query/grid/GridAnswerText.h"
#include "web/parse/ParseRecv.h"

namespace {

constexpr int kRows = 2000;
constexpr int kFields = 50;

// Codes, names, prices, quantities, flags and dates as a holdings or
// orders answer carries them, with the repeats of a real answer.
std::string LargeAnswer() {
    const char* const names[] = {"浦发银行", "平安银行", "贵州茅台", "中国平安", "宁德时代", "招商银行", "比亚迪"};
    std::string text = "0|" + std::to_string(kRows) + "||\r\n";
    for (int f = 0; f < kFields; ++f) text += 'F' + std::to_string(120 + f) + "|字段" + std::to_string(f) + "|0|";
    text += "\r\n";
    for (int r = 0; r < kRows; ++r) {
        for (int f = 0; f < kFields; ++f) {
            switch (f % 6) {
                case 0: text += std::to_string(600000 + (r * 37) % 900); break;
                case 1: text += names[(r + f) % 7]; break;
                case 2: text += std::to_string(5 + (r % 997) * 1.37).substr(0, 6); break;
                case 3: text += std::to_string(100 * (1 + r % 50)); break;
                case 4: text += std::to_string(r % 2); break;
                default: text += "2024030" + std::to_string(1 + r % 9); break;
            }
            text += "|";
        }
        text += "\r\n";
    }
    return text;
}

void BM_ParseRecvLarge(benchmark::State& state) {
    const QVariantMap answer{{"ERR_CODE", 0}, {"KEY_DATA", QString::fromStdString(LargeAnswer())}};
    for (auto _ : state) {
        ParseRecv parser(nullptr, nullptr, kivgrid::GridAnswerWidths());
        parser.parseit(answer);
        for (int row = 0; row < parser.nrownum; ++row) {
            ParseRecv::ItemList items;
            parser.getItemData(items, row, 7);
            benchmark::DoNotOptimize(items);
        }
        if (parser.nrownum != kRows) state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_ParseRecvLarge)->Unit(benchmark::kMillisecond);

void BM_ParseRecvLargeFloor(benchmark::State& state) {
    const std::string text = LargeAnswer();
    for (auto _ : state) {
        IXCommon ix;
        ix.ReadInitHttp5XStr("0", text);
        std::size_t bytes = 0;
        bool onRow = ix.MoveToFirst();
        for (int r = 0; r < kRows && onRow; ++r, onRow = ix.MoveNext()) {
            for (int f = 0; f < kFields; ++f)
                bytes += ix.GetItemValue3_st(f, false, kIXEncodingGB18030).value_or("").size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ParseRecvLargeFloor)->Unit(benchmark::kMillisecond);

}  // namespace
