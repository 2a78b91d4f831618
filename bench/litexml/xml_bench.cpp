// Loading, releasing and saving documents of 1 MB (50,000 nodes: elements
// and texts) and 10 MB (500,000 nodes): CXML against libxml2 in the same
// run. Neither side converts code pages: the text declares no encoding and
// holds ASCII only. The 1 MB load runs a second time after a 10 MB document
// was loaded and released, so that the heap it starts from differs.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>

#include "litexml/xml.h"

namespace {

// Each item is an element with three children holding a text: seven nodes.
// 7,143 items make 1 MB, 71,430 make 10 MB.
constexpr int kItems = 7143;

// An item counts as its element, three children and three texts, and the 1 is the root: 7,143
// items give 50,002 nodes. Attributes and indentation are not counted.
int Nodes(int nItems) { return 7 * nItems + 1; }

// Builds the text for a size on first use and keeps it for the whole run. The reference stays
// valid when other sizes are added, because std::map does not move its elements. The map has no
// lock, so call this from one thread.
const std::string& Document(int nItems = kItems) {
    static std::map<int, std::string> texts;
    std::string& text = texts[nItems];
    if (text.empty()) {
        std::string out = "<?xml version=\"1.0\"?>\r\n<Quotes market=\"SH\" date=\"20240131\">\r\n";
        // At 71,430 items the longest record is about 145 characters, so snprintf does not cut it.
        char line[256];
        for (int i = 0; i < nItems; ++i) {
            // The values follow from i alone, so every run parses the same text. For i = 95 the
            // code is 600095, the open 15.95, the close 16.65 (95 * 7 = 665, of which 65 is kept)
            // and the volume 2235.
            std::snprintf(line, sizeof line,
                          "\t<Item code=\"%06d\" name=\"Stock &amp; Co %d\" lot=\"100\">\r\n"
                          "\t\t<Open>%d.%02d</Open>\r\n\t\t<Close>%d.%02d</Close>\r\n"
                          "\t\t<Volume>%d</Volume>\r\n\t</Item>\r\n",
                          600000 + i, i, 10 + i % 90, i % 100, 11 + i % 90, (i * 7) % 100,
                          1000 + i * 13);
            out += line;
        }
        out += "</Quotes>\r\n";
        text = std::move(out);
    }
    return text;
}

// Only for benchmarks registered with an Arg; the two file benchmarks have none and use the
// default kItems.
int ItemsOf(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

// Call it after the timing loop, when the iteration count is final. Bytes are those of the source
// text even for the save rows, so both libraries are rated on the same figure whatever they write.
void SetCounters(benchmark::State& state, int nItems = kItems) {
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Document(nItems).size()));
    state.counters["nodes"] = Nodes(nItems);
    state.counters["doc_bytes"] = static_cast<double>(Document(nItems).size());
}

void BM_CXML_LoadAndRelease(benchmark::State& state) {
    const std::string& text = Document(ItemsOf(state));
    for (auto _ : state) {
        // Constructed inside the loop, so its destructor, the release of the tree, is timed with
        // the load.
        CXMLPro xml(nullptr);
        bool ok = xml.LoadFromBuffer(text.data(), static_cast<int>(text.size()), 936);
        if (!ok) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(xml.GetRootElement());
    }
    SetCounters(state, ItemsOf(state));
}
// The repeated Arg is deliberate and the order matters: sorting these or dropping the duplicate
// would lose the load that follows the large document.
BENCHMARK(BM_CXML_LoadAndRelease)
    ->Arg(kItems)
    ->Arg(10 * kItems)
    ->Arg(kItems)
    ->Unit(benchmark::kMillisecond);

