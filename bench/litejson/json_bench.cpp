// Parsing and writing arrays of quote-like objects of 1 KB, 100 KB and 5 MB
// against RapidJSON (Document::Parse, Writer into a StringBuffer), and
// building an object of 10,000 (and 40,000) keys against nlohmann.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <malloc.h>

#include <map>
#include <string>

#include "litejson/json.h"

namespace {

// The heap keeps what is freed (no trimming, no separate mappings for blocks
// up to 32 MiB): otherwise a parser whose blocks go back to the kernel pays for
// fresh zeroed pages on every run, and its time depends on what the runs
// before it left in the heap rather than on its own work.
const bool g_heapKept = mallopt(M_TRIM_THRESHOLD, 1 << 30) && mallopt(M_MMAP_THRESHOLD, 32 << 20);

// About 100 bytes per object: 10 objects make 1 KB, 1,000 make 100 KB and
// 50,000 make 5 MB.
const std::string& sampleText(int nObjects) {
    // Each text is built once and kept; a map never moves its elements, so references handed out
    // earlier stay valid when another size is added. The benchmarks fetch theirs before the timed
    // loop.
    static std::map<int, std::string> texts;
    std::string& s = texts[nObjects];
    if (!s.empty()) return s;
    s = "[";
    for (int i = 0; i < nObjects; ++i) {
        if (i) s += ',';
        // Both halves of the price keep two digits: the whole part is 10 to 99, the fraction 10 to
        // 98. Object 95 gets 10 + 5 and 10 + 6, so 15.16, and volume 100665. The different
        // divisors 90 and 89 let the pairs repeat only after 8,010 objects.
        s += "{\"code\":\"" + std::to_string(600000 + i) + "\",\"name\":\"security " +
             std::to_string(i) + "\",\"price\":" + std::to_string(10 + i % 90) + "." +
             std::to_string(10 + i % 89) + ",\"volume\":" + std::to_string(100000 + i * 7) +
             ",\"open\":true,\"tags\":[\"a\",\"b\"]}";
    }
    s += "]";
    return s;
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgName("objects")->Arg(10)->Arg(1000)->Arg(50000);
}

// The document is created and destroyed inside the loop, so the time covers building the tree and
// freeing it, as in the other two parse benchmarks.
void BM_LiteJsonParse(benchmark::State& state) {
    const std::string& text = sampleText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CJson document;
        bool ok = document.LoadFromBuffer(text.data(), static_cast<int>(text.size()), 936, 936);
        if (!ok) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(document.m_hRoot);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LiteJsonParse)->Apply(Sizes);

void BM_RapidJsonParse(benchmark::State& state) {
    const std::string& text = sampleText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        rapidjson::Document document;
        // This overload leaves the source text unchanged, so all iterations can parse the same
        // string.
        document.Parse(text.data(), text.size());
        if (document.HasParseError()) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_RapidJsonParse)->Apply(Sizes);

void BM_NlohmannParse(benchmark::State& state) {
    const std::string& text = sampleText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        nlohmann::json document = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_NlohmannParse)->Arg(50000);

void BM_LiteJsonWrite(benchmark::State& state) {
    const std::string& text = sampleText(static_cast<int>(state.range(0)));
    CJson document;
    document.LoadFromBuffer(text.data(), static_cast<int>(text.size()), 936, 936);
    std::string out;
    for (auto _ : state) {
        int size = 0;
        // Without a buffer the call serves to obtain the size; the second call then writes into a
        // string of that size. Both are timed. Keeping the string across iterations lets resize
        // reuse its memory.
        document.SaveToBuffer(TRUE, nullptr, 0, &size, 936, 936);
        out.resize(static_cast<std::size_t>(size));
        int length = 0;
        if (!document.SaveToBuffer(TRUE, out.data(), size, &length, 936, 936))
            state.SkipWithError("write failed");
        benchmark::DoNotOptimize(out.data());
    }
    // The rate counts the bytes of the source text, not those written. The RapidJSON writer does
    // the same, so the two rates compare as the times do.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LiteJsonWrite)->Apply(Sizes);

void BM_RapidJsonWrite(benchmark::State& state) {
    const std::string& text = sampleText(static_cast<int>(state.range(0)));
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    for (auto _ : state) {
        rapidjson::StringBuffer out;
        rapidjson::Writer<rapidjson::StringBuffer> writer(out);
        if (!document.Accept(writer)) state.SkipWithError("write failed");
        benchmark::DoNotOptimize(out.GetString());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_RapidJsonWrite)->Apply(Sizes);

// Two sizes show how insertion scales. If each insertion searched all earlier keys, 40,000 keys
// would take about 16 times as long as 10,000 and items per second would fall to a quarter; at
// constant cost per key the rate would stay level.
void BM_LiteJsonBuildObject(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CJson document(JT_OBJECT);
        for (int i = 0; i < keys; ++i) {
            JsonVariant* value = JsonVariantCreateInt(i);
            JsonVariantSetByName(document.m_hRoot, ("key" + std::to_string(i)).c_str(), value);
            // Each pass releases the value it created, and must do so after the set, which still
            // needs it.
            JsonVariantReleaseAndClear(&value);
        }
        benchmark::DoNotOptimize(document.m_hRoot);
    }
    state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(BM_LiteJsonBuildObject)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_NlohmannBuildObject(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    for (auto _ : state) {
        nlohmann::json document = nlohmann::json::object();
        // The keys are distinct, so each assignment inserts a new member. Building the key string
        // is timed here as it is in the other benchmark.
        for (int i = 0; i < keys; ++i) document["key" + std::to_string(i)] = i;
        benchmark::DoNotOptimize(document);
    }
    state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(BM_NlohmannBuildObject)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
