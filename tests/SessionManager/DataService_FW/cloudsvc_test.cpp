// The cloud service: its start, options, timer, the download of everything
// and the server's cloud-update pushes, with the task seam recording.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "SessionManager/DataService_FW/CloudSvc.h"
#include "SessionManager/test_util.h"
#include "fw_host.h"
#include "fw_standins.h"
#include "litejson/json.h"

namespace {

using kivtest::Canonical;
using kivtest::FWHost;

// Each push row starts its fake clock at this value, so the time between the upload note and the
// push comes from advanceSeconds alone.
constexpr std::int64_t kCloudsvcNowMs = 1'700'000'000'000;

// A host with a bound, enabled cloud service whose accepted tasks are
// recorded as "json|type".
struct CloudHost {
    explicit CloudHost(std::vector<const kiv::mobile::ServiceClassInfo*> standIns = {},
                       const std::string& syscfg = R"({"Public":{"LogLevel":4}})")
        : host(std::move(standIns), syscfg) {
        client = host.Client();
        cloud = host.Cloud();
        // The recorder captures this, so the CloudHost must stay where it was built. FWHost
        // deletes its copy operations, which keeps this struct from being copied too.
        cloud->SetSyncTaskRecorder(
            [this](const std::string& text, int type) { tasks.push_back(text + "|" + std::to_string(type)); });
        cloud->SetOpt("SetCurClient", client);
    }
    // AnonyClient 0 opens the gate for tasks, and AutoSyncPriData 1 adds the timer. Tests that
    // pass false get a service that accepts tasks but starts nothing by itself.
    void Enable(bool bAutoSync) {
        cloud->SetOpt("AnonyClient", 0);
        if (bAutoSync) cloud->SetOpt("AutoSyncPriData", 1);
    }
    // Counts the core's timers owned by this service, so a second registration shows as 2 rather
    // than passing as "on".
    int Timers() { return host.core->CountTimers(cloud); }

