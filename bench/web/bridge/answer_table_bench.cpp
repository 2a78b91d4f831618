// BM_PageAnswerTable: a 5,000-row, 30-field 5X answer turned into the
// page's answer table and its form-B script, plain and "_UrlEncode".
// BM_PageAnswerTableFloor: QJsonDocument::toJson of the same rows already
// decoded.
#include <benchmark/benchmark.h>

#include <string>

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariantMap>

#include "web/bridge/KivWebViewHelp.h"
#include "web/bridge/WebAnswerScript.h"

namespace {

constexpr int kRows = 5000;
constexpr int kFields = 30;

// Up to five digits: the whole answer stays within the data set's 1 MB.
std::string Cell(int row, int field) { return std::to_string((row * kFields + field) % 100000); }

// The static local builds the text once, on the first call, so the plain and the escaped run share
// it. Line one gives the row count, line two holds 30 name groups such as F100|col0|0|, and then
// comes one line for each row.
const std::string& AnswerText() {
    static const std::string text = [] {
        std::string answer = "0|" + std::to_string(kRows) + "||\r\n";
        for (int f = 0; f < kFields; ++f) {
            answer += 'F';
            answer += std::to_string(100 + f);
            answer += "|col";
            answer += std::to_string(f);
            answer += "|0|";
        }
        answer += "\r\n";
        for (int r = 0; r < kRows; ++r) {
            // Cell wraps at 100000: row 3333, field 10 gives 3333 * 30 + 10 = 100000 and so the
            // text 0.
            for (int f = 0; f < kFields; ++f) answer += Cell(r, f) + "|";
            answer += "\r\n";
        }
        return answer;
    }();
    return text;
}

void BM_PageAnswerTable(benchmark::State& state) {
    const bool bEscaped = state.range(0) != 0;
    // The answer map is made before the loop, so copying 5,000 rows into a QString is not timed.
    const QVariantMap answer{{"ERR_CODE", 0}, {"KEY_DATA", QString::fromStdString(AnswerText())}};
    qsizetype nSize = 0;
    for (auto _ : state) {
        const QString table = KivWebViewHelp::GetWebAnsAsString(answer, 1114);
        nSize = table.size();
        // Without DoNotOptimize the compiler could drop a script that nothing reads.
        benchmark::DoNotOptimize(bEscaped
                                     ? kiv::web::AnswerScriptBUrlEscaped("onTrade", "f_UrlEncode", "s", 1114, 0, table)
                                     : kiv::web::AnswerScriptB("onTrade", "f", "s", 1114, 0, table, false));
    }
    state.SetLabel(bEscaped ? "_UrlEncode" : "plain");
    // QString counts UTF-16 units, whereas json_bytes below counts bytes of UTF-8.
    state.counters["table_chars"] = static_cast<double>(nSize);
}
BENCHMARK(BM_PageAnswerTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PageAnswerTableFloor(benchmark::State& state) {
    // The array is filled before the loop, so the floor times only the writing of JSON, with no
    // parsing of the answer text.
    QJsonArray rows;
    for (int r = 0; r < kRows; ++r) {
        QJsonArray row;
        for (int f = 0; f < kFields; ++f) row << QString::fromStdString(Cell(r, f));
        rows << row;
    }
    qsizetype nSize = 0;
    for (auto _ : state) {
        const QByteArray json = QJsonDocument(rows).toJson(QJsonDocument::Indented);
        nSize = json.size();
        benchmark::DoNotOptimize(json);
    }
    state.counters["json_bytes"] = static_cast<double>(nSize);
}
BENCHMARK(BM_PageAnswerTableFloor)->Unit(benchmark::kMillisecond);

}  // namespace
