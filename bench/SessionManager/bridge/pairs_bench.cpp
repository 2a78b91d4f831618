// The parsers of the bridge's quote pairs on large answers:
//
//   BM_BridgeFxtParse        the K-line answer of 10,000 bars
//   BM_BridgeCombHQ80        the combined quote of 80 securities with every
//                            column, through OnCombHQRecive's parser
//   BM_BridgeDeepWarnParse   500 warning records with their names
//
// Each reports parses per second (items) and MB/s (bytes).
#include <benchmark/benchmark.h>

#include <QByteArray>

#include "SessionManager/bridge/quote/ByteIO.h"
#include "SessionManager/bridge/quote/CombinedQuote.h"
#include "SessionManager/bridge/quote/DeepWarn.h"
#include "SessionManager/bridge/quote/Series.h"

namespace {

// Builds an answer as one head followed by n fixed-size bars, each at kFXTHeadSize + kFXTBarSize *
// i. The count is stored as a signed 16-bit value, so n must stay at or below 32767; the benchmark
// uses 10000.
QByteArray Bars(int n) {
    LEWriter w(kFXTHeadSize + kFXTBarSize * n);
    w.I16(0, 1);
    w.Text(2, "600000", 22);
    w.I16(24, 4);
    w.I16(27, static_cast<qint16>(n));
    for (int i = 0; i < n; ++i) {
        const qsizetype at = kFXTHeadSize + kFXTBarSize * i;
        w.I32(at, 20000101 + i);
        for (int k = 0; k < 6; ++k)
            w.F32(at + 8 + 4 * k, 10.0f + static_cast<float>(i % 97) / 10 + static_cast<float>(k));
        w.I32(at + 28, 1000 + i);
        w.F32(at + 32, 1.5f);
    }
    return w.Take();
}

// Packs nRows rows behind one head. The two column masks written into the head are the ones the
// row size is computed from, so the row stride matches the columns the answer announces.
QByteArray Combined(int nRows) {
    quint32 nMask2 = 0;
    for (const CombColumn& column : CombColumns()) {
        // The first mask is simply full; the second gets a bit for each column that the table
        // assigns to mask 1, so a column added to the table joins this input by itself.
        if (column.nMask == 1) nMask2 |= 1u << column.nBit;
    }
    const int nRow = CombHQRowSize(0xFFFFFFFF, nMask2);
    LEWriter w(kCombHQHeadSize + nRow * nRows);
    w.U32(0, 0xFFFFFFFF);
    w.U32(4, nMask2);
    w.I16(24, static_cast<qint16>(nRows));
    for (int i = 0; i < nRows; ++i) {
        const qsizetype at = kCombHQHeadSize + static_cast<qsizetype>(nRow) * i;
        w.I16(at, 1);
        w.Text(at + 2, QByteArray::number(600000 + i), 22);
        w.Text(at + 24, "\xc6\xd6\xb7\xa2\xd2\xf8\xd0\xd0", 44);
        // Behind the row head a row is a run of 4-byte values, so stepping by 4 up to the row's
        // end fills every column.
        for (qsizetype v = at + kCombHQRowHead; v < at + nRow; v += 4) w.F32(v, 12.5f);
    }
    return w.Take();
}

// The fixed-size records come first and the names follow as one block, in record order. A name is
// tied to its record by position alone, so both must be built in the same loop.
QByteArray Warnings(int n) {
    LEWriter w(2 + kDeepWarnRecordSize * n);
    w.I16(0, static_cast<qint16>(n));
    QByteArray names;
    for (int i = 0; i < n; ++i) {
        const qsizetype at = 2 + kDeepWarnRecordSize * i;
        w.I16(at, static_cast<qint16>(i % 2));
        w.Text(at + 2, QByteArray::number(600000 + i), 7);
        // Cycles through 1 to 22, so the 500 records cover each of these values many times: i = 21
        // gives 22 and i = 22 starts again at 1.
        w.I16(at + 9, static_cast<qint16>(1 + i % 22));
        w.I16(at + 11, static_cast<qint16>(i));
        w.U8(at + 15, static_cast<quint8>(i % 3));
        w.F32(at + 16, 0.0123f);
        w.F32(at + 20, 2.0f);
        w.F32(at + 24, 9.5f);
        w.U8(at + 29, 10);
        w.I16(at + 30, 3105);
        // The comma goes between names and not before the first, so 500 names carry 499 commas.
        if (i) names += ',';
        names += "\xc6\xd6\xb7\xa2\xd2\xf8\xd0\xd0";
    }
    return w.Take() + names;
}

// The callers build the bytes as an argument, before the timed loop starts, so the measurement
// holds parsing alone. One parse counts as one item and as bytes.size() bytes.
template <typename Parse>
void Run(benchmark::State& state, const QByteArray& bytes, Parse parse) {
    for (auto _ : state) benchmark::DoNotOptimize(parse(bytes));
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_BridgeFxtParse(benchmark::State& state) { Run(state, Bars(10000), &ParseFXT); }
BENCHMARK(BM_BridgeFxtParse);

void BM_BridgeCombHQ80(benchmark::State& state) { Run(state, Combined(80), &ParseCombHQ); }
BENCHMARK(BM_BridgeCombHQ80);

void BM_BridgeDeepWarnParse(benchmark::State& state) {
    // The lambda fixes the two further arguments of ParseDeepWarn, because Run calls its parser
    // with the bytes alone.
    Run(state, Warnings(500), [](const QByteArray& b) { return ParseDeepWarn(b, 2, false); });
}
BENCHMARK(BM_BridgeDeepWarnParse);

}  // namespace