    // Declared first because client and cloud are plain pointers obtained from this host; they are
    // not deleted here.
    FWHost host;
    kiv::mobile::IMBClient* client;
    CCloudSvc* cloud;
    std::vector<std::string> tasks;
};

// The member names of a JSON object text, in order.
std::vector<std::string> MemberNames(const std::string& json) {
    // Canonical sorts the members, so it cannot tell in which order they were written. This helper
    // keeps the written order for tests that check it.
    std::vector<std::string> names;
    JsonVariant* hRoot = JsonParseText(json.c_str(), 936, 936);
    POSITION pos = JsonVariantGetFirstPos(hRoot);
    while (pos) {
        // GetNext moves pos on and hands back a child that is released in the same round; the loop
        // ends when pos becomes null.
        JsonVariant* hChild = JsonVariantGetNext(hRoot, &pos);
        names.push_back(JsonVariantGetName(hChild));
        JsonVariantRelease(hChild);
    }
    JsonVariantRelease(hRoot);
    return names;
}

// Splits at the last bar because the JSON may itself contain one: {"a":"x|y"}|3 gives {"a":"x|y"}
// here and 3 in TaskType.
std::string TaskText(const std::string& task) { return task.substr(0, task.rfind('|')); }
int TaskType(const std::string& task) { return std::stoi(task.substr(task.rfind('|') + 1)); }

// A task needs both AnonyClient 0 and a bound client. SetOpt answers 1 for a refused task and 0
// for an accepted one, and a refusal leaves the recorder untouched.
TEST(CloudService, TasksAreRefusedUntilAnonyClientZero) {
    CloudHost h;
    const char* pszDelete = R"({"Title":"ABC","DataType":"0"})";
    EXPECT_EQ(h.cloud->SetOpt("AddSyncTask", pszDelete, 3), 1);
    EXPECT_EQ(h.cloud->SetOpt("SetDataInfoMB", "{}"), 1);
    EXPECT_TRUE(h.tasks.empty());
    EXPECT_EQ(h.cloud->SetOpt("AnonyClient", 0), 0);
    EXPECT_EQ(h.cloud->SetOpt("AddSyncTask", pszDelete, 3), 0);
    // The text is compared without Canonical: an accepted AddSyncTask passes its JSON on byte for
    // byte, with the type as given.
    EXPECT_EQ(h.tasks, std::vector<std::string>{std::string(pszDelete) + "|3"});
    EXPECT_EQ(h.cloud->SetOpt("AnonyClient", 1), 0);
    EXPECT_EQ(h.cloud->SetOpt("AddSyncTask", pszDelete, 3), 1);
    EXPECT_EQ(h.cloud->SetOpt("AnonyClient", 0), 0);
    // AnonyClient is 0 again at this point, so the refusal that follows can come only from the
    // missing client.
    EXPECT_EQ(h.cloud->SetOpt("SetCurClient", nullptr), 0);
    EXPECT_EQ(h.cloud->SetOpt("AddSyncTask", pszDelete, 3), 1) << "no client";
    EXPECT_EQ(h.tasks.size(), 1u);
}

// The two keys build different tasks. SetDataInfoMB puts the given object under Content and adds
// DataType 0 beside it; SetDataInfo keeps the object flat and sets its DataType to 0, replacing
// the 5 given here.
TEST(CloudService, DataInfoIsQueuedAsAnUploadOfDataTypeZero) {
    CloudHost h;
    h.Enable(false);
    EXPECT_EQ(h.cloud->SetOpt("SetDataInfoMB", R"({"Title":"MACD","Body":"x"})"), 0);
    EXPECT_EQ(h.cloud->SetOpt("SetDataInfo", R"({"Title":"KDJ","DataType":5})"), 0);
    ASSERT_EQ(h.tasks.size(), 2u);
    EXPECT_EQ(Canonical(TaskText(h.tasks[0])), Canonical(R"({"Content":{"Title":"MACD","Body":"x"},"DataType":0})"));
    EXPECT_EQ(TaskType(h.tasks[0]), 0);
    EXPECT_EQ(Canonical(TaskText(h.tasks[1])), Canonical(R"({"Title":"KDJ","DataType":0})"));
}

// The same ConnectExit call is made twice, first without and then with a running timer. Only the
// second one resets the service: timer, client, LoginSyncCmp, task acceptance and session hook all
// go.
TEST(CloudService, ConnectExitWithoutTheTimerChangesNothing) {
    CloudHost h;
    h.Enable(false);
    EXPECT_EQ(h.cloud->SetOpt("ConnectExit", 1), 0);
    EXPECT_EQ(h.cloud->GetClient(), h.client);
    // Starts at a value the option does not answer, so a GetOpt that wrote nothing would fail the
    // check.
    int nLoginSyncCmp = -1;
    h.cloud->GetOpt("LoginSyncCmp", &nLoginSyncCmp);
    EXPECT_EQ(nLoginSyncCmp, 1);
    EXPECT_EQ(h.cloud->SetOpt("AddSyncTask", "{}", 0), 0) << "still enabled";

    EXPECT_EQ(h.cloud->SetOpt("AutoSyncPriData", 1), 0);
    EXPECT_EQ(h.Timers(), 1);
    EXPECT_EQ(h.cloud->SetOpt("ConnectExit", 1), 0);
    EXPECT_EQ(h.Timers(), 0);
    EXPECT_EQ(h.cloud->GetClient(), nullptr);
    h.cloud->GetOpt("LoginSyncCmp", &nLoginSyncCmp);
    EXPECT_EQ(nLoginSyncCmp, 0);
    EXPECT_EQ(h.cloud->SetOpt("AddSyncTask", "{}", 0), 1);
    // The log text is matched up to the opening of the timer id, because the id itself is not
    // known to the test.
    EXPECT_TRUE(h.host.Logged("关闭自动同步定时器(ID="));
    for (auto* hook : h.host.Session()->hooks) EXPECT_NE(hook, h.cloud) << "the hook left the session";
}

TEST(CloudService, AutoSyncRegistersOneTimerAndIsStoredForTheUser) {
    CloudHost h({kivtest::HeldRunSelfStockDS::Record()});
    h.cloud->SetOpt("SetCurClient", nullptr);
    // The call still answers 0 without a client, so the return value does not show whether the
    // setting took effect; the timer count and the absent user file do.
    EXPECT_EQ(h.cloud->SetOpt("AutoSyncPriData", 1), 0);
    EXPECT_EQ(h.Timers(), 0) << "without a client nothing happens";
    EXPECT_FALSE(h.host.UserFileExists("UserSetCfg.json"));

    h.cloud->SetOpt("SetCurClient", h.client);
    EXPECT_EQ(h.cloud->SetOpt("AutoSyncPriData", 1), 0);
    // Setting the option again while it is on must not add a second timer.
    EXPECT_EQ(h.cloud->SetOpt("AutoSyncPriData", 1), 0);
    EXPECT_EQ(h.Timers(), 1);
    int nAutoSync = 0;
    h.cloud->GetOpt("AutoSyncPriData", &nAutoSync);
    EXPECT_EQ(nAutoSync, 1);
    // The value is stored as the string "1", not as a number, under the name of the system file it
    // overrides. Switching off later writes "0" rather than removing the entry.
    EXPECT_EQ(Canonical(h.host.UserFile("UserSetCfg.json")),
              Canonical(R"({"syscfg.json":{"Public":{"AutoSyncPriData":"1"}}})"));
    // The switch also reaches the watch-list service, whose own copy of the setting has to follow
    // in both directions.
    EXPECT_TRUE(h.host.SelfStock()->GetSettings().bAutoSyncPriData);
    EXPECT_EQ(h.host.SelfStock()->GetClient(), h.client) << "SetCurClient is forwarded";

    EXPECT_EQ(h.cloud->SetOpt("AutoSyncPriData", 0), 0);
    EXPECT_EQ(h.Timers(), 0);
    EXPECT_EQ(h.cloud->SetOpt("AutoSyncPriData", 0), 0);
    EXPECT_EQ(Canonical(h.host.UserFile("UserSetCfg.json")),
              Canonical(R"({"syscfg.json":{"Public":{"AutoSyncPriData":"0"}}})"));
    EXPECT_FALSE(h.host.SelfStock()->GetSettings().bAutoSyncPriData);
}

// A stored user setting wins over the system value, and without either auto-sync is off. In the
// third row the system says 1 and the user "0", which gives 0.
TEST(CloudService, TheUserSettingOrTheSystemValueStartsAutoSyncAtConstruction) {
    struct Row {
        const char* syscfg;
        const char* userSetting;  // null: none stored
        // Serves as both the expected option value and the expected timer count, since auto-sync
        // on means exactly one timer.
        int autoSync;
    } rows[] = {
        {R"({"Public":{"LogLevel":4}})", nullptr, 0},
        {R"({"Public":{"LogLevel":4,"AutoSyncPriData":1}})", nullptr, 1},
        {R"({"Public":{"LogLevel":4,"AutoSyncPriData":1}})", "0", 0},
        {R"({"Public":{"LogLevel":4}})", "1", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.syscfg) + (row.userSetting ? row.userSetting : "-"));
        FWHost host({}, row.syscfg);
        if (row.userSetting)
            host.WriteUserFile("UserSetCfg.json", std::string(R"({"syscfg.json":{"Public":{"AutoSyncPriData":")") +
                                                      row.userSetting + "\"}}}");
        // The user file has to be written before this lookup, because the service reads the
        // setting while it is constructed. No client is made in this test, so the timer here
        // starts without one, unlike through SetOpt.
        CCloudSvc* cloud = host.Cloud();
        int nAutoSync = -1;
        cloud->GetOpt("AutoSyncPriData", &nAutoSync);
        EXPECT_EQ(nAutoSync, row.autoSync);
        EXPECT_EQ(host.core->CountTimers(cloud), row.autoSync);
    }
}

