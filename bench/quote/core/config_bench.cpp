// The quote core's configuration start-up from the shipped files: trading
// time, breed settings, industry dictionary, zones and the indicator
// catalogue over the system formulas; then the trading-time pattern match
// of 5,000 codes against every row. The floor parses the same files with
// libxml2 alone and splits the trading-time file into lines and fields.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <libxml/parser.h>

#include "formula/main_calc_interface.h"
#include "quote/core/BreedQuoteSettings.h"
#include "quote/core/MarketZones.h"
#include "quote/core/ZbxxInfo.h"
#include "quote/core/timecfgInfo.h"
#include "ShippedHome.h"

namespace {

const char* const kXmlFiles[] = {"config/breedhq.xml", "config/breedconst.xml", "config/hqzoneinfo.xml",
                                 "config/mgrule.xml", "config/zbtype.dict"};

using benchquote::ShippedHome;

void BM_QuoteCoreConfigStartup(benchmark::State& state) {
    ShippedHome home;
    CMainCalcInterface calc;
    calc.LoadUserFormulas(home.userFormulas().c_str());
    for (auto _ : state) {
        timecfgInfo times;
        times.loadTimeCfgFromFile();
        BreedQuoteSettings breeds;
        breeds.LoadPzxx();
        breeds.InitHyDict();
        MarketZones zones;
        zones.LoadScxxDict(QStringLiteral("hqzoneinfo.xml"));
        ZbxxInfo catalogue;
        catalogue.loadZbxxFromFile(&calc);
        benchmark::DoNotOptimize(times.timecfgs().size() + breeds.m_gg_pzxxdict.size() + zones.m_zonedict.size() +
                                 catalogue.zbmxs.size());
    }
}
BENCHMARK(BM_QuoteCoreConfigStartup)->Unit(benchmark::kMicrosecond);

void BM_ConfigParseFloor(benchmark::State& state) {
    ShippedHome home;
    const std::string timePath = home.path("syscfg/timecfg.ini");
    for (auto _ : state) {
        for (const char* file : kXmlFiles) {
            xmlDocPtr doc = xmlReadFile(home.path(file).c_str(), nullptr, XML_PARSE_NONET);
            benchmark::DoNotOptimize(doc);
            xmlFreeDoc(doc);
        }
        std::ifstream in(timePath, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::size_t nFields = 0;
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            for (std::size_t i = start; i < end; ++i) nFields += text[i] == ',';
            start = end + 1;
        }
        benchmark::DoNotOptimize(nFields);
    }
}
BENCHMARK(BM_ConfigParseFloor)->Unit(benchmark::kMicrosecond);

// 5,000 codes of the markets the table holds, each matched against every
// row, as a screen does when it picks a security's row.
void BM_GetSameIndex5000Codes(benchmark::State& state) {
    ShippedHome home;
    timecfgInfo times;
    times.loadTimeCfgFromFile();
    std::vector<QString> codes;
    const char* const prefixes[] = {"600", "000", "300", "688", "CU", "AU", "RB", "IF", "T", "00"};
    for (int i = 0; i < 5000; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%s%04d", prefixes[i % 10], i);
        codes.push_back(QString::fromLatin1(code));
    }
    for (auto _ : state) {
        std::int64_t nSum = 0;
        for (const QString& code : codes) {
            for (const Timecfgmx& row : times.timecfgs()) nSum += row.GetSameIndex(code);
        }
        benchmark::DoNotOptimize(nSum);
    }
    state.counters["rows"] = static_cast<double>(times.timecfgs().size());
}
BENCHMARK(BM_GetSameIndex5000Codes)->Unit(benchmark::kMicrosecond);

}  // namespace
