// The engine without servers: factories, the job property bag, the jobs
// that need no link, completion queues and their callbacks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "taapi_fixture.h"
#include "vezeveza/clibmisc/rsmanager.h"

namespace {

using namespace tatest;
using namespace kiv::taapi;
using Clock = std::chrono::steady_clock;

const std::string kXml = EngineXml("", ClusterXml(100, {Host(1, 1)}));

TEST(TAEngineJobs, BrokenConfigurationGivesNoEngine) {
    const std::string broken = "<TAAPI><TAEngine></TAAPI";
    kivtest::TempDir home;
    EXPECT_EQ(CTAEngine::CreateInstance(broken.c_str(), static_cast<int>(broken.size()),
                                        home.path().c_str(), ""),
              nullptr);
    // No configuration at all gives the defaults.
    IEngine* engine = CTAEngine::CreateInstance("", 0, home.path().c_str(), "");
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->Release(), 0);
}

TEST(TAEngineJobs, UnknownNamesGiveNothing) {
    EngineFixture f(kXml);
    EXPECT_EQ(f.engine()->CreateClient("CT_NOSUCH", 100), nullptr);
    EXPECT_EQ(f.engine()->CreateClient(nullptr, 100), nullptr);
    IClient* client = f.Client(100);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(f.Job(client, "CTAJob_NoSuch"), nullptr);
    EXPECT_EQ(f.Job(nullptr, "CTAJob_Null"), nullptr);
    IJob* job = f.Job(client, "CTAJob_Null");
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(ClassOf(job), "CTAJob_Null");
    EXPECT_EQ(job->Release(), 0);
}

TEST(TAEngineJobs, PropertiesKeepWhatWasSet) {
    EngineFixture f(kXml);
    IClient* client = f.Client(100);
    IJob* job = f.Job(client, "CTAJob_InetTouch", 5, std::int64_t{0x1234567890});

    std::int64_t data = 0;
    EXPECT_TRUE(job->Get("JobData", &data));
    EXPECT_EQ(data, 0x1234567890);
    EXPECT_EQ(IntOf(job, "JobType"), 5);
    IClient* owner = nullptr;
    EXPECT_TRUE(job->Get("Client", &owner));
    EXPECT_EQ(owner, client);

    struct IntKey {
        const char* key;
        int value;
    };
    const IntKey ints[] = {{"ReqNo", 4654},    {"Target", 3},        {"CmdNo", 9911},
                           {"JobType", 2},     {"JobTimeOut", 8000}, {"ErrType", 4},
                           {"ErrCode", -7},    {"NoTouch", 1},       {"UseBridge", 1},
                           {"RateControl", 9}, {"TFSParamFlag", 2}};
    for (const IntKey& row : ints) {
        SCOPED_TRACE(row.key);
        EXPECT_TRUE(job->Set(row.key, row.value));
        EXPECT_EQ(IntOf(job, row.key), row.value);
    }

    const char binary[] = {'a', 0, 'b', 0, 'c'};
    EXPECT_TRUE(job->Set("Body", binary, 5));
    const char* body = nullptr;
    int length = 0;
    EXPECT_TRUE(job->Get("Body", &body, &length));
    ASSERT_EQ(length, 5);
    EXPECT_EQ(std::memcmp(body, binary, 5), 0);
    EXPECT_TRUE(job->Set("Body", "", 0));
    job->Get("Body", &body, &length);
    EXPECT_EQ(length, 0);

    EXPECT_TRUE(job->Set("Name", "ACL.checkuser"));
    EXPECT_EQ(TextOf(job, "Name"), "ACL.checkuser");
    EXPECT_EQ(TextOf(job, "JobDataString"), "(null)");
    EXPECT_TRUE(job->Set("JobDataString", "{\"SelfSend\":\"1\"}"));
    EXPECT_EQ(TextOf(job, "JobDataString"), "{\"SelfSend\":\"1\"}");
    EXPECT_TRUE(job->Set("JobDataString", static_cast<const char*>(nullptr)));
    EXPECT_EQ(TextOf(job, "JobDataString"), "(null)");
    EXPECT_TRUE(job->Set("TFSParam", "memtrans|a", "/tmp/x", 0));

    const std::string longInfo(1500, 'e');
    EXPECT_TRUE(job->Set("ErrInfo", longInfo.c_str()));
    EXPECT_EQ(TextOf(job, "ErrInfo"), std::string(1023, 'e'));

    int untouched = 77;
    EXPECT_FALSE(job->Set("NoSuchKey", 1));
    EXPECT_FALSE(job->Get("NoSuchKey", &untouched));
    EXPECT_FALSE(job->Get("Time", &untouched));  // a key of another class
    EXPECT_EQ(untouched, 77);

    EXPECT_TRUE(job->Set("AddRef"));
    EXPECT_EQ(job->Release(), 1);
    EXPECT_EQ(job->Release(), 0);
}