TEST(CloudService, DestructionKillsTheTimerAndRemovesTheHook) {
    FWHost host;
    host.WriteUserFile("UserSetCfg.json", R"({"syscfg.json":{"Public":{"AutoSyncPriData":"1"}}})");
    kiv::mobile::IMBClient* client = host.Client();
    // Built directly instead of through the host's lookup, so that the test owns the object and
    // can delete it while the core and the session live on.
    auto* cloud = new CCloudSvc(client, host.core.get());
    EXPECT_EQ(host.core->CountTimers(cloud), 1);
    // Compares addresses without following them, which lets the same check run after the service
    // is deleted.
    auto hooked = [&] {
        for (auto* hook : host.Session()->hooks) {
            if (hook == cloud) return true;
        }
        return false;
    };
    EXPECT_TRUE(hooked());
    delete cloud;
    EXPECT_EQ(host.core->CountTimers(cloud), 0);
    EXPECT_FALSE(hooked());
    // A timer left behind would make the core call into the deleted service here.
    host.core->OnTimer();  // nothing left to call
}

TEST(CloudService, DownAllDataQueuesItsTaskOncePerBatch) {
    CloudHost h;
    // The arguments map onto the task: the first becomes DownZXG, the second adds FroceDownAll
    // when it is 1, and the third adds DataTypes when given. With 1, 0 and null the two optional
    // members are absent.
    h.cloud->SetOpt("DownAllData", 1, 0, nullptr);
    EXPECT_TRUE(h.tasks.empty()) << "disabled";
    h.Enable(false);
    h.cloud->SetOpt("DownAllData", 1, 0, nullptr);
    ASSERT_EQ(h.tasks.size(), 1u);
    EXPECT_EQ(TaskType(h.tasks[0]), 2);
    // Member order is checked separately from the values, which Canonical compares after sorting.
    EXPECT_EQ(MemberNames(TaskText(h.tasks[0])),
              (std::vector<std::string>{"TaskType", "Title", "DataType", "DownZXG"}));
    EXPECT_EQ(Canonical(TaskText(h.tasks[0])),
              Canonical(R"({"TaskType":2,"Title":"XXXXDownAllDataXXXXX","DataType":7,"DownZXG":true})"));
    // Queuing the task opens a batch, and both completion flags read 0 while it is open.
    int nFlag = -1;
    h.cloud->GetOpt("LoginSyncCmp", &nFlag);
    EXPECT_EQ(nFlag, 0);
    h.cloud->GetOpt("OnTimeBatchCmp", &nFlag);
    EXPECT_EQ(nFlag, 0);

    h.cloud->SetOpt("DownAllData", 1, 1, "2,3,");
    EXPECT_EQ(h.tasks.size(), 1u) << "a batch is in progress, even when forced";
    EXPECT_TRUE(h.host.Logged("上次同步未完成,禁止重复同步!"));

    // A fresh host is needed because the batch opened on h is never completed, and would refuse
    // this call as well.
    CloudHost forced;
    forced.Enable(false);
    // The last argument is spelled as a 64-bit value because variable arguments are not converted
    // to the type the callee reads; a plain 42 would travel as an int.
    forced.cloud->SetOpt("DownAllDataEx", 0, 1, "0,", std::uint64_t{42});
    ASSERT_EQ(forced.tasks.size(), 1u);
    EXPECT_EQ(MemberNames(TaskText(forced.tasks[0])),
              (std::vector<std::string>{"TaskType", "FroceDownAll", "DataTypes", "Title", "DataType", "DownZXG"}));
    EXPECT_EQ(
        Canonical(TaskText(forced.tasks[0])),
        Canonical(
            R"({"TaskType":2,"FroceDownAll":1,"DataTypes":"0,","Title":"XXXXDownAllDataXXXXX","DataType":7,"DownZXG":false})"));
}

