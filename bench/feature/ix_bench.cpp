// Reading a 1 MiB answer of 5,000 rows fully by key, and merging 50 answer
// pages into one text the way the pages of a long query are joined.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "feature/ixcommon.h"

namespace {

// kPages must divide kRows without a remainder: the merge benchmark gives each page kRows / kPages
// rows, here 100, and then expects exactly kRows lines in the merged text.
constexpr int kRows = 5000;
constexpr int kColumns = 26;
constexpr int kPages = 50;

// Column keys as a trading answer names them.
const std::vector<std::string>& Keys() {
    static const std::vector<std::string> keys = [] {
        // The array size is fixed, so a missing name would leave a null pointer at the end, which
        // std::string must not be built from. Change kColumns together with this list.
        static const char* const names[kColumns] = {
            "zqdm", "zqmc", "gddm", "jys",  "bz",  "mmbz", "wtjg", "wtsl", "cjjg", "cjsl", "cjje", "wtbh", "wtrq",
            "wtsj", "cdbz", "ztsm", "zjzh", "khh", "yyb",  "xwdm", "sbrq", "sbsj", "fsje", "bzxx", "htbh", "qsje"};
        return std::vector<std::string>(names, names + kColumns);
    }();
    return keys;
}

// One answer row: every field 7 characters and its bar, 210 bytes.
void AppendRows(std::string& text, int first, int count) {
    char value[16];
    for (int r = first; r < first + count; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            // The value depends on row and column, so row 1 starts 0000031|0000038|. The largest
            // number, 155144 in row 4999, stays far below the modulus, and the zero padding keeps
            // every field the same width.
            std::snprintf(value, sizeof value, "%07d|", (r * 31 + c * 7) % 10000000);
            text += value;
        }
        text += "\r\n";
    }
}

std::string FieldTag() {
    std::string tag;
    // Numbers the keys from 100 in the column order of AppendRows, giving 100,zqdm|101,zqmc| and
    // so on up to 125,qsje|.
    for (int c = 0; c < kColumns; ++c) tag += std::to_string(100 + c) + "," + Keys()[c] + "|";
    return tag + "\r\n";
}

// IX answer with field keys: version tag, return line (with the next page's
// marker when there is one), field tag, rows.
std::string Answer(int first, int rows, int total, const std::string& nextPage = "") {
    std::string text =
        "IX,SPEC=2850,STRUCT=1122\r\n0|ok|" + std::to_string(total) + "||" + nextPage + "|\r\n" + FieldTag();
    AppendRows(text, first, rows);
    return text;
}

void BM_ReadAnswerByKey(benchmark::State& state) {
    // Static, because the library may call this function several times while it settles the
    // iteration count; the text is built once.
    static const std::string text = Answer(0, kRows, kRows);
    std::vector<char> buffer(text.begin(), text.end());
    char value[32];
    long long sum = 0;
    for (auto _ : state) {
        CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
        if (!ds.CreateStructToNodeRead("1122", buffer.data(), static_cast<DWORD>(buffer.size()))) {
            state.SkipWithError("open failed");
            break;
        }
        int rows = 0;
        do {
            for (const std::string& key : Keys()) {
                const char* read = ds.GetItemValueFromKey(key.c_str(), value, sizeof value);
                // Adding up first characters uses every value read, and a null result counts as 0.
                sum += read ? read[0] : 0;
            }
            // The first row is read before any MoveNext, so the count starts with it and must end
            // at kRows.
            ++rows;
        } while (ds.MoveNext());
        if (rows != kRows) state.SkipWithError("rows missing");
    }
    benchmark::DoNotOptimize(sum);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
    state.counters["answer_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadAnswerByKey)->Unit(benchmark::kMillisecond);

void BM_MergePages(benchmark::State& state) {
    constexpr int rowsPerPage = kRows / kPages;
    static const std::vector<std::string> pages = [] {
        std::vector<std::string> out;
        for (int p = 0; p < kPages; ++p) {
            // Page 0 carries the marker P1 and page 48 carries P49; page 49 has an empty marker
            // because nothing follows it.
            const std::string next = p + 1 < kPages ? 'P' + std::to_string(p + 1) : "";
            out.push_back(Answer(p * rowsPerPage, rowsPerPage, kRows, next));
        }
        return out;
    }();
    std::vector<std::vector<char>> copies;
    std::vector<CIXCommon*> opened;
    for (const std::string& page : pages) {
        // Each reader gets its own writable copy. When the outer vector grows it moves the inner
        // ones, so the data addresses handed to earlier readers stay valid.
        copies.emplace_back(page.begin(), page.end());
        auto* ds = new CIXCommon(nullptr, static_cast<CWtCache*>(nullptr));
        ds->CreateStructToNodeRead("1122", copies.back().data(), static_cast<DWORD>(copies.back().size()));
        opened.push_back(ds);
    }
    std::vector<char> merged;
    DWORD length = 0;
    for (auto _ : state) {
        merged.clear();
        length = 0;
        for (CIXCommon* page : opened) {
            const DWORD needed = page->GetRequiredBufferSize(length);
            // Room is made before each merge from the length reached so far. At least doubling the
            // size keeps resizes few, and resize preserves the pages already merged.
            if (merged.size() < needed) merged.resize(std::max<std::size_t>(needed, merged.size() * 2));
            if (!page->MergeTo(merged.data(), static_cast<DWORD>(merged.size()), &length)) {
                state.SkipWithError("merge failed");
                break;
            }
        }
    }
    CIXCommon check(nullptr, static_cast<CWtCache*>(nullptr));
    // Opens only the first length bytes, since the doubled buffer can be larger than the text in
    // it.
    if (!check.CreateStructToNodeRead("1122", merged.data(), length) || check.GetLineCount() != kRows) {
        state.SkipWithError("merged text wrong");
    }
    for (CIXCommon* ds : opened) delete ds;
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(length));
    state.counters["pages"] = kPages;
    state.counters["merged_bytes"] = static_cast<double>(length);
}
BENCHMARK(BM_MergePages)->Unit(benchmark::kMillisecond);

}  // namespace
