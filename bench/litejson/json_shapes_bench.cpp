// The reader on the shapes of JSON the program meets (json_shapes.h), from
// 10 KB to 10 MB, beside RapidJSON's DOM parse with its default flags: a
// parse alone, and a parse followed by a read of every value (each number
// as a double, each string's and key's text, each boolean). The pairs run
// next to each other, lite first.
#include <benchmark/benchmark.h>

#include <rapidjson/document.h>

#include <cstdint>
#include <string>

#include "json_shapes.h"
#include "litejson/json.h"

namespace {

// What the reads give, summed so that none of them can be left out.
struct CReadSum {
    // Holds the sum of the numbers, with integers converted to double on both sides, so the two
    // readers do the same arithmetic.
    double dNumbers = 0;
    // Adds up first bytes, not lengths: a key "code" adds 99 for its 'c', an empty text adds 0
    // from its terminator, and each true adds 1.
    std::uint64_t nBytes = 0;
};

// Walks the value depth first, one level of recursion for each level of nesting. The caller keeps
// h; only the children fetched here are released here.
void ReadLite(JsonVariant* h, CReadSum& sum) {
    switch (JsonVariantGetType(h)) {
        case JT_NUMBER: sum.dNumbers += JsonVariantGetDouble(h); break;
        case JT_STRING:
            // The cast keeps bytes from 0x80 up positive: 0xC4 adds 196 instead of wrapping the
            // unsigned sum through a negative char.
            sum.nBytes += static_cast<unsigned char>(*JsonVariantGetText(h, FALSE));
            break;
        case JT_BOOLEAN: sum.nBytes += JsonVariantGetBool(h) ? 1 : 0; break;
        case JT_OBJECT:
        case JT_ARRAY: {
            // JsonVariantGetNext moves pos on as it hands out a child, so pos is already past
            // hChild while the recursion runs.
            for (POSITION pos = JsonVariantGetFirstPos(h); pos;) {
                JsonVariant* hChild = JsonVariantGetNext(h, &pos);
                sum.nBytes += static_cast<unsigned char>(*JsonVariantGetName(hChild));
                ReadLite(hChild, sum);
                // Released only after the recursion, which still reads through this handle.
                JsonVariantRelease(hChild);
            }
            break;
        }
        default: break;
    }
}

// The counterpart of ReadLite, but it walks references into the document and so has nothing to
// release. Array elements have no name to add here.
void ReadRapid(const rapidjson::Value& value, CReadSum& sum) {
    switch (value.GetType()) {
        case rapidjson::kNumberType: sum.dNumbers += value.GetDouble(); break;
        case rapidjson::kStringType:
            sum.nBytes += static_cast<unsigned char>(*value.GetString());
            break;
        // RapidJSON gives true and false separate types, hence two labels for one boolean read.
        case rapidjson::kTrueType:
        case rapidjson::kFalseType: sum.nBytes += value.GetBool() ? 1 : 0; break;
        case rapidjson::kObjectType:
            for (const auto& member : value.GetObject()) {
                sum.nBytes += static_cast<unsigned char>(*member.name.GetString());
                ReadRapid(member.value, sum);
            }
            break;
        case rapidjson::kArrayType:
            for (const auto& element : value.GetArray()) ReadRapid(element, sum);
            break;
        default: break;
    }
}

void LiteParse(benchmark::State& state, EJsonShape eShape, std::size_t nBytes, bool bRead) {
    const std::string& text = JsonShapeText(eShape, nBytes);
    for (auto _ : state) {
        // Built and destroyed inside the loop, so freeing the tree is part of the measured time in
        // both parsers.
        CJson document;
        if (!document.LoadFromBuffer(text.data(), static_cast<int>(text.size()), 936, 936))
            state.SkipWithError("parse failed");
        if (bRead) {
            CReadSum sum;
            ReadLite(document.m_hRoot, sum);
            benchmark::DoNotOptimize(sum);
        }
        benchmark::DoNotOptimize(document.m_hRoot);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void RapidParse(benchmark::State& state, EJsonShape eShape, std::size_t nBytes, bool bRead) {
    const std::string& text = JsonShapeText(eShape, nBytes);
    for (auto _ : state) {
        rapidjson::Document document;
        // Parses from a const buffer, not in place, so the same text serves every iteration.
        document.Parse(text.data(), text.size());
        if (document.HasParseError()) state.SkipWithError("parse failed");
        if (bRead) {
            CReadSum sum;
            ReadRapid(document, sum);
            benchmark::DoNotOptimize(sum);
        }
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// The initialiser runs before main, which is what registers the rows; the bool only gives the
// lambda a reason to run.
const bool g_registered = [] {
    const EJsonShape shapes[] = {EJsonShape::Records, EJsonShape::VariedKeys,
                                 EJsonShape::NumberArrays, EJsonShape::LongStrings,
                                 EJsonShape::Nested};
    // Lower bounds in bytes: 10u << 10 is 10,240 and 10u << 20 is 10,485,760.
    const std::pair<const char*, std::size_t> sizes[] = {
        {"10KB", 10u << 10}, {"100KB", 100u << 10}, {"1MB", 1u << 20}, {"10MB", 10u << 20}};
    // Five shapes, four sizes, two modes and two parsers make 80 rows.
    for (EJsonShape eShape : shapes) {
        for (const auto& [pszSize, nBytes] : sizes) {
            const std::string name =
                std::string("Shape/") + JsonShapeName(eShape) + "/" + pszSize + "/";
            for (bool bRead : {false, true}) {
                const char* pszRow = bRead ? "ParseRead" : "Parse";
                benchmark::RegisterBenchmark((name + pszRow + "/Lite").c_str(), LiteParse, eShape,
                                             nBytes, bRead);
                benchmark::RegisterBenchmark((name + pszRow + "/Rapid").c_str(), RapidParse, eShape,
                                             nBytes, bRead);
            }
        }
    }
    return true;
}();

}  // namespace