// Two guards are told apart here. A running download makes Request return silently, while an open
// batch refuses a new download with a log line, so the presence of that line shows which guard was
// reached.
TEST(CloudService, LoginsAndRunsStartTheDownloadUnderAutoSync) {
    CloudHost h({kivtest::HeldRunSelfStockDS::Record()});
    h.cloud->OnSessionLoginSuccess(h.host.Session());
    EXPECT_TRUE(h.tasks.empty()) << "auto-sync off";
    h.Enable(true);
    h.cloud->OnSessionLoginSuccess(h.host.Session());
    ASSERT_EQ(h.tasks.size(), 1u);
    EXPECT_EQ(TaskType(h.tasks[0]), 2);
    h.cloud->Request(3, "", 0);
    EXPECT_EQ(h.tasks.size(), 1u) << "the download is running";
    EXPECT_FALSE(h.host.Logged("上次同步未完成,禁止重复同步!")) << "and is not tried again";

    // A broken link releases the running download.
    auto* pJob = new kivtest::QJob("CTAJob_Closed", 0, 5);
    // The disconnect clears the running-download guard but leaves the batch open, which is why the
    // next Request gets as far as the log line.
    kiv::mobile::SessionEvent e{kiv::mobile::E_DisCon, h.host.Session(), pJob};
    EXPECT_EQ(h.cloud->OnRecvAfter(h.host.Session(), &e), 0);
    // The test releases its own reference once the hook has returned; the event holds just the
    // pointer.
    pJob->Release();
    h.cloud->Request(4, "", 0);
    EXPECT_TRUE(h.host.Logged("上次同步未完成,禁止重复同步!")) << "a new download was tried; the batch still runs";
}

