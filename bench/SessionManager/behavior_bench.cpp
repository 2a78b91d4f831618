// BM_BehaviorPageChange: one page change of the user interface (leave page
// A, enter page B) in the behaviour store over a table of 100,000 rows, with
// the index on the open-record lookup (argument 1) and without it (0). Every
// page change of the user interface writes to the store, so with the index
// a change must take well under 1 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "SessionManager/AppCore.h"
#include "SessionManager/DataService_FW/BehaviorAnalysisSvc.h"
#include "SessionManager/DataService_FW/RegisterFWServices.h"
#include "SessionManager/datacache/CppSQLite3.h"
#include "SessionManager/fakes.h"
#include "cloud_home.h"

namespace {

constexpr int kRows = 100000;

void RegisterServices(kiv::mobile::IAppCore* pCore) { RegisterFWServices(pCore); }

void BM_BehaviorPageChange(benchmark::State& state) {
    const bool bIndex = state.range(0) != 0;
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("kiv-bench-behavior-" + std::to_string(getpid()));
    {
        std::filesystem::create_directories(root / "home" / "syscfg");
        kivtest::FakeAppInfo info(root.string());
        kivbench::CloudHome::WriteText(info.home + "syscfg.json", R"({"Public":{"PugCount":1,"CountGapTime":86400}})");
        auto start = [&info] {
            auto core = std::make_unique<CAppCore>(&kivtest::CreateFakeSessionManager, &RegisterServices);
            core->Init(&info);
            return core;
        };
        // A first start creates the table. The closed records of 5,000 pages
        // go in below the service's numbers, so that its own open records lie
        // after them in row order: an unindexed lookup then scans the table
        // before it finds one, as it does in a store that has grown over time.
        {
            auto first = start();
            first->GetDataService(nullptr, "BehaviorAnalysisSvc");
            first->Exit();
        }
        {
            CppSQLite3DB db;
            db.open((info.tmp + "CacheData2.db").c_str(), 0x10006);
            db.execDML(("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " +
                        std::to_string(kRows) +
                        ") INSERT INTO t_behavior_analysis SELECT x, '10001', '2026-03-02 10:00:00', "
                        "'2026-03-02', '10:00:00', '', 'page' || (x % 5000), 'F', 'Phone', '1', 5, 'p', 3, 1, 1, 1, "
                        "'name', 'PageChange' FROM n;")
                           .c_str());
        }
        auto core = start();
        auto* pService = static_cast<CBehaviorAnalysisSvc*>(core->GetDataService(nullptr, "BehaviorAnalysisSvc"));
        if (!bIndex) {
            // Every start makes the index again; it goes once the store is open.
            CppSQLite3DB db;
            db.open((info.tmp + "CacheData2.db").c_str(), 0x10006);
            db.execDML("DROP INDEX idx_behavior_page;");
        }
        pService->AddClientOperInfo("Phone", "A", "A", "F", "PageChange", "p", 0, "", 1);
        bool bOnA = true;
        for (auto _ : state) {
            const char* pszLeave = bOnA ? "A" : "B";
            const char* pszEnter = bOnA ? "B" : "A";
            pService->AddClientOperInfo("Phone", pszLeave, pszLeave, "F", "PageChange", "p", 1, "", 1);
            pService->AddClientOperInfo("Phone", pszEnter, pszEnter, "F", "PageChange", "p", 0, "", 1);
            bOnA = !bOnA;
        }
        // The two pages' records were found and updated, not inserted anew.
        CppSQLite3DB db;
        db.open((info.tmp + "CacheData2.db").c_str(), 0x10006);
        const std::string own = " FROM t_behavior_analysis WHERE op_index > " + std::to_string(kRows) + ";";
        const int nPages = db.execScalar(("SELECT count(*)" + own).c_str());
        const int nEntries = db.execScalar(("SELECT sum(op_num)" + own).c_str());
        if (nPages != 2 || nEntries < static_cast<int>(state.iterations()))
            state.SkipWithError("page records were not kept");
        state.SetLabel(std::to_string(kRows) + " rows, " + (bIndex ? "with index" : "without index") + ", " +
                       std::to_string(nEntries) + " entries");
        core->Exit();
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_BehaviorPageChange)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