void BM_LibXml2_LoadAndRelease(benchmark::State& state) {
    const std::string& text = Document(ItemsOf(state));
    for (auto _ : state) {
        // NOBLANKS drops the whitespace between elements, which keeps the tree at the seven nodes
        // per item that Nodes counts. The file name only labels the document; nothing is read from
        // disk.
        xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "bench.xml",
                                      nullptr, XML_PARSE_NOBLANKS);
        if (!doc) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(xmlDocGetRootElement(doc));
        xmlFreeDoc(doc);
    }
    SetCounters(state, ItemsOf(state));
}
BENCHMARK(BM_LibXml2_LoadAndRelease)
    ->Arg(kItems)
    ->Arg(10 * kItems)
    ->Arg(kItems)
    ->Unit(benchmark::kMillisecond);

void BM_CXML_SaveToBuffer(benchmark::State& state) {
    // Loaded once before the loop, so only saving is timed.
    CXMLPro xml(nullptr);
    const std::string& text = Document(ItemsOf(state));
    xml.LoadFromBuffer(text.data(), static_cast<int>(text.size()), 936);
    std::string buffer;
    for (auto _ : state) {
        int size = 0;
        // The first call gets the size and the second fills the buffer, so one iteration holds two
        // calls of SaveToBuffer.
        xml.SaveToBuffer(nullptr, 0, &size, 936, 936);
        // The document does not change, so after the first iteration the size stays the same and
        // the string needs no new memory.
        buffer.resize(static_cast<std::size_t>(size));
        int length = 0;
        if (!xml.SaveToBuffer(buffer.data(), size, &length, 936, 936)) {
            state.SkipWithError("save failed");
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    SetCounters(state, ItemsOf(state));
}
BENCHMARK(BM_CXML_SaveToBuffer)->Arg(kItems)->Arg(10 * kItems)->Unit(benchmark::kMillisecond);

void BM_LibXml2_SaveToBuffer(benchmark::State& state) {
    const std::string& text = Document(ItemsOf(state));
    // Without the blank nodes libxml2 is free to indent the output itself, as the format argument
    // 1 below asks.
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "bench.xml", nullptr,
                                  XML_PARSE_NOBLANKS);
    for (auto _ : state) {
        xmlChar* out = nullptr;
        int size = 0;
        // libxml2 allocates the output on each call, so the allocation and the xmlFree below
        // belong to the timed work.
        xmlDocDumpFormatMemory(doc, &out, &size, 1);
        benchmark::DoNotOptimize(out);
        xmlFree(out);
    }
    xmlFreeDoc(doc);
    SetCounters(state, ItemsOf(state));
}
BENCHMARK(BM_LibXml2_SaveToBuffer)->Arg(kItems)->Arg(10 * kItems)->Unit(benchmark::kMillisecond);

// The process id keeps two runs at once from writing the same file.
std::string TempPath(const char* name) {
    return std::string("/tmp/kiv-xml-bench-") + std::to_string(::getpid()) + "-" + name;
}

// Our save writes a temporary file, syncs it and renames it over the old
// one; libxml2 writes the file in place.
void BM_CXML_SaveToFile(benchmark::State& state) {
    CXMLPro xml(nullptr);
    const std::string& text = Document();
    xml.LoadFromBuffer(text.data(), static_cast<int>(text.size()), 936);
    std::string path = TempPath("cxml.xml");
    for (auto _ : state) {
        // The path is the same each time, so from the second iteration on the save replaces an
        // existing file.
        if (!xml.SaveToFile(path.c_str(), nullptr, 936, 936)) state.SkipWithError("save failed");
    }
    std::remove(path.c_str());
    SetCounters(state);
}
BENCHMARK(BM_CXML_SaveToFile)->Unit(benchmark::kMillisecond);

void BM_LibXml2_SaveToFile(benchmark::State& state) {
    const std::string& text = Document();
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "bench.xml", nullptr,
                                  XML_PARSE_NOBLANKS);
    std::string path = TempPath("libxml2.xml");
    for (auto _ : state) {
        // Returns the number of bytes written, or -1 on failure.
        if (xmlSaveFormatFile(path.c_str(), doc, 1) < 0) state.SkipWithError("save failed");
    }
    xmlFreeDoc(doc);
    std::remove(path.c_str());
    SetCounters(state);
}
BENCHMARK(BM_LibXml2_SaveToFile)->Unit(benchmark::kMillisecond);

}  // namespace
