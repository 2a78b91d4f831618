// A reload of the indicator chooser over 500 formulas (105 in the fifteen
// system groups, 395 user formulas, every other one with a Chinese name):
// the store read once, every name decoded from GB 18030, the sections and
// rows built and the table laid out again, for a K-line sub pane with a
// common list of twenty names.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "charts/indicators/EKivSelFxtZb.h"
#include "charts/indicators/KivSelFxtZbDelegate.h"
#include "charts/indicators/ZbFormulaStore.h"
#include "formula/gbk_text.h"
#include "formula/indexinfo.h"

namespace {

class Store : public ZbFormulaStore {
public:
    Store() {
        for (int i = 0; i < 500; ++i) {
            auto r = std::make_unique<tag_INDEXINFO>();
            std::memset(r.get(), 0, sizeof(tag_INDEXINFO));
            r->nIndexNo = static_cast<std::int16_t>(i);
            const std::string name = i % 2 ? Utf8ToGbk("指标" + std::to_string(i)) : "ZB" + std::to_string(i);
            std::memcpy(r->acCode, name.data(), std::min(name.size(), sizeof r->acCode - 1));
            r->nDrawMode = i % 5 == 0 ? 1 : 0;
            records.push_back(std::move(r));
            groups.push_back(i < 105 ? i % 15 : 15);
        }
    }
    int GetFormulaCount() const override { return static_cast<int>(records.size()); }
    const tag_INDEXINFO* GetFormula(int i) const override {
        return i >= 0 && i < 500 ? records[static_cast<std::size_t>(i)].get() : nullptr;
    }
    int GetGroupFormulaCount(int group) const override {
        return static_cast<int>(std::count(groups.begin(), groups.end(), group));
    }
    const tag_INDEXINFO* GetGroupFormula(int group, int index) const override {
        for (std::size_t i = 0; i < records.size(); ++i)
            if (groups[i] == group && index-- == 0) return records[i].get();
        return nullptr;
    }
    bool DeleteFormula(const QString&) override { return false; }

    std::vector<std::unique_ptr<tag_INDEXINFO>> records;
    std::vector<int> groups;
};

struct Host : KivSelFxtZbDelegate {
    void OnSelFxtZb(int) override {}
};

void BM_ChooserReload(benchmark::State& state) {
    Store store;
    Host host;
    EKivSelFxtZb chooser(QRect(0, 0, 1024, 622), 1, nullptr, &host, false, QStringLiteral("BREED_SZSH"), nullptr,
                         &store);
    for (int i = 1; i < 40; i += 2) chooser.model().m_cyzbarr << QStringLiteral("ZB%1").arg(i * 10);
    for (auto _ : state) {
        chooser.Reload();
        benchmark::DoNotOptimize(chooser.numberOfRowsInTableView());
    }
    state.counters["rows"] = chooser.numberOfRowsInTableView();
}
BENCHMARK(BM_ChooserReload)->Unit(benchmark::kMicrosecond);

}  // namespace