TEST(TAEngineJobs, ClientAndEngineProperties) {
    EngineFixture f(kXml);
    IClient* client = f.Client(100);
    int cluster = -1;
    int host = -1;
    EXPECT_TRUE(client->Get("ClusterID", &cluster, &host));
    EXPECT_EQ(cluster, 100);
    EXPECT_EQ(host, 0);
    EXPECT_TRUE(client->Set("ClusterID", 200));
    client->Get("ClusterID", &cluster, &host);
    EXPECT_EQ(cluster, 200);
    EXPECT_TRUE(client->Set("ClusterID", 0));
    cluster = -1;
    EXPECT_FALSE(client->Get("ClusterID", &cluster, &host));
    EXPECT_EQ(cluster, -1);
    EXPECT_TRUE(client->Set("Separator", 0x17C));
    EXPECT_EQ(IntOf(client, "Separator"), 0x7C);
    EXPECT_TRUE(client->Set("KivPName", "p"));
    EXPECT_TRUE(client->Set("QSID", 12, "12"));
    char address[128] = "untouched";
    EXPECT_TRUE(client->Get("EthernetIp", address));
    EXPECT_STREQ(address, "");
    EXPECT_FALSE(client->Set("NoSuchKey", 1));

    CSysRSManager* manager = nullptr;
    EXPECT_TRUE(f.engine()->Get("RSManager", &manager));
    EXPECT_EQ(manager, static_cast<CSysRSManager*>(static_cast<CTAEngine*>(f.engine())));
    EXPECT_TRUE(f.engine()->Set("LogLv", 4));
    EXPECT_EQ(IntOf(f.engine(), "LogLv"), 4);
    const std::string broken = "<TAAPI>";
    EXPECT_FALSE(f.engine()->Set("ConfigXml", broken.c_str(), static_cast<int>(broken.size())));
}

TEST(TAEngineJobs, AClientRunsOnlyItsOwnJobs) {
    EngineFixture f(kXml);
    IClient* mine = f.Client(100);
    IClient* other = f.Client(100);
    IJob* job = f.Job(mine, "CTAJob_Null");
    EXPECT_FALSE(other->Execute(job));
    EXPECT_EQ(f.Next(50), nullptr);
    EXPECT_TRUE(mine->Execute(job));
    IJob* done = f.Next();
    EXPECT_EQ(done, job);
    if (done) done->Release();
    job->Release();
}

TEST(TAEngineJobs, NullJobDeliversTheResultSetOnIt) {
    EngineFixture f(kXml);
    IJob* job = f.Job(f.Client(100), "CTAJob_Null", 7);
    job->Set("ErrType", 0);
    job->Set("ErrCode", 3);
    job->Set("ErrInfo", "exit start");
    ASSERT_TRUE(job->Execute());
    job->Release();
    IJob* done = f.Next();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(ClassOf(done), "CTAJob_Null");
    EXPECT_EQ(IntOf(done, "ErrCode"), 3);
    EXPECT_EQ(TextOf(done, "ErrInfo"), "exit start");
    EXPECT_EQ(IntOf(done, "JobType"), 7);
    done->Release();
}

TEST(TAEngineJobs, TimeJobsFinishAfterTheirTime) {
    EngineFixture f(kXml);
    IClient* client = f.Client(100);
    struct Row {
        int seconds;
        int errCode;
        int minMs;
        int maxMs;
    };
    const Row rows[] = {{0, 0, 0, 500},
                        {1, 0, 950, 2500},
                        {-1, TAERR_TIMECHAIN, 0, 500},
                        {3000000, TAERR_TIMECHAIN, 0, 500}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seconds);
        IJob* job = f.Job(client, "CTAJob_Time", 3);
        EXPECT_TRUE(job->Set("Time", row.seconds));
        EXPECT_EQ(IntOf(job, "Time"), row.seconds);
        const auto start = Clock::now();
        ASSERT_TRUE(job->Execute());
        IJob* done = f.Next(3000);
        ASSERT_EQ(done, job);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        EXPECT_GE(ms, row.minMs);
        EXPECT_LE(ms, row.maxMs);
        EXPECT_EQ(IntOf(done, "ErrCode"), row.errCode);
        if (row.errCode) {
            EXPECT_EQ(IntOf(done, "ErrType"), TAERR_TYPE_LOCAL);
            EXPECT_EQ(TextOf(done, "ErrInfo"), Gbk("加入时间链失败"));
        }
        done->Release();
        job->Release();
    }
}

