// A real application core over the fake session layer for the behaviour
// service: a temporary home whose system configuration switches the
// service on, a host with a machine-information text of twelve fields, a
// fixed clock the tests move, and readers of the store's rows and of the
// batches the service sent.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SessionManager/AppCore.h"
#include "SessionManager/DataService_FW/BehaviorAnalysisSvc.h"
#include "SessionManager/DataService_FW/BehaviorTime.h"
#include "SessionManager/DataService_FW/RegisterFWServices.h"
#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/appcore/AppClock.h"
#include "SessionManager/datacache/CppSQLite3.h"
#include "SessionManager/hook_fakes.h"
#include "litejson/json.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace kivtest {

// The fixed clock of the behaviour tests, in seconds.
inline std::int64_t& behaviorClock() {
    static std::int64_t s_tNow = 0;
    return s_tNow;
}
inline std::int64_t BehaviorClockMs() { return behaviorClock() * 1000; }

// The machine-information text: its twelfth field is the device id.
constexpr const char* kBehaviorMachine = "f1;f2;f3;f4;f5;f6;f7;f8;f9;f10;f11;DEV-12;f13";

class BehaviorAppInfo : public FakeAppInfo {
public:
    explicit BehaviorAppInfo(const std::string& root) : FakeAppInfo(root) {}
    const char* GetMachineInfo() override { return machine.c_str(); }
    std::string machine = kBehaviorMachine;
};

inline void RegisterBehaviorHostServices(kiv::mobile::IAppCore* pCore) {
    RegisterUtilServices(pCore);
    RegisterFWServices(pCore);
}

// One column of a stored row, by name.
using BehaviorRow = std::map<std::string, std::string>;

class BehaviorHost {
public:
    // "Public" members of the system configuration beside the log level;
    // the clock starts at 2026-03-02 10:00:00 local time. Files may be put
    // into the temporary folder before the service is made (Start).
    explicit BehaviorHost(const std::string& publicMembers = R"("BehaviorAnalysisSync":1,"CountGapTime":60)")
        : info(dir.path()) {
        behaviorClock() = BehaviorParseLocal("2026-03-02 10:00:00");
        previousClock = kiv::mobile::AppClockSetSource(&BehaviorClockMs);
        writeFile(info.home + "syscfg.json", R"({"Public":{"LogLevel":4,)" + publicMembers + "}}");
        writeFile(info.home + "syscfg/ixdict.xml", readFile(std::string(KIV_SOURCE_DIR) + "/home/syscfg/ixdict.xml"));
        CBehaviorAnalysisSvc::ResetRecentBrowsing();
        core = std::make_unique<CAppCore>(&CreateQSessionManager, &RegisterBehaviorHostServices);
        EXPECT_EQ(core->Init(&info), 0);
    }
    ~BehaviorHost() {
        core->Exit();
        core.reset();
        kiv::mobile::AppClockSetSource(previousClock);
    }
    BehaviorHost(const BehaviorHost&) = delete;
    BehaviorHost& operator=(const BehaviorHost&) = delete;

    // The service, made by the core on first use, bound to a client of
    // "TPSerSession" (user id 10001, name "kivuser") with bClient.
    CBehaviorAnalysisSvc* Start(bool bClient = true) {
        auto* pService = static_cast<CBehaviorAnalysisSvc*>(core->GetDataService(nullptr, "BehaviorAnalysisSvc"));
        if (bClient && pService) {
            client = core->CreateClient(0, "TPSerSession");
            client->SetUserInfo("10001", "kivuser", "0", 0);
            pService->SetOpt("SetCurClient", client);
        }
        core->SetNetStatus(1);
        return pService;
    }
    // The session of the service's client; null before one is made.
    QSession* Session() {
        auto it = currentManager()->sessions.find("TPSerSession");
        return it == currentManager()->sessions.end() ? nullptr : it->second;
    }
    std::string DbPath() const { return info.tmp + "CacheData2.db"; }
    std::string Log() const { return readFile(info.log + "DataModule.log"); }
    bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }
    std::string CacheText() const { return readFile(info.tmp + "datacache.json"); }
    // "datacache.json" of the temporary folder, as the services share it.
    kiv::mobile::ILocalCfg* Cache() {
        return core->OpenCfg("datacache.json", kiv::mobile::CfgType_Json, info.tmp.c_str(), false);
    }

    // Every row of the table, lowest number first, with every column as
    // text (NULL as "<null>").
    std::vector<BehaviorRow> Rows() const {
        std::vector<BehaviorRow> rows;
        CppSQLite3DB db;
        db.open(DbPath().c_str(), 0x10006);
        CppSQLite3Statement all = db.compileStatement("SELECT * FROM t_behavior_analysis ORDER BY op_index;");
        for (CppSQLite3Query q = all.execQuery(); !q.eof(); q.nextRow()) {
            BehaviorRow row;
            for (const char* pszColumn : Columns()) row[pszColumn] = q.getStringField(pszColumn, "<null>");
            rows.push_back(row);
        }
        return rows;
    }
    static const std::vector<const char*>& Columns() {
        static const std::vector<const char*> s_columns = {
            "op_index", "kivid",    "count_start_time", "op_date",   "op_time",   "static_info",
            "page_id",  "func_id",  "func_type",        "operation", "stay_time", "op_param",
            "op_num",   "end_flag", "cur_state",        "pug_count", "page_name", "oper_type"};
        return s_columns;
    }
    // Runs SQL on a connection of its own.
    void Exec(const std::string& sql) const {
        CppSQLite3DB db;
        db.open(DbPath().c_str(), 0x10006);
        db.execDML(sql.c_str());
    }

    TempDir dir;
    BehaviorAppInfo info;
    std::unique_ptr<CAppCore> core;
    kiv::mobile::IMBClient* client = nullptr;
    kiv::mobile::PFN_APPCLOCKMS previousClock = nullptr;
};

// The JSON text of a batch body: inflated (zlib), "" when it does not
// inflate.
inline std::string Inflated(const std::string& body) {
    std::vector<Bytef> out(1 << 22);
    uLongf nOut = static_cast<uLongf>(out.size());
    if (uncompress(out.data(), &nOut, reinterpret_cast<const Bytef*>(body.data()), static_cast<uLong>(body.size())) !=
        Z_OK)
        return {};
    return std::string(reinterpret_cast<const char*>(out.data()), nOut);
}

// The op_index values of a batch text, in order.
inline std::vector<int> BatchIndexes(const std::string& text) {
    std::vector<int> indexes;
    JsonVariant* hRoot = JsonParseText(text.c_str(), 936, 936);
    for (int i = 0; i < JsonVariantGetCount(hRoot); ++i) {
        JsonVariant* hRecord = JsonVariantGetAt(hRoot, i, FALSE);
        JsonVariant* hIndex = JsonVariantGetByName(hRecord, "op_index", FALSE);
        indexes.push_back(JsonVariantGetInt(hIndex));
        JsonVariantRelease(hIndex);
        JsonVariantRelease(hRecord);
    }
    JsonVariantRelease(hRoot);
    return indexes;
}

}  // namespace kivtest