TEST(CloudService, LastSyncTimeIsTheLocalTimeOfTheStoredSecond) {
    CloudHost h;
    // The expected text is made with the machine's own time zone, so the test holds anywhere. In
    // UTC, second 0 gives 1970-01-01 00:00:00 and 1700000000 gives 2023-11-14 22:13:20.
    auto local = [](std::time_t t) {
        std::tm tm{};
        localtime_r(&t, &tm);
        char sz[32];
        std::strftime(sz, sizeof sz, "%Y-%m-%d %H:%M:%S", &tm);
        return std::string(sz);
    };
    // The filler shows that the option really writes the buffer even when no time is stored, in
    // which case second 0 is formatted.
    char sz[32] = "untouched";
    EXPECT_EQ(h.cloud->GetOpt("LastSyncTime", sz, 32), 0);
    EXPECT_EQ(std::string(sz), local(0));
    kiv::mobile::ILocalCfg* state = h.host.core->OpenCfg("datacache.json", 0, h.host.core->GetTmpPath(), false);
    state->SetString("PriChange", "LastSyncTime", "1700000000", -1, false);
    EXPECT_EQ(h.cloud->GetOpt("LastSyncTime", sz, 32), 0);
    EXPECT_EQ(std::string(sz), local(1700000000));
    EXPECT_EQ(h.cloud->GetOpt("NoSuchKey", sz), 0) << "unknown keys answer 0";
}

// Pushes arrive as push jobs of type 105 on the client's session.
struct PushRow {
    const char* name;
    std::string push;
    // Zero or more calls SetSyncDataKey first and then advances the clock by this many seconds. At
    // 1 the push counts as the echo of that upload; at 2 it is applied.
    int secondsSinceUpload;  // -1: no upload of the key
    std::string task;        // canonical JSON of the recorded type-1 task, or ""
    // Names are compared with exact case: deleting block ABC removes ABC.blk and abc.blk but
    // leaves Abc.blk.
    std::vector<std::string> deleted, kept;
    std::string message;  // canonical JSON of message 100, or ""
};

TEST(CloudService, CloudPushesAreAppliedOrIgnoredAsTheyShould) {
    // For indicator deletes, the part after the underscore moves into nSet: name_3 becomes Title
    // name with nSet "3", and a bare name gets nSet "0".
    const PushRow rows[] = {
        {"echo of an own upload",
         R"({"type":4,"content":{"DataType":2,"Title":"T","DeleteFlag":0}})",
         1,
         "",
         {},
         {},
         ""},
        {"another's change",
         R"({"type":4,"content":{"DataType":2,"Title":"T","DeleteFlag":0}})",
         2,
         R"({"DataType":2,"Title":"T","DeleteFlag":0})",
         {},
         {},
         ""},
        {"change without an upload",
         R"({"type":4,"content":{"DataType":4,"Title":"cfg"}})",
         -1,
         R"({"DataType":4,"Title":"cfg"})",
         {},
         {},
         ""},
        {"block deleted",
         R"({"type":4,"content":{"DataType":3,"Title":"ABC","DeleteFlag":1}})",
         -1,
         "",
         {"ABC.blk", "abc.blk"},
         {"Abc.blk", "DEF.blk"},
         R"({"DataType":3,"Title":"ABC","DeleteFlag":1})"},
        {"indicator delete with a set",
         R"({"type":4,"content":{"DataType":0,"Title":"name_3","DeleteFlag":1}})",
         -1,
         "",
         {},
         {"ABC.blk"},
         R"({"DataType":0,"Title":"name","DeleteFlag":1,"nSet":"3"})"},
        {"indicator delete without a set",
         R"({"type":4,"content":{"DataType":0,"Title":"name","DeleteFlag":1}})",
         -1,
         "",
         {},
         {},
         R"({"DataType":0,"Title":"name","DeleteFlag":1,"nSet":"0"})"},
        {"hostile title",
         R"({"type":4,"content":{"DataType":3,"Title":"../zxg","DeleteFlag":1}})",
         -1,
         "",
         {},
         {"ABC.blk"},
         ""},
        {"hostile pattern",
         R"({"type":4,"content":{"DataType":3,"Title":"*","DeleteFlag":1}})",
         -1,
         "",
         {},
         {"ABC.blk", "DEF.blk"},
         ""},
    };
    for (const PushRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared before the host so that the fake time is in place when the service is built and
        // outlasts it.
        kivtest::FakeClock clock(kCloudsvcNowMs);
        CloudHost h;
        h.Enable(true);
        // Drops whatever enabling may have queued, leaving the tasks that the push causes.
        h.tasks.clear();
        // The spellings of ABC.blk must be separate files, so this table needs a case-sensitive
        // file system.
        for (const char* pszName : {"ABC.blk", "abc.blk", "Abc.blk", "DEF.blk"})
            h.host.WriteUserFile(pszName, "1600000\r\n");
        // This file lies outside the user folder, where the title ../zxg would lead. Its bytes are
        // compared after every row.
        kivtest::writeFile(h.host.info.home + "zxg.blk", "outside\r\n");
        if (row.secondsSinceUpload >= 0) {
            h.cloud->SetOpt("SetSyncDataKey", "T", 2);
            clock.advanceSeconds(row.secondsSinceUpload);
        }
        auto* pJob = new kivtest::QJob("CTAJob_Push", 0, 5);
        pJob->pushType = 105;
        pJob->pushBody = row.push;
        kiv::mobile::SessionEvent e{kiv::mobile::E_Push, h.host.Session(), pJob};
        // A push of type 105 is consumed even when its content is then ignored, so this answer is
        // the same for all rows.
        EXPECT_EQ(h.cloud->OnRecvAfter(h.host.Session(), &e), 1) << "consumed";
        pJob->Release();

        std::string task;
        for (const std::string& t : h.tasks) {
            // Other task types are skipped, since the table describes just the type-1 task of a
            // change.
            if (TaskType(t) == 1) task = Canonical(TaskText(t));
        }
        EXPECT_EQ(task, row.task.empty() ? "" : Canonical(row.task));
        for (const std::string& name : row.deleted) EXPECT_FALSE(h.host.UserFileExists(name)) << name;
        for (const std::string& name : row.kept) EXPECT_TRUE(h.host.UserFileExists(name)) << name;
        EXPECT_EQ(kivtest::readFile(h.host.info.home + "zxg.blk"), "outside\r\n");
        auto messages = h.host.info.Messages();
        if (row.message.empty()) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].first, 100);
            EXPECT_EQ(Canonical(messages[0].second), Canonical(row.message));
        }
    }
}