TEST(TAEngineJobs, AJobRunsAgainOnlyAfterItFinished) {
    EngineFixture f(kXml);
    IJob* job = f.Job(f.Client(100), "CTAJob_Time");
    job->Set("Time", 0);
    for (int run = 0; run < 3; ++run) {
        ASSERT_TRUE(job->Execute());
        IJob* done = f.Next();
        ASSERT_EQ(done, job);
        done->Release();
    }
    job->Set("Time", 60);
    ASSERT_TRUE(job->Execute());
    EXPECT_FALSE(job->Execute());
    EXPECT_EQ(f.Next(50), nullptr);
    job->Release();
}

TEST(TAEngineJobs, ExecuteBeforeStartupEndsAsCancelled) {
    EngineFixture f(kXml, false);
    IJob* job = f.Job(f.Client(100), "CTAJob_Time");
    ASSERT_TRUE(job->Execute());
    job->Release();
    IJob* done = f.Next(100);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(IntOf(done, "ErrType"), TAERR_TYPE_LOCAL);
    EXPECT_EQ(IntOf(done, "ErrCode"), TAERR_CANCELLED);
    done->Release();
}

std::atomic<int> g_defaultNotified{0};
std::atomic<int> g_syncNotified{0};

TEST(TAEngineJobs, QueuesAndTheirCallbacks) {
    EngineFixture f(kXml);
    g_defaultNotified = 0;
    g_syncNotified = 0;
    f.engine()->Set("JobNotify", static_cast<TAJOBNOTIFYPROC>([](void* user) {
                        EXPECT_EQ(user, &g_defaultNotified);
                        ++g_defaultNotified;
                    }),
                    &g_defaultNotified);
    IJobQueue* sync = f.engine()->CreateJobQueue(
        "Sync", [](void*) { ++g_syncNotified; }, nullptr, 0, 1);
    ASSERT_NE(sync, nullptr);
    IJobQueue* again = f.engine()->QueryJobQueue("Sync");
    EXPECT_EQ(again, sync);
    again->Release();
    EXPECT_EQ(f.engine()->QueryJobQueue("Nothing"), nullptr);
    EXPECT_EQ(f.engine()->CreateJobQueue("", nullptr, nullptr, 0, 1), nullptr);
    IJobQueue* defaultQueue = f.engine()->QueryJobQueue("");
    EXPECT_EQ(defaultQueue, f.queue());
    defaultQueue->Release();

    IClient* client = f.Client(100);
    constexpr int kJobs = 20;
    for (int i = 0; i < kJobs; ++i) {
        IJob* job = f.Job(client, "CTAJob_Null", 0, i, i % 2 ? sync : nullptr);
        ASSERT_TRUE(job->Execute());
        job->Release();
    }
    // Each queue gets its jobs in the order they finished.
    for (int i = 0; i < kJobs; i += 2) {
        IJob* job = f.Next(1000);
        ASSERT_NE(job, nullptr);
        std::int64_t data = -1;
        job->Get("JobData", &data);
        EXPECT_EQ(data, i);
        job->Release();
        DWORD error = 99;
        job = sync->GetQueuedCompletionJob(1000, &error);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(error, 0u);
        job->Get("JobData", &data);
        EXPECT_EQ(data, i + 1);
        job->Release();
    }
    DWORD error = 0;
    EXPECT_EQ(sync->GetQueuedCompletionJob(10, &error), nullptr);
    EXPECT_EQ(error, TA_WAIT_TIMEOUT);
    const auto start = Clock::now();
    while ((g_defaultNotified < kJobs / 2 || g_syncNotified < kJobs / 2) &&
           Clock::now() - start < std::chrono::seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(g_defaultNotified.load(), kJobs / 2);
    EXPECT_EQ(g_syncNotified.load(), kJobs / 2);
    sync->Release();
    f.engine()->Set("JobNotify", static_cast<TAJOBNOTIFYPROC>(nullptr), nullptr);
}

}  // namespace
