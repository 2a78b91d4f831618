// A multi-security quote stream of 5,000 securities (63 answers of up to
// 80 records, 30 columns) decoded and rendered as the pages' JSON rows.
// The floor builds the same rows with QJsonDocument from values already
// decoded.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "SessionManager/bridge/quote/ByteIO.h"
#include "quote/core/MultiHqQuote.h"

namespace {

constexpr int kSecurities = 5000;
const QList<int> kColumns{2,  3,  4,  5,  6,  9,  10, 11, 12, 14, 15, 17, 19,  20,   23,
                          24, 25, 26, 35, 36, 37, 38, 39, 46, 52, 83, 85, 107, 1003, 1004};

// Encodes the stream by hand in the layout that DecodeMultiHq is given: a 26-byte head with the
// mask at 0 and the record count at 24, then records of equal length. At 80 records an answer, the
// 63rd holds the remaining 40 (5000 - 62 * 80).
std::vector<QByteArray> Answers() {
    const std::uint32_t nMask = kiv::quote::MultiHqMask(kColumns);
    // Mask bits 19, 20 and 30 get no four-byte value in a record. Counting them would lengthen the
    // record and move the start of each one after the first.
    const int nBits = std::popcount(nMask & ~((1u << 19) | (1u << 20) | (1u << 30)));
    std::vector<QByteArray> answers;
    for (int nFrom = 0; nFrom < kSecurities; nFrom += kiv::quote::kMultiHqChunk) {
        const int n = std::min(kiv::quote::kMultiHqChunk, kSecurities - nFrom);
        // The fixed 68 bytes are 2 of setcode, 22 of code and 44 of name; the values follow at 4
        // bytes each.
        const qsizetype nRecord = 68 + 4 * nBits;
        LEWriter w(26 + nRecord * n);
        w.U32(0, nMask);
        w.I16(24, static_cast<qint16>(n));
        for (int i = 0; i < n; ++i) {
            const qsizetype at = 26 + nRecord * i;
            w.I16(at, 1);
            w.Text(at + 2, QByteArray::number(600000 + nFrom + i), 22);
            w.Text(at + 24, "STOCK", 44);
            // The last value is an integer, written after the loop, so the floats stop one short
            // of it.
            for (int b = 0; b < nBits - 1; ++b) w.F32(at + 68 + 4 * b, 10.0f + static_cast<float>(b) / 7);
            w.I32(at + 68 + 4 * (nBits - 1), 2);
        }
        answers.push_back(w.Take());
    }
    return answers;
}

void BM_MultiHqDecodeAndRender(benchmark::State& state) {
    // Encoded before the loop: an iteration times decoding and rendering alone, for all the
    // answers together.
    const std::vector<QByteArray> answers = Answers();
    for (auto _ : state) {
        for (const QByteArray& answer : answers)
            benchmark::DoNotOptimize(kiv::quote::RenderMultiHq(kiv::quote::DecodeMultiHq(answer), kColumns));
    }
    state.counters["answers"] = static_cast<double>(answers.size());
}
BENCHMARK(BM_MultiHqDecodeAndRender)->Unit(benchmark::kMillisecond);

// Floor: the same rows written by QJsonDocument from decoded records.
void BM_MultiHqJsonDocumentFloor(benchmark::State& state) {
    std::vector<std::vector<EKivSinHqInfo>> chunks;
    // Decoding happens here, outside the timing, so the loop below pays for building and writing
    // JSON only.
    for (const QByteArray& answer : Answers()) chunks.push_back(kiv::quote::DecodeMultiHq(answer));
    for (auto _ : state) {
        for (const std::vector<EKivSinHqInfo>& records : chunks) {
            QJsonArray stk;
            for (const EKivSinHqInfo& r : records) {
                QJsonArray row{r.setcode, r.gpcode, r.gpname};
                // Adding the column's index gives each cell of a row a different number to format.
                for (int i = 0; i < kColumns.size(); ++i) row.append(QString::number(r.closeP + i, 'f', 2));
                stk.append(row);
            }
            const QJsonObject text{{"ColID", QStringLiteral("[2,3]")}, {"StkInfo", stk}};
            benchmark::DoNotOptimize(QJsonDocument(text).toJson(QJsonDocument::Compact));
        }
    }
}
BENCHMARK(BM_MultiHqJsonDocumentFloor)->Unit(benchmark::kMillisecond);

}  // namespace
