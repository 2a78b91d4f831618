// Parsing and writing a 5 MB array of 50,000 objects, and building an
// object of 10,000 (and 40,000) keys: the JSON library against nlohmann.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>

#include "litejson/json.h"

namespace {

constexpr int kObjects = 50000;

// About 100 bytes per object, so 5 MB in all.
const std::string& sampleText() {
    static const std::string text = [] {
        std::string s = "[";
        for (int i = 0; i < kObjects; ++i) {
            if (i) s += ',';
            s += "{\"code\":\"" + std::to_string(600000 + i) + "\",\"name\":\"security " +
                 std::to_string(i) + "\",\"price\":" + std::to_string(10 + i % 90) + "." +
                 std::to_string(10 + i % 89) + ",\"volume\":" + std::to_string(100000 + i * 7) +
                 ",\"open\":true,\"tags\":[\"a\",\"b\"]}";
        }
        s += "]";
        return s;
    }();
    return text;
}

void BM_LiteJsonParse5MB(benchmark::State& state) {
    const std::string& text = sampleText();
    for (auto _ : state) {
        CJson document;
        bool ok = document.LoadFromBuffer(text.data(), static_cast<int>(text.size()), 936, 936);
        if (!ok) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(document.m_hRoot);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LiteJsonParse5MB)->Unit(benchmark::kMillisecond);

void BM_NlohmannParse5MB(benchmark::State& state) {
    const std::string& text = sampleText();
    for (auto _ : state) {
        nlohmann::json document = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_NlohmannParse5MB)->Unit(benchmark::kMillisecond);

void BM_LiteJsonWrite5MB(benchmark::State& state) {
    const std::string& text = sampleText();
    CJson document;
    document.LoadFromBuffer(text.data(), static_cast<int>(text.size()), 936, 936);
    std::string out;
    for (auto _ : state) {
        int size = 0;
        document.SaveToBuffer(TRUE, nullptr, 0, &size, 936, 936);
        out.resize(static_cast<std::size_t>(size));
        int length = 0;
        if (!document.SaveToBuffer(TRUE, out.data(), size, &length, 936, 936))
            state.SkipWithError("write failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LiteJsonWrite5MB)->Unit(benchmark::kMillisecond);

void BM_NlohmannWrite5MB(benchmark::State& state) {
    const std::string& text = sampleText();
    nlohmann::json document = nlohmann::json::parse(text);
    for (auto _ : state) {
        std::string out = document.dump();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_NlohmannWrite5MB)->Unit(benchmark::kMillisecond);

void BM_LiteJsonBuildObject(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CJson document(JT_OBJECT);
        for (int i = 0; i < keys; ++i) {
            JsonVariant* value = JsonVariantCreateInt(i);
            JsonVariantSetByName(document.m_hRoot, ("key" + std::to_string(i)).c_str(), value);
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
        for (int i = 0; i < keys; ++i) document["key" + std::to_string(i)] = i;
        benchmark::DoNotOptimize(document);
    }
    state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(BM_NlohmannBuildObject)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