TEST(CloudService, PushesOfOtherTypesOrWithoutAutoSyncGoNoFurther) {
    CloudHost h;
    h.Enable(false);
    const std::string change = R"({"type":4,"content":{"DataType":2,"Title":"T"}})";
    // OnCloudPush answers the push's own type number, or 0 for text that does not parse. The 4
    // therefore says the push was understood, not that it was applied; without auto-sync no task
    // follows.
    EXPECT_EQ(h.cloud->OnCloudPush(change.c_str(), static_cast<int>(change.size())), 4);
    EXPECT_EQ(h.cloud->OnCloudPush(R"({"type":7})", 10), 7);
    EXPECT_EQ(h.cloud->OnCloudPush("not json", 8), 0);
    EXPECT_TRUE(h.tasks.empty());

    auto* pJob = new kivtest::QJob("CTAJob_Push", 0, 5);
    // The body is the one used above, so the push type alone makes the hook answer 0 and let the
    // event pass.
    pJob->pushType = 104;
    pJob->pushBody = change;
    kiv::mobile::SessionEvent e{kiv::mobile::E_Push, h.host.Session(), pJob};
    EXPECT_EQ(h.cloud->OnRecvAfter(h.host.Session(), &e), 0) << "another push type passes on";
    pJob->Release();
}

TEST(CloudService, AWatchListChangePushRunsTheWatchListService) {
    CloudHost h({kivtest::PendingSelfStock::Record()});
    h.Enable(true);
    h.cloud->SetOpt("UserID", "cloud-user");
    auto* selfStock = static_cast<kivtest::PendingSelfStock*>(h.host.Service("SelfStockDS"));
    // Removes the calls recorded during set-up, so the list below is what this one push causes.
    selfStock->calls.clear();
    h.cloud->SetOpt("SetDataChangePush", R"({"type":4,"content":{"DataType":1,"GroupName":"zxg"}})");
    // The order matters: client, group, modes and user id must all be set before Run, which works
    // with the options it finds.
    EXPECT_EQ(selfStock->calls, (std::vector<std::string>{"SetCurClient client", "GroupName zxg 0", "FroceUp 0",
                                                          "MergeDown 0", "UserID cloud-user", "Run 0"}));
}

}  // namespace
